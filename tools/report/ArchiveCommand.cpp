#include "tools/report/ArchiveCommand.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Catalogue.h"
#include "playlist/Statements.h"
#include "report/Quota.h"
#include "settings/SettingsPath.h"
#include "settings/StationParms.h"
#include "tools/report/ArchiveIndex.h"
#include "tools/report/ReportCommand.h"
#include "tools/report/ReportOptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The names a run gives, free of the locale: what the next run, under cron's C locale or the
// user's own, must find again.
QString MonthFolder(const QDate &date) {
    return date.toString(QStringLiteral("yyyy-MM"));
}

QString DayFile(const QDate &date, const QString &kind) {
    static const QMap<QString, QString> suffixes{
        {QStringLiteral("report"), QStringLiteral(" report.xlsx")},
        {QStringLiteral("summary"), QStringLiteral(" summary.xlsx")},
        {QStringLiteral("csv"), QStringLiteral(" summary.csv")},
        {QStringLiteral("items"), QStringLiteral(" items.csv")},
        {QStringLiteral("plays"), QStringLiteral(" plays.csv")}};
    return MonthFolder(date) + QLatin1Char('/') + date.toString(Qt::ISODate) + suffixes.value(kind);
}

// The folder in which a day is made before its files are filed: inside the archive, so that
// filing them is a rename on one file system.
const QString kMaking = QStringLiteral(".making-");

// The playlist table of the settings file, as the report command finds it.
Result<QString> PlaylistOf(const QString &iniFile) {
    const QString file = iniFile.isEmpty() ? settings::WindowSettingsFilePath() : iniFile;
    const Result<StationParms> parms = Attempt([&file] { return LoadParms(file); });
    if (!parms)
        return parms.failure();
    QString prefix;
    AddTrailingBackslash(parms->Path, prefix);
    const QString playList = prefix + kPlayListTable;
    if (!TableFileExists(playList))
        return Failure{QStringLiteral("no playlist table %1 in \"%2\" (Path in \"%3\")")
                           .arg(kPlayListTable, QDir::toNativeSeparators(parms->Path),
                                QDir::toNativeSeparators(file))};
    return playList;
}

// The table's broadcast dates before today, oldest first: the date list, and nothing more.
Result<QList<QDate>> TableDates(const QString &playList, const QDate &today) {
    return Attempt([&] {
        Query query;
        query.SQL += DateStatement(playList);
        query.Open();
        QList<QDate> dates;
        for (; !query.Eof(); query.Next()) {
            const QDate date = DaysToDate(query.FieldByName(QStringLiteral("FDate")).AsDateTime());
            if (date < today)
                dates.append(date);
        }
        query.Close();
        std::sort(dates.begin(), dates.end());
        dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
        return dates;
    });
}

// The dates between the first and the last without a row: a day missing from the log.
QList<QDate> GapsOf(const QList<QDate> &dates) {
    QList<QDate> gaps;
    for (qsizetype i = 1; i < dates.size(); ++i) {
        for (QDate date = dates.at(i - 1).addDays(1); date < dates.at(i); date = date.addDays(1))
            gaps.append(date);
    }
    return gaps;
}

QString Intervals(const QList<IntervalVerdict> &verdicts) {
    QStringList names;
    for (const IntervalVerdict &verdict : verdicts)
        names.append(verdict.interval.paddedText());
    return names.join(QLatin1Char(' '));
}

// The day's verdict as the index keeps it, judged once by JudgeDay.
ArchiveEntry VerdictEntry(const QDate &date, const QuotaSummary &summary) {
    ArchiveEntry entry;
    entry.date = date;
    const QuotaVerdict verdict = JudgeDay(summary.rule, summary.days.first().intervals);
    entry.basis = verdict.basis == QuotaBasis::Songs ? archive_words::kSongs : archive_words::kTime;
    if (!verdict.hasSongs) {
        entry.verdict = archive_words::kNoSongs;
        return entry;
    }
    entry.verdict = verdict.quota.met() ? archive_words::kMet : archive_words::kNotMet;
    if (const std::optional<IntervalVerdict> worst = verdict.quota.worst()) {
        entry.worstInterval = worst->interval.paddedText();
        if (worst->share)
            entry.worstShare = QString::number(*worst->share, 'f', 1);
        entry.lacking = QString::number(worst->shortBy.value_or(0));
    }
    entry.missed = Intervals(verdict.quota.missed());
    entry.nearMissed = Intervals(verdict.quota.nearMisses());
    return entry;
}

// Moves a made file to its place in the archive, over a file of that name that no index lists
// (left by a run cut off between filing and indexing), and hashes it there.
Result<ArchiveFile> File(const QString &folder, const QString &made, const QString &relative) {
    const QString target = QDir(folder).filePath(relative);
    if (!QDir().mkpath(QFileInfo(target).path()))
        return Failure{QStringLiteral("cannot make the folder \"%1\"")
                           .arg(QDir::toNativeSeparators(QFileInfo(target).path()))};
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (!QFile::rename(made, target))
        return Failure{QStringLiteral("cannot file \"%1\" in the archive")
                           .arg(QDir::toNativeSeparators(target))};
    const Result<QByteArray> hash = Sha256Of(target);
    if (!hash)
        return hash.failure();
    return ArchiveFile{relative, *hash};
}

// One day as the report command makes it for one date, with its summary, then filed by month.
Result<ArchiveEntry> MakeDay(const ArchiveRequest &request, const QDate &date) {
    QTemporaryDir making(QDir(request.folder).filePath(kMaking + QStringLiteral("XXXXXX")));
    if (!making.isValid())
        return Failure{QStringLiteral("cannot write into the archive \"%1\": %2")
                           .arg(QDir::toNativeSeparators(request.folder), making.errorString())};
    ReportOptions options;
    options.from = options.to = date;
    options.iniFile = request.iniFile;
    // The whole broadcast day, whatever hours the window last reported: an inspector asks about
    // a day of the air, and the quota's intervals span the day too.
    options.startHour = 0;
    options.endHour = 23;
    options.summary.summary = true;
    options.outDir = making.path();
    ReportRecord record;
    if (RunReportCommand(options, nullptr, nullptr, &record) != 0)
        return Failure{record.error};
    if (!record.summaryFiles || !record.summary || record.summary->days.isEmpty())
        return Failure{QStringLiteral("the summary was not made")};
    ArchiveEntry entry = VerdictEntry(date, *record.summary);
    const SummaryFiles &files = *record.summaryFiles;
    const QStringList made{record.reports.value(0), files.workbook, files.csv, files.itemsCsv,
                           files.playsCsv};
    for (qsizetype i = 0; i < kArchiveFileKinds.size(); ++i) {
        if (made.at(i).isEmpty()) {
            entry.files.append(ArchiveFile{});
            continue;
        }
        const Result<ArchiveFile> filed =
            File(request.folder, made.at(i), DayFile(date, kArchiveFileKinds.at(i)));
        if (!filed)
            return filed.failure();
        entry.files.append(*filed);
    }
    return entry;
}

// What a run cut off left of the days it was making.
void RemoveLeftovers(const QString &folder) {
    const QStringList left =
        QDir(folder).entryList({kMaking + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    for (const QString &name : left)
        QDir(QDir(folder).filePath(name)).removeRecursively();
}

QString TroubleLine(const ArchiveTrouble &trouble) {
    return (trouble.kind == ArchiveTrouble::Missing ? archive_lines::kMissing
                                                    : archive_lines::kChanged) +
           trouble.path;
}

QString MadeLine(const ArchiveEntry &entry) {
    QString line = entry.date.toString(Qt::ISODate) + archive_lines::kMade + entry.verdict;
    if (!entry.missed.isEmpty())
        line += QStringLiteral(" in ") + entry.missed;
    if (!entry.worstInterval.isEmpty())
        line += QStringLiteral("; worst %1 (%2%, lacking %3 %4)")
                    .arg(entry.worstInterval, entry.worstShare, entry.lacking,
                         entry.basis == archive_words::kSongs ? QStringLiteral("songs")
                                                              : QStringLiteral("seconds"));
    if (!entry.nearMissed.isEmpty())
        line += QStringLiteral("; near miss in ") + entry.nearMissed;
    return line;
}

// A run over the archive, once it holds the archive's lock.
class CatchUp {
public:
    CatchUp(const ArchiveRequest &request, const ArchiveListener &listener)
        : m_request(request), m_listener(listener) {}

    Result<ArchiveOutcome> Run() {
        const QString indexPath = QDir(m_request.folder).filePath(kArchiveIndexName);
        Result<QList<ArchiveEntry>> index = ReadArchiveIndex(indexPath);
        if (!index)
            return index.failure();
        m_entries = *index;
        for (const ArchiveTrouble &trouble : CheckArchiveFiles(m_request.folder, m_entries)) {
            Say(TroubleLine(trouble));
            ++m_outcome.troubles;
        }
        const Result<QString> playList = PlaylistOf(m_request.iniFile);
        if (!playList)
            return playList.failure();
        const Result<QList<QDate>> dates = TableDates(*playList, Today());
        if (!dates)
            return dates.failure();
        const bool gapsChanged = NoteGaps(GapsOf(*dates));
        const QList<QDate> toMake = ToMake(*dates);
        Say(archive_lines::kToMake + QString::number(toMake.size()));
        for (qsizetype i = 0; i < toMake.size(); ++i) {
            if (m_listener.progress)
                m_listener.progress(int(i), int(toMake.size()), toMake.at(i));
            if (const Result<void> made = Make(toMake.at(i), indexPath); !made)
                return made.failure();
        }
        if (m_listener.progress)
            m_listener.progress(int(toMake.size()), int(toMake.size()), QDate());
        // A run with nothing to do leaves the index as it was, its time too.
        if (gapsChanged && m_outcome.made == 0) {
            if (const Result<void> written = WriteArchiveIndex(indexPath, m_entries); !written)
                return written.failure();
        }
        Say(QStringLiteral("done: %1 made, %2 failed, %3 archived before, %4 gaps, %5 files "
                           "changed or missing")
                .arg(m_outcome.made)
                .arg(m_outcome.failed)
                .arg(m_outcome.before)
                .arg(m_outcome.gaps)
                .arg(m_outcome.troubles));
        return m_outcome;
    }

private:
    void Say(const QString &line) {
        if (m_listener.say)
            m_listener.say(line);
    }

    const ArchiveEntry *Entry(const QDate &date) const {
        for (const ArchiveEntry &entry : m_entries) {
            if (entry.date == date)
                return &entry;
        }
        return nullptr;
    }

    // The gaps in the index as they stand now: a gap whose rows came back is made as a day.
    bool NoteGaps(const QList<QDate> &gaps) {
        QSet<QDate> before;
        for (const ArchiveEntry &entry : std::as_const(m_entries)) {
            if (entry.state == ArchiveState::Gap)
                before.insert(entry.date);
        }
        m_entries.removeIf([](const ArchiveEntry &e) { return e.state == ArchiveState::Gap; });
        for (const QDate &date : gaps) {
            Say(QStringLiteral("%1  gap: no rows in the table").arg(date.toString(Qt::ISODate)));
            ArchiveEntry gap;
            gap.date = date;
            gap.state = ArchiveState::Gap;
            m_entries.append(gap);
        }
        m_outcome.gaps = int(gaps.size());
        return before != QSet<QDate>(gaps.begin(), gaps.end());
    }

    QList<QDate> ToMake(const QList<QDate> &dates) {
        QList<QDate> toMake;
        const auto &rebuild = m_request.rebuild;
        for (const QDate &date : dates) {
            const bool asked = rebuild && date >= rebuild->first && date <= rebuild->second;
            if (Entry(date) && !asked)
                ++m_outcome.before;
            else
                toMake.append(date);
        }
        return toMake;
    }

    // One day made and indexed at once, so that a run cut off keeps what it made; a day that
    // failed is told and stays out of the index.
    Result<void> Make(const QDate &date, const QString &indexPath) {
        const Result<ArchiveEntry> entry = MakeDay(m_request, date);
        if (!entry) {
            ++m_outcome.failed;
            Say(date.toString(Qt::ISODate) + archive_lines::kFailed +
                QString(entry.error()).replace(u'\n', u' '));
            return {};
        }
        m_entries.removeIf([&date](const ArchiveEntry &e) { return e.date == date; });
        m_entries.append(*entry);
        ++m_outcome.made;
        Say(MadeLine(*entry));
        return WriteArchiveIndex(indexPath, m_entries);
    }

    const ArchiveRequest &m_request;
    const ArchiveListener &m_listener;
    QList<ArchiveEntry> m_entries;
    ArchiveOutcome m_outcome;
};

bool IsTerminal(std::FILE *stream) {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

void Say(std::FILE *stream, const QString &line) {
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

Result<ArchiveOutcome> CatchUpArchive(const ArchiveRequest &request,
                                      const ArchiveListener &listener) {
    if (!QDir().mkpath(request.folder) || !QFileInfo(request.folder).isDir())
        return Failure{QStringLiteral("cannot make the archive's folder \"%1\"")
                           .arg(QDir::toNativeSeparators(request.folder))};
    // One run at a time on an archive: the daily task and a window may start together. A lock
    // left by a run that died is taken over (QLockFile checks its process), never waited for.
    QLockFile lock(QDir(request.folder).filePath(QStringLiteral(".velmora-archive.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return Failure{QStringLiteral("another catch-up is running on the archive \"%1\"")
                           .arg(QDir::toNativeSeparators(request.folder))};
    RemoveLeftovers(request.folder);
    return CatchUp(request, listener).Run();
}

int RunArchiveCommand(const ReportOptions &options, std::FILE *out, std::FILE *err) {
    const QString iniFile =
        options.iniFile.isEmpty() ? settings::WindowSettingsFilePath() : options.iniFile;
    ArchiveRequest request{options.archive, options.iniFile, options.rebuild};
    if (options.catchUp) {
        const Result<StationParms> parms = Attempt([&iniFile] { return LoadParms(iniFile); });
        if (!parms) {
            Say(err, QStringLiteral("velmora-report: ") + parms.error());
            return 1;
        }
        if (parms->ArchiveFolder.isEmpty()) {
            Say(out, QStringLiteral("no archive folder set ([Archive] Folder in \"%1\"): nothing "
                                    "to do")
                         .arg(QDir::toNativeSeparators(iniFile)));
            return 0;
        }
        request.folder = ArchiveFolderPath(iniFile, *parms);
    }
    const bool terminal = IsTerminal(err);
    ArchiveListener listener;
    listener.say = [out](const QString &line) { Say(out, line); };
    listener.progress = [err, terminal](int done, int total, const QDate &next) {
        if (!terminal || total == 0)
            return;
        const QString text = next.isValid() ? QStringLiteral("\rarchiving %1 of %2: %3")
                                                  .arg(done + 1)
                                                  .arg(total)
                                                  .arg(next.toString(Qt::ISODate))
                                            : QStringLiteral("\r%1\r").arg(QString(40, u' '));
        std::fputs(text.toUtf8().constData(), err);
        std::fflush(err);
    };
    const Result<ArchiveOutcome> outcome = CatchUpArchive(request, listener);
    if (!outcome) {
        Say(err, QStringLiteral("velmora-report: ") + outcome.error());
        return 1;
    }
    return outcome->failed > 0 ? 1 : 0;
}
