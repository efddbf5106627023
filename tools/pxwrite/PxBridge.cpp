/*
 * Sends a table to the pxlib bridge and brings back its answer. TableRequest is turned into a
 * QDataStream byte form and back, and the two operators must keep the same order. CallPxlibBridge
 * puts the request in a file in a temporary folder, starts the bridge on it, waits for the
 * ".answer" file beside it, and reads a success flag, a message and a payload. On Windows the
 * paths are turned into Linux paths and the bridge is started with CreateProcessW; elsewhere paths
 * pass through unchanged and QProcess starts it.
 */
#include "tools/pxwrite/PxBridge.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace pxw {

// The order is path, field count, each field's name, type and size, code page, block size,
// password, record count, then each record's value count and values; operator>> reads exactly this
// order.
QDataStream &operator<<(QDataStream &out, const TableRequest &request) {
    out << request.path << quint32(request.fields.size());
    for (const FieldSpec &field : request.fields)
        out << field.name << qint32(field.type) << qint32(field.size);
    out << qint32(request.options.codePage) << qint32(request.options.blockSizeKiB)
        << request.options.password << quint32(request.records.size());
    for (const auto &record : request.records) {
        out << quint32(record.size());
        for (const Value &value : record)
            PutVariant(out, value);
    }
    return out;
}

QDataStream &operator>>(QDataStream &in, TableRequest &request) {
    quint32 count = 0;
    in >> request.path >> count;
    request.fields.resize(count);
    for (FieldSpec &field : request.fields) {
        qint32 type = 0, size = 0;
        in >> field.name >> type >> size;
        field.type = Type(type);
        field.size = size;
    }
    qint32 codePage = 0, blockSizeKiB = 0;
    in >> codePage >> blockSizeKiB >> request.options.password >> count;
    request.options.codePage = codePage;
    request.options.blockSizeKiB = blockSizeKiB;
    // When an earlier read failed, the count is not used: the records stay empty and the loop
    // below never runs on a damaged number.
    request.records.resize(in.status() == QDataStream::Ok ? count : 0);
    for (auto &record : request.records) {
        in >> count;
        // The same guard for each record's value count.
        record.resize(in.status() == QDataStream::Ok ? count : 0);
        for (Value &value : record)
            GetVariant(in, value);
    }
    return in;
}

#ifdef Q_OS_WIN

QString LinuxPath(const QString &path) {
    using UnixName = char *(CDECL *)(const wchar_t *);
    // The lookup happens once per process. A null result means kernel32 has no such export, which
    // the throw below treats as not running under Wine.
    static const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        throw std::runtime_error("the tests' tables are written by pxlib under Wine alone");
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    // The name returned is in the process heap and belongs to the caller, so it is copied to a
    // QString before HeapFree.
    char *name = unixName(reinterpret_cast<const wchar_t *>(native.utf16()));
    if (!name)
        throw std::runtime_error("no Linux path for " + native.toStdString());
    const QString onLinux = QString::fromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return onLinux;
}

namespace {

// Starts the Linux program; Wine gives no handle to wait for it by, so its answer is awaited.
void StartBridge(const QString &bridge, const QByteArray &verb, const QString &requestPath) {
    // The quotes keep paths with spaces whole. Only the request path is translated; the bridge's
    // own path is passed as given.
    QString command = QStringLiteral("\"%1\" %2 \"%3\"")
                          .arg(bridge, QString::fromLatin1(verb), LinuxPath(requestPath));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so the QString's writable buffer is passed,
    // not a constant.
    if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t *>(command.data()), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &process))
        throw std::runtime_error("cannot start the pxlib bridge " + bridge.toStdString());
    // Both handles are closed at once, since nothing here waits on the process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace

#else

QString LinuxPath(const QString &path) {
    return path;
}

namespace {

void StartBridge(const QString &bridge, const QByteArray &verb, const QString &requestPath) {
    // Detached, as on Windows: on both platforms only the answer file shows that the bridge has
    // finished.
    if (!QProcess::startDetached(bridge, {QString::fromLatin1(verb), requestPath}))
        throw std::runtime_error("cannot start the pxlib bridge " + bridge.toStdString());
}

} // namespace

#endif

QByteArray CallPxlibBridge(const QByteArray &verb, const QByteArray &request) {
    // The folder, with the request and the answer, is removed when this function returns or
    // throws.
    QTemporaryDir dir;
    const QString requestPath = dir.filePath(QStringLiteral("request"));
    QFile file(requestPath);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(request) != request.size())
        throw std::runtime_error("cannot write the pxlib bridge's request");
    // Closed so the whole request is on disk before the bridge opens it.
    file.close();
    const QString bridge = qEnvironmentVariable("VELMORA_PXLIB_BRIDGE");
    if (bridge.isEmpty())
        throw std::runtime_error("VELMORA_PXLIB_BRIDGE names no pxlib bridge");
    StartBridge(bridge, verb, requestPath);
    // The answer appears whole (the bridge renames it into place); a bridge that never answers
    // fails the test after five minutes.
    QFile answer(requestPath + QStringLiteral(".answer"));
    for (int waited = 0; !answer.exists(); waited += 20) {
        if (waited > 300000)
            throw std::runtime_error("the pxlib bridge did not answer");
        QThread::msleep(20);
    }
    if (!answer.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the pxlib bridge's answer");
    QDataStream in(answer.readAll());
    in.setVersion(kBridgeStreamVersion);
    bool ok = false;
    QString message;
    QByteArray payload;
    in >> ok >> message >> payload;
    // A short or damaged answer is reported here, not taken as a failure with an empty message.
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("the pxlib bridge's answer is damaged");
    if (!ok)
        throw std::runtime_error(message.toStdString());
    return payload;
}

} // namespace pxw
