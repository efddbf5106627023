#pragma once

#include "office/Workbook.h"

#include <QString>

namespace office {

// Reads a text as a person typing it into a cell would have it read: a leading apostrophe
// makes the rest a text; a whole or decimal number becomes a number; h:mm and h:mm:ss become
// a time (shown as [h]:mm:ss once the hours reach 24); a date in the system's short date format
// becomes a date; anything else stays a text, and an empty text empties the cell.
CellValue ReadTypedInput(const QString &text);

} // namespace office
