#pragma once

#include "seams/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The archive's index: what each date of the archive holds, as a CSV file free of any locale
// (ISO dates, '.' in numbers, English words), so that a run under cron's or systemd's C locale
// and the window under the user's find the same text again.

inline const QString kArchiveIndexName = QStringLiteral("index.csv");

// The files of an archived day, in the order the index gives them; "report" is missing when the
// day had no songs (the report command makes no report then).
inline const QStringList kArchiveFileKinds{QStringLiteral("report"), QStringLiteral("summary"),
                                           QStringLiteral("csv"), QStringLiteral("items"),
                                           QStringLiteral("plays")};

enum class ArchiveState { Archived, Gap };

// The index's words for a day's verdict and its basis.
namespace archive_words {
inline const QString kMet = QStringLiteral("met");
inline const QString kNotMet = QStringLiteral("not met");
inline const QString kNoSongs = QStringLiteral("no songs");
inline const QString kSongs = QStringLiteral("songs");
inline const QString kTime = QStringLiteral("time");
} // namespace archive_words

struct ArchiveFile {
    QString path;      // relative to the archive, with '/'; empty: the day has no such file
    QByteArray sha256; // lower-case hex
};

// One date. The verdict's fields are the index's texts: verdict "met", "not met" or "no songs";
// basis "songs" or "time"; the worst interval ("07-13"), its share ("31.0") and what it lacks
// (songs or seconds by the basis); the intervals that missed and those met with less than the
// rule's margin to spare, each a list separated by blanks. A gap has none of them and no files.
struct ArchiveEntry {
    QDate date;
    ArchiveState state = ArchiveState::Archived;
    QString verdict;
    QString basis;
    QString worstInterval;
    QString worstShare;
    QString lacking;
    QString missed;
    QString nearMissed;
    QList<ArchiveFile> files; // one per kind of kArchiveFileKinds
};

// The entries of the index file, in its order; none when there is no such file. A file this
// program could not have written (a header or a line it does not know) is refused, naming the
// line, rather than taken as an archive without those days, which would make them again.
Result<QList<ArchiveEntry>> ReadArchiveIndex(const QString &path);

// Writes the entries, by date, as a new file renamed over the old one: a run cut off leaves the
// old index or the new one, never half of one.
Result<void> WriteArchiveIndex(const QString &path, QList<ArchiveEntry> entries);

// The SHA-256 of the file's bytes in lower-case hex, read a block at a time.
Result<QByteArray> Sha256Of(const QString &path);

// A file of the index that is no longer what was archived.
struct ArchiveTrouble {
    enum Kind { Changed, Missing };
    Kind kind;
    QString path; // relative to the archive
};

// Each archived file of the entries checked against its hash, in the index's order.
QList<ArchiveTrouble> CheckArchiveFiles(const QString &folder, const QList<ArchiveEntry> &entries);
