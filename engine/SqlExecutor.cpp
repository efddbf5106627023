#include "engine/SqlExecutor.h"

#include "engine/DateTime.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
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

// AND over a whole chain of terms (decisive: False), OR likewise (decisive: True). Terms are
// evaluated in order and the first decisive one ends the evaluation.
template <Tri Decisive> struct ChainNode : Node {
    std::vector<std::unique_ptr<Node>> terms;
    Tri eval(const uchar *record) const override {
        Tri result = Decisive == Tri::False ? Tri::True : Tri::False;
        for (const auto &term : terms) {
            const Tri x = term->eval(record);
            if (x == Decisive)
                return x;
            if (x == Tri::Unknown)
                result = x;
        }
        return result;
    }
};
using AndNode = ChainNode<Tri::False>;
using OrNode = ChainNode<Tri::True>;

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
    FieldSlot field;
    CompareOp op;
    double constant;
    Tri eval(const uchar *record) const override {
        double value;
        if (!paradox::NumericValue(field, record, value))
            return Tri::Unknown;
        return Compare(op, value, constant);
    }
};

struct NumberColumnsNode : Node {
    FieldSlot a, b;
    CompareOp op;
    Tri eval(const uchar *record) const override {
        double x, y;
        if (!paradox::NumericValue(a, record, x) || !paradox::NumericValue(b, record, y))
            return Tri::Unknown;
        return Compare(op, x, y);
    }
};

struct TextConstNode : Node {
    FieldSlot field;
    const codepage::CodePageTable *table;
    CompareOp op;
    QString constant;
    Tri eval(const uchar *record) const override {
        const uchar *p = record + field.offset;
        if (!p[0])
            return Tri::Unknown;
        const QString value = paradox::DecodeAlpha(p, field.length, *table);
        return Compare(op, value.compare(constant), 0);
    }
};

struct TextColumnsNode : Node {
    FieldSlot a, b;
    const codepage::CodePageTable *table;
    CompareOp op;
    Tri eval(const uchar *record) const override {
        const uchar *x = record + a.offset;
        const uchar *y = record + b.offset;
        if (!x[0] || !y[0])
            return Tri::Unknown;
        const int order = paradox::DecodeAlpha(x, a.length, *table)
                              .compare(paradox::DecodeAlpha(y, b.length, *table));
        return Compare(op, order, 0);
    }
};

bool IsText(FieldType type) {
    return paradox::Describe(type).text;
}

QString Quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::optional<double> ParseNumber(const QString &text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Fields that cannot be compared fail when a statement compares or sorts by them, not when the
// table opens: an unknown type, and the binary and memo types, whose values are not ordered.
void RequireReadable(const Table &table, const Column &column) {
    if (column.type == FieldType::Unsupported)
        Fail(QStringLiteral("Field %1 of table \"%2\" has an unsupported field type (%3)")
                 .arg(Quoted(column.name), table.path(), paradox::TypeName(column.typeCode)));
    if (!paradox::Describe(column.type).comparable)
        Fail(QStringLiteral("Field %1 of table \"%2\" is a %3 field, which cannot be compared "
                            "or sorted")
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
            return chain<AndNode>(condition);
        case Condition::Kind::Or:
            return chain<OrNode>(condition);
        case Condition::Kind::Not: {
            auto node = std::make_unique<NotNode>();
            node->a = compile(condition.terms.front());
            return node;
        }
        case Condition::Kind::Between: {
            auto node = std::make_unique<AndNode>();
            node->terms.push_back(
                comparison(CompareOp::GreaterEqual, condition.left, condition.low));
            node->terms.push_back(comparison(CompareOp::LessEqual, condition.left, condition.high));
            return node;
        }
        case Condition::Kind::Compare:
            return comparison(condition.op, condition.left, condition.low);
        }
        return std::make_unique<ConstantNode>(Tri::Unknown);
    }

private:
    // The parser keeps the tree as deep as its nesting, never as long as a chain, so recursing
    // per level stays within the stack.
    template <class ChainType> std::unique_ptr<Node> chain(const Condition &condition) const {
        auto node = std::make_unique<ChainType>();
        node->terms.reserve(condition.terms.size());
        for (const Condition &term : condition.terms)
            node->terms.push_back(compile(term));
        return node;
    }

    // A constant read as a value of the given field's type.
    double constantFor(const Column &column, const Literal &literal) const {
        if (literal.kind == Literal::Kind::Number)
            return literal.number;
        const paradox::FieldTypeInfo &type = paradox::Describe(column.type);
        if (const auto value = type.constant(literal.text))
            return *value;
        Fail(QStringLiteral("%1 at %2 is not %3")
                 .arg(Quoted(literal.text), Where(m_select.text, literal.position),
                      type.expected()));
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
                node->a = a;
                node->b = b;
                node->table = &m_table.codePageTable();
                node->op = op;
                return node;
            }
            auto node = std::make_unique<NumberColumnsNode>();
            node->a = a;
            node->b = b;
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
            node->field = a;
            node->table = &m_table.codePageTable();
            node->op = op;
            node->constant = literal.text;
            return node;
        }
        auto node = std::make_unique<NumberConstNode>();
        node->field = a;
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

// One field kept in a result row: the table's field it copies, and its slot in the row.
struct Kept {
    int tableColumn;
    FieldSlot slot;
};

// What a result row holds: the selected fields, then any ORDER BY field not among them.
struct RowLayout {
    std::vector<Kept> kept;
    size_t visible = 0; // the selected fields; those after them are kept only to sort by
    int rowSize = 0;

    int keep(const std::vector<Column> &columns, int tableColumn) {
        const Column &column = columns[tableColumn];
        kept.push_back({tableColumn, {column.type, rowSize, column.length}});
        rowSize += column.length;
        return static_cast<int>(kept.size()) - 1;
    }
};

struct SortKey {
    int kept; // index into the kept fields
    bool descending;
    bool text;
};

// The fields kept: every field for *, else the selected ones in the order given.
RowLayout KeptFields(const Select &select, const Table &table, const Compiler &compiler) {
    RowLayout layout;
    const std::vector<Column> &columns = table.columns();
    if (select.star) {
        for (size_t i = 0; i < columns.size(); ++i)
            layout.keep(columns, static_cast<int>(i));
    } else {
        for (const ColumnRef &ref : select.columns)
            layout.keep(columns, compiler.column(ref));
    }
    layout.visible = layout.kept.size();
    return layout;
}

// The sort keys. A key that is not selected is kept after the selected fields, which DISTINCT
// cannot allow: the hidden field would make equal visible rows distinct.
std::vector<SortKey> SortKeys(const Select &select, const Table &table, const Compiler &compiler,
                              RowLayout &layout) {
    std::vector<SortKey> keys;
    const std::vector<Column> &columns = table.columns();
    for (const OrderItem &item : select.orderBy) {
        const int tableColumn = compiler.column(item.column);
        const Column &column = columns[tableColumn];
        RequireReadable(table, column);
        int index = -1;
        for (size_t i = 0; i < layout.visible; ++i)
            if (layout.kept[i].tableColumn == tableColumn) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) {
            if (select.distinct)
                Fail(QStringLiteral("ORDER BY field \"%1\" at %2 must be in the select list of a "
                                    "SELECT DISTINCT")
                         .arg(item.column.name, Where(select.text, item.column.position)));
            index = layout.keep(columns, tableColumn);
        }
        keys.push_back({index, item.descending, IsText(column.type)});
    }
    return keys;
}

// The result's columns: the selected fields with their slots in the row.
std::unique_ptr<QueryResult> EmptyResult(const Table &table, const RowLayout &layout) {
    auto result = std::make_unique<QueryResult>();
    result->tablePath = table.path();
    result->codePage = &table.codePageTable();
    result->rowSize = layout.rowSize;
    std::vector<int> widths;
    for (const Kept &k : layout.kept)
        widths.push_back(k.slot.length);
    result->rows = PackedRows(std::move(widths));
    for (size_t i = 0; i < layout.visible; ++i) {
        const Column &column = table.columns()[layout.kept[i].tableColumn];
        result->columns.push_back({layout.kept[i].slot, column.name, column.typeCode});
    }
    return result;
}

// The scan: one pass over the table, keeping the rows that pass the condition, packed.
// A DISTINCT result checks each new row against the rows kept so far, so only distinct rows
// are ever held.
void Scan(const Table &table, const RowLayout &layout, const Node *where, bool distinct,
          QueryResult &result) {
    const std::vector<Column> &columns = table.columns();
    PackedRows &rows = result.rows;
    auto hash = [&rows](quint64 at) { return std::hash<std::string_view>()(rows.bytes(at)); };
    auto equal = [&rows](quint64 a, quint64 b) { return rows.bytes(a) == rows.bytes(b); };
    std::unordered_set<quint64, decltype(hash), decltype(equal)> seen(16, hash, equal);
    std::vector<uchar> row(static_cast<size_t>(layout.rowSize));
    std::vector<uchar> previous; // the last row a DISTINCT result saw: rows often come in runs
    table.forEachRecord([&](const uchar *record) {
        if (where && where->eval(record) != Tri::True)
            return;
        for (const Kept &k : layout.kept) {
            const Column &column = columns[k.tableColumn];
            uchar *field = row.data() + k.slot.offset;
            std::memcpy(field, record + column.offset, column.length);
            if (IsText(column.type)) {
                // Bytes after the end of a text are not part of it: clear them, so that equal
                // texts are equal rows.
                if (void *end = std::memchr(field, 0, column.length))
                    std::memset(end, 0, column.length - (static_cast<uchar *>(end) - field));
            }
        }
        if (distinct) {
            if (row == previous)
                return;
            previous = row;
        }
        const quint64 at = rows.append(row.data());
        if (distinct && !seen.insert(at).second) {
            rows.dropLast(at);
            return;
        }
        result.order.push_back(at);
    });
    result.order.shrink_to_fit();
    result.rowCount = static_cast<qint64>(result.order.size());
}

// Two texts as their decoded characters compare (as QString::compare does), without decoding
// them: every byte is one character of the code page.
int CompareTexts(const uchar *a, int aLength, const uchar *b, int bLength,
                 const codepage::CodePageTable &codePage) {
    const int n = std::min(aLength, bLength);
    for (int i = 0; i < n; ++i) {
        const char16_t x = codePage[a[i]];
        const char16_t y = codePage[b[i]];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

// The sort: a stable sort of the result rows by their keys, so that ties keep the table's
// order. Keys are taken from the packed rows once per row; a text key is compared where it
// lies in its row.
void Sort(const RowLayout &layout, const std::vector<SortKey> &sortKeys,
          const codepage::CodePageTable &codePage, QueryResult &result) {
    const size_t rows = static_cast<size_t>(result.rowCount);
    if (sortKeys.empty() || rows < 2)
        return;
    struct Key {
        union {
            double number;
            const uchar *text;
        };
        quint8 length; // of a text's bytes
        bool null;
    };
    const size_t keyCount = sortKeys.size();
    std::vector<Key> keys(rows * keyCount);
    std::vector<uchar> cell;
    for (size_t row = 0; row < rows; ++row) {
        const uchar *packed = result.rows.at(result.order[row]);
        for (size_t k = 0; k < keyCount; ++k) {
            const FieldSlot &slot = layout.kept[sortKeys[k].kept].slot;
            Key &key = keys[row * keyCount + k];
            int kept = 0;
            const uchar *bytes = result.rows.field(packed, sortKeys[k].kept, kept);
            if (sortKeys[k].text) {
                key.null = kept == 0;
                key.text = bytes;
                key.length = static_cast<quint8>(kept);
            } else {
                cell.assign(static_cast<size_t>(slot.length), 0);
                std::memcpy(cell.data(), bytes, static_cast<size_t>(kept));
                key.null = !paradox::NumericValue(slot.type, cell.data(), slot.length, key.number);
            }
        }
    }
    std::vector<quint32> order(rows);
    std::iota(order.begin(), order.end(), quint32(0));
    // Value-less fields sort before every value, as the smallest.
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        for (size_t k = 0; k < keyCount; ++k) {
            const Key &x = keys[a * keyCount + k];
            const Key &y = keys[b * keyCount + k];
            int c;
            if (x.null || y.null)
                c = int(!x.null) - int(!y.null);
            else if (sortKeys[k].text)
                c = CompareTexts(x.text, x.length, y.text, y.length, codePage);
            else
                c = CompareNumbers(x.number, y.number);
            if (c != 0)
                return sortKeys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<quint64> sorted(rows);
    for (size_t i = 0; i < rows; ++i)
        sorted[i] = result.order[order[i]];
    result.order.swap(sorted);
}

// The memo-file values a result's rows refer to, read as the statement runs, with its table:
// a field read later gives the value its row had then, even when the memo file has been
// written since. A value that cannot be read keeps its error, raised when the field is read,
// so that a statement whose memo fields are never read is not stopped by its memo file.
class MemoSnapshot : public paradox::MemoSource {
public:
    explicit MemoSnapshot(const QString &tablePath) : m_file(tablePath) {}

    // Reads the value of a field unless it is kept in the record itself or was read already;
    // true when the memo file was read. Before the last attempt, what a write in progress may
    // show throws Inconsistent, so that the statement is read again.
    bool take(const uchar *field, int length, const QString &fieldName, bool lastAttempt) {
        if (!InMemoFile(field, length))
            return false;
        const QByteArray key = Key(field, length, fieldName);
        if (m_values.contains(key))
            return false;
        Value value;
        try {
            value.bytes = m_file.readAttempt(field, length, fieldName, lastAttempt);
        } catch (const paradox::Inconsistent &) {
            if (!lastAttempt)
                throw;
            value.error = std::current_exception();
        } catch (const DbError &) {
            value.error = std::current_exception();
        }
        m_values.insert(key, value);
        return true;
    }

    QByteArray read(const uchar *field, int length, const QString &fieldName) override {
        if (!InMemoFile(field, length))
            return m_file.read(field, length, fieldName);
        const auto it = m_values.constFind(Key(field, length, fieldName));
        if (it == m_values.cend())
            throw DbError(QStringLiteral("Field \"%1\" has a value its statement did not read")
                              .arg(fieldName)
                              .toStdString());
        if (it->error)
            std::rethrow_exception(it->error);
        return it->bytes;
    }

private:
    struct Value {
        QByteArray bytes;
        std::exception_ptr error;
    };

    static bool InMemoFile(const uchar *field, int length) {
        return paradox::BlobLength(field, length) != 0 &&
               paradox::ReadDWord(field + length - paradox::kBlobReference) != 0;
    }
    // The reference (where, how long, which change) names the value; the field names its error.
    static QByteArray Key(const uchar *field, int length, const QString &fieldName) {
        return QByteArray(reinterpret_cast<const char *>(field + length - paradox::kBlobReference),
                          paradox::kBlobReference) +
               fieldName.toUtf8();
    }

    paradox::MemoFile m_file;
    QHash<QByteArray, Value> m_values;
};

// Reads the memo-file values of the result's rows, then checks that the table did not change
// meanwhile: the values belong to the same moment as the rows.
void ReadMemoValues(const Table &table, bool lastAttempt, QueryResult &result) {
    auto memo = std::make_shared<MemoSnapshot>(table.path());
    bool read = false;
    std::vector<uchar> cell;
    for (size_t c = 0; c < result.columns.size(); ++c) {
        const QueryResult::Column &column = result.columns[c];
        if (!paradox::Describe(column.type).memoFile)
            continue;
        cell.resize(static_cast<size_t>(column.length));
        for (qint64 row = 0; row < result.rowCount; ++row) {
            result.cell(row, static_cast<int>(c), cell.data());
            read = memo->take(cell.data(), column.length, column.name, lastAttempt) || read;
        }
    }
    if (read)
        table.checkUnchanged();
    result.memo = std::move(memo);
}

// The statement's tables and fields, checked against a table whose header may be caught in the
// middle of a write: a field that seems missing then is a reason to read again, not an error.
struct Plan {
    RowLayout layout;
    std::vector<SortKey> sortKeys;
    std::unique_ptr<Node> where;
};

Plan MakePlan(const Select &select, const Table &table) {
    const Compiler compiler(select, table);
    try {
        Plan plan;
        plan.layout = KeptFields(select, table, compiler);
        plan.sortKeys = SortKeys(select, table, compiler, plan.layout);
        plan.where = select.where ? compiler.compile(*select.where) : nullptr;
        return plan;
    } catch (const paradox::Inconsistent &) {
        throw;
    } catch (const DbError &) {
        table.checkUnchanged();
        throw;
    }
}

std::unique_ptr<QueryResult> ExecuteOnce(const Select &select, const paradox::Attempt &attempt) {
    const Table table(select.tablePath, attempt);
    Plan plan = MakePlan(select, table);
    std::unique_ptr<QueryResult> result = EmptyResult(table, plan.layout);
    Scan(table, plan.layout, plan.where.get(), select.distinct, *result);
    Sort(plan.layout, plan.sortKeys, table.codePageTable(), *result);
    ReadMemoValues(table, attempt.last, *result);
    return result;
}

} // namespace

std::unique_ptr<QueryResult> Execute(const Select &select) {
    // A table another program is writing can be caught half-written; a moment later it holds
    // together again. A table still inconsistent then is damaged, unless all that disagrees is
    // its header's record count: then the blocks are read as they are, with a warning.
    return paradox::ReadPatiently(
        [&select](const paradox::Attempt &attempt) { return ExecuteOnce(select, attempt); });
}

} // namespace sql
