#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A write the system refused. what() is "Unable to write to <full path>" (UTF-8).
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An INI (profile) file with the Windows semantics the settings rely on: section and key
// names matched without regard to letter case, blanks around names and values ignored, a value
// in a matching pair of quotes read without them (and written so when it needs them), a
// missing file reading as all defaults, every line the program does not touch kept as it was.
// Windows-1251 on disk, CR LF line ends. Every write goes to disk at once, through a new file
// that replaces the old one, so a failed write never leaves a half-written file. One object
// serves one step: it reads the file once and sees only its own changes after that.
class IniFile {
public:
    explicit IniFile(const QString &fileName);

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // The names of the keys of the section, in the file's order, each once (as first written).
    QStringList KeyNames(const QString &section) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void EraseSection(const QString &section);
    // Removes the key from its section (every copy of it); the section stays, even when empty.
    void DeleteKey(const QString &section, const QString &key);

    // Writes between the two calls change only what this object reads; EndUpdate puts them all
    // in the file as one replacement of it, so that the file has every one of them or, when
    // the write is refused (IniWriteError), none.
    void BeginUpdate();
    void EndUpdate();

    // The first character of text that the file's code page lacks (written, it would become
    // "?"); an empty text when there is none.
    static QString FirstUnstorable(const QString &text);

private:
    struct Line {
        QByteArray raw;        // as on disk, without its line end
        bool isHeader = false; // opens section `name`
        bool isKey = false;    // `name`=`value`
        QString name;
        QString value;
    };
    // The file as last read or written by this object: read once, as the Windows functions
    // keep a profile file at hand, and rewritten by every write.
    const QList<Line> &Lines() const;
    static Line Parse(const QByteArray &raw);
    // The lines of the first section of that name, [header, end); false when there is none.
    static bool FindSection(const QList<Line> &lines, const QString &section, qsizetype &header,
                            qsizetype &end);
    // Writes the whole file anew and puts it in the old one's place.
    void Save(const QList<Line> &lines);

    QString m_fileName;
    mutable std::optional<QList<Line>> m_lines;
    bool m_deferred = false;
};
