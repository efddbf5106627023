#pragma once

#include <QDate>
#include <QString>

#include <optional>

class Query;

// One row of the report statement as the report sees it. The report table, the quota summary
// and whatever else judges what was aired read the playlist through AiredItems alone, so that a
// rule about which items count, when the clock starts or how a duration is booked holds for all
// of them at once.
struct AiredItem {
    double date = 0;    // the broadcast date, whole days since 30 December 1899
    int hour = 0;       // the hour the playlist files the item under
    double airTime = 0; // when it started, in days from its date's midnight (past 1 after it)
    qint64 seconds = 0; // its duration as booked: whole seconds
    bool jingle = false;
    // Read for a jingle only when asked (ReadJingleTexts): the report and the summary never
    // show one, which only moves the clock on.
    QString title;
    QString performer;
    QString language;

    double duration() const;     // the booked seconds, in days
    QString airTimeText() const; // hh:mm, as the report prints it
};

// Runs the report statement on a query and yields its items in the statement's order, with the
// air-time clock kept as the report keeps it: reset to the full hour whenever the hour or the
// date changes, moved on by every item's booked duration, jingles included.
//
// The query is closed and its statement cleared before the statement is set, and again once
// the last item has been yielded. Errors of the database layer propagate, and the query may
// then stay open; an hour outside 0..23 raises ReportError.
class AiredItems {
public:
    // The items of one broadcast date within the hours first..last (both included).
    static AiredItems ForDate(Query &query, const QString &playListPath, double date, int startHour,
                              int endHour);
    // The items of every broadcast date from..to in date order, within the hours given (every
    // hour unless told). A date value with a time of day is no broadcast date the date list
    // would offer, and no one-date statement matches it: its rows are passed over.
    static AiredItems ForRange(Query &query, const QString &playListPath, const QDate &from,
                               const QDate &to, int startHour = 0, int endHour = 23);

    // The rows the statement returned, passed-over rows and jingles included.
    int RecordCount() const;
    // Whether a jingle's title, performer and language are read as well: for what lists the
    // whole air, jingles too. Off unless set.
    void ReadJingleTexts(bool read) { m_jingleTexts = read; }
    // The next item; none once the rows are done.
    std::optional<AiredItem> Next();

private:
    AiredItems(Query &query, std::optional<double> date);

    Query *m_query;
    std::optional<double> m_date; // the one date asked for; none for a range
    bool m_done = false;
    bool m_jingleTexts = false;
    double m_clock = 0;
    double m_previousDate = -1;
    int m_previousHour = -1;
};
