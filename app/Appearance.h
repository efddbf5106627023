#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QSize>

class QLabel;
class QTextEdit;

// The window's font: "MS Sans Serif" 8 pt, for which its controls were sized. Where that face
// is missing, the nearest face by its metrics that is installed, the system's font last.
QFont WindowFont();

// Velmora's own icon, in every size the build made of it.
QIcon VelmoraIcon();

// Shows a label's caption whole at the label's place: the label grows to its caption from the
// size it was given, and where that would pass the right edge of room (in the parent's
// coordinates), its font gets smaller until it does not. Run again after the font changes.
void FitLabel(QLabel *label, const QSize &given, const QRect &room);

// Keeps every line of a memo on one line of its own and all of them in view, making the font
// smaller where a line would otherwise wrap or the lines overflow the memo.
void FitMemo(QTextEdit *memo);
