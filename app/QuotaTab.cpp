// The quota tab: the rule of the settings file's section Quota shown and read back, field by
// field as report/QuotaKeys.h declares the keys, and the period of a summary.

#include "app/QuotaTab.h"

#include "app/Placing.h"
#include "engine/DateTime.h"
#include "seams/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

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
    auto *page = new QVBoxLayout(this);
    // The original's margins: the fields from 12 pixels in, 333 wide.
    page->setContentsMargins(12, 8, 32, 0);
    page->setSpacing(7);
    page->addLayout(CreateFields());
    page->addLayout(CreatePeriod());
    page->addStretch();
    SetTabOrder();
    ConnectChanges();
}

QuotaTab::Field QuotaTab::CreateField(const QuotaKey &key) {
    const QString name = key.nameText();
    auto *label = new QLabel(tr(key.caption), this);
    label->setObjectName(QStringLiteral("Label") + name);
    label->setTextFormat(Qt::PlainText);
    QWidget *widget = nullptr;
    switch (key.value) {
    case QuotaValue::Percent:
    case QuotaValue::Seconds:
    case QuotaValue::Intervals: {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Ed") + name);
        // A number takes the room of its digits; a list the rest of its line.
        if (key.value == QuotaValue::Intervals)
            edit->setMinimumWidth(150);
        else
            edit->setFixedWidth(key.value == QuotaValue::Percent ? 60 : 89);
        widget = edit;
        break;
    }
    case QuotaValue::Basis: {
        auto *choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("CB") + name);
        choice->addItem(tr("по песням"), BasisText(QuotaBasis::Songs));
        choice->addItem(tr("по времени звучания"), BasisText(QuotaBasis::Time));
        widget = choice;
        break;
    }
    case QuotaValue::Languages: {
        auto *list = new QListWidget(this);
        list->setObjectName(QStringLiteral("CLB") + name);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setCursor(Qt::PointingHandCursor);
        list->setFixedHeight(100);
        list->setMinimumWidth(120);
        widget = list;
        break;
    }
    }
    if (!qobject_cast<QListWidget *>(widget))
        widget->setFixedHeight(21);
    label->setBuddy(widget);
    return Field{&key, label, widget};
}

QLayout *QuotaTab::CreateFields() {
    // Lines, each of columns, each of fields one above the other: a caption over its widget. A
    // column of numbers alone stays as narrow as its fields; the others share the rest of the line.
    struct Column {
        QVBoxLayout *fields = nullptr;
        bool numbers = true;
    };
    QMap<int, QMap<int, Column>> lines;
    for (const QuotaKey &key : QuotaKeys()) {
        m_fields.append(CreateField(key));
        Column &column = lines[key.field.line][key.field.column];
        if (!column.fields) {
            column.fields = new QVBoxLayout;
            column.fields->setSpacing(8);
        }
        column.numbers = column.numbers && qobject_cast<QLineEdit *>(m_fields.constLast().widget) &&
                         key.value != QuotaValue::Intervals;
        auto *cell = new QVBoxLayout;
        cell->setSpacing(3);
        cell->addWidget(m_fields.constLast().label);
        cell->addWidget(m_fields.constLast().widget);
        column.fields->addLayout(cell);
    }
    auto *layout = new QVBoxLayout;
    layout->setSpacing(11);
    for (const QMap<int, Column> &line : std::as_const(lines)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        bool stretched = false;
        for (const Column &column : line) {
            // Fields at the top of a column shorter than its line's tallest.
            if (column.fields != lines.last().first().fields)
                column.fields->addStretch();
            row->addLayout(column.fields, column.numbers ? 0 : 1);
            stretched = stretched || !column.numbers;
        }
        if (!stretched)
            row->addStretch();
        layout->addLayout(row);
    }
    BtnQuotaSave = new QPushButton(tr("Сохранить"), this);
    BtnQuotaSave->setObjectName(QStringLiteral("BtnQuotaSave"));
    BtnQuotaSave->setFixedSize(105, 25);
    SetUpButton(BtnQuotaSave);
    QVBoxLayout *first = lines.last().first().fields;
    first->addStretch();
    first->addWidget(BtnQuotaSave, 0, Qt::AlignLeft);
    return layout;
}

QLayout *QuotaTab::CreatePeriod() {
    auto *period = new QVBoxLayout;
    period->setSpacing(3);
    Bevel2 = new BevelLine(this);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setFixedHeight(9);
    period->addWidget(Bevel2);
    LabelPeriod = new QLabel(tr("Сводка за период с"), this);
    CBFrom = new QComboBox(this);
    LabelTo = new QLabel(tr("по"), this);
    CBTo = new QComboBox(this);
    auto *dates = new QGridLayout;
    dates->setHorizontalSpacing(18);
    dates->setVerticalSpacing(3);
    int column = 0;
    for (const auto &[label, choice, name] :
         {std::tuple(LabelPeriod, CBFrom, "Period"), std::tuple(LabelTo, CBTo, "To")}) {
        label->setObjectName(QStringLiteral("Label") + QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        choice->setFixedSize(120, 21);
        dates->addWidget(label, 0, column);
        dates->addWidget(choice, 1, column++);
    }
    CBFrom->setObjectName(QStringLiteral("CBFrom"));
    CBTo->setObjectName(QStringLiteral("CBTo"));
    dates->setColumnStretch(column, 1);
    period->addLayout(dates);
    // The period's days judged as the fields stand: a planned day before it airs.
    // A week's days whole, one above the other, in the window's font.
    LBDays = new QListWidget(this);
    LBDays->setObjectName(QStringLiteral("LBDays"));
    LBDays->setFixedHeight(102);
    LBDays->setSelectionMode(QAbstractItemView::NoSelection);
    LBDays->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LBDays->installEventFilter(this);
    period->addSpacing(2);
    period->addWidget(LBDays);
    // Off unless asked: a year's items run to thousands of printed pages.
    CBEvidence = new QCheckBox(tr("С записями и песнями"), this);
    CBEvidence->setObjectName(QStringLiteral("CBEvidence"));
    period->addSpacing(5);
    period->addWidget(CBEvidence);
    BtnSummary = new QPushButton(tr("Сводка"), this);
    BtnSummary->setObjectName(QStringLiteral("BtnSummary"));
    BtnSummary->setFixedSize(265, 41);
    SetUpButton(BtnSummary);
    period->addSpacing(5);
    period->addWidget(BtnSummary, 0, Qt::AlignHCenter);
    return period;
}

// The fields in their lines and columns, then the save, the period and the summary.
void QuotaTab::SetTabOrder() {
    QList<Field> fields = m_fields;
    std::stable_sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) {
        return std::pair(a.key->field.line, a.key->field.column) <
               std::pair(b.key->field.line, b.key->field.column);
    });
    QList<QWidget *> order;
    for (const Field &field : std::as_const(fields))
        order.append(field.widget);
    order << BtnQuotaSave << CBFrom << CBTo << LBDays << CBEvidence << BtnSummary;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void QuotaTab::ConnectChanges() {
    for (const Field &field : std::as_const(m_fields)) {
        const bool refresh = field.key->field.refreshesDays;
        if (auto *list = qobject_cast<QListWidget *>(field.widget)) {
            // A list's ticks move the defaults that follow them, whether or not the days do.
            connect(list, &QListWidget::itemChanged, this, [this, refresh]() {
                ListsChanged();
                if (refresh)
                    Changed();
            });
        } else if (!refresh) {
            continue;
        } else if (auto *edit = qobject_cast<QLineEdit *>(field.widget)) {
            connect(edit, &QLineEdit::editingFinished, this, [this]() { Changed(); });
        } else if (auto *choice = qobject_cast<QComboBox *>(field.widget)) {
            connect(choice, &QComboBox::currentIndexChanged, this, [this]() { Changed(); });
        }
    }
    for (QComboBox *choice : {CBFrom, CBTo})
        connect(choice, &QComboBox::currentIndexChanged, this, [this]() { Changed(); });
}

QuotaRule QuotaTab::Defaults() const {
    QuotaRule rule;
    const QList<Field> &fields = m_fields;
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
    const QList<Field> &fields = m_fields;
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
    m_days = days;
    FillDays();
}

void QuotaTab::FillDays() {
    LBDays->clear();
    // Each line as long as the list shows it without scrolling sideways.
    int room = LBDays->width() - 2 * LBDays->frameWidth() - 8;
    if (m_days.size() > kDaysShown)
        room -= LBDays->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LBDays);
    const QFontMetrics metrics(LBDays->font());
    for (const DayLine &day : std::as_const(m_days)) {
        auto *item = new QListWidgetItem(FirstThatFits(metrics, room, day.texts), LBDays);
        item->setToolTip(day.hint);
    }
    // A week's days whole in whatever height the system gives a line: Windows' are taller than
    // the window was first laid out for.
    if (LBDays->count() > 0) {
        const int week = kDaysShown * LBDays->sizeHintForRow(0) + 2 * LBDays->frameWidth();
        if (week > LBDays->height())
            LBDays->setFixedHeight(week);
    }
}

bool QuotaTab::eventFilter(QObject *watched, QEvent *event) {
    // The layout gives the list its width once the tab is laid out, and again when the window
    // changes: the lines are fitted to it anew.
    if (watched == LBDays && event->type() == QEvent::Resize)
        FillDays();
    return QWidget::eventFilter(watched, event);
}

void QuotaTab::ListsChanged() {
    const QuotaRule defaults = Defaults();
    // A value never chosen follows its default; one the user typed stays.
    for (const Field &field : m_fields) {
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
    for (const Field &field : m_fields) {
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
