#include "engine/SqlExecutor.h"

#include "engine/DateTime.h"

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace sql {

namespace {

using paradox::Column;
using paradox::Table;

[[noreturn]] void Fail(const QString &message) {
    throw DbError(message.toStdString());
}

// SQL's three-valued logic: a comparison with a value-less field is neither true nor false.
enum class Tri : uint8_t { False, True, Unknown };

Tri FromBool(bool value) {
    return value ? Tri::True : Tri::False;
}

template <class T> Tri Compare(CompareOp op, const T &a, const T &b) {
    switch (op) {
    case CompareOp::Equal:
        return FromBool(a == b);
    case CompareOp::NotEqual:
        return FromBool(a != b);
    case CompareOp::Less:
        return FromBool(a < b);
    case CompareOp::Greater:
        return FromBool(a > b);
    case CompareOp::LessEqual:
        return FromBool(a <= b);
    case CompareOp::GreaterEqual:
        return FromBool(a >= b);
    }
    return Tri::Unknown;
}

CompareOp Mirror(CompareOp op) {
    switch (op) {
    case CompareOp::Less:
        return CompareOp::Greater;
    case CompareOp::Greater:
        return CompareOp::Less;
    case CompareOp::LessEqual:
        return CompareOp::GreaterEqual;
    case CompareOp::GreaterEqual:
        return CompareOp::LessEqual;
    default:
        return op;
    }
}

struct Node {
    virtual ~Node() = default;
    virtual Tri eval(const uchar *record) const = 0;
};

struct ConstantNode : Node {
    explicit ConstantNode(Tri value) : value(value) {}
    Tri eval(const uchar *) const override { return value; }
    Tri value;
};

struct AndNode : Node {
    std::unique_ptr<Node> a, b;
    Tri eval(const uchar *record) const override {
        const Tri x = a->eval(record);
        if (x == Tri::False)
            return Tri::False;
        const Tri y = b->eval(record);
        if (y == Tri::False)
            return Tri::False;
        return x == Tri::True && y == Tri::True ? Tri::True : Tri::Unknown;
    }
};

struct OrNode : Node {
    std::unique_ptr<Node> a, b;
    Tri eval(const uchar *record) const override {
        const Tri x = a->eval(record);
        if (x == Tri::True)
            return Tri::True;
        const Tri y = b->eval(record);
        if (y == Tri::True)
            return Tri::True;
        return x == Tri::False && y == Tri::False ? Tri::False : Tri::Unknown;
    }
};

struct NotNode : Node {
    std::unique_ptr<Node> a;
    Tri eval(const uchar *record) const override {
        const Tri x = a->eval(record);
        return x == Tri::Unknown ? x : FromBool(x == Tri::False);
    }
};

// A non-text field against a constant: the row's bytes are decoded to a number and compared,
// nothing else is made per row.
struct NumberConstNode : Node {
    FieldType type;
    int offset, length;
    CompareOp op;
    double constant;
    Tri eval(const uchar *record) const override {
        double value;
        if (!paradox::NumericValue(type, record + offset, length, value))
            return Tri::Unknown;
        return Compare(op, value, constant);
    }
};

struct NumberColumnsNode : Node {
    FieldType typeA, typeB;
    int offsetA, lengthA, offsetB, lengthB;
    CompareOp op;
    Tri eval(const uchar *record) const override {
        double a, b;
        if (!paradox::NumericValue(typeA, record + offsetA, lengthA, a) ||
            !paradox::NumericValue(typeB, record + offsetB, lengthB, b))
            return Tri::Unknown;
        return Compare(op, a, b);
    }
};

struct TextConstNode : Node {
    int offset, length;
    const paradox::CodePageTable *table;
    CompareOp op;
    QString constant;
    Tri eval(const uchar *record) const override {
        const uchar *p = record + offset;
        if (!p[0])
            return Tri::Unknown;
        const QString value = paradox::DecodeAlpha(p, length, *table);
        return Compare(op, value.compare(constant), 0);
    }
};

struct TextColumnsNode : Node {
    int offsetA, lengthA, offsetB, lengthB;
    const paradox::CodePageTable *table;
    CompareOp op;
    Tri eval(const uchar *record) const override {
        const uchar *a = record + offsetA;
        const uchar *b = record + offsetB;
        if (!a[0] || !b[0])
            return Tri::Unknown;
        const int order = paradox::DecodeAlpha(a, lengthA, *table)
                              .compare(paradox::DecodeAlpha(b, lengthB, *table));
        return Compare(op, order, 0);
    }
};

bool IsText(FieldType type) {
    return type == FieldType::Alpha;
}

QString Quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::optional<double> ParseNumber(const QString &text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> ParseTimeOfDay(const QString &text) {
    for (const char *format : {"H:mm:ss.zzz", "H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay();
    }
    return std::nullopt;
}

// Fields the engine cannot decode fail when a statement uses them, not when the table opens.
void RequireReadable(const Table &table, const Column &column) {
    if (column.type == FieldType::Unsupported)
        Fail(QStringLiteral("Field %1 of table \"%2\" has an unsupported field type (%3)")
                 .arg(Quoted(column.name), table.path(), paradox::TypeName(column.typeCode)));
}

class Compiler {
public:
    Compiler(const Select &select, const Table &table) : m_select(select), m_table(table) {}

    int column(const ColumnRef &ref) const {
        const int index = m_table.columnIndex(ref.name);
        if (index < 0)
            Fail(QStringLiteral("Unknown column %1 at %2: table \"%3\" has no such field")
                     .arg(Quoted(ref.name), Where(m_select.text, ref.position), m_table.path()));
        return index;
    }

    std::unique_ptr<Node> compile(const Condition &condition) const {
        switch (condition.kind) {
        case Condition::Kind::And:
        case Condition::Kind::Or: {
            std::unique_ptr<Node> a = compile(*condition.a);
            std::unique_ptr<Node> b = compile(*condition.b);
            if (condition.kind == Condition::Kind::And) {
                auto node = std::make_unique<AndNode>();
                node->a = std::move(a);
                node->b = std::move(b);
                return node;
            }
            auto node = std::make_unique<OrNode>();
            node->a = std::move(a);
            node->b = std::move(b);
            return node;
        }
        case Condition::Kind::Not: {
            auto node = std::make_unique<NotNode>();
            node->a = compile(*condition.a);
            return node;
        }
        case Condition::Kind::Between: {
            auto node = std::make_unique<AndNode>();
            node->a = comparison(CompareOp::GreaterEqual, condition.left, condition.low);
            node->b = comparison(CompareOp::LessEqual, condition.left, condition.high);
            return node;
        }
        case Condition::Kind::Compare:
            return comparison(condition.op, condition.left, condition.low);
        }
        return std::make_unique<ConstantNode>(Tri::Unknown);
    }

private:
    // A constant read as a value of the given field's type.
    double constantFor(const Column &column, const Literal &literal) const {
        if (literal.kind == Literal::Kind::Number)
            return literal.number;
        const QString &text = literal.text;
        const QString at = Where(m_select.text, literal.position);
        switch (column.type) {
        case FieldType::Date: {
            const auto date = ParseShortDate(text);
            if (!date)
                Fail(QStringLiteral("%1 at %2 is not a date in the short date format \"%3\"")
                         .arg(Quoted(text), at, ShortDateFormat()));
            return DateToDays(*date);
        }
        case FieldType::Time: {
            const auto ms = ParseTimeOfDay(text);
            if (!ms)
                Fail(QStringLiteral("%1 at %2 is not a time of day").arg(Quoted(text), at));
            return *ms / paradox::kMsPerDay;
        }
        case FieldType::Timestamp: {
            const QString trimmed = text.trimmed();
            const int space = trimmed.indexOf(QLatin1Char(' '));
            const auto date = ParseShortDate(space < 0 ? trimmed : trimmed.left(space));
            const auto ms =
                space < 0 ? std::optional<int>(0) : ParseTimeOfDay(trimmed.mid(space + 1));
            if (!date || !ms)
                Fail(QStringLiteral("%1 at %2 is not a date (short date format \"%3\") with an "
                                    "optional time")
                         .arg(Quoted(text), at, ShortDateFormat()));
            return (DateToDays(*date) * paradox::kMsPerDay + *ms) / paradox::kMsPerDay;
        }
        case FieldType::Logical:
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return 1;
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return 0;
            Fail(QStringLiteral("%1 at %2 is not a logical value (true or false)")
                     .arg(Quoted(text), at));
        default: {
            const auto number = ParseNumber(text);
            if (!number)
                Fail(QStringLiteral("%1 at %2 is not a number").arg(Quoted(text), at));
            return *number;
        }
        }
    }

    std::unique_ptr<Node> comparison(CompareOp op, const Operand &left,
                                     const Operand &right) const {
        const ColumnRef *leftColumn = std::get_if<ColumnRef>(&left);
        const ColumnRef *rightColumn = std::get_if<ColumnRef>(&right);
        if (!leftColumn && !rightColumn)
            return constantComparison(op, std::get<Literal>(left), std::get<Literal>(right));
        if (!leftColumn)
            return comparison(Mirror(op), right, left);

        const Column &a = m_table.columns()[column(*leftColumn)];
        RequireReadable(m_table, a);
        if (rightColumn) {
            const Column &b = m_table.columns()[column(*rightColumn)];
            RequireReadable(m_table, b);
            if (IsText(a.type) != IsText(b.type))
                Fail(QStringLiteral("Fields %1 and %2 at %3 cannot be compared: one is text, the "
                                    "other is not")
                         .arg(Quoted(a.name), Quoted(b.name),
                              Where(m_select.text, leftColumn->position)));
            if (IsText(a.type)) {
                auto node = std::make_unique<TextColumnsNode>();
                node->offsetA = a.offset;
                node->lengthA = a.length;
                node->offsetB = b.offset;
                node->lengthB = b.length;
                node->table = &m_table.codePageTable();
                node->op = op;
                return node;
            }
            auto node = std::make_unique<NumberColumnsNode>();
            node->typeA = a.type;
            node->typeB = b.type;
            node->offsetA = a.offset;
            node->lengthA = a.length;
            node->offsetB = b.offset;
            node->lengthB = b.length;
            node->op = op;
            return node;
        }

        const Literal &literal = std::get<Literal>(right);
        if (IsText(a.type)) {
            if (literal.kind != Literal::Kind::Text)
                Fail(QStringLiteral("Text field %1 at %2 is compared with the number %3; put the "
                                    "value in quotes")
                         .arg(Quoted(a.name), Where(m_select.text, leftColumn->position),
                              literal.text));
            auto node = std::make_unique<TextConstNode>();
            node->offset = a.offset;
            node->length = a.length;
            node->table = &m_table.codePageTable();
            node->op = op;
            node->constant = literal.text;
            return node;
        }
        auto node = std::make_unique<NumberConstNode>();
        node->type = a.type;
        node->offset = a.offset;
        node->length = a.length;
        node->op = op;
        node->constant = constantFor(a, literal);
        return node;
    }

    std::unique_ptr<Node> constantComparison(CompareOp op, const Literal &a,
                                             const Literal &b) const {
        if (a.kind == Literal::Kind::Text && b.kind == Literal::Kind::Text)
            return std::make_unique<ConstantNode>(Compare(op, a.text.compare(b.text), 0));
        const auto x = a.kind == Literal::Kind::Number ? a.number : ParseNumber(a.text);
        const auto y = b.kind == Literal::Kind::Number ? b.number : ParseNumber(b.text);
        if (!x || !y) {
            const Literal &bad = x ? b : a;
            Fail(QStringLiteral("%1 at %2 is not a number")
                     .arg(Quoted(bad.text), Where(m_select.text, bad.position)));
        }
        return std::make_unique<ConstantNode>(Compare(op, *x, *y));
    }

    const Select &m_select;
    const Table &m_table;
};

// A total order even for the NaN a damaged Number field may hold (after every number), so that
// sorting stays well-defined.
int CompareNumbers(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return int(std::isnan(a)) - int(std::isnan(b));
    return a < b ? -1 : (b < a ? 1 : 0);
}

// One field kept in a result row.
struct Kept {
    int tableColumn;
    int offset; // within the result row
};

struct SortKey {
    int kept; // index into the kept fields
    bool descending;
    bool text;
};

} // namespace

std::unique_ptr<QueryResult> Execute(const Select &select) {
    const Table table(select.tablePath);
    const Compiler compiler(select, table);
    const std::vector<Column> &columns = table.columns();

    // The fields a result row keeps: the selected ones, then any ORDER BY field not among them.
    std::vector<Kept> kept;
    int rowSize = 0;
    auto keep = [&](int tableColumn) {
        kept.push_back({tableColumn, rowSize});
        rowSize += columns[tableColumn].length;
        return static_cast<int>(kept.size()) - 1;
    };
    if (select.star) {
        for (size_t i = 0; i < columns.size(); ++i)
            keep(static_cast<int>(i));
    } else {
        for (const ColumnRef &ref : select.columns)
            keep(compiler.column(ref));
    }
    const size_t visible = kept.size();

    std::vector<SortKey> sortKeys;
    for (const OrderItem &item : select.orderBy) {
        const int tableColumn = compiler.column(item.column);
        const Column &column = columns[tableColumn];
        RequireReadable(table, column);
        int index = -1;
        for (size_t i = 0; i < visible; ++i)
            if (kept[i].tableColumn == tableColumn) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) {
            if (select.distinct)
                Fail(QStringLiteral("ORDER BY field \"%1\" at %2 must be in the select list of a "
                                    "SELECT DISTINCT")
                         .arg(item.column.name, Where(select.text, item.column.position)));
            index = keep(tableColumn);
        }
        sortKeys.push_back({index, item.descending, column.type == FieldType::Alpha});
    }

    const std::unique_ptr<Node> where = select.where ? compiler.compile(*select.where) : nullptr;

    auto result = std::make_unique<QueryResult>();
    result->codePage = &table.codePageTable();
    result->rowSize = rowSize;
    for (size_t i = 0; i < visible; ++i) {
        const Column &column = columns[kept[i].tableColumn];
        result->columns.push_back(
            {column.name, column.type, column.typeCode, kept[i].offset, column.length});
    }

    // One pass over the table. A DISTINCT result checks each new row against the rows kept so
    // far, so only distinct rows are ever held.
    std::vector<uchar> &data = result->data;
    const size_t width = static_cast<size_t>(rowSize);
    auto rowView = [&data, width](size_t row) {
        return std::string_view(reinterpret_cast<const char *>(data.data()) + row * width, width);
    };
    auto hash = [&rowView](size_t row) { return std::hash<std::string_view>()(rowView(row)); };
    auto equal = [&rowView](size_t a, size_t b) { return rowView(a) == rowView(b); };
    std::unordered_set<size_t, decltype(hash), decltype(equal)> seen(16, hash, equal);
    size_t rows = 0;
    std::vector<uchar> row(width);
    std::vector<uchar> previous; // the last row a DISTINCT result saw: rows often come in runs
    table.forEachRecord([&](const uchar *record) {
        if (where && where->eval(record) != Tri::True)
            return;
        for (const Kept &k : kept) {
            const Column &column = columns[k.tableColumn];
            uchar *field = row.data() + k.offset;
            std::memcpy(field, record + column.offset, column.length);
            if (column.type == FieldType::Alpha) {
                // Bytes after the end of a text are not part of it: clear them, so that equal
                // texts are equal rows.
                if (void *end = std::memchr(field, 0, column.length))
                    std::memset(end, 0, column.length - (static_cast<uchar *>(end) - field));
            }
        }
        if (select.distinct) {
            if (row == previous)
                return;
            previous = row;
        }
        data.insert(data.end(), row.begin(), row.end());
        if (select.distinct && !seen.insert(rows).second) {
            data.resize(data.size() - width);
            return;
        }
        ++rows;
    });
    seen.clear();
    result->rowCount = static_cast<qint64>(rows);

    if (!sortKeys.empty() && rows > 1) {
        // Keys are decoded once per result row; text only for the rows that made it here.
        struct Key {
            bool null;
            double number;
            QString text;
        };
        const size_t keyCount = sortKeys.size();
        std::vector<Key> keys(rows * keyCount);
        for (size_t row = 0; row < rows; ++row) {
            for (size_t k = 0; k < keyCount; ++k) {
                const Kept &field = kept[sortKeys[k].kept];
                const Column &column = columns[field.tableColumn];
                const uchar *p = data.data() + row * width + field.offset;
                Key &key = keys[row * keyCount + k];
                if (sortKeys[k].text) {
                    key.null = !p[0];
                    if (!key.null)
                        key.text = paradox::DecodeAlpha(p, column.length, table.codePageTable());
                } else {
                    key.null = !paradox::NumericValue(column.type, p, column.length, key.number);
                }
            }
        }
        std::vector<size_t> order(rows);
        std::iota(order.begin(), order.end(), size_t(0));
        // Value-less fields sort before every value, as the smallest.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t k = 0; k < keyCount; ++k) {
                const Key &x = keys[a * keyCount + k];
                const Key &y = keys[b * keyCount + k];
                int c;
                if (x.null || y.null)
                    c = int(!x.null) - int(!y.null);
                else if (sortKeys[k].text)
                    c = x.text.compare(y.text);
                else
                    c = CompareNumbers(x.number, y.number);
                if (c != 0)
                    return sortKeys[k].descending ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<uchar> sorted(data.size());
        for (size_t i = 0; i < rows; ++i)
            std::memcpy(sorted.data() + i * width, data.data() + order[i] * width, width);
        data.swap(sorted);
    }
    data.shrink_to_fit();
    return result;
}

} // namespace sql
