#include "engine/Query.h"

#include "engine/DateTime.h"
#include "engine/QueryResult.h"
#include "engine/SqlExecutor.h"
#include "engine/SqlParser.h"

#include <QLocale>
#include <QTime>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

[[noreturn]] void Fail(const QString &message) {
    throw DbError(message.toStdString());
}

bool IsWhole(FieldType type) {
    return type == FieldType::Short || type == FieldType::Long || type == FieldType::AutoInc;
}

bool IsFloat(FieldType type) {
    return type == FieldType::Number || type == FieldType::Currency || type == FieldType::Bcd;
}

bool IsBinary(FieldType type) {
    return type == FieldType::Blob || type == FieldType::Graphic || type == FieldType::Ole ||
           type == FieldType::Bytes;
}

bool IsMemo(FieldType type) {
    return type == FieldType::Memo || type == FieldType::FormattedMemo;
}

// A memo-file field without a reference, or with one to nothing, has no value, as a field of
// zero bytes has none.
bool HasValue(const QueryResult::Column &column, const uchar *bytes) {
    if (paradox::IsBlobType(column.type))
        return paradox::BlobLength(bytes, column.length) != 0;
    return !paradox::IsBlank(bytes, column.length);
}

bool IsDateTime(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::Timestamp;
}

// Days far outside any calendar are not dates; keeps date conversions within their range.
bool IsCalendarDay(double days) {
    return std::isfinite(days) && std::fabs(days) < 3.0e6;
}

QString TimeText(double dayFraction) {
    const double ms = std::nearbyint(dayFraction * paradox::kMsPerDay);
    if (!(ms >= 0 && ms < paradox::kMsPerDay))
        return {};
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))
        .toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// ---- Field ----

Field::Field(std::shared_ptr<const QueryResult> result, int row, int column)
    : m_result(std::move(result)), m_row(row), m_column(column) {}

QString Field::Name() const {
    return m_result->columns[m_column].name;
}

FieldType Field::Type() const {
    return m_result->columns[m_column].type;
}

bool Field::IsNull() const {
    if (m_row < 0 || m_row >= m_result->rowCount)
        return true;
    return !HasValue(m_result->columns[m_column], m_result->cell(m_row, m_column));
}

namespace {

struct FieldAccess {
    const QueryResult &result;
    const QueryResult::Column &column;
    const uchar *bytes; // null when the field has no value

    [[noreturn]] void cannot(const char *as) const {
        if (column.type == FieldType::Unsupported)
            Fail(QStringLiteral("Field \"%1\" has an unsupported field type (%2)")
                     .arg(column.name, paradox::TypeName(column.typeCode)));
        Fail(QStringLiteral("Field \"%1\" (%2) cannot be read as %3")
                 .arg(column.name, paradox::TypeName(column.typeCode), QLatin1String(as)));
    }
    double number() const {
        double value = 0;
        paradox::NumericValue(column.type, bytes, column.length, value);
        return value;
    }
    QString text() const { return paradox::DecodeAlpha(bytes, column.length, *result.codePage); }
    // The value's bytes: from the memo file (or the leader) for its types, else as stored.
    QByteArray raw() const {
        if (!bytes)
            return {};
        if (paradox::IsBlobType(column.type))
            return result.memoFile->read(bytes, column.length, column.name);
        if (column.type == FieldType::Alpha) {
            const void *end = std::memchr(bytes, 0, static_cast<size_t>(column.length));
            return QByteArray(reinterpret_cast<const char *>(bytes),
                              end ? static_cast<const uchar *>(end) - bytes : column.length);
        }
        return QByteArray(reinterpret_cast<const char *>(bytes), column.length);
    }
    // Memo text: every byte of the value through the table's code page.
    QString memoText() const {
        const QByteArray value = raw();
        QString text(value.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (qsizetype i = 0; i < value.size(); ++i)
            out[i] = QChar((*result.codePage)[uchar(value[i])]);
        return text;
    }
};

// Every typed read starts here; a field of a type the engine cannot read fails at once.
FieldAccess Access(const QueryResult *result, qint64 row, int column) {
    const bool present = row >= 0 && row < result->rowCount &&
                         HasValue(result->columns[column], result->cell(row, column));
    const FieldAccess access{*result, result->columns[column],
                             present ? result->cell(row, column) : nullptr};
    if (access.column.type == FieldType::Unsupported)
        access.cannot("a value");
    return access;
}

} // namespace

double Field::AsDateTime() const {
    const FieldAccess access = Access(m_result.get(), m_row, m_column);
    const QueryResult::Column &column = access.column;
    if (column.type == FieldType::Alpha) {
        if (!access.bytes)
            return 0;
        const QString text = access.text();
        const auto date = ParseShortDate(text);
        if (!date)
            Fail(QStringLiteral("Field \"%1\" holds \"%2\", which is not a date")
                     .arg(column.name, text));
        return DateToDays(*date);
    }
    if (!IsDateTime(column.type) && !IsFloat(column.type))
        access.cannot("a date-time value");
    return access.bytes ? access.number() : 0;
}

int Field::AsInteger() const {
    const FieldAccess access = Access(m_result.get(), m_row, m_column);
    const QueryResult::Column &column = access.column;
    if (column.type == FieldType::Alpha) {
        if (!access.bytes)
            return 0;
        bool ok = false;
        const int value = access.text().trimmed().toInt(&ok);
        if (!ok)
            Fail(QStringLiteral("Field \"%1\" holds \"%2\", which is not an integer")
                     .arg(column.name, access.text()));
        return value;
    }
    if (!IsWhole(column.type) && !IsFloat(column.type))
        access.cannot("an integer");
    if (!access.bytes)
        return 0;
    const double value = std::trunc(access.number());
    if (!(value >= INT_MIN && value <= INT_MAX))
        Fail(QStringLiteral("Field \"%1\" holds %2, which is out of the integer range")
                 .arg(column.name, QString::number(access.number(), 'g', 17)));
    return static_cast<int>(value);
}

bool Field::AsBoolean() const {
    const FieldAccess access = Access(m_result.get(), m_row, m_column);
    const QueryResult::Column &column = access.column;
    if (column.type == FieldType::Alpha) {
        if (!access.bytes)
            return false;
        const QString text = access.text();
        const QChar first = text.isEmpty() ? QChar() : text.at(0).toUpper();
        if (first == QLatin1Char('T') || first == QLatin1Char('Y'))
            return true;
        if (first == QLatin1Char('F') || first == QLatin1Char('N'))
            return false;
        Fail(QStringLiteral("Field \"%1\" holds \"%2\", which is not a logical value")
                 .arg(column.name, text));
    }
    if (column.type != FieldType::Logical && !IsWhole(column.type) && !IsFloat(column.type))
        access.cannot("a logical value");
    return access.bytes && access.number() != 0;
}

QString Field::AsString() const {
    const FieldAccess access = Access(m_result.get(), m_row, m_column);
    const QueryResult::Column &column = access.column;
    if (!access.bytes)
        return {};
    switch (column.type) {
    case FieldType::Alpha:
        return access.text();
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return QString::number(static_cast<qint64>(access.number()));
    case FieldType::Number:
    case FieldType::Currency:
        return QString::number(access.number(), 'f', QLocale::FloatingPointShortest);
    case FieldType::Logical:
        return access.number() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date: {
        const double days = access.number();
        return IsCalendarDay(days) ? ShortDateText(days) : QString();
    }
    case FieldType::Time:
        return TimeText(access.number());
    case FieldType::Timestamp: {
        const double days = access.number();
        if (!IsCalendarDay(days))
            return {};
        return ShortDateText(days) + QLatin1Char(' ') + TimeText(days - std::floor(days));
    }
    case FieldType::Bcd:
        return paradox::DecodeBcd(access.bytes);
    case FieldType::Memo:
    case FieldType::FormattedMemo:
        return access.memoText();
    case FieldType::Bytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Ole:
        return QString::fromLatin1(access.raw().toHex());
    case FieldType::Unsupported:
        break;
    }
    return {};
}

double Field::AsFloat() const {
    const FieldAccess access = Access(m_result.get(), m_row, m_column);
    const QueryResult::Column &column = access.column;
    if (column.type == FieldType::Alpha) {
        if (!access.bytes)
            return 0;
        bool ok = false;
        const double value = QLocale::c().toDouble(access.text().trimmed(), &ok);
        if (!ok)
            Fail(QStringLiteral("Field \"%1\" holds \"%2\", which is not a number")
                     .arg(column.name, access.text()));
        return value;
    }
    if (column.type == FieldType::Logical || IsBinary(column.type) || IsMemo(column.type))
        access.cannot("a number");
    return access.bytes ? access.number() : 0;
}

QByteArray Field::AsBytes() const {
    const FieldAccess access = Access(m_result.get(), m_row, m_column);
    const FieldType type = access.column.type;
    if (!IsBinary(type) && !IsMemo(type) && type != FieldType::Alpha)
        access.cannot("bytes");
    return access.raw();
}

// ---- Query ----

Query::Query() = default;
Query::~Query() = default;

void Query::Open() {
    Close();
    const sql::Select select = sql::Parse(SQL.join(QLatin1Char('\n')));
    std::unique_ptr<QueryResult> result = sql::Execute(select);
    if (result->rowCount > INT_MAX)
        Fail(QStringLiteral("The statement returns more rows than can be counted (%1)")
                 .arg(result->rowCount));
    m_result = std::move(result);
    m_row = 0;
}

void Query::Close() {
    m_result.reset();
    m_row = 0;
}

bool Query::Active() const {
    return m_result != nullptr;
}

static void CheckActive(const std::shared_ptr<const QueryResult> &result) {
    if (!result)
        Fail(QStringLiteral("Cannot perform this operation on a closed query"));
}

int Query::RecordCount() const {
    CheckActive(m_result);
    return static_cast<int>(m_result->rowCount);
}

QString Query::Warning() const {
    return m_result ? m_result->warning : QString();
}

bool Query::Eof() const {
    return !m_result || m_row >= m_result->rowCount;
}

void Query::Next() {
    CheckActive(m_result);
    if (m_row < m_result->rowCount)
        ++m_row;
}

Field Query::FieldByName(const QString &name) const {
    CheckActive(m_result);
    const auto &columns = m_result->columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return Field(m_result, m_row, static_cast<int>(i));
    Fail(QStringLiteral("Field \"%1\" not found").arg(name));
}

int Query::FieldCount() const {
    return m_result ? static_cast<int>(m_result->columns.size()) : 0;
}

Field Query::Fields(int index) const {
    CheckActive(m_result);
    if (index < 0 || index >= FieldCount())
        Fail(QStringLiteral("Field index %1 out of range (the result has %2 fields)")
                 .arg(index)
                 .arg(FieldCount()));
    return Field(m_result, m_row, index);
}
