// The quota tab and the status bar's verdict: the rule of the settings file's section Quota shown
// and saved, the summary of a period made and shown, the day's verdict after each report.

#include "app/Main.h"
#include "app/Placing.h"
#include "engine/DateTime.h"
#include "report/FormatDuration.h"
#include "report/Quota.h"
#include "report/QuotaEvidence.h"
#include "seams/Messages.h"
#include "spreadsheet/SummaryWorkbook.h"
#include "spreadsheet/UExcel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>

#include <algorithm>
#include <tuple>

namespace {

constexpr int kBasisSongs = 0;
constexpr int kBasisTime = 1;

// The rule's percentages in the window: a decimal comma is as good as a point.
QString PercentText(const QString &text) {
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString TenthsText(int tenths) {
    QuotaRule rule;
    rule.thresholdTenths = tenths;
    return rule.thresholdText();
}

// A percentage in tenths as the window's locale writes it: "40", "35,5".
QString LocalTenths(int tenths) {
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QLocale::system().toString(tenths / 10.0, 'f', 1);
}

QString LocalShare(double share) {
    return QLocale::system().toString(share, 'f', 1);
}

QStringList Ticked(const QListWidget *list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names.append(list->item(i)->text());
    }
    return names;
}

// The language list's names, each ticked where the setting names it; a name the setting holds
// that the list does not is shown ticked after them, so that a save keeps it.
void FillLanguages(QListWidget *list, const QStringList &languages, const QString &setting) {
    list->clear();
    QStringList named;
    try {
        if (!setting.trimmed().isEmpty())
            named = ParseLanguageNames(setting);
    } catch (const QuotaRuleError &) {
        // Shown unticked: the report and the summary name the unusable key.
    }
    QStringList shown = languages;
    for (const QString &name : std::as_const(named)) {
        if (!shown.contains(name))
            shown.append(name);
    }
    for (const QString &name : std::as_const(shown)) {
        auto *item = new QListWidgetItem(name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(named.contains(name) ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
}

// The threshold that holds where none is written: the law's, or the EU-language licence's.
int DefaultThreshold(bool euLicence) {
    return euLicence ? kEuLicenceThresholdTenths : kLawThresholdTenths;
}

// The period by default: the last whole month among the dates, or all of them.
std::pair<QDate, QDate> DefaultPeriod(const QList<QDate> &dates) {
    if (dates.isEmpty())
        return {};
    const QSet<QDate> present(dates.cbegin(), dates.cend());
    for (QDate month(dates.last().year(), dates.last().month(), 1); month >= dates.first();
         month = month.addMonths(-1)) {
        const QDate last = month.addDays(month.daysInMonth() - 1);
        bool whole = true;
        for (QDate day = month; whole && day <= last; day = day.addDays(1))
            whole = present.contains(day);
        if (whole)
            return {month, last};
    }
    return {dates.first(), dates.last()};
}

void SelectDate(QComboBox *box, const QDate &date) {
    const int index = box->findData(date);
    box->setCurrentIndex(index);
}

} // namespace

void TUVELMORA::CreateQuotaTab() {
    QWidget *tab = TabSheet3;
    LabelThreshold = PlaceLabel(tab, "LabelThreshold", 12, 8, 60, 13, tr("Порог, %"));
    EdThreshold = Place<QLineEdit>(tab, "EdThreshold", 12, 24, 89, 21);
    LabelBasis = PlaceLabel(tab, "LabelBasis", 120, 8, 80, 13, tr("Считать долю"));
    CBBasis = Place<QComboBox>(tab, "CBBasis", 120, 24, 225, 21);
    CBBasis->addItem(tr("по песням"));
    CBBasis->addItem(tr("по времени звучания"));
    LabelIntervals = PlaceLabel(tab, "LabelIntervals", 12, 56, 150, 13, tr("Интервалы, часы"));
    EdIntervals = Place<QLineEdit>(tab, "EdIntervals", 12, 72, 225, 21);
    LabelMinSong = PlaceLabel(tab, "LabelMinSong", 256, 56, 90, 13, tr("Песня от, секунд"));
    EdMinSong = Place<QLineEdit>(tab, "EdMinSong", 256, 72, 89, 21);
    LabelWithoutWords =
        PlaceLabel(tab, "LabelWithoutWords", 12, 104, 120, 13, tr("Языки записей без слов"));
    CLBWithoutWords = Place<QListWidget>(tab, "CLBWithoutWords", 12, 120, 160, 150);
    LabelEu = PlaceLabel(tab, "LabelEu", 185, 104, 120, 13, tr("Языки ЕС (лицензия)"));
    CLBEu = Place<QListWidget>(tab, "CLBEu", 185, 120, 160, 150);
    LabelEuShare = PlaceLabel(tab, "LabelEuShare", 185, 280, 100, 13, tr("Доля языков ЕС, %"));
    EdEuShare = Place<QLineEdit>(tab, "EdEuShare", 185, 296, 89, 21);
    BtnQuotaSave = PlaceButton(tab, "BtnQuotaSave", 12, 292, 105, 25, tr("Сохранить"));
    Bevel2 = new BevelLine(tab);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setGeometry(16, 336, 337, 9);
    LabelPeriod = PlaceLabel(tab, "LabelPeriod", 12, 352, 100, 13, tr("Сводка за период с"));
    CBFrom = Place<QComboBox>(tab, "CBFrom", 12, 368, 120, 21);
    LabelTo = PlaceLabel(tab, "LabelTo", 150, 352, 20, 13, tr("по"));
    CBTo = Place<QComboBox>(tab, "CBTo", 150, 368, 120, 21);
    BtnSummary = PlaceButton(tab, "BtnSummary", 64, 436, 265, 41, tr("Сводка"));

    for (QListWidget *list : {CLBWithoutWords, CLBEu}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setCursor(Qt::PointingHandCursor);
    }
    connect(CLBEu, &QListWidget::itemChanged, this, [this]() { EuLanguagesChanged(); });
    connect(BtnQuotaSave, &QPushButton::clicked, this,
            [this]() { RunAction([this]() { BtnQuotaSaveClick(); }); });
    connect(BtnSummary, &QPushButton::clicked, this,
            [this]() { RunAction([this]() { BtnSummaryClick(); }); });

    QWidget::setTabOrder(EdThreshold, CBBasis);
    QWidget::setTabOrder(CBBasis, EdIntervals);
    QWidget::setTabOrder(EdIntervals, EdMinSong);
    QWidget::setTabOrder(EdMinSong, CLBWithoutWords);
    QWidget::setTabOrder(CLBWithoutWords, CLBEu);
    QWidget::setTabOrder(CLBEu, BtnQuotaSave);
    QWidget::setTabOrder(BtnQuotaSave, EdEuShare);
    QWidget::setTabOrder(EdEuShare, CBFrom);
    QWidget::setTabOrder(CBFrom, CBTo);
    QWidget::setTabOrder(CBTo, BtnSummary);
}

void TUVELMORA::ShowQuota() {
    const StationParms &q = m_quota;
    const QSignalBlocker blockEu(CLBEu);
    FillLanguages(CLBWithoutWords, StyleLanguages, q.QuotaWithoutWords);
    FillLanguages(CLBEu, StyleLanguages, q.QuotaEuLanguages);
    m_thresholdDefault = DefaultThreshold(!Ticked(CLBEu).isEmpty());
    const auto shown = [](const QString &text, const QString &byDefault) {
        return text.trimmed().isEmpty() ? byDefault : text;
    };
    EdThreshold->setText(shown(q.QuotaThreshold, TenthsText(m_thresholdDefault)));
    QStringList intervals;
    for (const HourInterval &interval : QuotaRule().intervals.mid(1))
        intervals.append(interval.text());
    EdIntervals->setText(shown(q.QuotaIntervals, intervals.join(QLatin1Char(','))));
    EdMinSong->setText(shown(q.QuotaMinSongSeconds, QString::number(kMinSongSeconds)));
    EdEuShare->setText(shown(q.QuotaEuShare, TenthsText(kEuShareTenths)));
    // A basis the rule does not know is shown as written, for the save to name it.
    while (CBBasis->count() > 2)
        CBBasis->removeItem(2);
    int basis = kBasisSongs;
    if (!q.QuotaBasis.trimmed().isEmpty()) {
        try {
            basis = ParseQuotaBasis(q.QuotaBasis) == QuotaBasis::Time ? kBasisTime : kBasisSongs;
        } catch (const QuotaRuleError &) {
            CBBasis->addItem(q.QuotaBasis);
            basis = 2;
        }
    }
    CBBasis->setCurrentIndex(basis);

    QList<QDate> dates;
    for (const double date : std::as_const(PlaylistDates))
        dates.append(DaysToDate(date));
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    for (QComboBox *box : {CBFrom, CBTo}) {
        box->clear();
        for (const QDate &date : std::as_const(dates))
            box->addItem(ShortDateText(date), date);
    }
    const auto [from, to] = DefaultPeriod(dates);
    SelectDate(CBFrom, from);
    SelectDate(CBTo, to);
}

void TUVELMORA::EuLanguagesChanged() {
    const int byDefault = DefaultThreshold(!Ticked(CLBEu).isEmpty());
    // A threshold never chosen follows the licence; one the user typed stays.
    try {
        if (ParsePercentTenths(PercentText(EdThreshold->text())) == m_thresholdDefault)
            EdThreshold->setText(TenthsText(byDefault));
    } catch (const QuotaRuleError &) {
    }
    m_thresholdDefault = byDefault;
}

std::optional<StationParms> TUVELMORA::QuotaFromTab() {
    StationParms q;
    // The first value that cannot be used: its text, its field's caption, what the field takes.
    std::optional<std::tuple<QString, QString, QString>> refused;
    const auto refuse = [&refused](const QLabel *label, const QString &value, const QString &what) {
        if (!refused)
            refused.emplace(value, label->text(), what);
    };
    // Each field's text, or an empty text where it is empty or holds the default: the save then
    // removes the key, and the default holds.
    const auto read = [&](const QLineEdit *edit, const QLabel *label, const QString &what,
                          const auto &parse, const auto &byDefault, const auto &text,
                          QString &into) {
        const QString typed = edit->text().trimmed();
        if (refused || typed.isEmpty())
            return;
        try {
            const auto value = parse(typed);
            into = value == byDefault ? QString() : text(value, typed);
        } catch (const QuotaRuleError &) {
            refuse(label, edit->text(), what);
        }
    };
    const QString percentRule = tr("процент от 0 до 100, не более одного знака после запятой");
    const auto percent = [](const QString &text) { return ParsePercentTenths(PercentText(text)); };
    const auto tenthsText = [](int tenths, const QString &) { return TenthsText(tenths); };

    q.QuotaWithoutWords = Ticked(CLBWithoutWords).join(QLatin1Char(','));
    q.QuotaEuLanguages = Ticked(CLBEu).join(QLatin1Char(','));
    read(EdThreshold, LabelThreshold, percentRule, percent,
         DefaultThreshold(!q.QuotaEuLanguages.isEmpty()), tenthsText, q.QuotaThreshold);
    if (CBBasis->currentIndex() > kBasisTime)
        refuse(LabelBasis, CBBasis->currentText(), tr("по песням или по времени звучания"));
    q.QuotaBasis = CBBasis->currentIndex() == kBasisTime ? QStringLiteral("time") : QString();
    read(
        EdIntervals, LabelIntervals,
        tr("часы от 0 до 23 через дефис, интервалы через запятую: 7-13,15-21"),
        [](const QString &text) {
            QList<HourInterval> list;
            for (const QString &item : text.split(QLatin1Char(',')))
                list.append(ParseHourInterval(item));
            return WithWholeDayFirst(list);
        },
        QuotaRule().intervals,
        [](const QList<HourInterval> &, const QString &typed) { return typed; }, q.QuotaIntervals);
    read(
        EdMinSong, LabelMinSong, tr("целое число секунд от 0 до %1").arg(kMaxMinSongSeconds),
        ParseMinSongSeconds, kMinSongSeconds,
        [](int seconds, const QString &) { return QString::number(seconds); },
        q.QuotaMinSongSeconds);
    read(EdEuShare, LabelEuShare, percentRule, percent, kEuShareTenths, tenthsText, q.QuotaEuShare);
    if (refused) {
        auto [value, field, what] = *refused;
        // The caption without its unit: "Порог", not "Порог, %".
        field.remove(QRegularExpression(QStringLiteral(",\\s*%$")));
        ShowErrorBox(
            tr("Неверное значение «%1» в поле «%2». Допустимо: %3").arg(value, field, what));
        return std::nullopt;
    }
    return q;
}

void TUVELMORA::BtnQuotaSaveClick() {
    const std::optional<StationParms> q = QuotaFromTab();
    if (!q)
        return;
    SaveQuota(SettingsFile, *q);
    m_quota = LoadParms(SettingsFile);
    // Saved as shown: only the period is kept as the user set it.
    const QVariant from = CBFrom->currentData();
    const QVariant to = CBTo->currentData();
    ShowQuota();
    SelectDate(CBFrom, from.toDate());
    SelectDate(CBTo, to.toDate());
}

void TUVELMORA::BtnSummaryClick() {
    const QDate from = CBFrom->currentData().toDate();
    const QDate to = CBTo->currentData().toDate();
    if (!from.isValid() || !to.isValid()) {
        ShowErrorBox(tr("Выберите период сводки"));
        return;
    }
    if (from > to) {
        ShowErrorBox(tr("Начало периода позже его конца"));
        return;
    }
    const std::optional<StationParms> q = QuotaFromTab();
    if (!q)
        return;
    const QuotaRule rule = ReadQuotaRule(*q);
    SetBusyCursor(true);
    const auto isDomestic = [this](const QString &language) { return SearchLang(language); };
    const QSet<QString> listed(StyleLanguages.cbegin(), StyleLanguages.cend());
    const QuotaSummary summary =
        SummarisePlaylist(PlayListPath, from, to, rule, isDomestic, listed);
    // Its items are read again only as the workbook is written.
    const QuotaEvidence evidence =
        PlaylistEvidence(PlayListPath, from, to, rule, isDomestic, listed);
    QStringList domestic;
    for (int i = 0; i < CLBLang->count(); ++i) {
        if (CLBLang->item(i)->checkState() == Qt::Checked)
            domestic.append(CLBLang->item(i)->text());
    }
    const std::unique_ptr<office::Workbook> workbook =
        BuildSummaryWorkbook(summary,
                             {TrimControls(TRK->text()), TrimControls(Freq->text()),
                              TrimControls(Town->text()), domestic},
                             &evidence);
    ShowFinishedWorkbook(*workbook);
    SetBusyCursor(false);
}

namespace {

// "07-13 — 31,0%, не хватает песен: 3" for each interval whose verdict is a miss.
QStringList Misses(const QuotaRule &rule, const QList<IntervalCount> &intervals, bool eu) {
    QStringList parts;
    for (qsizetype i = 0; i < intervals.size() && i < rule.intervals.size(); ++i) {
        const IntervalCount &count = intervals[i];
        if ((eu ? count.euMet(rule) : count.met(rule)) != false)
            continue;
        const QString name = rule.intervals[i] == kWholeDay ? TUVELMORA::tr("сутки")
                                                            : rule.intervals[i].paddedText();
        const QString share = LocalShare(eu ? *count.euShare(rule) : *count.share(rule.basis));
        if (eu) {
            parts.append(TUVELMORA::tr("%1 — %2%").arg(name, share));
            continue;
        }
        const qint64 lacking = *count.shortBy(rule);
        parts.append(
            rule.basis == QuotaBasis::Songs
                ? TUVELMORA::tr("%1 — %2%, не хватает песен: %3")
                      .arg(name, share, QString::number(lacking))
                : TUVELMORA::tr("%1 — %2%, не хватает %3")
                      .arg(name, share, FormatDuration(1, double(lacking) / kSecondsPerDay)));
    }
    return parts;
}

} // namespace

void TUVELMORA::ShowVerdict(double date) {
    const QDate day = DaysToDate(date);
    const QString dateText = ShortDateText(day);
    QuotaRule rule;
    try {
        rule = ReadQuotaRule(LoadParms(SettingsFile));
    } catch (const QuotaRuleError &error) {
        StatusBar->showMessage(tr("%1: квота не проверена, в разделе [Quota] неверно %2")
                                   .arg(dateText, QString::fromUtf8(error.what())));
        return;
    }
    const QuotaSummary summary = SummarisePlaylist(
        PlayListPath, day, day, rule,
        [this](const QString &language) { return SearchLang(language); },
        QSet<QString>(StyleLanguages.cbegin(), StyleLanguages.cend()));
    const QuotaDay &verdictDay = summary.days.first();
    const QString basis =
        rule.basis == QuotaBasis::Songs ? tr("по песням") : tr("по времени звучания");
    const QString threshold = LocalTenths(rule.thresholdTenths);
    QString text;
    if (!verdictDay.hasSongs()) {
        text = tr("%1: квота %2% %3 — нет песен").arg(dateText, threshold, basis);
    } else {
        const QStringList missed = Misses(rule, verdictDay.intervals, false);
        text = missed.isEmpty()
                   ? tr("%1: квота %2% %3 выполнена").arg(dateText, threshold, basis)
                   : tr("%1: квота %2% %3 не выполнена: %4")
                         .arg(dateText, threshold, basis, missed.join(QStringLiteral("; ")));
        if (rule.hasEuLicence()) {
            const QStringList euMissed = Misses(rule, verdictDay.intervals, true);
            const QString share = LocalTenths(rule.euShareTenths);
            text += euMissed.isEmpty() ? tr("; языки ЕС %1%: выполнено").arg(share)
                                       : tr("; языки ЕС %1%: не выполнено: %2")
                                             .arg(share, euMissed.join(QStringLiteral("; ")));
        }
    }
    if (verdictDay.unlisted.count > 0)
        text += tr(". Песен без языка из списка: %1").arg(verdictDay.unlisted.count);
    StatusBar->showMessage(text);
}
