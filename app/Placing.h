#pragma once

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QWidget>

// Placing the window's controls where the original's form puts them: left, top, width, height in
// pixels at 96 pixels per inch.

inline const char *const kGivenSize = "velmoraGivenSize";

// A line along the top edge, drawn lowered like the platform's bevels.
class BevelLine : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

template <class T>
inline T *Place(QWidget *parent, const char *name, int left, int top, int width, int height) {
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

inline QLabel *PlaceLabel(QWidget *parent, const char *name, int left, int top, int width,
                          int height, const QString &caption) {
    auto *label = Place<QLabel>(parent, name, left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    // Labels size themselves to their caption, as the platform's labels do: the sizes given
    // are those of the intended font, and a wider substitute would otherwise cut the text.
    label->setProperty(kGivenSize, QSize(width, height));
    label->resize(label->size().expandedTo(label->sizeHint()));
    return label;
}

// A button as the window's buttons are: no default button (Enter and Esc start nothing), and the
// hand over it.
inline void SetUpButton(QPushButton *button) {
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
}

inline QPushButton *PlaceButton(QWidget *parent, const char *name, int left, int top, int width,
                                int height, const QString &caption) {
    auto *button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(caption);
    SetUpButton(button);
    return button;
}

// The first of the texts, longest first, that fits room pixels in the font; the last one cut
// short with an ellipsis when none does.
inline QString FirstThatFits(const QFontMetrics &metrics, int room, const QStringList &texts) {
    for (const QString &text : texts) {
        if (metrics.horizontalAdvance(text) <= room)
            return text;
    }
    return texts.isEmpty() ? QString() : metrics.elidedText(texts.last(), Qt::ElideRight, room);
}
