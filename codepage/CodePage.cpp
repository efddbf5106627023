#include "codepage/CodePage.h"

#include "codepage/CodePageTables.h"

#include <algorithm>
#include <map>

namespace codepage {

namespace {

constexpr int kSuiteCodePage = 1251;

const KnownCodePage *Find(int codePage) {
    const auto pages = KnownCodePages();
    const auto found = std::lower_bound(
        pages.begin(), pages.end(), codePage,
        [](const KnownCodePage &page, int number) { return page.number < number; });
    return found != pages.end() && found->number == codePage ? &*found : nullptr;
}

} // namespace

const CodePageTable &CodePage(int codePage) {
    const KnownCodePage *page = Find(codePage);
    return page ? page->characters : Find(kSuiteCodePage)->characters;
}

QString DecodeBytes(const CodePageTable &table, QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(table[static_cast<unsigned char>(byte)]);
    return text;
}

QByteArray EncodeText(const CodePageTable &table, QStringView text) {
    // The lowest byte wins where a code page gives one character two bytes.
    std::map<char16_t, char> bytes;
    for (int byte = 255; byte >= 0; --byte) {
        if (table[byte] != 0xfffd)
            bytes[table[byte]] = static_cast<char>(byte);
    }
    QByteArray encoded;
    encoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond the first 65,536 is two units and one character the code page lacks.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            encoded += '?';
            ++i;
            continue;
        }
        const auto found = bytes.find(c.unicode());
        encoded += found == bytes.end() ? '?' : found->second;
    }
    return encoded;
}

} // namespace codepage
