#pragma once

#include <QString>

// The settings file of the test station, Радіо Велмора (101.7, Полтава): the tables' folder, the
// station's fields, the hours 6 to 9 and Ukrainian ticked as domestic. `station` is its name as
// the file writes it (a test may pad it with blanks).
void WriteStationSettings(const QString &iniPath, const QString &folder, const QString &station);
