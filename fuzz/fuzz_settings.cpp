// The settings file: any bytes as the file, then one write, then the file read back by a new
// object. The written key reads back as written (a line break as a blank, a character the code
// page lacks as "?"), an erased section reads as defaults, and every other key as before.
//
// Input: the first line is the write, the rest is the file. The write is a letter (S write a
// text, I write an integer, E erase a section, anything else nothing), a digit choosing the
// section, a digit choosing the key, and the value to the end of the line, in UTF-8.

#include "fuzz/FuzzSupport.h"
#include "settings/IniFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstddef>
#include <cstdint>

namespace {

const char *const kSections[] = {"Parms", "Language", "parms", "Other"};
const char *const kKeys[] = {"Path", "L1", "StartHour", "l1", "Town"};
const QString kDefault = QStringLiteral("<default>");

// How a value comes back from the file.
QString Stored(const QString &value) {
    QString line = value;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The encoder marks a character the code page lacks with SUB; the file holds '?' for it, and a
    // SUB of the value's own as it is.
    QByteArray bytes;
    for (const char32_t c : line.toUcs4()) {
        const QByteArray one = QStringEncoder("windows-1251")(QString::fromUcs4(&c, 1));
        bytes += c != 0x1a && one == "\x1a" ? QByteArray("?") : one;
    }
    return QStringDecoder("windows-1251")(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray command = newline < 0 ? input : input.left(newline);
    const QString path =
        WriteFuzzFile(QStringLiteral("s.ini"), newline < 0 ? QByteArray() : input.mid(newline + 1));
    if (command.size() < 3)
        return 0;
    const char op = command.at(0);
    const QString section = QLatin1String(kSections[uchar(command.at(1)) % std::size(kSections)]);
    const QString key = QLatin1String(kKeys[uchar(command.at(2)) % std::size(kKeys)]);
    const QString value = QString::fromUtf8(command.mid(3));

    QList<QString> before;
    {
        const IniFile ini(path);
        for (const char *s : kSections)
            for (const char *k : kKeys)
                before << ini.ReadString(QLatin1String(s), QLatin1String(k), kDefault);
    }
    IniFile writer(path);
    QString written;
    if (op == 'S') {
        writer.WriteString(section, key, value);
        written = Stored(value);
    } else if (op == 'I') {
        const int number = value.toInt();
        writer.WriteInteger(section, key, number);
        written = QString::number(number);
        FUZZ_CHECK(IniFile(path).ReadInteger(section, key, number + 1) == number, written);
    } else if (op == 'E') {
        writer.EraseSection(section);
    } else {
        return 0;
    }
    FuzzReached();

    const IniFile after(path);
    int i = 0;
    for (const char *s : kSections) {
        for (const char *k : kKeys) {
            const QString was = before.at(i++);
            const QString now = after.ReadString(QLatin1String(s), QLatin1String(k), kDefault);
            FUZZ_CHECK(now == writer.ReadString(QLatin1String(s), QLatin1String(k), kDefault), now);
            const bool sameSection = section.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
            const bool sameKey = key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
            if (op == 'E' && sameSection)
                FUZZ_CHECK(now == kDefault, now);
            else if (op != 'E' && sameSection && sameKey)
                FUZZ_CHECK(now == written, now + QStringLiteral(" // ") + written);
            else
                FUZZ_CHECK(now == was, now + QStringLiteral(" // ") + was);
        }
    }
    return 0;
}
