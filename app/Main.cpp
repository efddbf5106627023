#include "app/Main.h"

#include "app/Appearance.h"
#include "app/ArchivePanel.h"
#include "app/DirectoryEdit.h"
#include "app/Placing.h"
#include "app/SpinEdit.h"
#include "engine/DateTime.h"
#include "report/FormatDuration.h"
#include "report/Quota.h"
#include "report/QuotaEvidence.h"
#include "report/ReportBuilder.h"
#include "seams/Messages.h"
#include "settings/StationParms.h"
#include "spreadsheet/ReportWorkbook.h"
#include "spreadsheet/SummaryWorkbook.h"
#include "spreadsheet/UExcel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const char *const kListsNotBuilt =
    QT_TRANSLATE_NOOP("TUVELMORA", "Не могу сформировать список дат. Проверьте путь к базам");

} // namespace

TUVELMORA::TUVELMORA(const QString &settingsFile, QWidget *parent)
    : QWidget(parent), SettingsFile(settingsFile) {
    setObjectName(QStringLiteral("UVELMORA"));
    setWindowTitle(tr("Вывод информации из плейлиста"));
    setWindowIcon(VelmoraIcon());
    setFont(WindowFont());
    CreateControls();
    // The tabs fill a client area of 381 x 513, the original's; the status bar of the quota's
    // verdict adds its own height below them and nothing else. move() places the frame's top-left
    // corner, so with the usual frame the window stands at 355, 133.
    resize(381, 513 + StatusBar->sizeHint().height());
    move(355, 133);
    RunAction([this]() { FormCreate(); });
}

TUVELMORA::~TUVELMORA() = default;

void TUVELMORA::CreateControls() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PC->addTab(TabSheet1, tr("Построение отчета"));
    PC->addTab(TabSheet2, tr("Настройка"));
    TabSheet3 = new QuotaTab;
    PC->addTab(TabSheet3, tr("Квота"));
    Archive = new ArchivePanel(TabSheet3);
    CreateReportTab();
    CreateSettingsTab();
    connect(TabSheet3->BtnQuotaSave, &QPushButton::clicked, this,
            [this]() { RunAction([this]() { BtnQuotaSaveClick(); }); });
    TabSheet3->onRuleOrPeriodChanged = [this]() { ShowPeriodDays(); };
    connect(TabSheet3->BtnSummary, &QPushButton::clicked, this,
            [this]() { RunAction([this]() { BtnSummaryClick(); }); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);
}

void TUVELMORA::CreateReportTab() {
    LBDate = Place<QListWidget>(TabSheet1, "LBDate", 0, 0, 153, 333);
    LBDate->setSelectionMode(QAbstractItemView::SingleSelection);
    LBDate->setSortingEnabled(false);
    LBDate->setCursor(Qt::PointingHandCursor);

    BtnExec = PlaceButton(TabSheet1, "BtnExec", 64, 436, 265, 41, tr("Выполнить"));
    connect(BtnExec, &QPushButton::clicked, this,
            [this]() { RunAction([this]() { BtnExecClick(); }); });

    Label7 =
        PlaceLabel(TabSheet1, "Label7", 172, 4, 167, 13, tr("Считать \"отечественным\" языки"));

    CLBLang = Place<QListWidget>(TabSheet1, "CLBLang", 160, 24, 193, 245);
    CLBLang->setSelectionMode(QAbstractItemView::SingleSelection);
    CLBLang->setSortingEnabled(false);
    CLBLang->setCursor(Qt::PointingHandCursor);

    CreateMemo();

    Panel1 = Place<QFrame>(TabSheet1, "Panel1", 160, 272, 193, 61);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Label6 = PlaceLabel(Panel1, "Label6", 15, 8, 156, 13, tr("Выводить данные в интервале"));
    RxS = Place<SpinEdit>(Panel1, "RxS", 28, 28, 53, 21);
    RxS->SetBounds(0, 23);
    RxS->setToolTip(tr("Начиная с"));
    RxE = Place<SpinEdit>(Panel1, "RxE", 108, 28, 53, 21);
    RxE->SetBounds(0, 23);
    RxE->setToolTip(tr("Последний час, включенный в отчет"));

    QWidget::setTabOrder(LBDate, BtnExec);
    QWidget::setTabOrder(BtnExec, CLBLang);
    QWidget::setTabOrder(CLBLang, Memo1);
    QWidget::setTabOrder(Memo1, RxS);
    QWidget::setTabOrder(RxS, RxE);
}

// The three fixed lines under the lists, read-only and centred on the tab's colour.
void TUVELMORA::CreateMemo() {
    Memo1 = Place<QTextEdit>(TabSheet1, "Memo1", 0, 352, 365, 65);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setTabChangesFocus(true);
    Memo1->setAcceptRichText(false);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette palette = Memo1->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        Memo1->setPalette(palette);
    }
    // One text of three lines: a translation says what this program needs, in lines of its own.
    Memo1->setPlainText(tr("Для работы программы необходимо её устанавливать в папку с \n"
                           "установленным Orvantis Office \n"
                           "и иметь установленный MicroSoft Excel (2000-2003)"));
    {
        QTextCursor cursor = Memo1->textCursor();
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(format);
        cursor.clearSelection();
        cursor.movePosition(QTextCursor::Start);
        Memo1->setTextCursor(cursor);
    }
}

void TUVELMORA::CreateSettingsTab() {
    Label1 = PlaceLabel(TabSheet2, "Label1", 12, 8, 116, 13, tr("Путь к папке с базами"));
    DEPath = Place<DirectoryEdit>(TabSheet2, "DEPath", 12, 24, 333, 21);
    Label2 = PlaceLabel(TabSheet2, "Label2", 12, 56, 74, 13, tr("Название ТРК"));
    TRK = Place<QLineEdit>(TabSheet2, "TRK", 12, 72, 333, 21);
    Label3 = PlaceLabel(TabSheet2, "Label3", 12, 112, 42, 13, tr("Частота"));
    Freq = Place<QLineEdit>(TabSheet2, "Freq", 12, 128, 89, 21);
    Label4 = PlaceLabel(TabSheet2, "Label4", 154, 112, 30, 13, tr("Город"));
    Town = Place<QLineEdit>(TabSheet2, "Town", 152, 128, 193, 21);
    Label5 = PlaceLabel(TabSheet2, "Label5", 12, 168, 110, 13, tr("ФИО ответственного"));
    FIO = Place<QLineEdit>(TabSheet2, "FIO", 12, 184, 333, 21);
    BtnSave = PlaceButton(TabSheet2, "BtnSave", 112, 232, 105, 25, tr("Сохранить"));
    connect(BtnSave, &QPushButton::clicked, this,
            [this]() { RunAction([this]() { BtnSaveClick(); }); });
    Bevel1 = new BevelLine(TabSheet2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(16, 272, 337, 9);

    // The edits take any length, as the stored settings do.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(DEPath), TRK, Freq, Town, FIO})
        edit->setMaxLength(std::numeric_limits<int>::max());

    QWidget::setTabOrder(DEPath, TRK);
    QWidget::setTabOrder(TRK, Freq);
    QWidget::setTabOrder(Freq, Town);
    QWidget::setTabOrder(Town, FIO);
    QWidget::setTabOrder(FIO, BtnSave);
}

void TUVELMORA::FitTexts() {
    // Every page of the tab control gets the current page's rectangle.
    const QRect page(QPoint(0, 0), PC->currentWidget()->size());
    for (QLabel *label : findChildren<QLabel *>()) {
        const QVariant given = label->property(kGivenSize);
        if (given.isValid()) {
            const QWidget *parent = label->parentWidget();
            const bool onPage = parent == TabSheet1 || parent == TabSheet2 || parent == TabSheet3;
            FitLabel(label, given.toSize(), onPage ? page : label->parentWidget()->contentsRect());
        }
    }
    FitMemo(Memo1);
}

void TUVELMORA::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only a shown window has its pages laid out, so only now is the room on them known.
    FitTexts();
}

void TUVELMORA::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && isVisible())
        FitTexts();
}

namespace {

void Failed(const QString &message) {
    // An action that ended on an error may have left the hourglass up (the spreadsheet layer
    // sets it and only its last step takes it down): the program is idle again, so say so.
    SetBusyCursor(false);
    ShowApplicationError(message);
}

} // namespace

void TUVELMORA::RunAction(const std::function<void()> &action) {
    try {
        action();
    } catch (const std::exception &error) {
        Failed(QString::fromUtf8(error.what()));
    } catch (...) {
        Failed(tr("Непредвиденная ошибка"));
    }
}

void TUVELMORA::ReadAndShow() {
    ReadParms();
    const bool built = CreateListDate();
    ShowQuota();
    if (!built) {
        PC->setCurrentIndex(1);
        ShowErrorBox(tr(kListsNotBuilt));
    }
}

void TUVELMORA::FormCreate() {
    ReadAndShow();
    Archive->Start(SettingsFile);
}

void TUVELMORA::BtnSaveClick() {
    WriteParms();
    ReadAndShow();
}

void TUVELMORA::BtnExecClick() {
    // A verdict stands for the report it follows, and only for that one.
    StatusBar->clearMessage();
    StatusBar->setToolTip(QString());
    WriteLang();
    const int index = SelectedDateIndex();
    if (index < 0 || index >= PlaylistDates.size()) {
        ShowErrorBox(tr("Выберите дату плейлиста"));
        return;
    }
    const double date = PlaylistDates.at(index);
    // The table lives for this action only; it goes when the action ends, failed or not.
    const ReportData data =
        BuildReportTable(Query1, PlayListPath, date, RxS->Value(), RxE->Value(),
                         [this](const QString &language) { return SearchLang(language); });
    const ReportHeader header{TRK->text(), Freq->text(), Town->text(),
                              FIO->text(), date,         DateToDays(Today())};
    BuildReportWorkbook(data.table, data.firstTotalsRow, header);
    ShowVerdict(date);
}

void TUVELMORA::ReadParms() {
    PC->setCurrentIndex(QFileInfo(SettingsFile).isFile() ? 0 : 1);
    StationParms defaults;
    defaults.Path = settings::WindowDefaultFolder();
    const StationParms parms = LoadParms(SettingsFile, defaults);
    m_quota = parms.Quota;
    DEPath->SetInitialDir(parms.Path);
    DEPath->setText(parms.Path);
    TRK->setText(parms.TRK);
    Freq->setText(parms.Freq);
    Town->setText(parms.Town);
    FIO->setText(parms.FIO);
    RxS->SetValue(parms.StartHour);
    RxE->SetValue(parms.EndHour);
    DomesticLanguages = parms.DomesticLanguages;
}

void TUVELMORA::WriteParms() {
    StationParms parms;
    parms.Path = DEPath->text();
    parms.TRK = TRK->text();
    parms.Freq = Freq->text();
    parms.Town = Town->text();
    parms.FIO = FIO->text();
    SaveFolderAndStation(SettingsFile, parms);
}

void TUVELMORA::WriteLang() {
    StationParms parms;
    for (int i = 0; i < CLBLang->count(); ++i) {
        const QListWidgetItem *item = CLBLang->item(i);
        if (item->checkState() == Qt::Checked)
            parms.DomesticLanguages.append(item->text());
    }
    parms.StartHour = RxS->Value();
    parms.EndHour = RxE->Value();
    SaveLanguagesAndHours(SettingsFile, parms);
}

bool TUVELMORA::CreateListDate() {
    return ::CreateListDate(Query1, *this);
}

bool TUVELMORA::SearchLang(const QString &language) const {
    return FirstMatchTicked(
        CLBLang->count(), [this](qsizetype i) { return CLBLang->item(int(i))->text(); },
        [this](qsizetype i) { return CLBLang->item(int(i))->checkState() == Qt::Checked; },
        language);
}

int TUVELMORA::SelectedDateIndex() const {
    const QList<QListWidgetItem *> selected = LBDate->selectedItems();
    return selected.isEmpty() ? -1 : LBDate->row(selected.first());
}

QString TUVELMORA::FolderText() const {
    return DEPath->text();
}

void TUVELMORA::ClearDates() {
    LBDate->clear();
}

void TUVELMORA::AppendDate(const QString &text) {
    LBDate->addItem(text);
}

void TUVELMORA::ClearLanguages() {
    CLBLang->clear();
}

void TUVELMORA::AppendLanguage(const QString &name, bool ticked) {
    auto *item = new QListWidgetItem(name);
    // One two-state tick; the item can be selected and ticked, nothing else.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    CLBLang->addItem(item);
}

void TUVELMORA::ShowQuota() {
    TabSheet3->Show(m_quota, StyleLanguages, PlaylistDates);
}

void TUVELMORA::BtnQuotaSaveClick() {
    StationParms parms;
    const std::optional<KeyTexts> keys = TabSheet3->Keys();
    if (!keys)
        return;
    parms.Quota = *keys;
    SaveQuota(SettingsFile, parms);
    m_quota = LoadParms(SettingsFile).Quota;
    // Saved as shown: only the period is kept as the user set it.
    const auto [from, to] = TabSheet3->Period();
    ShowQuota();
    TabSheet3->SelectPeriod(from, to);
}

void TUVELMORA::BtnSummaryClick() {
    const auto [from, to] = TabSheet3->Period();
    if (!from.isValid() || !to.isValid()) {
        ShowErrorBox(tr("Выберите период сводки"));
        return;
    }
    if (from > to) {
        ShowErrorBox(tr("Начало периода позже его конца"));
        return;
    }
    StationParms parms;
    const std::optional<KeyTexts> keys = TabSheet3->Keys();
    if (!keys)
        return;
    parms.Quota = *keys;
    const QuotaRule rule = ReadQuotaRule(parms);
    SetBusyCursor(true);
    const QuotaSummary summary = Summarise(from, to, rule);
    // Its items are read again only as the workbook is written, and only when asked for: they
    // print on page after page.
    const QuotaEvidence evidence = PlaylistEvidence(QuotaPeriodOf(from, to, rule));
    QStringList domestic;
    for (int i = 0; i < CLBLang->count(); ++i) {
        if (CLBLang->item(i)->checkState() == Qt::Checked)
            domestic.append(CLBLang->item(i)->text());
    }
    const std::unique_ptr<office::Workbook> workbook =
        BuildSummaryWorkbook(summary,
                             {TrimControls(TRK->text()), TrimControls(Freq->text()),
                              TrimControls(Town->text()), domestic},
                             TabSheet3->CBEvidence->isChecked() ? &evidence : nullptr);
    ShowFinishedWorkbook(*workbook);
    SetBusyCursor(false);
}

QuotaPeriod TUVELMORA::QuotaPeriodOf(const QDate &from, const QDate &to,
                                     const QuotaRule &rule) const {
    return {PlayListPath,
            from,
            to,
            rule,
            [this](const QString &language) { return SearchLang(language); },
            QSet<QString>(StyleLanguages.cbegin(), StyleLanguages.cend())};
}

QuotaSummary TUVELMORA::Summarise(const QDate &from, const QDate &to, const QuotaRule &rule) const {
    return SummarisePlaylist(QuotaPeriodOf(from, to, rule));
}

namespace {

// The width the status bar draws its message in: from 6 pixels in to 12 before its right edge,
// or to its size grip where one shows. Text beyond it is cut.
int MessageRoom(const QStatusBar &bar) {
    int right = bar.width() - 12;
    if (const auto *grip = bar.findChild<QSizeGrip *>(); grip && grip->isVisible())
        right = std::min(right, grip->x());
    return right - 6;
}

// A percentage in tenths as the window's locale writes it: "40", "35,5".
QString LocalTenths(int tenths) {
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QLocale::system().toString(tenths / 10.0, 'f', 1);
}

// "07-13 — 31,0%, не хватает песен: 3" for each interval that missed.
QStringList Misses(const QuotaJudgement &judgement, std::optional<QuotaBasis> basis) {
    QStringList parts;
    for (const IntervalVerdict &miss : judgement.missed()) {
        const QString name =
            miss.interval == kWholeDay ? TUVELMORA::tr("сутки") : miss.interval.paddedText();
        const QString share = QLocale::system().toString(*miss.share, 'f', 1);
        if (!basis || !miss.shortBy)
            parts.append(TUVELMORA::tr("%1 — %2%").arg(name, share));
        else if (*basis == QuotaBasis::Songs)
            parts.append(TUVELMORA::tr("%1 — %2%, не хватает песен: %3")
                             .arg(name, share, QString::number(*miss.shortBy)));
        else
            parts.append(
                TUVELMORA::tr("%1 — %2%, не хватает %3")
                    .arg(name, share, FormatDuration(1, double(*miss.shortBy) / kSecondsPerDay)));
    }
    return parts;
}

// "07-13 — 41,2%" for each interval met with less than the margin to spare.
QStringList NearMisses(const QuotaJudgement &judgement) {
    QStringList parts;
    for (const IntervalVerdict &near : judgement.nearMisses()) {
        const QString name =
            near.interval == kWholeDay ? TUVELMORA::tr("сутки") : near.interval.paddedText();
        parts.append(
            TUVELMORA::tr("%1 — %2%").arg(name, QLocale::system().toString(*near.share, 'f', 1)));
    }
    return parts;
}

// "выполнена", or "выполнена, на грани: 07-13 — 41,2%".
QString MetStatus(const QuotaJudgement &judgement) {
    const QStringList near = NearMisses(judgement);
    return near.isEmpty() ? TUVELMORA::tr("выполнена")
                          : TUVELMORA::tr("выполнена, на грани: %1").arg(near.join(u"; "));
}

// The day's verdict as the status bar's hint says it, whole: every interval that missed or
// nearly did.
QString VerdictStatus(const QString &dateText, const QuotaVerdict &verdict) {
    const QString basis = verdict.basis == QuotaBasis::Songs ? TUVELMORA::tr("по песням")
                                                             : TUVELMORA::tr("по времени звучания");
    const QString threshold = LocalTenths(verdict.quota.thresholdTenths);
    if (!verdict.hasSongs && !verdict.hasRows)
        return TUVELMORA::tr("%1: нет записей — дня нет в таблице плейлиста").arg(dateText);
    if (!verdict.hasSongs)
        return TUVELMORA::tr("%1: квота %2% %3 — нет песен").arg(dateText, threshold, basis);
    const QStringList missed = Misses(verdict.quota, verdict.basis);
    QString text = missed.isEmpty()
                       ? TUVELMORA::tr("%1: квота %2% %3 %4")
                             .arg(dateText, threshold, basis, MetStatus(verdict.quota))
                       : TUVELMORA::tr("%1: квота %2% %3 не выполнена: %4")
                             .arg(dateText, threshold, basis, missed.join(QStringLiteral("; ")));
    if (verdict.eu) {
        const QStringList euMissed = Misses(*verdict.eu, std::nullopt);
        const QString share = LocalTenths(verdict.eu->thresholdTenths);
        text += euMissed.isEmpty() ? TUVELMORA::tr("; языки ЕС %1%: выполнено").arg(share)
                                   : TUVELMORA::tr("; языки ЕС %1%: не выполнено: %2")
                                         .arg(share, euMissed.join(QStringLiteral("; ")));
    }
    return text;
}

// "не выполнена в 07-13, не хватает песен: 9": the interval that missed most and what it lacks.
QString MissedShort(const QuotaVerdict &verdict) {
    const std::optional<IntervalVerdict> worst = verdict.quota.worst();
    if (!worst)
        return TUVELMORA::tr("не выполнена");
    const QString where = worst->interval == kWholeDay
                              ? TUVELMORA::tr("за сутки")
                              : TUVELMORA::tr("в %1").arg(worst->interval.paddedText());
    if (!worst->shortBy)
        return TUVELMORA::tr("не выполнена %1").arg(where);
    if (verdict.basis == QuotaBasis::Songs)
        return TUVELMORA::tr("не выполнена %1, не хватает песен: %2")
            .arg(where, QString::number(*worst->shortBy));
    return TUVELMORA::tr("не выполнена %1, не хватает %2")
        .arg(where, FormatDuration(1, double(*worst->shortBy) / kSecondsPerDay));
}

// The day's verdict in short, shortest last: met, near or missed, and what the interval that
// missed most lacks.
QStringList VerdictShort(const QString &dateText, const QuotaVerdict &verdict) {
    const QString threshold = LocalTenths(verdict.quota.thresholdTenths);
    if (!verdict.hasSongs && !verdict.hasRows)
        return {TUVELMORA::tr("%1: нет записей").arg(dateText)};
    if (!verdict.hasSongs)
        return {TUVELMORA::tr("%1: квота %2% — нет песен").arg(dateText, threshold)};
    QString state;
    if (verdict.quota.met()) {
        state = verdict.quota.nearMisses().isEmpty() ? TUVELMORA::tr("выполнена")
                                                     : TUVELMORA::tr("выполнена, на грани");
    } else {
        state = MissedShort(verdict);
    }
    QString eu;
    if (verdict.eu)
        eu = verdict.eu->met() ? TUVELMORA::tr("; языки ЕС: выполнено")
                               : TUVELMORA::tr("; языки ЕС: не выполнено");
    return {TUVELMORA::tr("%1: квота %2% %3").arg(dateText, threshold, state) + eu,
            TUVELMORA::tr("%1: %2").arg(dateText, state) + eu};
}

// One day of the period as the quota tab lists it: "19.06.2006: выполнена",
// "20.06.2006: не выполнена: сутки — 15,0%, не хватает песен: 12; ...".
QString DayVerdict(const QString &dateText, const QuotaVerdict &verdict) {
    if (!verdict.hasSongs && !verdict.hasRows)
        return TUVELMORA::tr("%1: нет записей").arg(dateText);
    if (!verdict.hasSongs)
        return TUVELMORA::tr("%1: нет песен").arg(dateText);
    const QStringList missed = Misses(verdict.quota, verdict.basis);
    QString text = missed.isEmpty()
                       ? TUVELMORA::tr("%1: %2").arg(dateText, MetStatus(verdict.quota))
                       : TUVELMORA::tr("%1: не выполнена: %2")
                             .arg(dateText, missed.join(QStringLiteral("; ")));
    if (verdict.eu && !verdict.eu->met())
        text += TUVELMORA::tr("; языки ЕС: не выполнено");
    return text;
}

} // namespace

void TUVELMORA::ShowVerdictText(const QString &whole, const QStringList &shorter) {
    // The bar shows what fits its width, the whole verdict when it does; its hint and a click
    // on it give the whole.
    StatusBar->showMessage(FirstThatFits(QFontMetrics(StatusBar->font()), MessageRoom(*StatusBar),
                                         QStringList{whole} + shorter));
    StatusBar->setToolTip(whole);
}

void TUVELMORA::ShowPeriodDays() {
    const auto [from, to] = TabSheet3->Period();
    const std::optional<QuotaRule> rule = TabSheet3->Rule();
    QList<QuotaTab::DayLine> lines;
    if (!from.isValid() || !to.isValid() || from > to || !rule || PlayListPath.isEmpty()) {
        TabSheet3->ShowDays(lines);
        return;
    }
    // Judged as the fields change, unasked: a table that cannot be read is said in the list, and
    // the report or the summary asked for says it in a box.
    try {
        for (const QuotaDay &day : Summarise(from, to, *rule).days) {
            const QString dateText = ShortDateText(day.date);
            const QuotaVerdict verdict = JudgeDay(*rule, day.intervals);
            lines.append(
                {QStringList{DayVerdict(dateText, verdict)} + VerdictShort(dateText, verdict),
                 VerdictStatus(dateText, verdict)});
        }
    } catch (const std::exception &error) {
        const QString reason = QString::fromUtf8(error.what());
        lines = {{{tr("Дни периода не прочитаны: %1").arg(reason)}, reason}};
    }
    TabSheet3->ShowDays(lines);
}

void TUVELMORA::ShowVerdict(double date) {
    const QDate day = DaysToDate(date);
    const QString dateText = ShortDateText(day);
    QuotaRule rule;
    try {
        rule = ReadQuotaRule(LoadParms(SettingsFile));
    } catch (const QuotaRuleError &error) {
        ShowVerdictText(tr("%1: квота не проверена, в разделе [Quota] неверно %2")
                            .arg(dateText, QString::fromUtf8(error.what())),
                        {tr("%1: квота не проверена, неверный раздел [Quota]").arg(dateText)});
        return;
    }
    const QuotaDay verdictDay = Summarise(day, day, rule).days.first();
    const QuotaVerdict verdict = JudgeDay(rule, verdictDay.intervals);
    QString text = VerdictStatus(dateText, verdict);
    if (verdictDay.unlisted.count > 0)
        text += tr(". Песен без языка из списка: %1").arg(verdictDay.unlisted.count);
    ShowVerdictText(text, VerdictShort(dateText, verdict));
}
