/*
 * Backs the spin edit with a parser that reads the text as a whole number, a clamp to the bounds,
 * and event handlers. The buttons and arrow keys step through StepBy, losing focus runs
 * CheckValue, and resizing places the two buttons in the right margin the constructor reserves.
 */
#include "app/SpinEdit.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace {

constexpr int kButtonWidth = 15;

// A whole number: an optional sign and decimal digits, blanks around it allowed. A number too
// large for any integer still says which bound it is beyond.
std::optional<qint64> ParseWhole(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (trimmed.at(0) == QLatin1Char('+') || trimmed.at(0) == QLatin1Char('-')) {
        negative = trimmed.at(0) == QLatin1Char('-');
        ++i;
    }
    if (i == trimmed.size())
        return std::nullopt;
    qint64 value = 0;
    // The cap keeps a long digit string from overflowing while staying far beyond any int bound: a
    // twenty-digit number reads as 2^40, which Clamp then moves to the maximum.
    constexpr qint64 kCap = qint64(1) << 40;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = std::min(value * 10 + (c - u'0'), kCap);
    }
    return negative ? -value : value;
}

QToolButton *MakeSpinButton(QWidget *parent, Qt::ArrowType arrow) {
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent) : QLineEdit(parent) {
    m_up = MakeSpinButton(this, Qt::UpArrow);
    m_down = MakeSpinButton(this, Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this]() { StepUp(); });
    connect(m_down, &QToolButton::clicked, this, [this]() { StepDown(); });
    // Keeps typed text from running under the buttons, which resizeEvent places in this right-hand
    // strip.
    setTextMargins(0, 0, kButtonWidth, 0);
    setText(QStringLiteral("0"));
}

void SpinEdit::SetBounds(int minimum, int maximum) {
    m_minimum = minimum;
    // An inverted pair leaves a single value: SetBounds(10, 3) gives [10, 10].
    m_maximum = std::max(minimum, maximum);
    CheckValue();
}

int SpinEdit::Clamp(qint64 value) const {
    return static_cast<int>(std::clamp<qint64>(value, m_minimum, m_maximum));
}

int SpinEdit::Value() const {
    const auto parsed = ParseWhole(text());
    // Text that is no number reads as 0 before clamping, so with bounds [5, 10] an empty edit
    // reads as 5.
    return Clamp(parsed.value_or(0));
}

void SpinEdit::SetValue(qint64 value) {
    setText(QString::number(Clamp(value)));
}

void SpinEdit::StepBy(int steps) {
    if (isReadOnly())
        return;
    // Widened so that a step past INT_MAX cannot overflow before Clamp. Selecting the result lets
    // the next keystroke replace it.
    SetValue(qint64(Value()) + steps);
    selectAll();
}

void SpinEdit::CheckValue() {
    const auto parsed = ParseWhole(text());
    // Only an out-of-bounds number is rewritten; a number within the bounds, or text that is no
    // number, keeps its form.
    if (parsed && Clamp(*parsed) != *parsed)
        SetValue(*parsed);
}

void SpinEdit::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up) {
        StepUp();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        StepDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event) {
    CheckValue();
    QLineEdit::focusOutEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    const QRect area = rect();
    // Up takes the upper half and down the rest: a height of 21 gives 10 and 11.
    const int top = area.height() / 2;
    const int x = area.width() - kButtonWidth;
    m_up->setGeometry(x, 0, kButtonWidth, top);
    m_down->setGeometry(x, top, kButtonWidth, area.height() - top);
}
