#pragma once

#include "app/QuotaTab.h"
#include "engine/Query.h"
#include "playlist/Catalogue.h"
#include "report/Quota.h"
#include "settings/SettingsPath.h"
#include "settings/StationParms.h"

#include <QWidget>

#include <functional>

class QFrame;
class QStatusBar;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class ArchivePanel;
class DirectoryEdit;
class SpinEdit;

// The program's one window: the report tab (dates, languages, hours, the report button) and
// the settings tab (database folder, station details, the save button). The controls hold the
// live settings; every action reads them as they stand.
class TUVELMORA : public QWidget, public CatalogueView {
    Q_OBJECT

public:
    // The settings are read from and written to settingsFile.
    explicit TUVELMORA(const QString &settingsFile = settings::SettingsFilePath(),
                       QWidget *parent = nullptr);
    ~TUVELMORA() override;

    QString SettingsFile;

    // Controls, in the order the form declares them. Object names equal these names.
    QTabWidget *PC = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    DirectoryEdit *DEPath = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *TRK = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Freq = nullptr;
    QLineEdit *Town = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *FIO = nullptr;
    QListWidget *LBDate = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnExec = nullptr;
    Query Query1;
    QLabel *Label7 = nullptr;
    QFrame *Bevel1 = nullptr;
    QListWidget *CLBLang = nullptr;
    QTextEdit *Memo1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label6 = nullptr;
    SpinEdit *RxS = nullptr;
    SpinEdit *RxE = nullptr;

    // The quota tab, after the original's two, and the status bar under the tabs.
    QuotaTab *TabSheet3 = nullptr;
    // The quota's archive over the quota tab: its folder, its catch-up, its last days.
    ArchivePanel *Archive = nullptr;
    QStatusBar *StatusBar = nullptr;

    // Handlers. Each runs inside RunAction, so an error ends the action with a message box.
    void FormCreate();
    void BtnSaveClick();
    void BtnExecClick();
    void BtnQuotaSaveClick();
    void BtnSummaryClick();

    // Working steps. They raise their errors; the handlers show them.
    // The summary of from..to of the playlist by the rule, each song's language by the ticks.
    QuotaPeriod QuotaPeriodOf(const QDate &from, const QDate &to, const QuotaRule &rule) const;
    QuotaSummary Summarise(const QDate &from, const QDate &to, const QuotaRule &rule) const;
    void ReadParms();
    void WriteParms();
    void WriteLang();
    bool CreateListDate();
    bool SearchLang(const QString &language) const;
    // The quota tab from the [Quota] texts last read, its language lists from the language list
    // and its period from the date list.
    void ShowQuota();
    // The day's verdict of the quota in the status bar, by the rule the settings file holds.
    void ShowVerdict(double date);
    // The first of whole and the shorter texts that fits the bar's width in the bar, and whole
    // in its hint.
    void ShowVerdictText(const QString &whole, const QStringList &shorter);
    // The quota tab's days of the period, each judged by the rule its fields hold.
    void ShowPeriodDays();

    // The selected index of LBDate, -1 when no date is selected.
    int SelectedDateIndex() const;

    // Runs one action; an error it raises is shown and goes no further.
    static void RunAction(const std::function<void()> &action);

    // CatalogueView: the catalogue fills the two lists through these.
    QString FolderText() const override;
    void ClearDates() override;
    void AppendDate(const QString &text) override;
    void ClearLanguages() override;
    void AppendLanguage(const QString &name, bool ticked) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateControls();
    void CreateReportTab();
    void CreateMemo();
    void CreateSettingsTab();
    // What the start and the settings tab's save share: the settings read, the lists built and
    // shown, the settings tab brought up when the date list cannot be built.
    void ReadAndShow();
    // [Quota] as last read from the settings file.
    KeyTexts m_quota;
    // Shows every caption and memo line whole under the window's font, whatever its metrics.
    void FitTexts();
};
