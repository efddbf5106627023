// Prints, one line each, every known code page's 256 characters as the programs decode them
// (four hexadecimal digits apiece), then code page 0's and an unknown one's: the same on every
// platform, which the Windows test shows by comparing this output under Wine with Linux's.

#include "codepage/CodePage.h"
#include "codepage/CodePageTables.h"

#include <cstdio>

namespace {

void PrintLine(int codePage) {
    QByteArray bytes(256, '\0');
    for (int byte = 0; byte < 256; ++byte)
        bytes[byte] = static_cast<char>(byte);
    const QString text = codepage::DecodeBytes(codepage::CodePage(codePage), bytes);
    std::printf("%d", codePage);
    for (const QChar c : text)
        std::printf(" %04x", unsigned(c.unicode()));
    std::printf("\n");
}

} // namespace

int main() {
    for (const codepage::KnownCodePage &page : codepage::KnownCodePages())
        PrintLine(page.number);
    PrintLine(0);
    PrintLine(936);
    return 0;
}
