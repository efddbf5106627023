#pragma once

#include "seams/Seam.h"

#include <QLineEdit>

class QToolButton;

// Opens a modal folder picker starting in startFolder; returns the chosen folder, or an empty
// text when the user cancels. Tests replace it so that no dialog waits for a person.
extern seams::Seam<QString(QWidget *parent, const QString &startFolder)> FolderPicker;

// A folder text box with a button that opens the folder picker. The user may type in it.
class DirectoryEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DirectoryEdit(QWidget *parent = nullptr);

    // Where the picker starts when the text is empty.
    QString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const QString &folder) { m_initialDir = folder; }

    // The picker's title: empty (the platform's own) for the Russian texts, else translated.
    static QString PickerTitle();

    // The folder the picker would start in now: the text's folder, else the starting folder,
    // else (when that is empty or no folder) the root of the current drive.
    QString PickerStartFolder() const;

    // Opens the picker. Confirming replaces the whole text and the starting folder with the
    // chosen folder; cancelling changes nothing.
    void ButtonClick();

    QToolButton *Button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_initialDir;
    QToolButton *m_button = nullptr;
};
