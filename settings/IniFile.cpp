#include "settings/IniFile.h"

#include "codepage/CodePage.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The file is Windows-1251, as the original wrote it; a byte that is no character of it (0x98)
// reads as a character of its own, and a character it lacks is written as '?'.
QString Decode(const QByteArray &bytes) {
    return codepage::DecodeBytes(codepage::CodePage(1251), bytes);
}

QByteArray Encode(const QString &text) {
    return codepage::EncodeText(codepage::CodePage(1251), text);
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool IsQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Blanks and tabs around names and values are no part of them, as with the Windows functions.
QString TrimBlanks(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool SameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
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

// The system reads a value in a matching pair of quotes without them. Its writer leaves that to
// the caller; here a value that would lose its outer blanks or quotes when read is written
// quoted, so that every value reads back as it was written.
QString UnquoteValue(const QString &value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString QuoteValue(const QString &value) {
    if (value.isEmpty() || !(IsBlank(value.front()) || IsBlank(value.back()) ||
                             IsQuote(value.front()) || IsQuote(value.back())))
        return value;
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}

IniFile::Line IniFile::Parse(const QByteArray &raw) {
    // Lines are kept as bytes so that a line the program does not touch goes back to disk
    // exactly as it came, whatever its code page.
    Line line;
    line.raw = raw;
    const QString text = TrimBlanks(Decode(raw));
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        line.isHeader = true;
        line.name = TrimBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
        return line;
    }
    // A key line is "name=value"; a comment or any line without "=" is kept but names no key.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return line;
    const QString name = TrimBlanks(text.left(eq));
    if (name.isEmpty() || name.startsWith(QLatin1Char(';')))
        return line;
    line.isKey = true;
    line.name = name;
    line.value = UnquoteValue(TrimBlanks(text.mid(eq + 1)));
    return line;
}

const QList<IniFile::Line> &IniFile::Lines() const {
    if (m_lines)
        return *m_lines;
    m_lines.emplace();
    QFile file(m_fileName);
    // A missing or unreadable file reads as an empty one: every key takes its default.
    if (!file.open(QIODevice::ReadOnly))
        return *m_lines;
    QList<QByteArray> raws = file.readAll().split('\n');
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast(); // the end of the last line, not a line of its own
    m_lines->reserve(raws.size());
    for (QByteArray &raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_lines->append(Parse(raw));
    }
    return *m_lines;
}

bool IniFile::FindSection(const QList<Line> &lines, const QString &section, qsizetype &header,
                          qsizetype &end) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).isHeader || !SameName(lines.at(i).name, section))
            continue;
        header = i;
        end = i + 1;
        while (end < lines.size() && !lines.at(end).isHeader)
            ++end;
        return true;
    }
    return false;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
    const QList<Line> &lines = Lines();
    qsizetype header = 0;
    qsizetype end = 0;
    if (!FindSection(lines, section, header, end))
        return def;
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines.at(i).isKey && SameName(lines.at(i).name, key))
            return lines.at(i).value;
    }
    return def;
}

QStringList IniFile::KeyNames(const QString &section) const {
    const QList<Line> &lines = Lines();
    qsizetype header = 0;
    qsizetype end = 0;
    QStringList names;
    if (!FindSection(lines, section, header, end))
        return names;
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line &line = lines.at(i);
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString &name) {
            return SameName(name, line.name);
        });
        if (line.isKey && !known)
            names.append(line.name);
    }
    return names;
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
    QList<Line> lines = Lines();
    const Line keyLine = Parse(Encode(key + QLatin1Char('=') + QuoteValue(OneLine(value))));
    qsizetype header = 0;
    qsizetype end = 0;
    if (!FindSection(lines, section, header, end)) {
        lines.append(Parse(Encode(QLatin1Char('[') + section + QLatin1Char(']'))));
        lines.append(keyLine);
    } else {
        qsizetype lastKey = header;
        bool replaced = false;
        for (qsizetype i = header + 1; i < end; ++i) {
            if (!lines.at(i).isKey)
                continue;
            if (SameName(lines.at(i).name, key)) {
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
    QList<Line> lines = Lines();
    // Every section of that name goes, so that no second copy takes the erased one's place.
    qsizetype header = 0;
    qsizetype end = 0;
    while (FindSection(lines, section, header, end))
        lines.remove(header, end - header);
    Save(lines);
}

void IniFile::DeleteKey(const QString &section, const QString &key) {
    QList<Line> lines = Lines();
    qsizetype header = 0;
    qsizetype end = 0;
    if (!FindSection(lines, section, header, end))
        return;
    qsizetype removed = 0;
    for (qsizetype i = end - 1; i > header; --i) {
        if (lines.at(i).isKey && SameName(lines.at(i).name, key)) {
            lines.remove(i);
            ++removed;
        }
    }
    // Nothing to remove writes nothing, so a file that cannot be written is not refused for it.
    if (removed > 0)
        Save(lines);
}

QString IniFile::FirstUnstorable(const QString &text) {
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (Encode(character) == "?" && character != QLatin1String("?"))
            return character;
    }
    return QString();
}

void IniFile::BeginUpdate() {
    Lines();
    m_deferred = true;
}

void IniFile::EndUpdate() {
    if (!m_deferred)
        return;
    m_deferred = false;
    const QList<Line> lines = *m_lines;
    try {
        Save(lines);
    } catch (const IniWriteError &) {
        // Nothing reached the file: the object reads it as it stands again.
        m_lines.reset();
        throw;
    }
}

void IniFile::Save(const QList<Line> &lines) {
    if (m_deferred) {
        m_lines = lines;
        return;
    }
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
    for (const Line &line : lines) {
        data += line.raw;
        data += "\r\n";
    }
    QSaveFile file(fullPath);
    // Unbuffered, so that a short write (a full disk, a file size limit) shows in what write()
    // returns: a buffered one is flushed at commit, which then reports success for a file cut
    // short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        refuse();
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        refuse();
    }
    if (!file.commit())
        refuse();
    m_lines = lines;
}
