#pragma once

#include "office/Automation.h"
#include "seams/Seam.h"

#include <QString>

#include <array>

// What tests may see of the spreadsheet layer's state, and the one thing they may replace: how
// the running application is looked up. seams::ResetAll() puts the layer back to its state at
// program start. The program itself never includes this.
namespace UExcelTesting {

office::ApplicationRef App();       // the layer's application reference (may be empty)
office::SheetRef Sheet();           // the layer's sheet reference (may be empty)
bool ServerConnected();             // a server component is made and connected
int SheetIndex();                   // the sheet number StartExcel stored
std::array<int, 4> LastSelection(); // first row, last row, first column, last column

// How the running application is looked up.
extern seams::Seam<office::ApplicationRef(const QString &progId)> ActiveObjectLookup;

} // namespace UExcelTesting
