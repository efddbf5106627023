#include "tests/support/Bytes.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>
#ifdef Q_OS_WIN
#include <windows.h>

#include "codepage/CodePage.h"
#else
#include <QStringEncoder>
#endif

QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool RenameOver(const QString &source, const QString &target) {
#ifdef Q_OS_WIN
    // Windows refuses to replace a file another program holds open, even one that shares it for
    // deleting: a writer there tries again until the reader has let go, as this one does.
    const QString from = QDir::toNativeSeparators(source);
    const QString to = QDir::toNativeSeparators(target);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        if (MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                        reinterpret_cast<const wchar_t *>(to.utf16()), MOVEFILE_REPLACE_EXISTING))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            return false;
        Sleep(1);
    }
    return false;
#else
    return std::rename(QFile::encodeName(source).constData(),
                       QFile::encodeName(target).constData()) == 0;
#endif
}

QByteArray Cp1251(const QString &text) {
#ifdef Q_OS_WIN
    // Qt without ICU knows no Windows-1251.
    return codepage::EncodeText(codepage::CodePage(1251), text);
#else
    QStringEncoder encoder("windows-1251");
    return encoder(text);
#endif
}

quint32 LittleEndian(const QByteArray &bytes, int at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uchar(bytes[at + i]);
    return value;
}

QByteArray LittleEndianBytes(quint32 value, int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

void PutLittleEndian(QByteArray &bytes, int at, quint32 value, int size) {
    bytes.replace(at, size, LittleEndianBytes(value, size));
}

int BlockOffset(const QByteArray &bytes, int n) {
    return LittleEndian(bytes, 2, 2) + (n - 1) * uchar(bytes[5]) * 1024;
}

int RecordOffset(const QByteArray &bytes, int i) {
    const int recordSize = int(LittleEndian(bytes, 0, 2));
    const int perBlock = (uchar(bytes[5]) * 1024 - 6) / recordSize;
    return BlockOffset(bytes, i / perBlock + 1) + 6 + (i % perBlock) * recordSize;
}
