#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

// The file as lines of raw bytes, line ends removed. Lines are kept as bytes so that a line the
// program does not touch goes back to disk exactly as it came, whatever its code page.
using Lines = QList<QByteArray>;

QString Decode(const QByteArray &bytes) {
    // Bytes that are no Windows-1251 character (0x98) come out as the replacement character.
    QStringDecoder decoder("windows-1251");
    return decoder(bytes);
}

QByteArray Encode(const QString &text) {
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder(text);
    // A character the code page lacks comes out as SUB; the system writes '?' for it.
    bytes.replace('\x1a', '?');
    return bytes;
}

// Blanks and tabs around names and values are no part of them, as with the Windows functions.
QString TrimBlanks(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

Lines ReadLines(const QString &fileName) {
    QFile file(fileName);
    // A missing or unreadable file reads as an empty one: every key takes its default.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    Lines lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The name of a section header line, or nothing when the line is no header.
std::optional<QString> SectionName(const QByteArray &line) {
    const QString text = TrimBlanks(Decode(line));
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    const QString name = close < 0 ? text.mid(1) : text.mid(1, close - 1);
    return TrimBlanks(name);
}

struct KeyLine {
    QString key;
    QString value;
};

// A key line is "name=value"; a comment or any line without "=" is kept but names no key.
std::optional<KeyLine> ParseKey(const QByteArray &line) {
    const QString text = Decode(line);
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    const QString key = TrimBlanks(text.left(eq));
    if (key.isEmpty() || key.startsWith(QLatin1Char(';')))
        return std::nullopt;
    return KeyLine{key, TrimBlanks(text.mid(eq + 1))};
}

bool SameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of the first section of that name: [header, end), end being the next header or the
// end of the file. Nothing when the section is not there.
struct SectionRange {
    qsizetype header;
    qsizetype end;
};

std::optional<SectionRange> FindSection(const Lines &lines, const QString &section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines.at(i));
        if (!name || !SameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !SectionName(lines.at(end)))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

// A value stays one line: a line break inside it would end the key there and make the rest
// of the value a line of its own, which could even pose as another key or section.
QString OneLine(const QString &value) {
    QString line = value;
    for (QChar &c : line) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return line;
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
    const Lines lines = ReadLines(m_fileName);
    const auto range = FindSection(lines, section);
    if (!range)
        return def;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const auto parsed = ParseKey(lines.at(i));
        if (parsed && SameName(parsed->key, key))
            return parsed->value;
    }
    return def;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const {
    // The whole value must be a decimal integer (an optional sign, then digits) within range;
    // anything else, "12abc" and an empty value included, gives the default. Blanks around
    // the value are never part of it, so " 12 " reads as 12.
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return def;
    for (QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return def;
    }
    return value;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    Lines lines = ReadLines(m_fileName);
    const QByteArray keyLine = Encode(key + QLatin1Char('=') + OneLine(value));
    const auto range = FindSection(lines, section);
    if (!range) {
        lines.append(Encode(QLatin1Char('[') + section + QLatin1Char(']')));
        lines.append(keyLine);
    } else {
        qsizetype lastKey = range->header;
        bool replaced = false;
        for (qsizetype i = range->header + 1; i < range->end; ++i) {
            const auto parsed = ParseKey(lines.at(i));
            if (!parsed)
                continue;
            if (SameName(parsed->key, key)) {
                lines[i] = keyLine;
                replaced = true;
                break;
            }
            lastKey = i;
        }
        // A new key goes after the section's last key, before any blank lines that part it
        // from the next section.
        if (!replaced)
            lines.insert(lastKey + 1, keyLine);
    }
    Save(lines);
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::EraseSection(const QString &section) {
    Lines lines = ReadLines(m_fileName);
    // Every section of that name goes, so that no second copy takes the erased one's place.
    while (const auto range = FindSection(lines, section))
        lines.remove(range->header, range->end - range->header);
    Save(lines);
}

void IniFile::Save(const QList<QByteArray> &lines) {
    const QString fullPath = QFileInfo(m_fileName).absoluteFilePath();
    auto refuse = [&fullPath]() {
        throw IniWriteError(QStringLiteral("Unable to write to %1")
                                .arg(QDir::toNativeSeparators(fullPath))
                                .toStdString());
    };
    const QFileInfo info(fullPath);
    // A read-only file is refused as the system refuses it, even to an administrator; the
    // replacement below would otherwise go through wherever the folder allows it.
    if (info.exists() &&
        (!info.isFile() || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        refuse();
    QByteArray data;
    for (const QByteArray &line : lines) {
        data += line;
        data += "\r\n";
    }
    QSaveFile file(fullPath);
    if (!file.open(QIODevice::WriteOnly))
        refuse();
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        refuse();
    }
    if (!file.commit())
        refuse();
}
