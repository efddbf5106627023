#include "playlist/Statements.h"
#include "spreadsheet/UExcel.h"
#include <QtGui/QColor>
