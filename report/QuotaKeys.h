#pragma once

#include "report/QuotaRule.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

struct StationParms;

// Every key of the settings file's section Quota, declared once, in QuotaKeys.cpp: its name, the
// kind of value it holds (which decides how it is parsed and written, and so its range), its
// default, the velmora-report option that stands in for it and the quota tab's caption and place.
// Reading (ReadQuotaRule), the command's options and help, and the tab's fields, show and save all
// go through this table; a new key is a value of QuotaKeyId, its row, the QuotaRule member it sets
// and where that member is used.

// In the order a save writes the keys.
enum class QuotaKeyId {
    Threshold,
    Intervals,
    Basis,
    MinSongSeconds,
    WithoutWords,
    EuLanguages,
    EuShare,
    Margin,
    Count // no key: how many there are
};
inline constexpr int kQuotaKeyCount = int(QuotaKeyId::Count);

// What a key's text holds.
enum class QuotaValue {
    Percent,   // "35.5": a percentage from 0 to 100 with at most one decimal (ParsePercentTenths)
    Intervals, // "7-13,15-21": intervals of start hours (ParseHourInterval, each)
    Basis,     // "songs" or "time" (ParseQuotaBasis)
    Seconds,   // a whole number of seconds from 0 to kMaxMinSongSeconds (ParseMinSongSeconds)
    Languages, // language names separated by commas (ParseLanguageNames)
};

// Where a key's field stands on the window's quota tab. The fields stand in lines from the top,
// each line in columns from the left, the fields of one column one above the other in the keys'
// order; the tab order goes the same way. Its widget follows from the kind of value.
struct QuotaField {
    int line = 0;
    int column = 0;
    // Whether an edit of the field judges the period's days again: a key the day's verdict uses.
    bool refreshesDays = true;
};

struct QuotaKey {
    QuotaKeyId id;
    const char *name; // in section Quota, as the file and the messages spell it
    QuotaValue value;
    // velmora-report's option standing in for the key, without its dashes, and the name of its
    // value in the help; nullptr for a key without an option. An option of a list of intervals
    // is given once per interval; of any other key, the last one given counts.
    const char *option = nullptr;
    const char *optionValue = nullptr;
    // The option's lines in the help after its name, each line ending in "\n", as the help
    // text indents them; the key's name and default are said here.
    const char *optionHelp = nullptr;
    // The tab's caption of the key's field and what the field takes (said when a value cannot
    // be used), in the window's words: translated in the context "TUVELMORA".
    const char *caption = nullptr;
    const char *takes = nullptr;
    QuotaField field;

    // The key's text put into the rule; raises QuotaRuleError with the reason alone.
    std::function<void(QuotaRule &rule, const QString &text)> read;
    // The options' texts (each one an interval for a list of intervals, the last one counting
    // otherwise) put into the rule; raises QuotaRuleError with the reason alone.
    std::function<void(QuotaRule &rule, const QStringList &texts)> readOption;
    // The key's default put into the rule, which holds the other keys' values: the threshold's
    // follows the EU-language licence.
    std::function<void(QuotaRule &rule)> setDefault;
    // The rule's value of the key as the file spells it.
    std::function<QString(const QuotaRule &rule)> text;
    // Whether two rules hold the same value of the key.
    std::function<bool(const QuotaRule &a, const QuotaRule &b)> same;

    QString nameText() const { return QString::fromLatin1(name); }
    // "--threshold"; empty without an option.
    QString optionText() const;
    // The option's lines in the help, with the key's name and default.
    QString helpText() const;
    // Whether the option is given once per item of a list (--interval).
    bool repeatable() const { return value == QuotaValue::Intervals; }
    // The text the tab stores for a usable value typed as typed: a list as it was typed, any
    // other value as the file spells it; empty where the value is the default (the save then
    // removes the key). defaults holds every key's default.
    QString storedText(const QuotaRule &parsed, const QuotaRule &defaults,
                       const QString &typed) const;
};

// Every key, in the order a save writes them.
const QList<QuotaKey> &QuotaKeys();
const QuotaKey &QuotaKeyOf(QuotaKeyId id);

// What a run gives in the place of the settings file's keys: an option stands in for its key,
// so a bad value in the file does not stop a run that gives that value anew.
class QuotaOverrides {
public:
    // One more text of the key's option; give checks it, raising QuotaRuleError with the reason
    // alone, and a later text replaces an earlier one unless the option is repeatable.
    void give(QuotaKeyId id, const QString &text);
    bool gives(QuotaKeyId id) const { return m_texts.contains(id); }
    // The key's given texts put into the rule.
    void apply(QuotaKeyId id, QuotaRule &rule) const;
    // The rule with every key given put in.
    QuotaRule over(QuotaRule rule) const;

private:
    QMap<QuotaKeyId, QStringList> m_texts;
};

// The rule from the settings file's section Quota, every key checked, with the overrides in the
// place of their keys. A key that is absent or empty takes its default, worked out once the given
// keys are read (a threshold never given follows the licence). Raises QuotaRuleError naming the
// key and its value.
QuotaRule ReadQuotaRule(const StationParms &settings, const QuotaOverrides &overrides = {});
