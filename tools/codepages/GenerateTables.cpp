// Writes codepage/CodePageTables.cpp: the 256 characters of every code page a table can name, as
// ICU decodes them (Qt's decoders are ICU's on Debian). Run on Linux once, when the list below
// or ICU changes; every build, Windows' too, compiles the file it wrote. With --check it writes
// nothing and fails when the file differs from what ICU says now.
//
// Usage: velmora-codepage-tables [--check] FILE

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cstdio>

namespace {

// Every code page a Paradox table may declare that is one byte a character.
constexpr int kCodePages[] = {437, 737, 775, 850,  852,  855,  857,  860,  861,  862,  863,  864,
                              865, 866, 869, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

QByteArray IcuName(int codePage) {
    return (codePage >= 1250 ? "windows-" : "IBM") + QByteArray::number(codePage);
}

// One byte at a time, as a table's field is read: a byte that is no single character of the code
// page reads as U+FFFD.
bool DecodeEveryByte(int codePage, QByteArray &out) {
    QStringDecoder decoder(IcuName(codePage).constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    out += "    {" + QByteArray::number(codePage) + ",\n     {";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const QString text = decoder.decode(QByteArrayView(&c, 1));
        const char16_t unit = text.size() == 1 ? text.at(0).unicode() : char16_t(0xfffd);
        if (byte % 8 == 0)
            out += (byte > 0 ? ",\n      " : "") + QByteArray("/* ") +
                   QByteArray::number(byte, 16).rightJustified(2, '0') + " */ ";
        else
            out += ", ";
        out += "0x" + QByteArray::number(unit, 16).rightJustified(4, '0');
    }
    out += "}},\n";
    return true;
}

QByteArray Source() {
    QByteArray out = "// Generated from ICU by tools/codepages/ (cmake --build build --target "
                     "codepage-tables):\n// do not edit. The characters of each code page, "
                     "one per byte value.\n\n"
                     "#include \"codepage/CodePageTables.h\"\n\n"
                     "namespace codepage {\n\nnamespace {\n\n"
                     "// clang-format off\nconstexpr KnownCodePage kKnownCodePages[] = {\n";
    for (const int codePage : kCodePages) {
        if (!DecodeEveryByte(codePage, out)) {
            std::fprintf(stderr, "ICU knows no code page %s: is Qt built with ICU?\n",
                         IcuName(codePage).constData());
            return {};
        }
    }
    out += "};\n// clang-format on\n\n} // namespace\n\n"
           "std::span<const KnownCodePage> KnownCodePages() {\n    return kKnownCodePages;\n}\n\n"
           "} // namespace codepage\n";
    return out;
}

} // namespace

int main(int argc, char **argv) {
    const bool check = argc == 3 && QByteArray(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: velmora-codepage-tables [--check] FILE\n");
        return 2;
    }
    const QString path = QFile::decodeName(argv[argc - 1]);
    const QByteArray source = Source();
    if (source.isEmpty())
        return 1;
    QFile file(path);
    if (check) {
        if (file.open(QIODevice::ReadOnly) && file.readAll() == source)
            return 0;
        std::fprintf(stderr,
                     "%s is not what ICU says now: regenerate it (target codepage-tables)\n",
                     argv[2]);
        return 1;
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
