// The Linux side of the pxlib bridge (tools/pxwrite/PxBridge.h): a Windows test program under Wine
// starts it with a verb and its request file, and it answers in REQUEST.answer, put in place
// whole.
//   write REQUEST  writes the table the request holds through pxlib
//   read REQUEST   reads the table the request names through pxlib
//   run REQUEST    runs the Linux program the request names (openpyxl's readers) and answers
//                  with its exit status, standard output and standard error

#include "tests/support/PxRead.h"
#include "tools/pxwrite/PxBridge.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

QByteArray Serve(const QByteArray &verb, const QByteArray &request) {
    QDataStream in(request);
    in.setVersion(pxw::kBridgeStreamVersion);
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(pxw::kBridgeStreamVersion);
    if (verb == "write") {
        pxw::TableRequest table;
        in >> table;
        if (in.status() != QDataStream::Ok)
            throw std::runtime_error("the request is damaged");
        pxw::WriteTable(table.path, table.fields, table.records, table.options);
    } else if (verb == "run") {
        QString program;
        QStringList arguments;
        in >> program >> arguments;
        QProcess process;
        process.start(program, arguments);
        const bool finished =
            process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit;
        out << finished << qint32(process.exitCode()) << process.readAllStandardOutput()
            << process.readAllStandardError();
    } else if (verb == "read") {
        QString path;
        in >> path;
        out << pxr::Read(path);
    } else {
        throw std::runtime_error("no such verb: " + verb.toStdString());
    }
    return payload;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora-pxlib-bridge write|read REQUEST\n");
        return 2;
    }
    const QString requestPath = QFile::decodeName(argv[2]);
    QFile request(requestPath);
    bool ok = true;
    QString message;
    QByteArray payload;
    try {
        if (!request.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the request " + requestPath.toStdString());
        payload = Serve(argv[1], request.readAll());
    } catch (const std::exception &error) {
        ok = false;
        message = QString::fromUtf8(error.what());
    }
    QSaveFile answer(requestPath + QStringLiteral(".answer"));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(pxw::kBridgeStreamVersion);
    out << ok << message << payload;
    if (!answer.open(QIODevice::WriteOnly) || answer.write(bytes) != bytes.size() ||
        !answer.commit()) {
        std::fprintf(stderr, "cannot write the answer beside %s\n", argv[2]);
        return 1;
    }
    return 0;
}
