#pragma once

#include "report/AiredItems.h"
#include "report/QuotaCount.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the quota summary counted, item by item: every aired item of a period in air order,
// jingles too, with how the quota took it and the rule's intervals that hold it; and the plays
// of each song. An inspector or a collecting society reads these beside the summary's counts,
// so they are counted by the very function the counts use (CountAired) and read by the one
// reader of aired items.

// How the quota took an item. Only a song counts in the shares; a short item and one without
// words are counted apart; a jingle in nothing.
enum class EvidenceKind { Song, Short, NoWords, Jingle };

struct EvidenceItem {
    AiredItem aired; // as read, a jingle's title, performer and language included
    EvidenceKind kind = EvidenceKind::Jingle;
    // A song's; false for what is no song.
    bool domestic = false;
    bool eu = false;     // in one of the licence's EU languages
    bool listed = false; // its language is in the station's language list

    QDate date() const;
    // From the broadcast date's midnight, as the report's clock runs: an item of hour 23 may
    // end at 24:02:10.
    qint64 startSecond() const;
    qint64 endSecond() const { return startSecond() + aired.seconds; }
    bool heldBy(const HourInterval &interval) const { return interval.contains(aired.hour); }
};

// The item as the evidence shows it, counted by CountAired.
EvidenceItem MakeEvidenceItem(const QuotaRule &rule, const AiredItem &item,
                              const LanguageTest &kindOf);

// The evidence of one period: where its items are read and how they are judged. A value (it
// keeps the path, the rule and the language test), so that a workbook can read the items only
// when it is written.
class QuotaEvidence {
public:
    QuotaEvidence(QString playListPath, QDate from, QDate to, QuotaRule rule, LanguageTest kindOf);

    const QuotaRule &rule() const { return m_rule; }

    // Reads the period's items once, with one statement over every hour as the summary reads
    // them, and hands each to use in air order; nothing of them is kept. Errors of the database
    // layer propagate.
    void forEachItem(const std::function<void(const EvidenceItem &)> &use) const;

private:
    QString m_playListPath;
    QDate m_from;
    QDate m_to;
    QuotaRule m_rule;
    LanguageTest m_kindOf;
};

// The evidence of the period, each song's language told as SummarisePlaylist tells it.
QuotaEvidence PlaylistEvidence(const QuotaPeriod &period);

// One song's airings in the period: a song being a title and a performer as the table spells
// them.
struct SongPlays {
    QString title;
    QString performer;
    QString language; // as at its first airing
    bool domestic = false;
    int plays = 0;
    qint64 seconds = 0;
    // Its first and last airing: the broadcast date and the second from its midnight.
    QDate firstDate;
    qint64 firstSecond = 0;
    QDate lastDate;
    qint64 lastSecond = 0;
};

// The plays of the songs handed to it, one entry per song: bounded by the distinct songs, however
// long the period, and a few dozen bytes a song besides its texts (report/PlaysTally.cpp).
class PlaysTally {
public:
    PlaysTally();
    ~PlaysTally();
    PlaysTally(PlaysTally &&) noexcept;
    PlaysTally &operator=(PlaysTally &&) noexcept;

    void add(const EvidenceItem &item); // what is no song is passed over
    // Each song, most played first, then by title and performer: one at a time, so that what
    // is written of them holds no more than the tally.
    void forEachSorted(const std::function<void(const SongPlays &)> &use) const;
    int songs() const;

private:
    struct Song;
    struct Store;
    std::unique_ptr<Store> m_store; // none until the first song
};

// The evidence as the CSV files and the sheets spell it (report/EvidenceColumns.h).
QString ClockText(qint64 seconds);                      // "07:03:05", "24:00:10" past midnight
QString DateText(const QDate &date);                    // "2006-06-20"
QString DateTimeText(const QDate &date, qint64 second); // "2006-06-20 07:03:05", the day moved on
                                                        // past midnight
QString KindName(EvidenceKind kind);                    // "song", "short", "no_words", "jingle"
// The rule's intervals that hold the item: "0-23 7-13".
QString HeldIntervalsText(const QuotaRule &rule, const EvidenceItem &item);
