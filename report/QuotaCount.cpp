/*
 * Turns one aired item into what the quota counts. LanguageKinds builds the language test once.
 * CountItem classifies the item by the rule, and only for a song asks that test and the EU list.
 * CountAired drops jingles before any of this.
 */
#include "report/QuotaCount.h"

LanguageTest LanguageKinds(std::function<bool(const QString &)> isDomestic,
                           QSet<QString> listedLanguages) {
    return [isDomestic = std::move(isDomestic),
            listed = std::move(listedLanguages)](const QString &language) {
        // The domestic test runs first, so a language it accepts is domestic even when it is empty
        // or absent from the list.
        if (isDomestic(language))
            return LanguageKind::Domestic;
        if (language.isEmpty() || !listed.contains(language))
            return LanguageKind::Unlisted;
        return LanguageKind::Foreign;
    };
}

CountedItem CountItem(const QuotaRule &rule, qint64 bookedSeconds, const QString &language,
                      const LanguageTest &kindOf) {
    CountedItem counted;
    counted.item = QuotaItemOf(rule, bookedSeconds, language);
    counted.seconds = bookedSeconds;
    // An item that is no song keeps the defaults Foreign and eu false, so only songs reach the
    // language test.
    if (counted.item == QuotaItem::Song) {
        counted.language = kindOf(language);
        counted.eu = IsEuLanguage(rule, language);
    }
    return counted;
}

std::optional<CountedItem> CountAired(const QuotaRule &rule, const AiredItem &item,
                                      const LanguageTest &kindOf) {
    if (item.jingle)
        return std::nullopt;
    return CountItem(rule, item.seconds, item.language, kindOf);
}
