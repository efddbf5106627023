#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class DirectoryEdit;
class QLabel;
class QListWidget;
class QProcess;
class QProgressBar;
class QPushButton;
class QToolButton;

// The quota's archive on the quota tab: its folder (saved in the settings file), the catch-up the
// window starts with, and the morning view: the archive's last days, the newest first, each with
// its verdict and every interval that missed or nearly did, then every archived file changed or
// gone. It lies over the whole tab; BtnQuotaRule uncovers the rule's fields, and BtnArchive (on
// the tab) brings it back.
//
// The catch-up is velmora-report --catch-up in a process of its own: the report's layers keep
// process-wide state (the spreadsheet layer, the message seams) that a thread beside the window's
// actions would share. The window stays free, a second catch-up of the same archive is refused by
// the archive's lock, and a window closed meanwhile ends the process: the archive keeps every day
// it indexed, and the next run makes the rest.
class ArchivePanel : public QWidget {
    Q_OBJECT

public:
    explicit ArchivePanel(QWidget *page);
    ~ArchivePanel() override;

    // Reads the archive's folder from the settings file, shows the archive and catches it up.
    void Start(const QString &settingsFile);
    bool Running() const;

    QLabel *LabelArchive = nullptr;
    DirectoryEdit *DEArchive = nullptr;
    QPushButton *BtnArchiveSave = nullptr;
    QProgressBar *PBArchive = nullptr;
    QLabel *LabelArchiveState = nullptr;
    QListWidget *LBArchive = nullptr; // the last days, then what is wrong with the archive
    QPushButton *BtnQuotaRule = nullptr;
    QToolButton *BtnArchive = nullptr; // on the tab, under the panel while it shows

signals:
    // A catch-up ended (or could not start) and the view shows its outcome.
    void caughtUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SaveFolder();
    void CatchUp();
    void ReadOutput();
    void Finished();
    void ShowArchive();
    QString m_settingsFile;
    QString m_folder;
    QProcess *m_process = nullptr;
    QByteArray m_pending;
    int m_total = 0;
    int m_done = 0;
    QStringList m_troubles;
    QStringList m_failed;
};
