#pragma once

#include <QLineEdit>

class QToolButton;

// A whole-number edit with spin buttons, bounded to [minimum, maximum]. The user may type
// anything: text that is no whole number (empty text included) reads as 0 and stays as typed,
// and a number outside the bounds moves to the nearer bound when the edit loses focus. The
// arrow keys and the spin buttons step by one and stop at the bounds.
class SpinEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    void SetBounds(int minimum, int maximum);

    // The value the text stands for, always within the bounds.
    int Value() const;
    // Shows the value moved into the bounds.
    void SetValue(qint64 value);

    void StepUp() { StepBy(1); }
    void StepDown() { StepBy(-1); }

    QToolButton *UpButton() const { return m_up; }
    QToolButton *DownButton() const { return m_down; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void StepBy(int steps);
    // Keeps a typed whole number within the bounds; other text stays as it is.
    void CheckValue();
    int Clamp(qint64 value) const;

    int m_minimum = 0;
    int m_maximum = 100;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
