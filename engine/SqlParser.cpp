#include "engine/SqlParser.h"

#include "engine/Query.h"

#include <QLocale>

namespace sql {

namespace {

struct Token {
    enum class Type { End, Word, Number, Quoted, Symbol } type = Type::End;
    QString text;     // a word, a number as written, a quoted token's content, a symbol
    QChar quote;      // the quote character of a quoted token
    int position = 0; // offset of the token's first character
};

bool IsWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsWordPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') ||
           c == QLatin1Char('$');
}

class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) { tokenize(); }

    Select parse() {
        Select select;
        select.text = m_text;
        expectKeyword("SELECT");
        if (acceptKeyword("DISTINCT"))
            select.distinct = true;
        if (acceptSymbol("*")) {
            select.star = true;
        } else {
            do
                select.columns.push_back(columnName());
            while (acceptSymbol(","));
        }
        expectKeyword("FROM");
        if (peek().type != Token::Type::Quoted)
            error(QStringLiteral("the table's path in double quotes"));
        select.tablePath = take().text;
        if (acceptKeyword("WHERE"))
            select.where = orCondition();
        if (acceptKeyword("ORDER")) {
            expectKeyword("BY");
            do {
                OrderItem item;
                item.column = columnName();
                if (acceptKeyword("DESC"))
                    item.descending = true;
                else
                    acceptKeyword("ASC");
                select.orderBy.push_back(std::move(item));
            } while (acceptSymbol(","));
        }
        acceptSymbol(";");
        if (peek().type != Token::Type::End)
            error(QStringLiteral("the end of the statement"));
        return select;
    }

private:
    void tokenize() {
        const int n = m_text.size();
        int i = 0;
        while (true) {
            while (i < n && m_text.at(i).isSpace())
                ++i;
            Token token;
            token.position = i;
            if (i >= n) {
                m_tokens.push_back(token);
                return;
            }
            const QChar c = m_text.at(i);
            if (IsWordStart(c)) {
                int j = i + 1;
                while (j < n && IsWordPart(m_text.at(j)))
                    ++j;
                token.type = Token::Type::Word;
                token.text = m_text.mid(i, j - i);
                i = j;
            } else if (c.isDigit() ||
                       (c == QLatin1Char('.') && i + 1 < n && m_text.at(i + 1).isDigit())) {
                int j = i;
                while (j < n && m_text.at(j).isDigit())
                    ++j;
                if (j < n && m_text.at(j) == QLatin1Char('.')) {
                    ++j;
                    while (j < n && m_text.at(j).isDigit())
                        ++j;
                }
                if (j < n && IsWordPart(m_text.at(j)))
                    fail(j, QStringLiteral("a number ends in a letter"));
                token.type = Token::Type::Number;
                token.text = m_text.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                token.type = Token::Type::Quoted;
                token.quote = c;
                int j = i + 1;
                while (true) {
                    if (j >= n)
                        fail(i, QStringLiteral("a quoted text is not closed"));
                    if (m_text.at(j) == c) {
                        if (j + 1 < n && m_text.at(j + 1) == c) {
                            token.text += c;
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    token.text += m_text.at(j);
                    ++j;
                }
                i = j;
            } else {
                token.type = Token::Type::Symbol;
                const QString two = m_text.mid(i, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=") ||
                    two == QLatin1String(">=") || two == QLatin1String("!=")) {
                    token.text = two;
                    i += 2;
                } else if (QStringLiteral("=<>(),*;-+").contains(c)) {
                    token.text = c;
                    ++i;
                } else {
                    fail(i, QStringLiteral("unexpected character \"%1\"").arg(c));
                }
            }
            m_tokens.push_back(token);
        }
    }

    const Token &peek(int ahead = 0) const {
        const size_t index = std::min(m_next + ahead, m_tokens.size() - 1);
        return m_tokens[index];
    }
    Token take() {
        Token token = peek();
        if (m_next < m_tokens.size() - 1)
            ++m_next;
        return token;
    }

    bool isKeyword(const Token &token, const char *keyword) const {
        return token.type == Token::Type::Word &&
               token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char *keyword) {
        if (!isKeyword(peek(), keyword))
            return false;
        take();
        return true;
    }
    void expectKeyword(const char *keyword) {
        if (!acceptKeyword(keyword))
            error(QString::fromLatin1(keyword));
    }
    bool acceptSymbol(const char *symbol) {
        if (peek().type != Token::Type::Symbol || peek().text != QLatin1String(symbol))
            return false;
        take();
        return true;
    }

    static bool isReserved(const QString &word) {
        static const char *const reserved[] = {"SELECT", "DISTINCT", "FROM", "WHERE",
                                               "ORDER",  "BY",       "ASC",  "DESC",
                                               "AND",    "OR",       "NOT",  "BETWEEN"};
        for (const char *keyword : reserved)
            if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // A column in the select list or ORDER BY: a name, or a name in double quotes.
    ColumnRef columnName() {
        const Token &token = peek();
        const bool word = token.type == Token::Type::Word && !isReserved(token.text);
        const bool quoted = token.type == Token::Type::Quoted && token.quote == QLatin1Char('"');
        if (!word && !quoted)
            error(QStringLiteral("a column name"));
        Token t = take();
        return {t.text, t.position};
    }

    std::unique_ptr<Condition> orCondition() {
        auto left = andCondition();
        while (acceptKeyword("OR")) {
            auto node = std::make_unique<Condition>();
            node->kind = Condition::Kind::Or;
            node->a = std::move(left);
            node->b = andCondition();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Condition> andCondition() {
        auto left = notCondition();
        while (acceptKeyword("AND")) {
            auto node = std::make_unique<Condition>();
            node->kind = Condition::Kind::And;
            node->a = std::move(left);
            node->b = notCondition();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Condition> notCondition() {
        if (acceptKeyword("NOT")) {
            auto node = std::make_unique<Condition>();
            node->kind = Condition::Kind::Not;
            node->a = notCondition();
            return node;
        }
        return predicate();
    }

    std::unique_ptr<Condition> predicate() {
        if (acceptSymbol("(")) {
            auto inner = orCondition();
            if (!acceptSymbol(")"))
                error(QStringLiteral("\")\""));
            return inner;
        }
        auto node = std::make_unique<Condition>();
        node->left = operand();
        bool negated = false;
        if (isKeyword(peek(), "NOT") && isKeyword(peek(1), "BETWEEN")) {
            take();
            negated = true;
        }
        if (acceptKeyword("BETWEEN")) {
            node->kind = Condition::Kind::Between;
            node->low = operand();
            expectKeyword("AND");
            node->high = operand();
            if (negated) {
                auto outer = std::make_unique<Condition>();
                outer->kind = Condition::Kind::Not;
                outer->a = std::move(node);
                return outer;
            }
            return node;
        }
        static const std::pair<const char *, CompareOp> operators[] = {
            {"=", CompareOp::Equal},        {"<>", CompareOp::NotEqual},
            {"!=", CompareOp::NotEqual},    {"<", CompareOp::Less},
            {">", CompareOp::Greater},      {"<=", CompareOp::LessEqual},
            {">=", CompareOp::GreaterEqual}};
        for (const auto &[symbol, op] : operators) {
            if (acceptSymbol(symbol)) {
                node->kind = Condition::Kind::Compare;
                node->op = op;
                node->low = operand();
                return node;
            }
        }
        error(QStringLiteral("a comparison (=, <>, <, >, <=, >=) or BETWEEN"));
    }

    Operand operand() {
        const Token &token = peek();
        if (token.type == Token::Type::Word && !isReserved(token.text)) {
            Token t = take();
            return ColumnRef{t.text, t.position};
        }
        if (token.type == Token::Type::Quoted) {
            Token t = take();
            Literal literal;
            literal.kind = Literal::Kind::Text;
            literal.text = t.text;
            literal.position = t.position;
            return literal;
        }
        int position = token.position;
        bool negative = false;
        if (token.type == Token::Type::Symbol &&
            (token.text == QLatin1String("-") || token.text == QLatin1String("+"))) {
            negative = token.text == QLatin1String("-");
            take();
        }
        if (peek().type != Token::Type::Number)
            error(QStringLiteral("a column name, a number or a quoted text"));
        Token t = take();
        Literal literal;
        literal.kind = Literal::Kind::Number;
        literal.text = (negative ? QStringLiteral("-") : QString()) + t.text;
        literal.number = QLocale::c().toDouble(t.text) * (negative ? -1 : 1);
        literal.position = position;
        return literal;
    }

    [[noreturn]] void error(const QString &expected) {
        const Token &token = peek();
        QString found;
        switch (token.type) {
        case Token::Type::End:
            found = QStringLiteral("the end of the statement");
            break;
        case Token::Type::Quoted:
            found = token.quote + token.text + token.quote;
            break;
        default:
            found = QLatin1Char('"') + token.text + QLatin1Char('"');
            break;
        }
        fail(token.position, QStringLiteral("expected %1, found %2").arg(expected, found));
    }

    [[noreturn]] void fail(int position, const QString &what) const {
        throw DbError(QStringLiteral("Syntax error at %1: %2")
                          .arg(Where(m_text, position), what)
                          .toStdString());
    }

    const QString &m_text;
    std::vector<Token> m_tokens;
    size_t m_next = 0;
};

} // namespace

QString Where(const QString &text, int position) {
    int line = 1;
    int column = 1;
    for (int i = 0; i < position && i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

Select Parse(const QString &text) {
    return Parser(text).parse();
}

} // namespace sql
