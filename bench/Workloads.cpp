/*
 * Lists the benchmark's workloads and runs them through Runner against one generated database.
 * Runner::Impl holds the database, the report date as days of its newest broadcast date, the
 * domestic-language test and the workbook writer installed into the WorkbookShower seam. prepare
 * does a work's setup once, outside the timing: settings files for the report command, a second
 * all-different database, and the laid-out report. run performs the work and returns a count or
 * byte size that shows it read or wrote something; failures throw std::runtime_error through Fail.
 */
#include "bench/Workloads.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "office/Workbook.h"
#include "playlist/Catalogue.h"
#include "playlist/Statements.h"
#include "report/Quota.h"
#include "report/ReportBuilder.h"
#include "settings/StationParms.h"
#include "spreadsheet/ReportWorkbook.h"
#include "spreadsheet/UExcel.h"
#include "tools/report/ReportCommand.h"
#include "tools/report/ReportOptions.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace bench {

// One entry per Work, with the key FindWork compares and a display name.
const std::vector<WorkInfo> &Works() {
    static const std::vector<WorkInfo> works = {
        {Work::Limit, "limit", "Limit", false},
        {Work::Pxlib, "pxlib", "pxlib", false},
        {Work::DateStatement, "date-statement", "Date statement", true},
        {Work::DateList, "date-list", "Date list", true},
        {Work::ReportStatement, "report-statement", "Report statement", true},
        {Work::ReportTable, "report-table", "Report table", true},
        {Work::Workbook, "workbook", "Workbook", true},
        {Work::DayReport, "day-report", "Day report", true},
        {Work::MonthReports, "month-reports", "Month of reports", true},
        {Work::MonthCounts, "month-counts", "Month counts", true},
        {Work::MonthSummary, "month-summary", "Month summary", true},
        {Work::YearReports, "year-reports", "Year of reports", true},
        {Work::YearOneWorkbook, "year-one-workbook", "Year in one workbook", true},
        {Work::YearSummary, "year-summary", "Year summary", true},
        {Work::YearSummaryDistinct, "year-summary-distinct", "Year summary, songs all different",
         true},
    };
    return works;
}

// Linear search by exact, case-sensitive key; returns nullptr for a key no entry has.
const WorkInfo *FindWork(const char *key) {
    for (const WorkInfo &info : Works())
        if (std::strcmp(info.key, key) == 0)
            return &info;
    return nullptr;
}

namespace {

[[noreturn]] void Fail(const QString &message) {
    throw std::runtime_error(message.toStdString());
}

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// On Windows the path goes in as UTF-16 so that any file name opens; elsewhere QFile::encodeName
// converts it for fopen. Binary mode reads the bytes unchanged.
FilePtr OpenForReading(const QString &path) {
#ifdef Q_OS_WIN
    FilePtr file(_wfopen(reinterpret_cast<const wchar_t *>(path.utf16()), L"rb"));
#else
    FilePtr file(std::fopen(QFile::encodeName(path).constData(), "rb"));
#endif
    if (!file)
        Fail(QStringLiteral("Cannot open %1").arg(path));
    return file;
}

// As fast as the table can be had at all: every byte of the file, in large reads, into one
// buffer that is never looked at.
qint64 ReadWholeFile(const QString &path) {
    FilePtr file = OpenForReading(path);
    // Unbuffered because every read already asks for 1 MiB; setvbuf must come before any read on
    // the stream.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    // Static, so the buffer is allocated once and not in each measured run.
    static std::vector<char> buffer(1 << 20);
    qint64 total = 0;
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        total += qint64(n);
        // A short read means end of file or an error; ferror tells the two apart after the loop.
        if (n < buffer.size())
            break;
    }
    if (std::ferror(file.get()))
        Fail(QStringLiteral("Cannot read %1").arg(path));
    return total;
}

// pxlib reports through this handler; the last message explains a failure.
void CollectPxError(pxdoc_t *, int, const char *message, void *data) {
    *static_cast<QString *>(data) = QString::fromLocal8Bit(message ? message : "");
}

struct DocDeleter {
    // Closes the table before freeing the document that holds it.
    void operator()(pxdoc_t *doc) const {
        PX_close(doc);
        PX_delete(doc);
    }
};

// What a programmer with pxlib at hand writes to list the dates: open the table, fetch every
// record, decode FDate. Returns the number of distinct dates.
qint64 PxlibDates(const QString &path) {
    QString message;
    FilePtr file = OpenForReading(path);
    // Closed before the file: declared after it.
    std::unique_ptr<pxdoc_t, DocDeleter> doc(
        PX_new3(CollectPxError, nullptr, nullptr, nullptr, &message));
    if (!doc)
        Fail(QStringLiteral("pxlib cannot make a document"));
    if (PX_open_fp(doc.get(), file.get()) < 0)
        Fail(QStringLiteral("pxlib cannot open %1: %2").arg(path, message));

    const pxfield_t *fields = PX_get_fields(doc.get());
    const int fieldCount = PX_get_num_fields(doc.get());
    // A field's offset in the record is the sum of the lengths before it: fields of 4 and 1 bytes
    // ahead of FDate put it at 5. Names match without regard to case, and with two FDate fields
    // the last one wins.
    int offset = 0;
    int dateOffset = -1;
    int dateLength = 0;
    for (int i = 0; i < fieldCount; ++i) {
        if (qstricmp(fields[i].px_fname, "FDate") == 0) {
            dateOffset = offset;
            dateLength = fields[i].px_flen;
        }
        offset += fields[i].px_flen;
    }
    if (dateOffset < 0)
        Fail(QStringLiteral("%1 has no field FDate").arg(path));

    // One buffer, sized by the table's record size, is reused for every record.
    std::vector<char> record(static_cast<size_t>(PX_get_recordsize(doc.get())));
    std::unordered_set<long> dates;
    const int records = PX_get_num_records(doc.get());
    for (int recno = 0; recno < records; ++recno) {
        if (!PX_get_record(doc.get(), recno, record.data()))
            Fail(QStringLiteral("pxlib cannot read record %1 of %2: %3")
                     .arg(recno)
                     .arg(path, message));
        long date = 0;
        // Only a positive result counts, so a record whose date cannot be decoded adds nothing to
        // the set.
        if (PX_get_data_long(doc.get(), record.data() + dateOffset, dateLength, &date) > 0)
            dates.insert(date);
    }
    // The set keeps distinct dates, so a table of 1000 rows over 3 days returns 3.
    return qint64(dates.size());
}

// The catalogue's view of a window that is not there: the lists are kept, not shown.
class ListView : public CatalogueView {
public:
    // Keeps what the catalogue appends and ignores the flag AppendLanguage receives.
    explicit ListView(const QString &folder) : m_folder(folder) {}
    QString FolderText() const override { return m_folder; }
    void ClearDates() override { dates.clear(); }
    void AppendDate(const QString &text) override { dates.append(text); }
    void ClearLanguages() override { languages.clear(); }
    void AppendLanguage(const QString &name, bool) override { languages.append(name); }

    QStringList dates;
    QStringList languages;

private:
    QString m_folder;
};

} // namespace

namespace {

// The report command as a scheduled job runs it, its progress lines thrown away. Returns the
// bytes of the workbooks it wrote, and removes them.
enum class Output { Workbooks, OneWorkbook, SummaryOnly };

// QTemporaryDir removes the folder and everything in it when out goes out of scope, so the sizes
// are summed before the return. Progress goes to the null device and errors to stderr; any
// non-zero status fails.
qint64 RunReports(const QString &settings, const QDate &from, const QDate &to, Output output) {
    QTemporaryDir out;
    if (!out.isValid())
        Fail(QStringLiteral("No temporary folder for the reports"));
    ReportOptions options;
    options.iniFile = settings;
    options.from = from;
    options.to = to;
    options.outDir = out.path();
    options.oneWorkbook = output == Output::OneWorkbook;
    options.summary.only = output == Output::SummaryOnly;
    FilePtr quiet(std::fopen(QFile::encodeName(QProcess::nullDevice()).constData(), "w"));
    if (RunReportCommand(options, quiet.get(), stderr) != 0)
        Fail(QStringLiteral("The report command failed for %1..%2")
                 .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
    qint64 bytes = 0;
    // Only files directly in the output folder are counted.
    for (const QFileInfo &file : QDir(out.path()).entryInfoList(QDir::Files))
        bytes += file.size();
    if (bytes <= 0)
        Fail(QStringLiteral("The report command wrote nothing"));
    return bytes;
}

// What each run of the report command covers: how many days up to the newest, and how written.
struct CommandRun {
    Work work;
    int days;
    Output output;
};

// Each range ends at the newest date and starts days - 1 before it: 1 day gives a single date, and
// kMonthDays gives a month ending there.
constexpr CommandRun kCommandRuns[] = {
    {Work::DayReport, 1, Output::Workbooks},
    {Work::MonthReports, Runner::kMonthDays, Output::Workbooks},
    {Work::MonthSummary, Runner::kMonthDays, Output::SummaryOnly},
    {Work::YearReports, Runner::kYearDays, Output::Workbooks},
    {Work::YearOneWorkbook, Runner::kYearDays, Output::OneWorkbook},
    {Work::YearSummary, Runner::kYearDays, Output::SummaryOnly},
    {Work::YearSummaryDistinct, Runner::kYearDays, Output::SummaryOnly},
};

const CommandRun *FindCommandRun(Work work) {
    for (const CommandRun &run : kCommandRuns)
        if (run.work == work)
            return &run;
    return nullptr;
}

bool IsCommand(Work work) {
    return FindCommandRun(work) != nullptr;
}

} // namespace

struct Runner::Impl {
    Database db;
    double date = 0;
    // True only for the database's one domestic language name, compared exactly.
    std::function<bool(const QString &)> isDomestic;
    std::optional<ReportData> report;           // laid out by the workbook work
    QString shownFile;                          // what the workbook was written to
    std::unique_ptr<QTemporaryDir> settingsDir; // the report command's settings files
    // settings and distinctSettings are written by prepare and stay empty until a command work is
    // prepared.
    QString settings;
    QString distinctSettings; // on the table of as many rows whose songs all differ

    // Nothing is started: the file is written as it would be handed over, to be measured and
    // removed.
    void setSeams() {
        PinDateFormat();
        // Writes the workbook into the viewer's folder and records its path in shownFile, from
        // which run measures and removes it. A failure of either step is passed back unchanged.
        WorkbookShower.set([this](const office::Workbook &workbook) -> Result<ShownWorkbook> {
            const Result<QString> folder = viewer::ShowFolder();
            if (!folder)
                return folder.failure();
            const Result<QString> file = viewer::WriteNewWorkbookFile(workbook, *folder);
            if (!file)
                return file.failure();
            shownFile = *file;
            return ShownWorkbook{shownFile, true};
        });
    }
};

// A fixed short date format keeps date texts independent of the system locale.
void PinDateFormat() {
    ShortDateFormat.set([] { return QStringLiteral("dd.MM.yyyy"); });
}

Runner::Runner(const Database &db) : d(std::make_unique<Impl>()) {
    d->db = db;
    d->date = DateToDays(db.lastDate);
    const QString domestic = db.domestic;
    d->isDomestic = [domestic](const QString &language) { return language == domestic; };
    // The global domestic-language list gets the same single name, for code that reads it instead
    // of isDomestic.
    DomesticLanguages = QStringList{domestic};
    d->setSeams();
}

Runner::~Runner() {
    // The installed writer captures this, so it is removed before the Impl it points into is
    // destroyed.
    WorkbookShower.reset();
}

double Runner::reportDate() const {
    return d->date;
}

namespace {

// The report command's settings file for a database, in folder.
QString WriteSettings(const QTemporaryDir &folder, const Database &db, const QString &name) {
    const QString settings = folder.filePath(name);
    StationParms parms;
    parms.Path = db.folder;
    parms.StartHour = 0;
    parms.EndHour = 23;
    parms.DomesticLanguages = {db.domestic};
    SaveFolderAndStation(settings, parms);
    SaveLanguagesAndHours(settings, parms);
    return settings;
}

} // namespace

void Runner::prepare(Work work) {
    // Settings are written once, on the first command work, into a temporary folder that lives as
    // long as the runner.
    if (IsCommand(work) && !d->settingsDir) {
        d->settingsDir = std::make_unique<QTemporaryDir>();
        d->settings = WriteSettings(*d->settingsDir, d->db, QStringLiteral("velmora.ini"));
    }
    // The all-different database sits in the same cache folder with the same row count. This needs
    // settingsDir from the step above, which is set because YearSummaryDistinct is a command work.
    if (work == Work::YearSummaryDistinct && d->distinctSettings.isEmpty()) {
        const Database distinct =
            EnsureDatabase(QFileInfo(d->db.folder).absolutePath(), d->db.rows, Songs::AllDifferent);
        d->distinctSettings =
            WriteSettings(*d->settingsDir, distinct, QStringLiteral("distinct.ini"));
    }
    if (IsCommand(work))
        return;
    // Only the workbook work needs setup beyond settings: its report table is built once and
    // reused, so run measures the workbook alone.
    if (work != Work::Workbook || d->report)
        return;
    Query query;
    d->report.emplace(
        BuildReportTable(query, d->db.playList, d->date, startHour(), endHour(), d->isDomestic));
}

namespace {

qint64 DateStatementRows(const QString &playList) {
    Query query;
    query.SQL = DateStatement(playList);
    query.Open();
    qint64 rows = 0;
    // Summing the dates makes each row's field be read; a sum of zero or less means no dates were
    // found.
    double sum = 0;
    while (!query.Eof()) {
        sum += query.FieldByName(QStringLiteral("FDate")).AsDateTime();
        ++rows;
        query.Next();
    }
    query.Close();
    if (sum <= 0)
        Fail(QStringLiteral("The date statement found no dates"));
    return rows;
}

qint64 DateListSize(const QString &folder) {
    Query query;
    ListView view(folder);
    if (!CreateListDate(query, view))
        Fail(QStringLiteral("The date list of %1 could not be made").arg(folder));
    // Counts the date lines the catalogue appended to the view.
    return view.dates.size();
}

qint64 ReportStatementRows(const QString &playList, double date, int startHour, int endHour) {
    Query query;
    query.SQL = ReportStatement(playList, ShortDateText(date), startHour, endHour);
    query.Open();
    qint64 rows = 0;
    qint64 characters = 0;
    // Every field of each row feeds the total, so none is skipped; FTime is counted in whole
    // seconds.
    while (!query.Eof()) {
        characters += query.FieldByName(QStringLiteral("FHour")).AsInteger();
        characters +=
            qint64(query.FieldByName(QStringLiteral("FTime")).AsDateTime() * kSecondsPerDay);
        characters += query.FieldByName(QStringLiteral("FIsJingle")).AsBoolean();
        characters += query.FieldByName(QStringLiteral("FName")).AsString().size();
        characters += query.FieldByName(QStringLiteral("FArtist")).AsString().size();
        characters += query.FieldByName(QStringLiteral("FLanguage")).AsString().size();
        ++rows;
        query.Next();
    }
    query.Close();
    if (characters <= 0)
        Fail(QStringLiteral("The report statement read nothing"));
    return rows;
}

ReportHeader StationHeader(double date) {
    ReportHeader header;
    header.TRK = QStringLiteral("Радіо «Велмора»");
    header.Freq = QStringLiteral("101,7 FM");
    header.Town = QStringLiteral("Полтава");
    header.FIO = QStringLiteral("Коваленко О. П.");
    header.broadcastDate = date;
    // The date the report is made is set to the day after the broadcast date.
    header.today = date + 1;
    return header;
}

// The songs of the table's last month counted for the quota.
qint64 MonthSongs(const Database &db, const std::function<bool(const QString &)> &isDomestic) {
    // The law's rule, as a settings file without a [Quota] section has it.
    const QuotaSummary summary = SummarisePlaylist({db.playList,
                                                    db.lastDate.addDays(1 - Runner::kMonthDays),
                                                    db.lastDate,
                                                    QuotaRule(),
                                                    isDomestic,
                                                    {db.domestic}});
    // Only each day's first interval is added, and days without songs add nothing; a month with no
    // song fails.
    qint64 songs = 0;
    for (const QuotaDay &day : summary.days)
        songs += day.hasSongs() ? day.intervals.first().songs : 0;
    if (songs <= 0)
        Fail(QStringLiteral("The month's counts found no song"));
    return songs;
}

} // namespace

// Returns the work's check value: bytes read or written, distinct dates, rows, songs or date
// lines.
qint64 Runner::run(Work work) {
    const Database &db = d->db;
    switch (work) {
    case Work::Limit:
        return ReadWholeFile(db.playList);
    case Work::Pxlib:
        return PxlibDates(db.playList);
    case Work::DateStatement:
        return DateStatementRows(db.playList);
    case Work::DateList:
        return DateListSize(db.folder);
    case Work::ReportStatement:
        return ReportStatementRows(db.playList, d->date, startHour(), endHour());
    case Work::ReportTable: {
        Query query;
        const ReportData report =
            BuildReportTable(query, db.playList, d->date, startHour(), endHour(), d->isDomestic);
        return report.songs();
    }
    case Work::Workbook: {
        // Called here too, so that the report exists even when the caller skipped prepare.
        prepare(work);
        // Cleared so that a path from an earlier run cannot pass for this one's.
        d->shownFile.clear();
        BuildReportWorkbook(d->report->table, d->report->firstTotalsRow, StationHeader(d->date));
        if (d->shownFile.isEmpty())
            Fail(QStringLiteral("No workbook file was written"));
        const qint64 bytes = QFileInfo(d->shownFile).size();
        // The file is measured before it is removed, and it is removed even when empty.
        QFile::remove(d->shownFile);
        if (bytes <= 0)
            Fail(QStringLiteral("The workbook file %1 is empty").arg(d->shownFile));
        return bytes;
    }
    case Work::MonthCounts:
        return MonthSongs(db, d->isDomestic);
    case Work::DayReport:
    case Work::MonthReports:
    case Work::MonthSummary:
    case Work::YearReports:
    case Work::YearOneWorkbook:
    case Work::YearSummary:
    case Work::YearSummaryDistinct: {
        prepare(work);
        // The command hands its workbooks to a writer of its own, in place of this one.
        const CommandRun &command = *FindCommandRun(work);
        const qint64 bytes =
            RunReports(work == Work::YearSummaryDistinct ? d->distinctSettings : d->settings,
                       d->db.lastDate.addDays(1 - command.days), d->db.lastDate, command.output);
        // Reinstalls this runner's writer and date format afterwards, since the command may leave
        // its own in the seams.
        d->setSeams();
        return bytes;
    }
    }
    // Reached only for a value outside the enum.
    return 0;
}

} // namespace bench
