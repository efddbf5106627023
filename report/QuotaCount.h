#pragma once

#include "report/AiredItems.h"
#include "report/QuotaRule.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// How the quota takes one aired item: below the summary's counts (report/Quota.h) and the
// evidence's items (report/QuotaEvidence.h), so that both judge an item by the same function and
// their rows add up.

enum class LanguageKind { Domestic, Foreign, Unlisted };
using LanguageTest = std::function<LanguageKind(const QString &language)>;

// Each song's language by the report's rule: domestic as the ticks decide, and otherwise
// unlisted when it is empty or the language list does not hold it.
LanguageTest LanguageKinds(std::function<bool(const QString &)> isDomestic,
                           QSet<QString> listedLanguages);

// One aired item (no jingle) as the quota counts it.
struct CountedItem {
    QuotaItem item = QuotaItem::Song;
    LanguageKind language = LanguageKind::Foreign;
    bool eu = false; // a song in one of the licence's EU languages
    qint64 seconds = 0;
};

// The item of the given booked duration and language under the rule; kindOf tells its language
// by the report's own rule.
CountedItem CountItem(const QuotaRule &rule, qint64 bookedSeconds, const QString &language,
                      const LanguageTest &kindOf);

// One aired item as the quota counted it: none for a jingle, which counts in nothing.
std::optional<CountedItem> CountAired(const QuotaRule &rule, const AiredItem &item,
                                      const LanguageTest &kindOf);

// What a summary or its evidence is made of: the playlist table at playListPath, the dates
// from..to, the rule, and how a song's language is told (LanguageKinds).
struct QuotaPeriod {
    QString playListPath;
    QDate from;
    QDate to;
    QuotaRule rule;
    std::function<bool(const QString &)> isDomestic;
    QSet<QString> listedLanguages;

    LanguageTest languageKinds() const { return LanguageKinds(isDomestic, listedLanguages); }
};
