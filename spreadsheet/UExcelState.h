#pragma once

#include "office/Automation.h"

#include <QString>

#include <array>
#include <functional>

// What tests may see of the spreadsheet layer's state, and the one thing they may replace: how
// the running application is looked up. The program itself never includes this.
namespace UExcelTesting {

office::ApplicationRef App();       // the layer's application reference (may be empty)
office::SheetRef Sheet();           // the layer's sheet reference (may be empty)
bool ServerConnected();             // a server component is made and connected
int SheetIndex();                   // the sheet number StartExcel stored
std::array<int, 4> LastSelection(); // first row, last row, first column, last column

using ActiveObjectLookup = std::function<office::ApplicationRef(const QString &progId)>;
// An empty lookup restores the real one.
void SetActiveObjectLookup(ActiveObjectLookup lookup);

// The state at program start: no server, empty references, no remembered block.
void Reset();

} // namespace UExcelTesting
