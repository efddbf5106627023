/*
 * Turns the rows of the report statements into aired items with a running air-time clock. ForDate
 * and ForRange run their statement through Run and hand the open query to an AiredItems. Each call
 * to Next reads one row, resets the clock when the date or hour changes and moves it on by the
 * item's booked duration. Once the rows run out, Next closes and clears the query a single time,
 * marked by m_done.
 */
#include "report/AiredItems.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "report/FormatDuration.h"
#include "report/ReportError.h"

#include <cmath>
#include <string>

namespace {

// The air-time clock starts each hour afresh at its full hour, as a time of day.
double StartOfHour(int hour) {
    if (hour < 0 || hour > 23)
        throw ReportError("The playlist holds an hour outside 0..23: " + std::to_string(hour));
    // For example, hour 6 gives 0.25, a quarter of a day past midnight.
    return hour / 24.0;
}

void Run(Query &query, const QStringList &statement) {
    query.Close();
    query.SQL.clear();
    query.SQL = statement;
    query.Open();
}

} // namespace

double AiredItem::duration() const {
    return double(seconds) / kSecondsPerDay;
}

QString AiredItem::airTimeText() const {
    return FormatDuration(2, airTime);
}

AiredItems::AiredItems(Query &query, std::optional<double> date) : m_query(&query), m_date(date) {}

AiredItems AiredItems::ForDate(Query &query, const QString &playListPath, double date,
                               int startHour, int endHour) {
    Run(query, ReportStatement(playListPath, ShortDateText(date), startHour, endHour));
    return AiredItems(query, date);
}

AiredItems AiredItems::ForRange(Query &query, const QString &playListPath, const QDate &from,
                                const QDate &to, int startHour, int endHour) {
    Run(query, ReportRangeStatement(playListPath, ShortDateText(from), ShortDateText(to), startHour,
                                    endHour));
    return AiredItems(query, std::nullopt);
}

int AiredItems::RecordCount() const {
    return m_query->RecordCount();
}

std::optional<AiredItem> AiredItems::Next() {
    Query &query = *m_query;
    for (; !m_done && !query.Eof(); query.Next()) {
        AiredItem item;
        // The one-date statement names its date; a range's rows each carry theirs.
        item.date = m_date ? *m_date : query.FieldByName(QStringLiteral("FDate")).AsDateTime();
        // Only range rows are checked: a date with a fraction, such as 45000.5, is skipped through
        // continue without moving the clock.
        if (!m_date && item.date != std::floor(item.date))
            continue;
        item.hour = query.FieldByName(QStringLiteral("FHour")).AsInteger();
        // The -1 starting values make the first row set the clock.
        if (item.date != m_previousDate || item.hour != m_previousHour) {
            m_clock = StartOfHour(item.hour);
            m_previousDate = item.date;
            m_previousHour = item.hour;
        }
        item.airTime = m_clock;
        // Durations are booked in whole seconds, so that every total is the exact sum of what
        // is shown.
        item.seconds = qint64(RoundHalfEven(
            query.FieldByName(QStringLiteral("FTime")).AsDateTime() * kSecondsPerDay));
        m_clock += item.duration();
        item.jingle = query.FieldByName(QStringLiteral("FIsJingle")).AsBoolean();
        if (!item.jingle || m_jingleTexts) {
            item.title = query.FieldByName(QStringLiteral("FName")).AsString();
            item.performer = query.FieldByName(QStringLiteral("FArtist")).AsString();
            item.language = query.FieldByName(QStringLiteral("FLanguage")).AsString();
        }
        // The row is stepped past before returning, because the loop's own step runs only after a
        // skipped row.
        query.Next();
        return item;
    }
    // m_done keeps later calls from closing or clearing the query a second time.
    if (!m_done) {
        m_done = true;
        query.Close();
        query.SQL.clear();
    }
    return std::nullopt;
}
