#pragma once

#include "office/Workbook.h"

// What the quota summary's sheets share: the type size and the look of a column heading.
namespace sheet_style {

constexpr int kHeaderGrey = 15; // light grey, the report's header fill
constexpr double kFontSize = 9;

// A column heading: bold on the grey, wrapped, centred both ways.
inline void StyleAsHeading(office::CellStyle &style) {
    style.fontSize = kFontSize;
    style.bold = true;
    style.wrap = true;
    style.horizontal = office::xl::Center;
    style.vertical = office::xl::Center;
    style.pattern = office::xl::Solid;
    style.interiorColorIndex = kHeaderGrey;
}

} // namespace sheet_style
