#include "app/DirectoryEdit.h"

#include "app/Languages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int kButtonWidth = 21;

QString PickFolder(QWidget *parent, const QString &startFolder) {
    return QFileDialog::getExistingDirectory(parent, DirectoryEdit::PickerTitle(), startFolder);
}

} // namespace

seams::Seam<QString(QWidget *parent, const QString &startFolder)> FolderPicker{PickFolder};

DirectoryEdit::DirectoryEdit(QWidget *parent) : QLineEdit(parent) {
    m_button = new QToolButton(this);
    m_button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, [this]() { ButtonClick(); });
    setTextMargins(0, 0, kButtonWidth, 0);
}

QString DirectoryEdit::PickerTitle() {
    // The Russian window leaves the title to the platform's picker, as the original did; a
    // translated window names what to pick in its own language.
    if (WindowLanguage().isEmpty())
        return {};
    return tr("Выберите папку с базами");
}

QString DirectoryEdit::PickerStartFolder() const {
    const QString folder = text().isEmpty() ? m_initialDir : text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QDir::rootPath();
    return folder;
}

void DirectoryEdit::ButtonClick() {
    const QString chosen = FolderPicker(this, PickerStartFolder());
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::toNativeSeparators(chosen);
    setText(folder);
    m_initialDir = folder;
}

void DirectoryEdit::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    m_button->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height());
}
