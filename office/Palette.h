#pragma once

#include <QtGlobal>

#include <optional>

namespace office {

// The 56 colours of the default palette. Colour index n (1 to 56) is the xlsx indexed colour
// n + 7: 1 is black, 15 light grey (192, 192, 192). Returns 0xRRGGBB, or nothing for an index
// outside the palette.
std::optional<quint32> PaletteRgb(int colorIndex);

} // namespace office
