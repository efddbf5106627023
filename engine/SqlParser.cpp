#include "engine/SqlParser.h"

#include "engine/Query.h"

#include <QLocale>

#include <deque>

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
    explicit Parser(const QString &text) : m_text(text) {}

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
    // The next token from the text. Tokens are read as the parser asks for them, so a huge
    // statement that fails early is never held as a list of tokens.
    Token lex() {
        const int n = m_text.size();
        while (m_end < n && m_text.at(m_end).isSpace())
            ++m_end;
        Token token;
        token.position = m_end;
        if (m_end >= n)
            return token;
        const QChar c = m_text.at(m_end);
        if (IsWordStart(c))
            lexWord(token);
        else if (c.isDigit() ||
                 (c == QLatin1Char('.') && m_end + 1 < n && m_text.at(m_end + 1).isDigit()))
            lexNumber(token);
        else if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            lexQuoted(token);
        else
            lexSymbol(token);
        return token;
    }

    // Each of these reads its kind of token from m_end on and moves m_end past it.
    void lexWord(Token &token) {
        const int n = m_text.size();
        int j = m_end + 1;
        while (j < n && IsWordPart(m_text.at(j)))
            ++j;
        token.type = Token::Type::Word;
        token.text = m_text.mid(m_end, j - m_end);
        m_end = j;
    }

    void lexNumber(Token &token) {
        const int n = m_text.size();
        int j = m_end;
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
        token.text = m_text.mid(m_end, j - m_end);
        m_end = j;
    }

    // A quote doubled inside the text stands for itself.
    void lexQuoted(Token &token) {
        const int n = m_text.size();
        const QChar c = m_text.at(m_end);
        token.type = Token::Type::Quoted;
        token.quote = c;
        int j = m_end + 1;
        while (true) {
            if (j >= n)
                fail(m_end, QStringLiteral("a quoted text is not closed"));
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
        m_end = j;
    }

    void lexSymbol(Token &token) {
        const QChar c = m_text.at(m_end);
        token.type = Token::Type::Symbol;
        const QString two = m_text.mid(m_end, 2);
        if (two == QLatin1String("<>") || two == QLatin1String("<=") ||
            two == QLatin1String(">=") || two == QLatin1String("!=")) {
            token.text = two;
            m_end += 2;
        } else if (QStringLiteral("=<>(),*;-+").contains(c)) {
            token.text = c;
            ++m_end;
        } else {
            fail(m_end, QStringLiteral("unexpected character \"%1\"").arg(c));
        }
    }

    const Token &peek(size_t ahead = 0) {
        while (m_ahead.size() <= ahead &&
               (m_ahead.empty() || m_ahead.back().type != Token::Type::End))
            m_ahead.push_back(lex());
        return m_ahead[std::min(ahead, m_ahead.size() - 1)];
    }
    Token take() {
        Token token = peek();
        if (token.type != Token::Type::End)
            m_ahead.pop_front();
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
    static bool isSymbol(const Token &token, const char *symbol) {
        return token.type == Token::Type::Symbol && token.text == QLatin1String(symbol);
    }
    bool acceptSymbol(const char *symbol) {
        if (!isSymbol(peek(), symbol))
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

    static Condition wrap(Condition::Kind kind, Condition term) {
        Condition node;
        node.kind = kind;
        node.terms.push_back(std::move(term));
        return node;
    }

    Condition orCondition() {
        Condition first = andCondition();
        if (!isKeyword(peek(), "OR"))
            return first;
        Condition node = wrap(Condition::Kind::Or, std::move(first));
        while (acceptKeyword("OR"))
            node.terms.push_back(andCondition());
        return node;
    }

    Condition andCondition() {
        Condition first = notCondition();
        if (!isKeyword(peek(), "AND"))
            return first;
        Condition node = wrap(Condition::Kind::And, std::move(first));
        while (acceptKeyword("AND"))
            node.terms.push_back(notCondition());
        return node;
    }

    Condition notCondition() {
        int nots = 0;
        while (isKeyword(peek(), "NOT")) {
            enter();
            take();
            ++nots;
        }
        Condition condition = predicate();
        for (; nots > 0; --nots) {
            condition = wrap(Condition::Kind::Not, std::move(condition));
            --m_depth;
        }
        return condition;
    }

    // One more level of parentheses or NOT, refused past the limit.
    void enter() {
        if (++m_depth > kMaxConditionDepth)
            fail(peek().position, QStringLiteral("the condition is nested more than %1 levels deep")
                                      .arg(kMaxConditionDepth));
    }

    Condition predicate() {
        if (isSymbol(peek(), "(")) {
            enter();
            take();
            Condition inner = orCondition();
            if (!acceptSymbol(")"))
                error(QStringLiteral("\")\""));
            --m_depth;
            return inner;
        }
        Condition node;
        node.left = operand();
        bool negated = false;
        if (isKeyword(peek(), "NOT") && isKeyword(peek(1), "BETWEEN")) {
            take();
            negated = true;
        }
        if (acceptKeyword("BETWEEN")) {
            node.kind = Condition::Kind::Between;
            node.low = operand();
            expectKeyword("AND");
            node.high = operand();
            if (negated)
                return wrap(Condition::Kind::Not, std::move(node));
            return node;
        }
        static const std::pair<const char *, CompareOp> operators[] = {
            {"=", CompareOp::Equal},        {"<>", CompareOp::NotEqual},
            {"!=", CompareOp::NotEqual},    {"<", CompareOp::Less},
            {">", CompareOp::Greater},      {"<=", CompareOp::LessEqual},
            {">=", CompareOp::GreaterEqual}};
        for (const auto &[symbol, op] : operators) {
            if (acceptSymbol(symbol)) {
                node.kind = Condition::Kind::Compare;
                node.op = op;
                node.low = operand();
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
    int m_end = 0;             // where the next token read from the text starts
    std::deque<Token> m_ahead; // tokens read but not yet taken
    int m_depth = 0;           // levels of parentheses and NOT around the parser's position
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
