// The quota tab: the rule of the settings file's section Quota shown and read back, field by
// field as report/QuotaKeys.h declares the keys, and the period of a summary.

#include "app/QuotaTab.h"

#include "app/Placing.h"
#include "engine/DateTime.h"
#include "seams/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>

#include <algorithm>

namespace {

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
    box->setCurrentIndex(box->findData(date));
}

// A text typed into a field as its key reads it: in a percentage, a decimal comma is as good as
// a point.
QString AsKeyText(const QuotaKey &key, const QString &typed) {
    return key.value == QuotaValue::Percent ? QString(typed).replace(u',', u'.') : typed;
}

// The rule with the key's text read into it; nothing when the text cannot be used.
std::optional<QuotaRule> Parsed(const QuotaKey &key, const QString &text, QuotaRule rule) {
    try {
        key.read(rule, AsKeyText(key, text));
        return rule;
    } catch (const QuotaRuleError &) {
        return std::nullopt;
    }
}

} // namespace

QuotaTab::QuotaTab(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    CreateControls();
}

void QuotaTab::CreateControls() {
    PlaceFields();
    CreatePeriod();
    CBBasis->addItem(tr("по песням"), BasisText(QuotaBasis::Songs));
    CBBasis->addItem(tr("по времени звучания"), BasisText(QuotaBasis::Time));
    for (QListWidget *list : {CLBWithoutWords, CLBEu}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setCursor(Qt::PointingHandCursor);
        connect(list, &QListWidget::itemChanged, this, [this]() {
            ListsChanged();
            Changed();
        });
    }
    for (QLineEdit *edit : {EdThreshold, EdMargin, EdIntervals, EdMinSong, EdEuShare})
        connect(edit, &QLineEdit::editingFinished, this, [this]() { Changed(); });
    for (QComboBox *choice : {CBBasis, CBFrom, CBTo})
        connect(choice, &QComboBox::currentIndexChanged, this, [this]() { Changed(); });
    QWidget::setTabOrder(EdThreshold, EdMargin);
    QWidget::setTabOrder(EdMargin, CBBasis);
    QWidget::setTabOrder(CBBasis, EdIntervals);
    QWidget::setTabOrder(EdIntervals, EdMinSong);
    QWidget::setTabOrder(EdMinSong, CLBWithoutWords);
    QWidget::setTabOrder(CLBWithoutWords, CLBEu);
    QWidget::setTabOrder(CLBEu, BtnQuotaSave);
    QWidget::setTabOrder(BtnQuotaSave, EdEuShare);
    QWidget::setTabOrder(EdEuShare, CBFrom);
    QWidget::setTabOrder(CBFrom, CBTo);
    QWidget::setTabOrder(CBTo, LBDays);
    QWidget::setTabOrder(LBDays, CBEvidence);
    QWidget::setTabOrder(CBEvidence, BtnSummary);
}

// Each key's caption and widget; the captions are the keys' own (QuotaKeys).
void QuotaTab::PlaceFields() {
    const auto caption = [](QuotaKeyId id) { return tr(QuotaKeyOf(id).caption); };
    using Id = QuotaKeyId;
    // The margin's caption is the longest of the first row's: it starts left of its field's
    // room, so that it ends before the basis's caption in every language.
    LabelThreshold = PlaceLabel(this, "LabelThreshold", 12, 8, 60, 13, caption(Id::Threshold));
    EdThreshold = Place<QLineEdit>(this, "EdThreshold", 12, 24, 60, 21);
    LabelMargin = PlaceLabel(this, "LabelMargin", 84, 8, 110, 13, caption(Id::Margin));
    EdMargin = Place<QLineEdit>(this, "EdMargin", 84, 24, 60, 21);
    LabelBasis = PlaceLabel(this, "LabelBasis", 204, 8, 80, 13, caption(Id::Basis));
    CBBasis = Place<QComboBox>(this, "CBBasis", 204, 24, 141, 21);
    LabelIntervals = PlaceLabel(this, "LabelIntervals", 12, 56, 150, 13, caption(Id::Intervals));
    EdIntervals = Place<QLineEdit>(this, "EdIntervals", 12, 72, 225, 21);
    LabelMinSong = PlaceLabel(this, "LabelMinSong", 256, 56, 90, 13, caption(Id::MinSongSeconds));
    EdMinSong = Place<QLineEdit>(this, "EdMinSong", 256, 72, 89, 21);
    LabelWithoutWords =
        PlaceLabel(this, "LabelWithoutWords", 12, 104, 120, 13, caption(Id::WithoutWords));
    CLBWithoutWords = Place<QListWidget>(this, "CLBWithoutWords", 12, 120, 160, 100);
    LabelEu = PlaceLabel(this, "LabelEu", 185, 104, 120, 13, caption(Id::EuLanguages));
    CLBEu = Place<QListWidget>(this, "CLBEu", 185, 120, 160, 100);
    LabelEuShare = PlaceLabel(this, "LabelEuShare", 185, 228, 100, 13, caption(Id::EuShare));
    EdEuShare = Place<QLineEdit>(this, "EdEuShare", 185, 244, 89, 21);
}

void QuotaTab::CreatePeriod() {
    BtnQuotaSave = PlaceButton(this, "BtnQuotaSave", 12, 240, 105, 25, tr("Сохранить"));
    Bevel2 = new BevelLine(this);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setGeometry(16, 272, 337, 9);
    LabelPeriod = PlaceLabel(this, "LabelPeriod", 12, 284, 100, 13, tr("Сводка за период с"));
    CBFrom = Place<QComboBox>(this, "CBFrom", 12, 300, 120, 21);
    LabelTo = PlaceLabel(this, "LabelTo", 150, 284, 20, 13, tr("по"));
    CBTo = Place<QComboBox>(this, "CBTo", 150, 300, 120, 21);
    // The period's days judged as the fields stand: a planned day before it airs.
    // A week's days whole, one above the other, in the window's font.
    LBDays = Place<QListWidget>(this, "LBDays", 12, 326, 333, 102);
    LBDays->setSelectionMode(QAbstractItemView::NoSelection);
    LBDays->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BtnSummary = PlaceButton(this, "BtnSummary", 184, 436, 161, 41, tr("Сводка"));
    // Off unless asked: a year's items run to thousands of printed pages.
    CBEvidence = Place<QCheckBox>(this, "CBEvidence", 12, 448, 165, 17);
    CBEvidence->setText(tr("С записями и песнями"));
}

QList<QuotaTab::Field> QuotaTab::Fields() const {
    const auto field = [](QuotaKeyId id, QLabel *label, QWidget *widget) {
        return Field{&QuotaKeyOf(id), label, widget};
    };
    using Id = QuotaKeyId;
    return {
        field(Id::Threshold, LabelThreshold, EdThreshold),
        field(Id::Intervals, LabelIntervals, EdIntervals),
        field(Id::Basis, LabelBasis, CBBasis),
        field(Id::MinSongSeconds, LabelMinSong, EdMinSong),
        field(Id::WithoutWords, LabelWithoutWords, CLBWithoutWords),
        field(Id::EuLanguages, LabelEu, CLBEu),
        field(Id::EuShare, LabelEuShare, EdEuShare),
        field(Id::Margin, LabelMargin, EdMargin),
    };
}

QuotaRule QuotaTab::Defaults() const {
    QuotaRule rule;
    const QList<Field> fields = Fields();
    for (const Field &field : fields) {
        if (const auto *list = qobject_cast<const QListWidget *>(field.widget))
            rule = Parsed(*field.key, Ticked(list).join(u','), rule).value_or(rule);
    }
    for (const Field &field : fields) {
        if (!qobject_cast<const QListWidget *>(field.widget))
            field.key->setDefault(rule);
    }
    // The lists have their own defaults once they have given theirs to the others.
    for (const Field &field : fields) {
        if (qobject_cast<const QListWidget *>(field.widget))
            field.key->setDefault(rule);
    }
    return rule;
}

void QuotaTab::ShowText(const Field &field, const QString &text, const QuotaRule &defaults) {
    const bool given = !text.trimmed().isEmpty();
    if (auto *edit = qobject_cast<QLineEdit *>(field.widget)) {
        edit->setText(given ? text : field.key->text(defaults));
    } else if (auto *choice = qobject_cast<QComboBox *>(field.widget)) {
        // A value the rule does not know is shown as written, for the save to name it.
        for (int i = choice->count() - 1; i >= 0; --i) {
            if (!choice->itemData(i).isValid())
                choice->removeItem(i);
        }
        const std::optional<QuotaRule> parsed =
            given ? Parsed(*field.key, text, defaults) : defaults;
        if (!parsed)
            choice->addItem(text);
        choice->setCurrentIndex(parsed ? choice->findData(field.key->text(*parsed))
                                       : choice->count() - 1);
    }
}

void QuotaTab::Show(const KeyTexts &quota, const QStringList &languages,
                    const QList<double> &dates) {
    m_showing = true;
    const QList<Field> fields = Fields();
    for (const Field &field : fields) {
        if (auto *list = qobject_cast<QListWidget *>(field.widget)) {
            const QSignalBlocker block(list);
            FillLanguages(list, languages, quota.value(field.key->nameText()));
        }
    }
    m_defaults = Defaults();
    for (const Field &field : fields)
        ShowText(field, quota.value(field.key->nameText()), m_defaults);

    QList<QDate> days;
    for (const double date : dates)
        days.append(DaysToDate(date));
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (QComboBox *box : {CBFrom, CBTo}) {
        box->clear();
        for (const QDate &day : std::as_const(days))
            box->addItem(ShortDateText(day), day);
    }
    const auto [from, to] = DefaultPeriod(days);
    SelectPeriod(from, to);
    m_showing = false;
    Changed();
}

void QuotaTab::Changed() {
    if (!m_showing && onRuleOrPeriodChanged)
        onRuleOrPeriodChanged();
}

void QuotaTab::ShowDays(const QList<DayLine> &days) {
    LBDays->clear();
    // Each line as long as the list shows it without scrolling sideways.
    int room = LBDays->width() - 2 * LBDays->frameWidth() - 8;
    if (days.size() > kDaysShown)
        room -= LBDays->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LBDays);
    const QFontMetrics metrics(LBDays->font());
    for (const DayLine &day : days) {
        auto *item = new QListWidgetItem(FirstThatFits(metrics, room, day.texts), LBDays);
        item->setToolTip(day.hint);
    }
}

void QuotaTab::ListsChanged() {
    const QuotaRule defaults = Defaults();
    // A value never chosen follows its default; one the user typed stays.
    for (const Field &field : Fields()) {
        auto *edit = qobject_cast<QLineEdit *>(field.widget);
        if (!edit || field.key->same(defaults, m_defaults))
            continue;
        const std::optional<QuotaRule> shown = Parsed(*field.key, edit->text(), m_defaults);
        if (shown && field.key->same(*shown, m_defaults))
            edit->setText(field.key->text(defaults));
    }
    m_defaults = defaults;
}

std::optional<QString> QuotaTab::Typed(const Field &field) {
    if (const auto *edit = qobject_cast<const QLineEdit *>(field.widget))
        return edit->text().trimmed();
    if (const auto *list = qobject_cast<const QListWidget *>(field.widget))
        return Ticked(list).join(u',');
    const auto *choice = qobject_cast<const QComboBox *>(field.widget);
    const QVariant value = choice->currentData();
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<KeyTexts> QuotaTab::Keys() const {
    QString unusable;
    const std::optional<KeyTexts> keys = CheckedKeys(&unusable);
    if (!keys)
        ShowErrorBox(unusable);
    return keys;
}

std::optional<QuotaRule> QuotaTab::Rule() const {
    QString unusable;
    const std::optional<KeyTexts> keys = CheckedKeys(&unusable);
    if (!keys)
        return std::nullopt;
    StationParms parms;
    parms.Quota = *keys;
    try {
        return ReadQuotaRule(parms);
    } catch (const QuotaRuleError &) {
        return std::nullopt;
    }
}

std::optional<KeyTexts> QuotaTab::CheckedKeys(QString *unusable) const {
    const QuotaRule defaults = Defaults();
    KeyTexts keys;
    for (const Field &field : Fields()) {
        const std::optional<QString> typed = Typed(field);
        const std::optional<QuotaRule> parsed =
            typed ? (typed->isEmpty() ? defaults : Parsed(*field.key, *typed, defaults))
                  : std::nullopt;
        if (!parsed) {
            const auto *edit = qobject_cast<const QLineEdit *>(field.widget);
            const auto *choice = qobject_cast<const QComboBox *>(field.widget);
            const QString value = edit ? edit->text() : choice->currentText();
            QString caption = field.label->text();
            // The caption without its unit: "Порог", not "Порог, %".
            caption.remove(QRegularExpression(QStringLiteral(",\\s*%$")));
            QString takes = tr(field.key->takes);
            if (field.key->value == QuotaValue::Seconds)
                takes = takes.arg(kMaxMinSongSeconds);
            *unusable =
                tr("Неверное значение «%1» в поле «%2». Допустимо: %3").arg(value, caption, takes);
            return std::nullopt;
        }
        keys.set(field.key->nameText(),
                 field.key->storedText(*parsed, defaults, AsKeyText(*field.key, *typed)));
    }
    return keys;
}

std::pair<QDate, QDate> QuotaTab::Period() const {
    return {CBFrom->currentData().toDate(), CBTo->currentData().toDate()};
}

void QuotaTab::SelectPeriod(const QDate &from, const QDate &to) {
    const bool showing = m_showing;
    m_showing = true;
    SelectDate(CBFrom, from);
    SelectDate(CBTo, to);
    m_showing = showing;
    Changed();
}
