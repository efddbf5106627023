/*
 * Writes the test station's settings through IniFile. [Parms] gets the folder, station, frequency,
 * town, FIO and the hours 6 and 9, and [Language] gets Ukrainian as L1. The hours are written as
 * integers and the rest as text.
 */
#include "tests/support/StationSettings.h"

#include "settings/IniFile.h"

void WriteStationSettings(const QString &iniPath, const QString &folder, const QString &station) {
    IniFile ini(iniPath);
    const QString parms = QStringLiteral("Parms");
    ini.WriteString(parms, QStringLiteral("Path"), folder);
    ini.WriteString(parms, QStringLiteral("TRK"), station);
    ini.WriteString(parms, QStringLiteral("Freq"), QStringLiteral("101.7"));
    ini.WriteString(parms, QStringLiteral("Town"), QStringLiteral("Полтава"));
    ini.WriteString(parms, QStringLiteral("FIO"), QStringLiteral("Коваленко О. П."));
    ini.WriteInteger(parms, QStringLiteral("StartHour"), 6);
    ini.WriteInteger(parms, QStringLiteral("EndHour"), 9);
    ini.WriteString(QStringLiteral("Language"), QStringLiteral("L1"), QStringLiteral("Українська"));
}
