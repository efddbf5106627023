#include "engine/FieldTypes.h"

#include "engine/DateTime.h"
#include "engine/MemoFile.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace paradox {

namespace {

// ---- decoders: the bytes of a field with a value, as one number ----

qint16 DecodeShort(const uchar *p) {
    const auto bits = static_cast<std::uint16_t>((p[0] << 8) | p[1]) ^ 0x8000u;
    return static_cast<qint16>(bits);
}

qint32 DecodeLong(const uchar *p) {
    const std::uint32_t bits = ((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3])) ^
                               0x80000000u;
    return static_cast<qint32>(bits);
}

double DecodeDouble(const uchar *p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    // Positive values are stored with the sign bit set, negative ones with every bit inverted.
    if (bits & 0x8000000000000000ull)
        bits ^= 0x8000000000000000ull;
    else
        bits = ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ShortNumber(const uchar *p) {
    return DecodeShort(p);
}

double LongNumber(const uchar *p) {
    return DecodeLong(p);
}

double DateNumber(const uchar *p) {
    return DecodeLong(p) - kDateOffset;
}

double TimeNumber(const uchar *p) {
    return DecodeLong(p) / kMsPerDay;
}

// Milliseconds from year 1 to days since 30 December 1899. One rounding only (the subtraction is
// exact), so the same instant computed from a date and a time of day compares equal.
double TimestampNumber(const uchar *p) {
    return (DecodeDouble(p) - kDateOffset * kMsPerDay) / kMsPerDay;
}

double LogicalNumber(const uchar *p) {
    return (p[0] & 0x7f) ? 1.0 : 0.0;
}

double BcdNumber(const uchar *p) {
    return QLocale::c().toDouble(DecodeBcd(p));
}

// ---- printers: a value as Field::AsString gives it, and as velmora-sql's CSV has it ----

// Days far outside any calendar are not dates; keeps date conversions within their range.
bool IsCalendarDay(double days) {
    return std::isfinite(days) && std::fabs(days) < 3.0e6;
}

QString TimeText(double dayFraction) {
    const double ms = std::nearbyint(dayFraction * kMsPerDay);
    if (!(ms >= 0 && ms < kMsPerDay))
        return {};
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))
        .toString(QStringLiteral("HH:mm:ss"));
}

QString PrintText(const FieldValue &value) {
    return value.text();
}

QString PrintWhole(const FieldValue &value) {
    return QString::number(static_cast<qint64>(value.number()));
}

QString PrintFloat(const FieldValue &value) {
    return QString::number(value.number(), 'f', QLocale::FloatingPointShortest);
}

QString PrintLogical(const FieldValue &value) {
    return value.number() != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

QString PrintDate(const FieldValue &value) {
    const double days = value.number();
    return IsCalendarDay(days) ? ShortDateText(days) : QString();
}

QString PrintTime(const FieldValue &value) {
    return TimeText(value.number());
}

QString PrintTimestamp(const FieldValue &value) {
    const double days = value.number();
    if (!IsCalendarDay(days))
        return {};
    return ShortDateText(days) + QLatin1Char(' ') + TimeText(days - std::floor(days));
}

QString PrintBcd(const FieldValue &value) {
    return DecodeBcd(value.bytes);
}

// Memo text: every byte of the value through the table's code page.
QString PrintMemo(const FieldValue &value) {
    const QByteArray bytes = value.raw();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(value.codePage[uchar(bytes[i])]);
    return text;
}

QString PrintHex(const FieldValue &value) {
    return QString::fromLatin1(value.raw().toHex());
}

// A date-time value as date and time of day, the time rounded to whole milliseconds.
struct DateAndTime {
    QDate date;
    QTime time;
};

DateAndTime Split(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    double whole = std::floor(days);
    double ms = std::nearbyint((days - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        whole += 1;
        ms = 0;
    }
    return {DaysToDate(whole), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

QString CsvDate(const FieldValue &value) {
    return Split(value.number()).date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString CsvTime(const FieldValue &value) {
    return Split(value.number()).time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString CsvTimestamp(const FieldValue &value) {
    const DateAndTime split = Split(value.number());
    return split.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           split.time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString CsvLogical(const FieldValue &value) {
    return value.number() != 0 ? QStringLiteral("true") : QStringLiteral("false");
}

// ---- a statement's quoted constants, read as a value of the field's type ----

std::optional<double> NumberConstant(const QString &text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString NumberExpected() {
    return QStringLiteral("a number");
}

std::optional<int> TimeOfDayMs(const QString &text) {
    for (const char *format : {"H:mm:ss.zzz", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay();
    }
    return std::nullopt;
}

std::optional<double> DateConstant(const QString &text) {
    const auto date = ParseShortDate(text);
    return date ? std::optional<double>(DateToDays(*date)) : std::nullopt;
}

QString DateExpected() {
    return QStringLiteral("a date in the short date format \"%1\"").arg(ShortDateFormat());
}

std::optional<double> TimeConstant(const QString &text) {
    const auto ms = TimeOfDayMs(text);
    return ms ? std::optional<double>(*ms / kMsPerDay) : std::nullopt;
}

QString TimeExpected() {
    return QStringLiteral("a time of day");
}

std::optional<double> TimestampConstant(const QString &text) {
    const QString trimmed = text.trimmed();
    const int space = trimmed.indexOf(QLatin1Char(' '));
    const auto date = ParseShortDate(space < 0 ? trimmed : trimmed.left(space));
    const auto ms = space < 0 ? std::optional<int>(0) : TimeOfDayMs(trimmed.mid(space + 1));
    if (!date || !ms)
        return std::nullopt;
    return (DateToDays(*date) * kMsPerDay + *ms) / kMsPerDay;
}

QString TimestampExpected() {
    return QStringLiteral("a date (short date format \"%1\") with an optional time")
        .arg(ShortDateFormat());
}

std::optional<double> LogicalConstant(const QString &text) {
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return 0;
    return std::nullopt;
}

QString LogicalExpected() {
    return QStringLiteral("a logical value (true or false)");
}

constexpr unsigned kAsNumber = kAsDateTime | kAsInteger | kAsBoolean | kAsFloat;
constexpr unsigned kAsWhole = kAsInteger | kAsBoolean | kAsFloat;
constexpr unsigned kAsTime = kAsDateTime | kAsFloat;
constexpr int kBcdLength = 17; // a BCD field's size byte is its scale; it always takes 17 bytes

} // namespace

// clang-format off
constexpr FieldTypeInfo kFieldTypeRows[] = {
//   type                      code  name              length sizeIsLength memo   text   compare reads        number           print           csv           constant           expected
    {FieldType::Alpha,         0x01, "Alpha",          0,      true,  false, true,  true,  kAsNumber | kAsBytes, nullptr, PrintText, nullptr, nullptr, nullptr},
    {FieldType::Date,          0x02, "Date",           4,      true,  false, false, true,  kAsTime,     DateNumber,      PrintDate,      CsvDate,      DateConstant,      DateExpected},
    {FieldType::Short,         0x03, "Short",          2,      true,  false, false, true,  kAsWhole,    ShortNumber,     PrintWhole,     nullptr,      NumberConstant,    NumberExpected},
    {FieldType::Long,          0x04, "Long",           4,      true,  false, false, true,  kAsWhole,    LongNumber,      PrintWhole,     nullptr,      NumberConstant,    NumberExpected},
    {FieldType::Currency,      0x05, "Currency",       8,      true,  false, false, true,  kAsNumber,   DecodeDouble,    PrintFloat,     nullptr,      NumberConstant,    NumberExpected},
    {FieldType::Number,        0x06, "Number",         8,      true,  false, false, true,  kAsNumber,   DecodeDouble,    PrintFloat,     nullptr,      NumberConstant,    NumberExpected},
    {FieldType::Logical,       0x09, "Logical",        1,      true,  false, false, true,  kAsBoolean,  LogicalNumber,   PrintLogical,   CsvLogical,   LogicalConstant,   LogicalExpected},
    {FieldType::Time,          0x14, "Time",           4,      true,  false, false, true,  kAsTime,     TimeNumber,      PrintTime,      CsvTime,      TimeConstant,      TimeExpected},
    {FieldType::Timestamp,     0x15, "Timestamp",      8,      true,  false, false, true,  kAsTime,     TimestampNumber, PrintTimestamp, CsvTimestamp, TimestampConstant, TimestampExpected},
    {FieldType::AutoInc,       0x16, "Autoincrement",  4,      true,  false, false, true,  kAsWhole,    LongNumber,      PrintWhole,     nullptr,      NumberConstant,    NumberExpected},
    {FieldType::Bcd,           0x17, "BCD",            kBcdLength, false, false, false, true, kAsNumber, BcdNumber,      PrintBcd,       nullptr,      NumberConstant,    NumberExpected},
    {FieldType::Bytes,         0x18, "Bytes",          0,      true,  false, false, false, kAsBytes,    nullptr,         PrintHex,       nullptr,      nullptr,           nullptr},
    {FieldType::Memo,          0x0c, "Memo",           0,      true,  true,  false, false, kAsBytes,    nullptr,         PrintMemo,      nullptr,      nullptr,           nullptr},
    {FieldType::FormattedMemo, 0x0e, "Formatted memo", 0,      true,  true,  false, false, kAsBytes,    nullptr,         PrintMemo,      nullptr,      nullptr,           nullptr},
    {FieldType::Blob,          0x0d, "Binary",         0,      true,  true,  false, false, kAsBytes,    nullptr,         PrintHex,       nullptr,      nullptr,           nullptr},
    {FieldType::Graphic,       0x10, "Graphic",        0,      true,  true,  false, false, kAsBytes,    nullptr,         PrintHex,       nullptr,      nullptr,           nullptr},
    {FieldType::Ole,           0x0f, "OLE",            0,      true,  true,  false, false, kAsBytes,    nullptr,         PrintHex,       nullptr,      nullptr,           nullptr},
    {FieldType::Unsupported,   -1,   nullptr,          0,      true,  false, false, false, 0,           nullptr,         nullptr,        nullptr,      nullptr,           nullptr},
};
// clang-format on

constexpr bool InEnumOrder() {
    for (int i = 0; i < int(std::size(kFieldTypeRows)); ++i)
        if (static_cast<int>(kFieldTypeRows[i].type) != i)
            return false;
    return true;
}
static_assert(InEnumOrder() &&
                  kFieldTypeRows[std::size(kFieldTypeRows) - 1].type == FieldType::Unsupported,
              "one row per field type, in the enum's order, the unsupported one last");

const FieldTypeInfo &DescribeCode(int typeCode) {
    for (const FieldTypeInfo &row : kFieldTypeRows)
        if (row.code == typeCode)
            return row;
    return Describe(FieldType::Unsupported);
}

QString TypeName(int typeCode) {
    const FieldTypeInfo &row = DescribeCode(typeCode);
    if (!row.name)
        return QStringLiteral("type 0x%1").arg(typeCode, 2, 16, QLatin1Char('0'));
    return QString::fromLatin1(row.name);
}

double FieldValue::number() const {
    const auto decode = Describe(type).number;
    return decode ? decode(bytes) : 0;
}

QString FieldValue::text() const {
    return DecodeAlpha(bytes, length, codePage);
}

QByteArray FieldValue::raw() const {
    const FieldTypeInfo &row = Describe(type);
    if (row.memoFile)
        return memoFile->read(bytes, length, name);
    if (row.text) {
        const void *end = std::memchr(bytes, 0, static_cast<size_t>(length));
        return QByteArray(reinterpret_cast<const char *>(bytes),
                          end ? static_cast<const uchar *>(end) - bytes : length);
    }
    return QByteArray(reinterpret_cast<const char *>(bytes), length);
}

QString DecodeAlpha(const uchar *p, int length, const codepage::CodePageTable &table) {
    const void *end = std::memchr(p, 0, static_cast<size_t>(length));
    const int n = end ? static_cast<int>(static_cast<const uchar *>(end) - p) : length;
    QString text(n, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < n; ++i)
        out[i] = QChar(table[p[i]]);
    return text;
}

QString DecodeBcd(const uchar *p) {
    if (IsBlank(p, kBcdLength))
        return {};
    // The first byte holds the sign (set: not negative) and the scale; 32 digit nibbles follow,
    // complemented in a negative value.
    constexpr int kDigits = 32;
    const bool negative = !(p[0] & 0x80);
    const int scale = qMin(p[0] & 0x3f, kDigits);
    // One more place in front, for a carry out of the rounding below.
    char digits[kDigits + 1];
    std::fill(digits, digits + kDigits + 1, '0');
    int written = kDigits;
    for (int i = 0; i < kDigits; ++i) {
        int nibble = (p[1 + i / 2] >> (i % 2 ? 0 : 4)) & 0x0f;
        if (negative)
            nibble = 0x0f - nibble;
        if (nibble > 9) {
            written = i;
            break;
        }
        digits[1 + i] = char('0' + nibble);
    }
    if (written < kDigits) {
        constexpr int kDoubleDigits = 15;
        const char *first =
            std::find_if(digits, digits + kDigits + 1, [](char c) { return c != '0'; });
        const int cut = int(first - digits) + kDoubleDigits;
        if (cut <= kDigits) {
            const bool up = digits[cut] >= '5';
            std::fill(digits + cut, digits + kDigits + 1, '0');
            for (int i = cut - 1; up && i >= 0; --i) {
                if (digits[i] != '9') {
                    ++digits[i];
                    break;
                }
                digits[i] = '0';
            }
        }
    }
    const int point = kDigits + 1 - scale;
    int start = 0;
    while (start < point - 1 && digits[start] == '0')
        ++start;
    int end = kDigits + 1;
    while (end > point && digits[end - 1] == '0')
        --end;
    QString text = QString::fromLatin1(digits + start, point - start);
    if (end > point)
        text += QLatin1Char('.') + QString::fromLatin1(digits + point, end - point);
    if (negative && text != QLatin1String("0"))
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace paradox
