#pragma once

#include "report/QuotaKeys.h"
#include "settings/StationParms.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

// The window's quota tab: the rule of the settings file's section Quota, one field per key of
// report/QuotaKeys.h, shown and read back, and the period of a summary. What the buttons do is
// the window's (it saves the keys, makes the summary); the tab shows and reads its fields.
class QuotaTab : public QWidget {
    // The tab's texts are the window's, translated with them.
    Q_DECLARE_TR_FUNCTIONS(TUVELMORA)

public:
    explicit QuotaTab(QWidget *parent = nullptr);

    // The keys' texts as the file holds them, each field showing its default where the file has
    // none; the language lists from languages, the period's dates from dates (days).
    void Show(const KeyTexts &quota, const QStringList &languages, const QList<double> &dates);
    // The keys the fields hold, each checked, in the order of their declaration; an empty text
    // where the value is the default, so that the save removes the key. Shows a box naming the
    // first unusable value and answers nothing then.
    std::optional<KeyTexts> Keys() const;
    // The rule the fields hold, quietly: nothing while a value cannot be used.
    std::optional<QuotaRule> Rule() const;
    // One day of the period with its verdict: its texts, longest first, of which the line
    // shows the first that fits the list's width, and the whole as its hint.
    struct DayLine {
        QStringList texts;
        QString hint;
    };
    // The period's days the list shows without scrolling: a week's.
    static constexpr int kDaysShown = 7;
    void ShowDays(const QList<DayLine> &days);
    // Called when the period or a field of the rule changed (not while Show fills them).
    std::function<void()> onRuleOrPeriodChanged;
    // The period chosen; an invalid date where none is.
    std::pair<QDate, QDate> Period() const;
    void SelectPeriod(const QDate &from, const QDate &to);

    // The key's caption and field: a line edit, a choice of the values (QComboBox) or a list of
    // language names to tick (QListWidget), as the key's kind of value has it. Object names are
    // "Label", and "Ed", "CB" or "CLB", followed by the key's name.
    QLabel *Caption(QuotaKeyId id) const { return m_fields.at(int(id)).label; }
    QWidget *FieldOf(QuotaKeyId id) const { return m_fields.at(int(id)).widget; }
    template <class T> T *FieldOf(QuotaKeyId id) const { return qobject_cast<T *>(FieldOf(id)); }

    // Controls, in the order the tab declares them. Object names equal these names.
    QPushButton *BtnQuotaSave = nullptr;
    QFrame *Bevel2 = nullptr;
    QLabel *LabelPeriod = nullptr;
    QComboBox *CBFrom = nullptr;
    QLabel *LabelTo = nullptr;
    QComboBox *CBTo = nullptr;
    QListWidget *LBDays = nullptr; // the period's days, each with its verdict
    QPushButton *BtnSummary = nullptr;
    QCheckBox *CBEvidence = nullptr; // the summary with its items' and plays' sheets

private:
    // One key's field: its caption and the widget that holds its value (a line edit, a choice of
    // the values, or a list of language names to tick).
    struct Field {
        const QuotaKey *key;
        QLabel *label;
        QWidget *widget;
    };
    // Each key's caption and field, laid out as the keys' rows place them, the save button closing
    // the first column of the last line; then the period.
    QLayout *CreateFields();
    Field CreateField(const QuotaKey &key);
    QLayout *CreatePeriod();
    void SetTabOrder();
    void ConnectChanges();
    // The period's days in the list, each line fitted to the list's width.
    void FillDays();
    bool eventFilter(QObject *watched, QEvent *event) override;
    QList<DayLine> m_days;
    // One per key, in the keys' order.
    QList<Field> m_fields;
    // Every key's default as the fields stand: the threshold's follows the ticked EU languages.
    QuotaRule Defaults() const;
    // The field's value as typed or chosen, or nothing for a choice the rule does not know.
    static std::optional<QString> Typed(const Field &field);
    static void ShowText(const Field &field, const QString &text, const QuotaRule &defaults);
    // A list's ticks changed: a field that shows its default follows the new one.
    void ListsChanged();
    // The keys the fields hold, each checked; the reason for the first unusable one otherwise.
    std::optional<KeyTexts> CheckedKeys(QString *unusable) const;
    void Changed();
    QuotaRule m_defaults;
    bool m_showing = false;
};
