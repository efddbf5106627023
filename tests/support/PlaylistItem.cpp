/*
 * Copies each argument into its own field of a fresh pxw::PlaylistRow, so that a test states a
 * whole aired item in one call.
 */
#include "tests/support/PlaylistItem.h"

pxw::PlaylistRow PlaylistItem(const QDate &date, int hour, int number, int timeMs, bool jingle,
                              const QString &name, const QString &artist, const QString &language) {
    pxw::PlaylistRow row;
    row.date = date;
    row.hour = hour;
    row.number = number;
    row.timeMs = timeMs;
    row.jingle = jingle;
    row.name = name;
    row.artist = artist;
    row.language = language;
    return row;
}
