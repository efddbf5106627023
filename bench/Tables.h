#pragma once

// The benchmark's playlist databases: the suite's two tables written by pxlib, made once per
// size and kept in a cache folder between runs.

#include <QDate>
#include <QString>

namespace bench {

// A station airs about this many items a day, jingles included.
constexpr int kRowsPerDay = 400;

struct Database {
    QString folder;       // holds PlayList.db and UseStyle.db
    QString playList;     // the playlist table's path
    qint64 rows = 0;      // rows of the playlist table
    int days = 0;         // broadcast dates in it, each with kRowsPerDay rows but maybe the last
    QDate firstDate;      // the oldest broadcast date
    QDate lastDate;       // the newest one
    QString domestic;     // the language name the report counts as domestic
    qint64 fileBytes = 0; // size of the playlist table file
};

// What the table airs: a station's rotation (a few thousand songs again and again, jingles
// between them), or nothing but songs, each of them different from every other.
enum class Songs { Rotation, AllDifferent };

// The database of that many playlist rows inside cacheFolder, written first when it is not there
// yet (into a scratch folder renamed into place, so an interrupted run leaves no half table).
// Throws std::runtime_error with a clear message.
Database EnsureDatabase(const QString &cacheFolder, qint64 rows, Songs songs = Songs::Rotation);

} // namespace bench
