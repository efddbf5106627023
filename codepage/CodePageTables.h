#pragma once

// The characters of every code page a table can name, generated once from ICU
// (tools/codepages/, `cmake --build build --target codepage-tables`) and compiled into every build.

#include "codepage/CodePage.h"

#include <span>

namespace codepage {

// In ascending order of the code page's number.
std::span<const KnownCodePage> KnownCodePages();

} // namespace codepage
