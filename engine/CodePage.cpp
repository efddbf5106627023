#include "engine/CodePage.h"

#include <QMutex>

#include <map>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#endif

namespace paradox {

namespace {

constexpr int kSuiteCodePage = 1251;

bool IsKnown(int codePage) {
    if (codePage >= 1250 && codePage <= 1258)
        return true;
    switch (codePage) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
        return true;
    default:
        return false;
    }
}

#ifdef Q_OS_WIN

// Qt decodes named code pages only through ICU, which this build lacks; the system's own tables
// serve. Where they and ICU's (which Qt uses on Linux) assign a byte differently, ICU's is
// taken, so that a table reads as the same text on every platform: the IBM code pages keep
// IBM's order of the control characters 0x1A, 0x1C and 0x7F, and a few bytes differ.
struct Difference {
    int codePage;
    unsigned char byte;
    char16_t text;
};

constexpr int kIbmControlPages[] = {437, 737, 775, 850, 852, 855, 857, 860,
                                    861, 862, 863, 864, 865, 866, 869};

constexpr Difference kDifferences[] = {
    {437, 0xe6, 0x03bc},  {852, 0xaa, 0xfffd},  {860, 0xe6, 0x03bc}, {861, 0xe6, 0x03bc},
    {862, 0xe6, 0x03bc},  {863, 0xe6, 0x03bc},  {865, 0xe6, 0x03bc}, {864, 0x9b, 0xfffd},
    {864, 0x9c, 0xfffd},  {864, 0x9f, 0x200b},  {864, 0xd7, 0xfec3}, {864, 0xd8, 0xfec7},
    {864, 0xf1, 0xfe7c},  {869, 0x80, 0xfffd},  {869, 0x81, 0xfffd}, {869, 0x82, 0xfffd},
    {869, 0x83, 0xfffd},  {869, 0x84, 0xfffd},  {869, 0x85, 0xfffd}, {869, 0x87, 0xfffd},
    {869, 0x88, 0x0387},  {869, 0x93, 0xfffd},  {869, 0x94, 0xfffd}, {869, 0xef, 0x00b4},
    {1253, 0xaa, 0x00aa}, {1255, 0xca, 0xfffd},
};

bool IsAvailable(int codePage) {
    return IsKnown(codePage) && IsValidCodePage(UINT(codePage));
}

CodePageTable BuildTable(int codePage) {
    CodePageTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        wchar_t unit = 0;
        const int units =
            MultiByteToWideChar(UINT(codePage), MB_ERR_INVALID_CHARS, &c, 1, &unit, 1);
        table[byte] = units == 1 ? char16_t(unit) : char16_t(0xfffd);
    }
    for (const int ibm : kIbmControlPages) {
        if (ibm == codePage) {
            table[0x1a] = 0x001c;
            table[0x1c] = 0x007f;
            table[0x7f] = 0x001a;
        }
    }
    for (const Difference &difference : kDifferences) {
        if (difference.codePage == codePage)
            table[difference.byte] = difference.text;
    }
    return table;
}

#else

QByteArray CodecName(int codePage) {
    return (codePage >= 1250 ? "windows-" : "IBM") + QByteArray::number(codePage);
}

bool IsAvailable(int codePage) {
    return IsKnown(codePage) && QStringDecoder(CodecName(codePage).constData()).isValid();
}

CodePageTable BuildTable(int codePage) {
    CodePageTable table{};
    QStringDecoder decoder(CodecName(codePage).constData(), QStringConverter::Flag::Stateless);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const QString text = decoder.isValid() ? decoder.decode(QByteArrayView(&c, 1)) : QString();
        table[byte] = text.size() == 1 ? text.at(0).unicode() : char16_t(0xfffd);
    }
    return table;
}

#endif

} // namespace

const CodePageTable &CodePage(int codePage) {
    static QMutex mutex;
    static std::map<int, CodePageTable> tables;
    QMutexLocker lock(&mutex);
    if (!IsAvailable(codePage))
        codePage = kSuiteCodePage;
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.emplace(codePage, BuildTable(codePage)).first;
    return it->second;
}

QString DecodeBytes(const CodePageTable &table, QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(table[static_cast<unsigned char>(byte)]);
    return text;
}

QByteArray EncodeText(const CodePageTable &table, QStringView text) {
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

} // namespace paradox
