// Typed cell input and the calendar arithmetic under it, on any text and several short date
// formats. A text that reads as a date gives the serial number of that date; a date read in
// the short date format is written back as the same text's date.
//
// Input: the first byte picks the short date format, the rest is the typed text in UTF-8.

#include "engine/DateTime.h"
#include "fuzz/FuzzSupport.h"
#include "office/TypedInput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const char *const kFormats[] = {"dd.MM.yyyy", "d.M.yy", "M/d/yyyy", "yyyy-MM-dd", "dd/MM/yy"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QString format = QLatin1String(kFormats[data[0] % std::size(kFormats)]);
    ShortDateFormat.set([format] { return format; });
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const office::CellValue cell = office::ReadTypedInput(text);
    if (cell.kind == office::CellValue::Kind::Number)
        FUZZ_CHECK(std::isfinite(cell.number), text);
    if (text.startsWith(QLatin1Char('\'')))
        FUZZ_CHECK(cell == office::CellValue::makeText(text.mid(1)), text);

    if (const auto date = ParseShortDate(text)) {
        FuzzReached();
        FUZZ_CHECK(date->isValid(), text);
        const double days = DateToDays(*date);
        FUZZ_CHECK(DaysToDate(days) == *date, text);
        FUZZ_CHECK(DaysToDate(days + 0.999) == *date, text);
        // A date written in a format of four-digit years reads back as itself; two-digit years
        // hold only within fifty years of today.
        const bool fourDigits = format.contains(QLatin1String("yyyy"));
        if (fourDigits || std::abs(date->year() - QDate::currentDate().year()) < 50) {
            const auto again = ParseShortDate(ShortDateText(*date));
            FUZZ_CHECK(again && *again == *date,
                       text + QStringLiteral(" // ") + ShortDateText(*date));
        }
    }
    ShortDateFormat.reset();
    return 0;
}
