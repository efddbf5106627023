/*
 * Defines the quota's settings keys as a table of rows. Each row binds one QuotaRule member to its
 * name, option, captions, parser, writer and default. MakeQuotaKeys builds the table once, in
 * QuotaKeyId order, so that QuotaKeyOf can index it by id. QuotaRule's constructor, the
 * command-line overrides and ReadQuotaRule all go through these rows. ReadQuotaRule prefers an
 * override to the settings file's text and sets defaults last, since the threshold's default
 * depends on another key. A bad value surfaces as QuotaRuleError naming the key.
 */
#include "report/QuotaKeys.h"

#include "settings/StationParms.h"

#include <QCoreApplication>

namespace {

// What each kind of value is parsed by and written as.
// The whole day goes without saying.
QString IntervalsKeyText(const QList<HourInterval> &intervals) {
    // mid(1) drops the first interval, the whole day, so a stored list holds only the added
    // intervals, such as 7-13,15-21.
    return IntervalsText(intervals.mid(1), QLatin1Char(','));
}

// Each wrapper takes its value by const reference so that it fits Row's write pointer, QString
// (*)(const T &).
QString BasisWord(const QuotaBasis &basis) {
    return BasisText(basis);
}

QString NumberText(const int &number) {
    return QString::number(number);
}

QString PercentText(const int &tenths) {
    return TenthsText(tenths);
}

QString NamesText(const QStringList &names) {
    return names.join(QLatin1Char(','));
}

// A default that depends on nothing else.
template <typename T> std::function<T(const QuotaRule &)> Fixed(T value) {
    // The value is captured by copy, so the default stays valid after the caller's argument is
    // gone.
    return [value](const QuotaRule &) { return value; };
}

// The option texts stay null for keys that have no command-line option; optionText is then empty.
struct Texts {
    const char *option = nullptr;
    const char *optionValue = nullptr;
    const char *optionHelp = nullptr;
    const char *caption = nullptr;
    const char *takes = nullptr;
    QuotaField field;
};

// The row of a key whose value the member holds, parsed by parse and written by write.
template <typename T>
QuotaKey Row(QuotaKeyId id, const char *name, QuotaValue value, const Texts &texts,
             T QuotaRule::*member, T (*parse)(const QString &), QString (*write)(const T &),
             std::function<T(const QuotaRule &)> byDefault) {
    QuotaKey key{};
    key.id = id;
    key.name = name;
    key.value = value;
    key.option = texts.option;
    key.optionValue = texts.optionValue;
    key.optionHelp = texts.optionHelp;
    key.caption = texts.caption;
    key.takes = texts.takes;
    key.field = texts.field;
    // read parses one text from the settings file. readOption takes only the last text an option
    // was given, so a repeated single-valued option keeps its latest value; given must not be
    // empty.
    key.read = [member, parse](QuotaRule &rule, const QString &text) {
        rule.*member = parse(text);
    };
    key.readOption = [member, parse](QuotaRule &rule, const QStringList &given) {
        rule.*member = parse(given.constLast());
    };
    // setDefault receives the rule being filled, so a default can read members already set, as the
    // threshold reads the EU licence.
    key.setDefault = [member, byDefault](QuotaRule &rule) { rule.*member = byDefault(rule); };
    key.text = [member, write](const QuotaRule &rule) { return write(rule.*member); };
    // same compares only this member; storedText uses it to tell whether the key differs from its
    // default.
    key.same = [member](const QuotaRule &a, const QuotaRule &b) { return a.*member == b.*member; };
    return key;
}

QuotaKey PercentKey(QuotaKeyId id, const char *name, const Texts &texts, int QuotaRule::*member,
                    std::function<int(const QuotaRule &)> byDefault) {
    return Row(id, name, QuotaValue::Percent, texts, member, ParsePercentTenths, PercentText,
               std::move(byDefault));
}

QuotaKey IntervalsKey(QuotaKeyId id, const char *name, const Texts &texts,
                      QList<HourInterval> QuotaRule::*member, QList<HourInterval> byDefault) {
    // The default list gets the whole day put first, as the option path below does with what it is
    // given.
    QuotaKey key = Row(id, name, QuotaValue::Intervals, texts, member, ParseIntervalList,
                       IntervalsKeyText, Fixed(WithWholeDayFirst(byDefault)));
    // An option gives one interval each time.
    key.readOption = [member](QuotaRule &rule, const QStringList &given) {
        QList<HourInterval> list;
        for (const QString &text : given)
            list.append(ParseHourInterval(text));
        rule.*member = WithWholeDayFirst(list);
    };
    return key;
}

QuotaKey BasisKey(QuotaKeyId id, const char *name, const Texts &texts,
                  QuotaBasis QuotaRule::*member, QuotaBasis byDefault) {
    return Row(id, name, QuotaValue::Basis, texts, member, ParseQuotaBasis, BasisWord,
               Fixed(byDefault));
}

QuotaKey SecondsKey(QuotaKeyId id, const char *name, const Texts &texts, int QuotaRule::*member,
                    int byDefault) {
    return Row(id, name, QuotaValue::Seconds, texts, member, ParseMinSongSeconds, NumberText,
               Fixed(byDefault));
}

QuotaKey LanguagesKey(QuotaKeyId id, const char *name, const Texts &texts,
                      QStringList QuotaRule::*member) {
    return Row(id, name, QuotaValue::Languages, texts, member, ParseLanguageNames, NamesText,
               Fixed(QStringList()));
}

// Shared by the three percent rows, Threshold, EuShare and Margin, as the text of what their field
// takes.
const char *const kPercentTakes =
    QT_TRANSLATE_NOOP("TUVELMORA", "процент от 0 до 100, не более одного знака после запятой");

// The defaults are the media law's: 40% of the songs, over the day and in each of 07:00-14:00
// and 15:00-22:00, a song being a work with words of at least 90 seconds; 25% for a station whose
// licence makes songs in official EU languages at least 60% of its songs.
QuotaKey ThresholdRow() {
    // Values are in tenths of a percent, so 400 is 40% and 250 is 25%. Because the default asks
    // rule.hasEuLicence(), it must run after EuLanguages is read; ReadQuotaRule ensures this by
    // setting defaults last.
    return PercentKey(QuotaKeyId::Threshold, "Threshold",
                      {"threshold",
                       "N",
                       "the quota of songs in the state language in percent, 0 to 100,\n"
                       "instead of the settings file's (section Quota, key %1;\n"
                       "default %2 as the media law sets it, or 25 when the key EuLanguages\n"
                       "names the languages of an EU-language licence).\n",
                       QT_TRANSLATE_NOOP("TUVELMORA", "Порог, %"),
                       kPercentTakes,
                       {0, 0}},
                      &QuotaRule::thresholdTenths,
                      [](const QuotaRule &rule) { return rule.hasEuLicence() ? 250 : 400; });
}

QuotaKey IntervalsRow() {
    // Hours are start hours with both ends included, so 7-13 holds the items starting from 07:00
    // up to the end of hour 13.
    return IntervalsKey(
        QuotaKeyId::Intervals, "Intervals",
        {"interval",
         "H-H",
         "an interval of start hours, both included, 0 to 23: a later hour is\n"
         "refused (where --hours takes it as 23). Repeat it for more. Replaces\n"
         "the settings file's list (%1; default %2). The whole day\n"
         "is always the first interval.\n",
         QT_TRANSLATE_NOOP("TUVELMORA", "Интервалы, часы"),
         QT_TRANSLATE_NOOP("TUVELMORA",
                           "часы от 0 до 23 через дефис, интервалы через запятую: 7-13,15-21"),
         {1, 0}},
        &QuotaRule::intervals, {{7, 13}, {15, 21}});
}

QuotaKey BasisRow() {
    return BasisKey(QuotaKeyId::Basis, "Basis",
                    {"basis",
                     "B",
                     "songs or time: the share that decides whether the quota is met\n"
                     "(%1; default %2).\n",
                     QT_TRANSLATE_NOOP("TUVELMORA", "Считать долю"),
                     QT_TRANSLATE_NOOP("TUVELMORA", "по песням или по времени звучания"),
                     {0, 2}},
                    &QuotaRule::basis, QuotaBasis::Songs);
}

QuotaKey MinSongSecondsRow() {
    return SecondsKey(QuotaKeyId::MinSongSeconds, "MinSongSeconds",
                      {"min-song-seconds",
                       "N",
                       "the shortest song in whole seconds, 0 to 3600: a shorter item is no\n"
                       "song for the quota and is counted apart (%1; default %2).\n",
                       QT_TRANSLATE_NOOP("TUVELMORA", "Песня от, секунд"),
                       QT_TRANSLATE_NOOP("TUVELMORA", "целое число секунд от 0 до %1"),
                       {1, 1}},
                      &QuotaRule::minSongSeconds, 90);
}

QuotaKey WithoutWordsRow() {
    // A key with only a caption and field has no option, so optionText is empty for it.
    return LanguagesKey(
        QuotaKeyId::WithoutWords, "WithoutWords",
        {.caption = QT_TRANSLATE_NOOP("TUVELMORA", "Языки записей без слов"), .field = {2, 0}},
        &QuotaRule::withoutWords);
}

QuotaKey EuLanguagesRow() {
    return LanguagesKey(
        QuotaKeyId::EuLanguages, "EuLanguages",
        {.caption = QT_TRANSLATE_NOOP("TUVELMORA", "Языки ЕС (лицензия)"), .field = {2, 1}},
        &QuotaRule::euLanguages);
}

// 600 tenths: the EU-language songs must make up 60% of the songs.
QuotaKey EuShareRow() {
    return PercentKey(QuotaKeyId::EuShare, "EuShare",
                      {.caption = QT_TRANSLATE_NOOP("TUVELMORA", "Доля языков ЕС, %"),
                       .takes = kPercentTakes,
                       .field = {2, 1}},
                      &QuotaRule::euShareTenths, Fixed(600));
}

// Regulators have fined misses of a point or two: a share met by less is worth a look.
QuotaKey MarginRow() {
    // 20 tenths, that is two percentage points.
    return PercentKey(QuotaKeyId::Margin, "Margin",
                      {"margin",
                       "N",
                       "percentage points: a share that meets the quota by less is a near\n"
                       "miss, marked in the summary and its verdict, 0 to 100 (%1;\n"
                       "default %2).\n",
                       QT_TRANSLATE_NOOP("TUVELMORA", "На грани, пунктов"),
                       kPercentTakes,
                       {0, 1}},
                      &QuotaRule::marginTenths, Fixed(20));
}

// Each key's row. The switch names every key, so that a key without its row fails the build
// (-Werror=switch).
QuotaKey RowOf(QuotaKeyId id) {
    switch (id) {
    case QuotaKeyId::Threshold:
        return ThresholdRow();
    case QuotaKeyId::Intervals:
        return IntervalsRow();
    case QuotaKeyId::Basis:
        return BasisRow();
    case QuotaKeyId::MinSongSeconds:
        return MinSongSecondsRow();
    case QuotaKeyId::WithoutWords:
        return WithoutWordsRow();
    case QuotaKeyId::EuLanguages:
        return EuLanguagesRow();
    case QuotaKeyId::EuShare:
        return EuShareRow();
    case QuotaKeyId::Margin:
        return MarginRow();
    case QuotaKeyId::Count:
        break;
    }
    // Reached only for Count or for a value outside the enumeration.
    throw std::logic_error("no quota key");
}

QList<QuotaKey> MakeQuotaKeys() {
    QList<QuotaKey> keys;
    // Rows are appended in id order, so each key's index in the list equals its id, which
    // QuotaKeyOf relies on.
    for (int id = 0; id < kQuotaKeyCount; ++id) {
        keys.append(RowOf(QuotaKeyId(id)));
        // A row made for another key would be found under the wrong id.
        if (keys.constLast().id != QuotaKeyId(id))
            throw std::logic_error("a quota key's row under another key");
    }
    return keys;
}

QString Quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The key's text read into the rule, or QuotaRuleError naming the key and its value
// (Threshold "120") before the reason.
void ReadNamed(const QuotaKey &key, const QString &text, QuotaRule &rule) {
    try {
        key.read(rule, text);
    } catch (const QuotaRuleError &error) {
        // Only QuotaRuleError is wrapped again with the key and value; any other exception passes
        // through unchanged.
        throw QuotaRuleError((key.nameText() + QLatin1Char(' ') + Quoted(text) +
                              QStringLiteral(": ") + QString::fromUtf8(error.what()))
                                 .toStdString());
    }
}

} // namespace

QString QuotaKey::optionText() const {
    // A key with option "threshold" gives "--threshold".
    return option ? QStringLiteral("--") + QString::fromLatin1(option) : QString();
}

QString QuotaKey::helpText() const {
    // %1 takes the key's settings name and %2 the value a default-constructed rule holds, so the
    // help shows the defaults QuotaRule() sets.
    return QString::fromUtf8(optionHelp).arg(nameText(), text(QuotaRule()));
}

QString QuotaKey::storedText(const QuotaRule &parsed, const QuotaRule &defaults,
                             const QString &typed) const {
    // A value equal to the default stores nothing, so the settings file keeps defaults implicit.
    // List values keep the text as typed, while other values are written back in their normal
    // form.
    if (same(parsed, defaults))
        return QString();
    const bool list = value == QuotaValue::Intervals || value == QuotaValue::Languages;
    return list ? typed : text(parsed);
}

const QList<QuotaKey> &QuotaKeys() {
    // Built on first use; the initialisation of a function-local static runs once, even with
    // several threads.
    static const QList<QuotaKey> keys = MakeQuotaKeys();
    return keys;
}

const QuotaKey &QuotaKeyOf(QuotaKeyId id) {
    // at() indexes by the id, which is valid because MakeQuotaKeys checked every row's position.
    return QuotaKeys().at(int(id));
}

QuotaRule::QuotaRule() {
    // Defaults are set in QuotaKeyId order, so a default that reads another member sees that
    // member as it stands at that point.
    for (const QuotaKey &key : QuotaKeys())
        key.setDefault(*this);
}

void QuotaOverrides::give(QuotaKeyId id, const QString &text) {
    const QuotaKey &key = QuotaKeyOf(id);
    // The text is first parsed into a scratch rule, so a bad value throws here and nothing is
    // recorded.
    QuotaRule checked;
    key.readOption(checked, {text});
    QStringList &texts = m_texts[id];
    // A repeatable key collects every text it is given; any other key keeps only the latest.
    if (!key.repeatable())
        texts.clear();
    texts.append(text);
}

void QuotaOverrides::apply(QuotaKeyId id, QuotaRule &rule) const {
    // A key that no option gave leaves the rule as it is.
    const auto given = m_texts.constFind(id);
    if (given != m_texts.cend())
        QuotaKeyOf(id).readOption(rule, *given);
}

QuotaRule QuotaOverrides::over(QuotaRule rule) const {
    // Every given key is applied over the rule passed by value. Defaults are not worked out again,
    // so a default that depends on a changed key keeps its earlier value.
    for (auto given = m_texts.cbegin(); given != m_texts.cend(); ++given)
        QuotaKeyOf(given.key()).readOption(rule, given.value());
    return rule;
}

QuotaRule ReadQuotaRule(const StationParms &settings, const QuotaOverrides &overrides) {
    QuotaRule rule;
    // Collects the keys with neither an override nor a non-blank text; they get their defaults
    // only after the loop.
    QList<const QuotaKey *> absent;
    for (const QuotaKey &key : QuotaKeys()) {
        const QString text = settings.Quota.value(key.nameText());
        // An override wins even where the file holds a value, and a text of only spaces counts as
        // absent.
        if (overrides.gives(key.id))
            overrides.apply(key.id, rule);
        else if (!text.trimmed().isEmpty())
            ReadNamed(key, text, rule);
        else
            absent.append(&key);
    }
    // Once every given key is read: a default may follow them.
    for (const QuotaKey *key : std::as_const(absent))
        key->setDefault(rule);
    return rule;
}
