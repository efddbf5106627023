#include "tests/support/Bytes.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Cp1251(const QString &text) {
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}
