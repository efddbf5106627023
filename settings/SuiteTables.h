#pragma once

#include <QString>

// The suite's two tables, by their file names in the database folder. Declared here, under the
// playlist layer that reads them, because the settings' default folder is the suite's folder
// only where it holds the playlist table.
inline const QString kPlayListTable = QStringLiteral("PlayList.db");
inline const QString kUseStyleTable = QStringLiteral("UseStyle.db");
