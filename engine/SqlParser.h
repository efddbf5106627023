#pragma once

#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The statements of the local SQL:
//   SELECT [DISTINCT] * | col, ... FROM "path" [WHERE condition] [ORDER BY col [ASC|DESC], ...]
// Keywords and column names in any letter case. In a condition, a quoted token in either kind
// of quote is a text; after FROM a quoted token is the table's path. Inside any quoted token a
// doubled quote stands for one, so no path can end the token early.
namespace sql {

struct ColumnRef {
    QString name;
    int position = 0; // offset into the statement text, for messages
};

struct Literal {
    enum class Kind { Number, Text } kind = Kind::Number;
    double number = 0;
    QString text; // the text, or the number as written
    int position = 0;
};

using Operand = std::variant<ColumnRef, Literal>;

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// Parentheses and NOTs nest at most this deep in a condition. Every pass over a condition tree
// recurses once per level, so the limit is what keeps a hostile statement off the stack's end.
constexpr int kMaxConditionDepth = 100;

struct Condition {
    enum class Kind { Compare, Between, And, Or, Not } kind = Kind::Compare;
    CompareOp op = CompareOp::Equal;
    Operand left, low, high; // Compare: left op low. Between: left BETWEEN low AND high
    // And, Or: the terms of the whole chain, in order, so that a chain of any length adds one
    // level, not one per term. Not: the one term.
    std::vector<Condition> terms;
};

struct OrderItem {
    ColumnRef column;
    bool descending = false;
};

struct Select {
    QString text; // the statement as given, for messages
    bool distinct = false;
    bool star = false;
    std::vector<ColumnRef> columns; // when not star
    QString tablePath;
    std::optional<Condition> where;
    std::vector<OrderItem> orderBy;
};

// Throws DbError with the line and column of the first fault.
Select Parse(const QString &text);

// "line L, column C" of an offset into text, for messages.
QString Where(const QString &text, int position);

} // namespace sql
