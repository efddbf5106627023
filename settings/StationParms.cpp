#include "settings/StationParms.h"

#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

// When a setting is stored: by the settings tab's save, as a report starts, or by the quota
// tab's save (which may also be written by hand, and whose empty value removes its key so that
// the rule's own default holds).
enum class Group { FolderAndStation, LanguagesAndHours, Quota, Archive };

enum class Type {
    Text,
    Integer,
    // A section of its own holding the keys <key>1, <key>2, ... numbered without gaps: the first
    // one missing or empty ends the list, and a save erases the section before writing it anew.
    List,
    // Every key of a section, kept as text under the name the file gives it: another layer
    // declares which keys it knows. A save writes the record's keys in its order, removes those
    // whose text is empty and keeps the section's others.
    Section,
};

// One setting: where the file keeps it, its type and default, which field of the record holds
// it, and how it is stored.
struct Setting {
    const char16_t *section;
    const char16_t *key;
    Type type;
    Group group;
    QString StationParms::*text = nullptr;
    int StationParms::*integer = nullptr;
    QStringList StationParms::*list = nullptr;
    KeyTexts StationParms::*keys = nullptr;
    const char16_t *textDefault = u"";
    int integerDefault = 0;
    // Text: stored without the outer characters TrimControls removes.
    bool trimmed = false;
    // Text: refused with this message (%1 the character, %2 its code, %3 the value) when it holds
    // a character the file's code page lacks, rather than stored with "?" in its place.
    const char16_t *unstorable = nullptr;
    // List: how many keys are read, and how many characters of each are kept.
    int maxItems = 0;
    qsizetype itemLength = 0;
};

constexpr Setting TextSetting(const char16_t *section, const char16_t *key,
                              QString StationParms::*field, const char16_t *byDefault, Group group,
                              const char16_t *unstorable = nullptr) {
    Setting s{section, key, Type::Text, group};
    s.text = field;
    s.textDefault = byDefault;
    s.trimmed = true;
    s.unstorable = unstorable;
    return s;
}

constexpr Setting IntegerSetting(const char16_t *section, const char16_t *key,
                                 int StationParms::*field, int byDefault, Group group) {
    Setting s{section, key, Type::Integer, group};
    s.integer = field;
    s.integerDefault = byDefault;
    return s;
}

constexpr Setting ListSetting(const char16_t *section, const char16_t *keyPrefix,
                              QStringList StationParms::*field, Group group, int maxItems,
                              qsizetype itemLength) {
    Setting s{section, keyPrefix, Type::List, group};
    s.list = field;
    s.maxItems = maxItems;
    s.itemLength = itemLength;
    return s;
}

constexpr Setting SectionSetting(const char16_t *section, KeyTexts StationParms::*field,
                                 Group group) {
    Setting s{section, u"", Type::Section, group};
    s.keys = field;
    return s;
}

// Every setting, in the order a save writes them (which decides where a new key or section lands
// in the file). A list starts empty.
// clang-format off
const Setting kSettings[] = {
    TextSetting(u"Parms", u"Path", &StationParms::Path, u"C:\\Orvantis", Group::FolderAndStation,
                // A character the code page lacks would come back as "?": the folder read back
                // would not be there, and the one the user picked would be lost.
                u"Путь к папке не сохранен: символа «%1» (U+%2) в пути «%3» нет в кодировке "
                u"файла настроек (Windows-1251)"),
    TextSetting(u"Parms", u"TRK",  &StationParms::TRK,  u"", Group::FolderAndStation),
    TextSetting(u"Parms", u"Freq", &StationParms::Freq, u"", Group::FolderAndStation),
    TextSetting(u"Parms", u"Town", &StationParms::Town, u"", Group::FolderAndStation),
    TextSetting(u"Parms", u"FIO",  &StationParms::FIO,  u"", Group::FolderAndStation),
    ListSetting(u"Language", u"L", &StationParms::DomesticLanguages, Group::LanguagesAndHours,
                999, kLanguageNameLength),
    IntegerSetting(u"Parms", u"StartHour", &StationParms::StartHour, 0,  Group::LanguagesAndHours),
    IntegerSetting(u"Parms", u"EndHour",   &StationParms::EndHour,   23, Group::LanguagesAndHours),
    SectionSetting(u"Quota", &StationParms::Quota, Group::Quota),
    TextSetting(u"Archive", u"Folder", &StationParms::ArchiveFolder, u"", Group::Archive,
                u"Папка архива не сохранена: символа «%1» (U+%2) в пути «%3» нет в кодировке "
                u"файла настроек (Windows-1251)"),
};
// clang-format on

QString Section(const Setting &s) {
    return QString::fromUtf16(s.section);
}

QString Key(const Setting &s) {
    return QString::fromUtf16(s.key);
}

QString ListKey(const Setting &s, int n) {
    return Key(s) + QString::number(n);
}

void Load(const IniFile &ini, const Setting &s, StationParms &parms) {
    switch (s.type) {
    case Type::Text:
        parms.*s.text = ini.ReadString(Section(s), Key(s), parms.*s.text);
        break;
    case Type::Integer:
        parms.*s.integer = ini.ReadInteger(Section(s), Key(s), parms.*s.integer);
        break;
    case Type::List:
        for (int n = 1; n <= s.maxItems; ++n) {
            const QString item = ini.ReadString(Section(s), ListKey(s, n), QString());
            if (item.isEmpty())
                break;
            (parms.*s.list).append(item.left(s.itemLength));
        }
        break;
    case Type::Section:
        for (const QString &key : ini.KeyNames(Section(s)))
            (parms.*s.keys).set(key, ini.ReadString(Section(s), key, QString()));
        break;
    }
}

// A text as it is stored; raises SettingsValueError when it may not be.
QString StoredText(const Setting &s, const StationParms &parms) {
    // Blanks around a folder typed by hand are a slip, never part of its name; the file would
    // keep them, as values keep their outer blanks.
    const QString value = s.trimmed ? TrimControls(parms.*s.text) : parms.*s.text;
    const QString unstorable = s.unstorable ? IniFile::FirstUnstorable(value) : QString();
    if (!unstorable.isEmpty()) {
        const QString code =
            QString::number(unstorable.toUcs4().value(0), 16).toUpper().rightJustified(4, '0');
        throw SettingsValueError(
            QString::fromUtf16(s.unstorable).arg(unstorable, code, value).toStdString());
    }
    return value;
}

void SaveKeys(IniFile &ini, const QString &section, const KeyTexts &keys) {
    for (const auto &[key, value] : keys.items()) {
        const QString text = TrimControls(value);
        if (text.isEmpty())
            ini.DeleteKey(section, key);
        else
            ini.WriteString(section, key, text);
    }
}

void Save(const QString &fileName, const StationParms &parms, Group group) {
    // Every value is checked before anything is written.
    QStringList texts;
    for (const Setting &s : kSettings) {
        if (s.group == group && s.type == Type::Text)
            texts.append(StoredText(s, parms));
    }
    settings::MakeSettingsFolder(fileName);
    IniFile ini(fileName);
    // One replacement of the file: a failure part way must not leave a list half erased.
    ini.BeginUpdate();
    qsizetype nextText = 0;
    for (const Setting &s : kSettings) {
        if (s.group != group)
            continue;
        switch (s.type) {
        case Type::Text:
            ini.WriteString(Section(s), Key(s), texts.at(nextText++));
            break;
        case Type::Integer:
            ini.WriteInteger(Section(s), Key(s), parms.*s.integer);
            break;
        case Type::List: {
            ini.EraseSection(Section(s));
            int n = 1;
            for (const QString &item : parms.*s.list)
                ini.WriteString(Section(s), ListKey(s, n++), item);
            break;
        }
        case Type::Section:
            SaveKeys(ini, Section(s), parms.*s.keys);
            break;
        }
    }
    ini.EndUpdate();
}

} // namespace

StationParms::StationParms() {
    for (const Setting &s : kSettings) {
        switch (s.type) {
        case Type::Text:
            this->*s.text = QString::fromUtf16(s.textDefault);
            break;
        case Type::Integer:
            this->*s.integer = s.integerDefault;
            break;
        case Type::List:
        case Type::Section:
            break;
        }
    }
}

QString KeyTexts::value(const QString &key) const {
    for (const auto &[name, text] : m_items) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return text;
    }
    return QString();
}

void KeyTexts::set(const QString &key, const QString &text) {
    for (auto &[name, value] : m_items) {
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            value = text;
            return;
        }
    }
    m_items.append({key, text});
}

QString TrimControls(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

StationParms LoadParms(const QString &fileName, const StationParms &defaults) {
    const IniFile ini(fileName);
    StationParms parms = defaults;
    // A list or a section is read whole from the file, never added to its default.
    for (const Setting &s : kSettings) {
        if (s.type == Type::List)
            (parms.*s.list).clear();
        if (s.type == Type::Section)
            parms.*s.keys = KeyTexts();
    }
    for (const Setting &s : kSettings)
        Load(ini, s, parms);
    return parms;
}

void SaveFolderAndStation(const QString &fileName, const StationParms &parms) {
    Save(fileName, parms, Group::FolderAndStation);
}

void SaveLanguagesAndHours(const QString &fileName, const StationParms &parms) {
    Save(fileName, parms, Group::LanguagesAndHours);
}

void SaveQuota(const QString &fileName, const StationParms &parms) {
    Save(fileName, parms, Group::Quota);
}

void SaveArchiveFolder(const QString &fileName, const StationParms &parms) {
    Save(fileName, parms, Group::Archive);
}

QString ArchiveFolderPath(const QString &settingsFile, const StationParms &parms) {
    if (parms.ArchiveFolder.isEmpty())
        return QString();
    return QFileInfo(settingsFile).absoluteDir().absoluteFilePath(parms.ArchiveFolder);
}
