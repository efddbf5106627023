/*
 * Runs a statement and hands out its rows field by field. Open joins the SQL lines, parses and
 * executes them, and keeps the result behind a shared pointer; Next only moves the row index. Each
 * Field holds that pointer with a fixed row and column. Every typed read goes through Access,
 * which unpacks the cell into a 256-byte buffer, decides whether it has a value and fails on
 * unsupported types. require then checks the type's permitted reads, and text types are parsed by
 * the FromText helpers.
 */
#include "engine/Query.h"

#include "engine/DateTime.h"
#include "engine/QueryResult.h"
#include "engine/SqlExecutor.h"
#include "engine/SqlParser.h"

#include <QLocale>

#include <array>
#include <climits>
#include <cmath>
#include <optional>

namespace {

[[noreturn]] void Fail(const QString &message) {
    throw DbError(message.toStdString());
}

// A memo-file field without a reference, or with one to nothing, has no value, as a field of
// zero bytes has none.
bool HasValue(const QueryResult::Column &column, const uchar *bytes) {
    // Memo-file types are judged by the length BlobLength finds in the reference. All other types
    // have a value unless IsBlank finds their bytes blank.
    if (paradox::Describe(column.type).memoFile)
        return paradox::BlobLength(bytes, column.length) != 0;
    return !paradox::IsBlank(bytes, column.length);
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

namespace {
// A field's bytes, unpacked from its row when it is read: at most 255, as a field's length is.
using CellBytes = std::array<uchar, 256>;
} // namespace

bool Field::IsNull() const {
    // A row outside the result, such as the one Next leaves at Eof, reads as null instead of
    // failing.
    if (m_row < 0 || m_row >= m_result->rowCount)
        return true;
    CellBytes cell;
    m_result->cell(m_row, m_column, cell.data());
    return !HasValue(m_result->columns[m_column], cell.data());
}

namespace {

// Bundles everything one typed read needs. Its references point into the result, so the caller's
// shared pointer must outlive it.
struct FieldAccess {
    const QueryResult &result;
    const QueryResult::Column &column;
    const paradox::FieldTypeInfo &type;
    const uchar *bytes; // null when the field has no value

    [[noreturn]] void cannot(const char *as) const {
        // Unsupported types get a message naming their type code, whatever read was asked for.
        if (column.type == FieldType::Unsupported)
            Fail(QStringLiteral("Field \"%1\" has an unsupported field type (%2)")
                     .arg(column.name, paradox::TypeName(column.typeCode)));
        Fail(QStringLiteral("Field \"%1\" (%2) cannot be read as %3")
                 .arg(column.name, paradox::TypeName(column.typeCode), QLatin1String(as)));
    }
    // Fails unless the field's type may be read so.
    void require(paradox::ReadAs way, const char *as) const {
        // reads is a mask of ReadAs bits; way is the single bit this read needs.
        if (!(type.reads & way))
            cannot(as);
    }
    paradox::FieldValue value() const {
        return {column.type,       bytes,      column.length, *result.codePage,
                result.memo.get(), column.name};
    }
    // A field without a value reads as 0 here, so callers need no separate null check.
    double number() const { return bytes ? value().number() : 0; }

    // A text field read as another kind of value: no value reads as T{}, a text that does not
    // read as one fails, naming what it should have been.
    template <class T, class Parse> T fromText(const char *what, Parse parse) const {
        if (!bytes)
            return T{};
        const QString text = value().text();
        if (const std::optional<T> parsed = parse(text))
            return *parsed;
        Fail(QStringLiteral("Field \"%1\" holds \"%2\", which is not %3")
                 .arg(column.name, text, QLatin1String(what)));
    }
};

// Every typed read starts here; a field of a type the engine cannot read fails at once. The
// field's bytes are unpacked into cell.
FieldAccess Access(const QueryResult *result, qint64 row, int column, CellBytes &cell) {
    const QueryResult::Column &info = result->columns[column];
    bool present = false;
    // Out of range, present stays false and bytes is null, so each read falls back to 0, false or
    // empty.
    if (row >= 0 && row < result->rowCount) {
        result->cell(row, column, cell.data());
        present = HasValue(info, cell.data());
    }
    const FieldAccess access{*result, info, paradox::Describe(info.type),
                             present ? cell.data() : nullptr};
    // Checked after unpacking, so an unsupported field fails even when it has no value.
    if (access.column.type == FieldType::Unsupported)
        access.cannot("a value");
    return access;
}

std::optional<double> DateFromText(const QString &text) {
    const auto date = ParseShortDate(text);
    return date ? std::optional<double>(DateToDays(*date)) : std::nullopt;
}

std::optional<int> IntegerFromText(const QString &text) {
    bool ok = false;
    // The text is trimmed first: " 42 " reads as 42, but "4.2" or "42abc" fails.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> BooleanFromText(const QString &text) {
    // Only the first letter counts, in any case: "yes" is true, "No" is false, and empty or "1"
    // fails.
    const QChar first = text.isEmpty() ? QChar() : text.at(0).toUpper();
    if (first == QLatin1Char('T') || first == QLatin1Char('Y'))
        return true;
    if (first == QLatin1Char('F') || first == QLatin1Char('N'))
        return false;
    return std::nullopt;
}

std::optional<double> FloatFromText(const QString &text) {
    bool ok = false;
    // The C locale fixes the decimal point as '.', whatever the system's: "1.5" reads, "1,5"
    // fails.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

double Field::AsDateTime() const {
    CellBytes cell;
    const FieldAccess access = Access(m_result.get(), m_row, m_column, cell);
    access.require(paradox::kAsDateTime, "a date-time value");
    if (access.type.text)
        return access.fromText<double>("a date", DateFromText);
    return access.number();
}

int Field::AsInteger() const {
    CellBytes cell;
    const FieldAccess access = Access(m_result.get(), m_row, m_column, cell);
    access.require(paradox::kAsInteger, "an integer");
    if (access.type.text)
        return access.fromText<int>("an integer", IntegerFromText);
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double value = std::trunc(access.number());
    // Written negated so NaN, whose comparisons are all false, fails along with values such as
    // 3e9.
    if (!(value >= INT_MIN && value <= INT_MAX))
        Fail(QStringLiteral("Field \"%1\" holds %2, which is out of the integer range")
                 .arg(access.column.name, QString::number(access.number(), 'g', 17)));
    return static_cast<int>(value);
}

bool Field::AsBoolean() const {
    CellBytes cell;
    const FieldAccess access = Access(m_result.get(), m_row, m_column, cell);
    access.require(paradox::kAsBoolean, "a logical value");
    if (access.type.text)
        return access.fromText<bool>("a logical value", BooleanFromText);
    return access.number() != 0;
}

QString Field::AsString() const {
    CellBytes cell;
    const FieldAccess access = Access(m_result.get(), m_row, m_column, cell);
    return access.bytes ? access.type.print(access.value()) : QString();
}

QString Field::CsvText() const {
    CellBytes cell;
    const FieldAccess access = Access(m_result.get(), m_row, m_column, cell);
    if (!access.bytes)
        return {};
    // Types without their own CSV form print as AsString does.
    const auto csv = access.type.csv ? access.type.csv : access.type.print;
    return csv(access.value());
}

double Field::AsFloat() const {
    CellBytes cell;
    const FieldAccess access = Access(m_result.get(), m_row, m_column, cell);
    access.require(paradox::kAsFloat, "a number");
    if (access.type.text)
        return access.fromText<double>("a number", FloatFromText);
    return access.number();
}

QByteArray Field::AsBytes() const {
    CellBytes cell;
    const FieldAccess access = Access(m_result.get(), m_row, m_column, cell);
    access.require(paradox::kAsBytes, "bytes");
    return access.bytes ? access.value().raw() : QByteArray();
}

// ---- Query ----

Query::Query() = default;
Query::~Query() = default;

void Query::Open() {
    // Closing first means a parse or execute error leaves the query closed. Fields taken earlier
    // still hold their old result.
    Close();
    const sql::Select select = sql::Parse(SQL.join(QLatin1Char('\n')));
    std::unique_ptr<QueryResult> result = sql::Execute(select);
    // RecordCount and m_row are int, so a larger count could not be walked or reported.
    if (result->rowCount > INT_MAX)
        Fail(QStringLiteral("The statement returns more rows than can be counted (%1)")
                 .arg(result->rowCount));
    // The result is stored only after every check passes.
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

bool Query::Eof() const {
    // A closed query counts as at its end, so a loop on Eof ends without throwing.
    return !m_result || m_row >= m_result->rowCount;
}

void Query::Next() {
    CheckActive(m_result);
    // Stops at rowCount, so repeated Next calls at the end are harmless.
    if (m_row < m_result->rowCount)
        ++m_row;
}

Field Query::FieldByName(const QString &name) const {
    CheckActive(m_result);
    const auto &columns = m_result->columns;
    // Matches ignore letter case; with duplicate names the first column wins.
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
    // Fails on a closed query through CheckActive first, since FieldCount would then give 0.
    if (index < 0 || index >= FieldCount())
        Fail(QStringLiteral("Field index %1 out of range (the result has %2 fields)")
                 .arg(index)
                 .arg(FieldCount()));
    return Field(m_result, m_row, index);
}
