#include "settings/StationParms.h"

#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace settings;

QString settings::LanguageKey(int n) {
    return QStringLiteral("L%1").arg(n);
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

QString SettingsFilePath() {
    const QString exe = QCoreApplication::applicationFilePath();
#ifdef Q_OS_WIN
    // velmora.exe -> velmora.ini: only the last extension is replaced.
    const QFileInfo info(exe);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ini");
#else
    // Executables carry no extension here; a dot in the name is part of the name.
    return exe + QStringLiteral(".ini");
#endif
}

StationParms LoadParms(const QString &fileName) {
    const IniFile ini(fileName);
    StationParms parms;
    parms.Path = ini.ReadString(kSectionParms, kKeyPath, parms.Path);
    parms.TRK = ini.ReadString(kSectionParms, kKeyTRK, parms.TRK);
    parms.Freq = ini.ReadString(kSectionParms, kKeyFreq, parms.Freq);
    parms.Town = ini.ReadString(kSectionParms, kKeyTown, parms.Town);
    parms.FIO = ini.ReadString(kSectionParms, kKeyFIO, parms.FIO);
    parms.StartHour = ini.ReadInteger(kSectionParms, kKeyStartHour, parms.StartHour);
    parms.EndHour = ini.ReadInteger(kSectionParms, kKeyEndHour, parms.EndHour);
    for (int n = 1; n <= kMaxLanguageKeys; ++n) {
        const QString name = ini.ReadString(kSectionLanguage, LanguageKey(n), QString());
        if (name.isEmpty())
            break;
        parms.DomesticLanguages.append(name.left(kLanguageNameLength));
    }
    return parms;
}

void SaveFolderAndStation(const QString &fileName, const StationParms &parms) {
    // Blanks around a folder typed by hand are a slip, never part of its name; the file would
    // keep them, as values keep their outer blanks.
    const QString path = TrimControls(parms.Path);
    // A character the file's code page lacks would be stored as "?": the folder read back
    // would not be there, and the one the user picked would be lost.
    const QString unstorable = IniFile::FirstUnstorable(path);
    if (!unstorable.isEmpty()) {
        const QString code =
            QString::number(unstorable.toUcs4().value(0), 16).toUpper().rightJustified(4, '0');
        throw SettingsValueError(
            QStringLiteral("Путь к папке не сохранен: символа «%1» (U+%2) в пути «%3» нет в "
                           "кодировке файла настроек (Windows-1251)")
                .arg(unstorable, code, path)
                .toStdString());
    }
    IniFile ini(fileName);
    ini.WriteString(kSectionParms, kKeyPath, path);
    ini.WriteString(kSectionParms, kKeyTRK, TrimControls(parms.TRK));
    ini.WriteString(kSectionParms, kKeyFreq, TrimControls(parms.Freq));
    ini.WriteString(kSectionParms, kKeyTown, TrimControls(parms.Town));
    ini.WriteString(kSectionParms, kKeyFIO, TrimControls(parms.FIO));
}

void SaveLanguagesAndHours(const QString &fileName, const StationParms &parms) {
    IniFile ini(fileName);
    // One replacement of the file: a failure part way must not leave the list half erased.
    ini.BeginUpdate();
    ini.EraseSection(kSectionLanguage);
    int n = 1;
    for (const QString &language : parms.DomesticLanguages)
        ini.WriteString(kSectionLanguage, LanguageKey(n++), language);
    ini.WriteInteger(kSectionParms, kKeyStartHour, parms.StartHour);
    ini.WriteInteger(kSectionParms, kKeyEndHour, parms.EndHour);
    ini.EndUpdate();
}
