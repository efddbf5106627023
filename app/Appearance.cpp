#include "app/Appearance.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>

namespace {

constexpr qreal kWindowPoints = 8;
// Below this a caption is no longer legible; a font that needs more is beyond help.
constexpr qreal kSmallestPoints = 6;
constexpr qreal kPointStep = 0.5;

bool Installed(const QString &family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Debian's fonts-wine keeps an outline "MS Sans Serif", with the bitmap face's metrics and
// Cyrillic letters, in a folder of its own that the system's font list does not search.
void LoadPrivateFaces() {
    static const bool loaded = [] {
        const QString file = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
        if (!Installed(QStringLiteral("MS Sans Serif")) && QFileInfo::exists(file))
            QFontDatabase::addApplicationFont(file);
        return true;
    }();
    Q_UNUSED(loaded);
}

// Resets a widget to the font it inherits, then makes that smaller until fits() holds.
void ShrinkUntil(QWidget *widget, const std::function<bool()> &fits) {
    widget->setFont(QFont());
    QFont font = widget->font();
    for (qreal points = font.pointSizeF(); !fits() && points - kPointStep >= kSmallestPoints;) {
        points -= kPointStep;
        font.setPointSizeF(points);
        widget->setFont(font);
    }
}

} // namespace

QFont WindowFont() {
    LoadPrivateFaces();
    // The intended face first; then faces that keep Arial's metrics, which are within a pixel
    // or three of it at this size; the system's font, wider here, last.
    const QStringList wanted{
        QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")};
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const QString &family : wanted) {
        if (Installed(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setPointSizeF(kWindowPoints);
    return font;
}

QIcon VelmoraIcon() {
    QIcon icon;
    const QDir folder(QStringLiteral(":/icon"));
    for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}

void FitLabel(QLabel *label, const QSize &given, const QRect &room) {
    ShrinkUntil(label,
                [&]() { return label->x() + label->sizeHint().width() <= room.right() + 1; });
    label->resize(given.expandedTo(label->sizeHint()));
}

void FitMemo(QTextEdit *memo) {
    ShrinkUntil(memo, [memo]() {
        // Laid out here for the memo's own width, so the answer does not wait for the memo to be
        // shown; the memo has no frame and no scroll bars, so that is the viewport's width.
        const QRect room = memo->contentsRect();
        QTextDocument *document = memo->document();
        document->setTextWidth(room.width());
        const qreal height = document->size().height();
        int lines = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            lines += block.layout()->lineCount();
        return lines == document->blockCount() && height <= room.height();
    });
}
