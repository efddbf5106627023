// Times the date list and the report on large playlist tables against the limit (reading the
// table file) and against pxlib, and checks the targets that keep them there. Not a test.

#include "bench/Tables.h"
#include "bench/Workloads.h"

#include "engine/DateTime.h"
#include "office/XlsxWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#ifndef VELMORA_BENCH_CACHE
// Used when the build defines no cache folder. The tables written there are kept between runs and
// are only written again when `bench::EnsureDatabase` does not find them.
#define VELMORA_BENCH_CACHE "bench/cache"
#endif

namespace {

using bench::Work;
using bench::WorkInfo;

// Printed for --help, and appended to the error for an unknown argument, so the same text serves
// both.
const char kUsage[] =
    "Usage: velmora-bench [--sizes N,N,...] [--runs N] [--without-pxlib] [--cache DIR]\n"
    "Writes playlist tables of the given sizes once (default 10000,100000,1000000 rows) into\n"
    "the cache folder, then times reading the file, pxlib, and the program's date list, report\n"
    "and workbook on each, as the median of --runs runs (default 7) on a warm file cache, and\n"
    "the peak memory of each of the program's steps in a process of its own. Prints three\n"
    "Markdown tables and whether each target holds. Exit status 0 when all hold, 3 when one\n"
    "does not, 1 on an error.\n";

// A piece of work that takes longer than this once is timed only this many times.
constexpr double kSlowSeconds = 2.0;
// Cap on the timed runs of a slow piece of work. Its first run counts as one of them, so with the
// default of 7 runs a slow piece gets its first run and two more rounds.
constexpr int kSlowRuns = 3;

// The targets.
constexpr double kMaxOverLimit = 3.0;
// Applies to the date list, one day's report table and a month of reports. The check is strict: a
// peak of exactly 64.0 MiB fails.
constexpr double kMaxPeakMiB = 64.0;
// Growth allowed when the rows grow tenfold. With 12 rather than 10 there is room for 20% beyond
// strictly linear time.
constexpr double kMaxGrowth = 12.0;
// Holds for a month of reports and for a month's summary.
constexpr double kMaxMonthOverDay = 8.0;
// One read of the table serves the whole month's counts. The month's summary writes every item
// of the month besides, as a month of reports does, and is held to that target.
constexpr double kMaxSummaryOverDay = 2.0;
// A year's range costs near a day's memory: what it holds beyond one date's rows is the
// statement's matching records.
constexpr double kMaxYearOverDay = 60.0;
// Compared with the year's peak minus one day's report's peak, size by size, not with the year's
// own peak above idle.
constexpr double kMaxYearOverDayMiB = 40.0;

// Parsed from the command line. A non-empty child switches the whole process into measuring one
// piece of work's memory.
struct Options {
    std::vector<qint64> sizes{10'000, 100'000, 1'000'000};
    int runs = 7;
    bool pxlib = true;
    QString cache = QStringLiteral(VELMORA_BENCH_CACHE);
    // A child process measures one piece of work's memory.
    QString child;
    // Set by --rows. When a list is given, the smallest size after sorting is used.
    qint64 childRows = 0;
};

// One piece of work on one table. ms is the median over its series, runs is how many runs it was
// meant to take, and check is the value its first run returned, which every later run must equal.
struct Timing {
    double ms = 0;
    int runs = 0;
    qint64 check = 0;
};

// Both figures come from the child process's own report, converted from KiB.
struct Memory {
    double idleMiB = 0;
    // Never negative, because MeasureMemory clamps it at zero.
    double peakMiB = 0; // above idle
};

// Everything measured on one table size. times and memory are keyed by the same Work values that
// Works() lists.
struct SizeResult {
    bench::Database db;
    std::map<Work, Timing> times;
    std::map<Work, Memory> memory;
};

// Converts a clock difference to fractional seconds, so that timings below a second keep their
// precision.
double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Writes to stderr so that stdout carries only the tables and, in a child, its two figures. The
// flush lets a line without a newline show before long work starts.
void Progress(const char *format, const char *a, const char *b) {
    std::fprintf(stderr, format, a, b);
    std::fflush(stderr);
}

// Inserts commas every three digits from the right. For 1000000, the digits have size 7: a comma
// goes in at 4, giving "1000,000", then at 1, giving "1,000,000".
QString Grouped(qint64 n) {
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// Fewer decimals as the value grows: 3.14159 gives "3.14", 42.71 gives "42.7", and 1234.4 gives
// "1234".
QString Milliseconds(double ms) {
    return QString::number(ms, 'f', ms < 10 ? 2 : ms < 100 ? 1 : 0);
}

// Uses the same precision steps as Milliseconds, followed by a times sign: 2.5 gives "2.50×".
QString Ratio(double ratio) {
    return QString::number(ratio, 'f', ratio < 10 ? 2 : ratio < 100 ? 1 : 0) + QStringLiteral("×");
}

// Takes the values by copy and sorts them. Odd counts take the middle value, so {3,1,2} gives 2;
// even counts average the two middle values, so {4,1,3,2} gives 2.5. TimeAll never passes an empty
// series, because runs is at least 1.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times every piece of work on one database. The runs go round the pieces in turn, so that
// whatever else the machine does at the time weighs on all of them alike.
std::map<Work, Timing> TimeAll(bench::Runner &runner, const std::vector<WorkInfo> &works, int runs,
                               const QByteArray &rowsText) {
    // The runs of one piece of work gathered so far, the number it should reach, and its reference
    // check value.
    struct Series {
        std::vector<double> ms;
        qint64 check = 0;
        int runs = 0;
    };
    // std::map keeps the pieces ordered by their Work value, and timings below is filled in that
    // same order.
    std::map<Work, Series> series;
    for (const WorkInfo &info : works) {
        Progress("%s rows: first run of %s ...", rowsText.constData(), info.title);
        runner.prepare(info.work);
        // The first run warms the file cache and whatever the work builds on first use; a slow
        // piece of work is past such effects, and its first run counts.
        Series &s = series[info.work];
        // Each piece is prepared and run once here, before any timed round, so it is timed cold.
        // Its result becomes the reference for the later runs.
        const auto start = std::chrono::steady_clock::now();
        s.check = runner.run(info.work);
        const double first = Seconds(std::chrono::steady_clock::now() - start);
        // By default, the first run is dropped and the full number of rounds follows.
        s.runs = runs;
        // A first run over two seconds is kept as a sample, and the series is capped at kSlowRuns.
        // With runs set to 2, std::min keeps the cap at 2.
        if (first > kSlowSeconds) {
            s.runs = std::min(runs, kSlowRuns);
            s.ms.push_back(first * 1000.0);
        }
        Progress(" %s ms\n", qPrintable(Milliseconds(first * 1000.0)), "");
    }
    // Each round visits every piece once. A piece stops taking part once it holds its own number
    // of samples, so slow pieces drop out after a few rounds while the rest continue.
    for (int round = 0; round < runs; ++round) {
        Progress("%s rows: round %s of the timed runs\n", rowsText.constData(),
                 QByteArray::number(round + 1).constData());
        for (const WorkInfo &info : works) {
            Series &s = series[info.work];
            // For a slow piece that already holds its first sample, the capped number is reached
            // after two more rounds.
            if (int(s.ms.size()) >= s.runs)
                continue;
            const auto start = std::chrono::steady_clock::now();
            const qint64 check = runner.run(info.work);
            s.ms.push_back(Seconds(std::chrono::steady_clock::now() - start) * 1000.0);
            // A run that counts something different from the first run means the work is not
            // repeatable, so the whole benchmark stops rather than report its time.
            if (check != s.check)
                throw std::runtime_error(std::string(info.title) +
                                         " gave different results from run to run");
        }
    }
    std::map<Work, Timing> timings;
    for (const auto &[work, s] : series)
        timings[work] = {Median(s.ms), s.runs, s.check};
    return timings;
}

// Resident memory in KiB, from the kernel's own account of the process where it keeps one.
std::optional<qint64> StatusKiB(const char *key) {
    // The file exists only on Linux. Elsewhere, opening it fails and the caller falls back to
    // getrusage.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        bool ok = false;
        // Takes the first word after the key. A line such as "VmRSS:   12345 kB" gives 12345.
        const qint64 kib = line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok)
            return kib;
    }
    return std::nullopt;
}

// Peak resident size since the process started, not the current size. Without Q_OS_UNIX it is 0,
// so the child then reports 0 for both figures.
qint64 MaxRssKiB() {
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
#else
    return 0;
#endif
}

// Runs one piece of work once and prints the process's idle size before it and its peak during
// it, in KiB. The peak so far is reset first where the kernel allows it, so that what was built
// beforehand (the report table under the workbook) does not count.
int RunChild(const Options &options) {
    // The key comes from the parent's --child argument. It must match a WorkInfo key exactly.
    const WorkInfo *info = bench::FindWork(options.child.toUtf8().constData());
    if (!info)
        throw std::runtime_error("Unknown work " + options.child.toStdString());
    // Opens the table the parent already wrote into the same cache folder, since the parent passes
    // its --cache along.
    const bench::Database db = bench::EnsureDatabase(options.cache, options.childRows);
    bench::Runner runner(db);
    // Preparation happens before the idle reading. Whatever it builds, such as the report table
    // under the workbook, counts as idle and not as the work's peak.
    runner.prepare(info->work);

    // Writing "5" to clear_refs resets the kernel's high-water mark to the current size. Only a
    // write of exactly one byte counts as success.
    bool resettable = false;
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        resettable = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    }
    const std::optional<qint64> rss = StatusKiB("VmRSS");
    // When the reset is not possible, both figures come from the lifetime peak. Their difference
    // then shows only how far the work pushed past the highest point reached before it.
    const qint64 idle = resettable && rss ? *rss : MaxRssKiB();
    runner.run(info->work);
    const std::optional<qint64> hwm = StatusKiB("VmHWM");
    const qint64 peak = resettable && hwm ? *hwm : MaxRssKiB();
    // The parent reads exactly these two numbers, separated by a space.
    std::printf("%lld %lld\n", static_cast<long long>(idle), static_cast<long long>(peak));
    return 0;
}

// Runs this same executable as a child, for one piece of work on one size. The child's stderr is
// passed through so its errors show, and the parent waits without a time limit.
Memory MeasureMemory(const Options &options, const WorkInfo &info, qint64 rows) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromUtf8(info.key), QStringLiteral("--rows"),
                 QString::number(rows), QStringLiteral("--cache"), options.cache});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        throw std::runtime_error(std::string("The memory run of ") + info.key + " failed");
    // Anything else on the child's stdout would upset this count. The child therefore prints only
    // its two numbers there, and its progress goes to stderr.
    const QList<QByteArray> numbers = child.readAllStandardOutput().trimmed().split(' ');
    if (numbers.size() != 2)
        throw std::runtime_error(std::string("The memory run of ") + info.key +
                                 " printed no figures");
    Memory memory;
    memory.idleMiB = numbers[0].toDouble() / 1024.0;
    // The child reports peak and idle as absolute sizes. Subtracting idle leaves the work's own
    // share, and clamping stops a reading below idle from showing as negative.
    memory.peakMiB = std::max(0.0, numbers[1].toDouble() / 1024.0 - memory.idleMiB);
    return memory;
}

// Parses a comma-separated list, where each size must be from 1 to 2,000,000,000. The list comes
// back sorted and without duplicates, so "100,10, 100" gives {10,100}. RunBenchmark and the checks
// rely on the largest size being last.
std::vector<qint64> ParseSizes(const QString &text) {
    std::vector<qint64> sizes;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (!ok || n < 1 || n > 2'000'000'000)
            throw std::runtime_error("Not a table size: " + part.toStdString());
        sizes.push_back(n);
    }
    if (sizes.empty())
        throw std::runtime_error("No table sizes given");
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

std::optional<Options> ParseOptions(const QStringList &args) {
    Options options;
    // Starts at 1 to skip the program's own path.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Takes the next argument as this option's value and moves past it. At the end of the list
        // it throws, naming the option.
        auto value = [&]() {
            if (i + 1 >= args.size())
                throw std::runtime_error(arg.toStdString() + " needs a value");
            return args[++i];
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            // No options means help was printed. main then returns 0 without running anything.
            return std::nullopt;
        } else if (arg == QLatin1String("--sizes")) {
            options.sizes = ParseSizes(value());
        } else if (arg == QLatin1String("--runs")) {
            bool ok = false;
            options.runs = value().toInt(&ok);
            if (!ok || options.runs < 1 || options.runs > 1000)
                throw std::runtime_error("--runs needs a number from 1 to 1000");
        } else if (arg == QLatin1String("--without-pxlib")) {
            options.pxlib = false;
        } else if (arg == QLatin1String("--cache")) {
            options.cache = value();
        } else if (arg == QLatin1String("--child")) {
            options.child = value();
        } else if (arg == QLatin1String("--rows")) {
            options.childRows = ParseSizes(value()).front();
        } else {
            throw std::runtime_error("Unknown argument " + arg.toStdString() + "\n" + kUsage);
        }
    }
    return options;
}

// Reads the first "model name" line of /proc/cpuinfo. Where there is none, it falls back to Qt's
// architecture name.
QString ProcessorName() {
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : cpuinfo.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    }
    return QSysInfo::currentCpuArchitecture();
}

// One line of the final list. text carries the measured figures, and holds decides the exit
// status.
struct Target {
    QString text;
    bool holds;
};

// The pieces of work timed against a day's report rather than against the limit.
bool OverAPeriod(Work work) {
    // These pieces appear in the period table and are checked against a day's report. The
    // program's other pieces appear in the speed table, against the limit.
    const Work periods[] = {Work::MonthReports,       Work::MonthCounts,     Work::MonthSummary,
                            Work::YearReports,        Work::YearOneWorkbook, Work::YearSummary,
                            Work::YearSummaryDistinct};
    return std::find(std::begin(periods), std::end(periods), work) != std::end(periods);
}

// One line of a table: what it measures, and its figure on one table size.
struct Measure {
    QString title;
    std::function<QString(const SizeResult &)> figure;
};

// A narrow table: a row per measure, a column per table size.
void PrintMeasures(const char *heading, const std::vector<SizeResult> &results,
                   const std::vector<Measure> &measures) {
    // The first column names the measures, and each further column is one table size, from
    // smallest to largest.
    QStringList header{QStringLiteral("Rows")};
    for (const SizeResult &result : results)
        header << Grouped(result.db.rows);
    std::printf("%s\n\n| %s |\n", heading, qPrintable(header.join(QStringLiteral(" | "))));
    // A Markdown alignment row: the measure names align left and the figures align right.
    QStringList rule(header.size(), QStringLiteral("---:"));
    rule.first() = QStringLiteral("---");
    std::printf("|%s|\n", qPrintable(rule.join(QStringLiteral("|"))));
    for (const Measure &measure : measures) {
        QStringList cells{measure.title};
        for (const SizeResult &result : results)
            cells << measure.figure(result);
        std::printf("| %s |\n", qPrintable(cells.join(QStringLiteral(" | "))));
    }
    std::printf("\n");
}

// A time, its ratio to another (when there is one) and a star when it took fewer runs.
QString TimeCell(const Timing &t, std::optional<double> over, int runs) {
    return Milliseconds(t.ms) +
           (over ? QStringLiteral(" (") + Ratio(t.ms / *over) + QStringLiteral(")") : QString()) +
           (t.runs < runs ? QStringLiteral("*") : QString());
}

void PrintSpeedTable(const std::vector<SizeResult> &results, int runs) {
    // Every size has a Limit time, since only pxlib can be left out of the timed works.
    const auto limit = [](const SizeResult &r) { return r.times.at(Work::Limit).ms; };
    // Null when --without-pxlib left pxlib untimed. Its cells then show "-".
    const auto pxlib = [](const SizeResult &r) -> const Timing * {
        const auto found = r.times.find(Work::Pxlib);
        return found == r.times.end() ? nullptr : &found->second;
    };
    std::vector<Measure> measures{
        {QStringLiteral("File MiB"),
         [](const SizeResult &r) {
             return QString::number(double(r.db.fileBytes) / (1 << 20), 'f', 1);
         }},
        {QStringLiteral("Limit ms"), [&](const SizeResult &r) { return Milliseconds(limit(r)); }},
        {QStringLiteral("pxlib ms"), [&](const SizeResult &r) {
             return pxlib(r) ? TimeCell(*pxlib(r), std::nullopt, runs) : QStringLiteral("-");
         }}};
    // The lambdas capture the work by value, because info is only a loop variable.
    for (const WorkInfo &info : bench::Works())
        if (info.ours && !OverAPeriod(info.work))
            measures.push_back({QString::fromUtf8(info.title) + QStringLiteral(" ms (×limit)"),
                                [&, work = info.work](const SizeResult &r) {
                                    return TimeCell(r.times.at(work), limit(r), runs);
                                }});
    // pxlib's time over ours, so a figure above 1 means ours was faster.
    for (const auto &[work, title] : {std::pair{Work::DateStatement, "pxlib ÷ date statement"},
                                      std::pair{Work::DateList, "pxlib ÷ date list"}})
        measures.push_back({QString::fromUtf8(title), [&, work = work](const SizeResult &r) {
                                return pxlib(r) ? Ratio(pxlib(r)->ms / r.times.at(work).ms)
                                                : QStringLiteral("-");
                            }});
    PrintMeasures("Against the limit and pxlib, times in ms:", results, measures);
}

void PrintPeriodTable(const std::vector<SizeResult> &results, int runs) {
    // The day report comes first, as the baseline the other rows of this table are divided by.
    std::vector<Measure> measures{{QStringLiteral("Day report ms"), [&](const SizeResult &r) {
                                       return TimeCell(r.times.at(Work::DayReport), std::nullopt,
                                                       runs);
                                   }}};
    for (const WorkInfo &info : bench::Works())
        if (OverAPeriod(info.work))
            measures.push_back({QString::fromUtf8(info.title) + QStringLiteral(" ms (×day)"),
                                [&, work = info.work](const SizeResult &r) {
                                    return TimeCell(r.times.at(work),
                                                    r.times.at(Work::DayReport).ms, runs);
                                }});
    PrintMeasures("A month and a year against a day, times in ms:", results, measures);
}

// Only the program's own pieces have memory figures, matching the child runs in RunBenchmark.
void PrintMemoryTable(const std::vector<SizeResult> &results) {
    std::vector<Measure> measures;
    for (const WorkInfo &info : bench::Works())
        if (info.ours)
            measures.push_back({QString::fromUtf8(info.title) + QStringLiteral(" peak MiB"),
                                [work = info.work](const SizeResult &r) {
                                    return QString::number(r.memory.at(work).peakMiB, 'f', 1);
                                }});
    PrintMeasures("Peak memory, MiB above idle:", results, measures);
}

// The legend mentions the star only when some piece apart from the Limit took fewer runs. The
// Limit's cell is printed without a star.
void PrintLegend(const std::vector<SizeResult> &results, int runs) {
    bool fewerRuns = false;
    for (const SizeResult &result : results)
        for (const auto &[work, timing] : result.times)
            fewerRuns = fewerRuns || (work != Work::Limit && timing.runs < runs);
    std::printf(
        "Times in ms: medians of %d runs%s on a warm file cache, the pieces of work taken "
        "in turn; (×limit) is the time over the limit's, (×day) over the day report's.\n",
        runs,
        fewerRuns ? QStringLiteral(" (*: %1 runs, being slow)").arg(kSlowRuns).toUtf8().constData()
                  : "");
    const char *const legend[] = {
        "Limit: reading the playlist table file from start to end, nothing decoded.",
        "pxlib: walking every record with pxlib (PX_get_record) and decoding FDate.",
        "Date statement: the date statement through Query: open, walk, close.",
        "Date list: the date and language lists built as at start-up, without a window.",
        "Report statement, report table: one whole day (hours 0 to 23) of the newest date.",
        "Workbook: that day's report workbook laid out and written as an .xlsx file.",
        "Day report: velmora-report for that day: settings, table read, workbook written to a "
        "file.",
        "Month of reports: velmora-report for the 31 days up to that day, one statement over the "
        "range, one workbook file per date.",
        "Month counts: the quota's counts of those 31 days by the law's rule, in the program: "
        "one statement over the range and every hour.",
        "Month summary: velmora-report --summary-only for those 31 days: the counts, the summary "
        "workbook with its chart, its items and plays sheets, and the three CSV files; the "
        "items read from the table a second time as they are written.",
        "Year of reports, year in one workbook, year summary: the same for the 365 days up to "
        "that day: a workbook file per date, one workbook of 365 sheets (--one-workbook), the "
        "summary alone (--summary-only).",
        "Year summary, songs all different: the year's summary on a table of as many rows "
        "whose rows are all songs, each one different (146,000 a year: a plays row each).",
        "Peak MiB: resident memory above the idle size of a process that does just that step.",
    };
    for (const char *line : legend)
        std::printf("- %s\n", line);
}

void PrintTables(const std::vector<SizeResult> &results, int runs) {
    PrintSpeedTable(results, runs);
    PrintPeriodTable(results, runs);
    PrintMemoryTable(results);
    PrintLegend(results, runs);
}

// Names the two pieces that the limit checks cover. Anything that is not the date list is called
// the report table.
QLatin1String CheckedTitle(Work work) {
    return QLatin1String(work == Work::DateList ? "date list" : "one day's report table");
}

// The date list and one day's report table on the largest table: time against the limit,
// memory, and how the time grows with the table.
void CheckAgainstLimit(const std::vector<SizeResult> &results, std::vector<Target> &targets) {
    // Sizes are sorted ascending, so the last result is the largest table.
    const SizeResult &largest = results.back();
    // Only a size of exactly a tenth qualifies. With 1,000,000 rows largest, that is 100,000 rows.
    // Without one, both growth targets are reported as not holding.
    const SizeResult *tenth = nullptr;
    for (const SizeResult &result : results)
        if (result.db.rows * 10 == largest.db.rows)
            tenth = &result;
    const double limit = largest.times.at(Work::Limit).ms;
    const Work checked[] = {Work::DateList, Work::ReportTable};

    for (Work work : checked) {
        const double ms = largest.times.at(work).ms;
        // With a 300 ms limit, up to 900 ms holds.
        targets.push_back({QStringLiteral("%1 on %2 rows within %3× the limit's time: %4 ms, %5")
                               .arg(CheckedTitle(work), Grouped(largest.db.rows))
                               .arg(kMaxOverLimit)
                               .arg(Milliseconds(ms), Ratio(ms / limit)),
                           ms <= kMaxOverLimit * limit});
    }
    for (Work work : checked) {
        // Takes the worst peak over all sizes. It must stay strictly below the bound.
        double worst = 0;
        for (const SizeResult &result : results)
            worst = std::max(worst, result.memory.at(work).peakMiB);
        targets.push_back({QStringLiteral("%1: peak memory under %2 MiB above idle at every size: "
                                          "at most %3 MiB")
                               .arg(CheckedTitle(work))
                               .arg(kMaxPeakMiB)
                               .arg(worst, 0, 'f', 1),
                           worst < kMaxPeakMiB});
    }
    for (Work work : checked) {
        if (!tenth) {
            targets.push_back({QStringLiteral("%1: linear growth not measured (needs a size a "
                                              "tenth of the largest)")
                                   .arg(CheckedTitle(work)),
                               false});
            continue;
        }
        // For example, 1200 ms on 1,000,000 rows over 100 ms on 100,000 rows gives 12, which still
        // holds because the bound is inclusive.
        const double growth = largest.times.at(work).ms / tenth->times.at(work).ms;
        targets.push_back({QStringLiteral("%1: time linear in rows, %2 rows within %3× the time "
                                          "of %4: %5")
                               .arg(CheckedTitle(work), Grouped(largest.db.rows))
                               .arg(kMaxGrowth)
                               .arg(Grouped(tenth->db.rows), Ratio(growth)),
                           growth <= kMaxGrowth});
    }
}

// A month's and a year's work measured against one day's report: time on the largest table,
// memory at every size.
void CheckAgainstDay(const std::vector<SizeResult> &results, std::vector<Target> &targets) {
    // All time targets in this check use the largest table only.
    const SizeResult &largest = results.back();
    const double day = largest.times.at(Work::DayReport).ms;
    // Adds one target: the work's time on the largest table may be at most the given multiple of
    // one day's report.
    const auto withinDays = [&](const QString &what, Work work, double most) {
        const double ms = largest.times.at(work).ms;
        targets.push_back({QStringLiteral("%1 on %2 rows within %3× one day's report: %4 ms, %5 "
                                          "one day's")
                               .arg(what, Grouped(largest.db.rows))
                               .arg(most)
                               .arg(Milliseconds(ms), Ratio(ms / day)),
                           ms <= most * day});
    };
    withinDays(QStringLiteral("a month of reports"), Work::MonthReports, kMaxMonthOverDay);
    // The counts read the table once for the whole month, so they get the tighter bound.
    withinDays(QStringLiteral("a month's counts"), Work::MonthCounts, kMaxSummaryOverDay);
    withinDays(QStringLiteral("a month's summary"), Work::MonthSummary, kMaxMonthOverDay);
    const Work years[] = {Work::YearReports, Work::YearOneWorkbook, Work::YearSummary,
                          Work::YearSummaryDistinct};
    const auto yearTitle = [](Work work) {
        return QLatin1String(work == Work::YearReports       ? "a year of reports"
                             : work == Work::YearOneWorkbook ? "a year in one workbook"
                             : work == Work::YearSummary
                                 ? "a year's summary"
                                 : "a year's summary of songs all different");
    };
    for (Work work : years)
        withinDays(yearTitle(work), work, kMaxYearOverDay);
    // Memory above one day's report's, at every size.
    for (Work work : years) {
        // Starts from minus infinity because the difference can be negative, for example when a
        // year's peak sits below the day report's. Starting from 0 would hide that.
        double worst = -std::numeric_limits<double>::infinity();
        for (const SizeResult &result : results)
            worst = std::max(worst, result.memory.at(work).peakMiB -
                                        result.memory.at(Work::DayReport).peakMiB);
        targets.push_back({QStringLiteral("%1: peak memory within %2 MiB of one day's report's at "
                                          "every size: at most %3 MiB above it")
                               .arg(yearTitle(work))
                               .arg(kMaxYearOverDayMiB)
                               .arg(worst, 0, 'f', 1),
                           worst <= kMaxYearOverDayMiB});
    }
    // Measured above idle, not above a day's report, and held to the same bound as the date list.
    double worstMonth = 0;
    for (const SizeResult &result : results)
        worstMonth = std::max(worstMonth, result.memory.at(Work::MonthReports).peakMiB);
    targets.push_back({QStringLiteral("a month of reports: peak memory under %1 MiB above idle at "
                                      "every size: at most %2 MiB")
                           .arg(kMaxPeakMiB)
                           .arg(worstMonth, 0, 'f', 1),
                       worstMonth < kMaxPeakMiB});
}

// The order of the targets here is the order in which they are printed.
std::vector<Target> CheckTargets(const std::vector<SizeResult> &results) {
    std::vector<Target> targets;
    CheckAgainstLimit(results, targets);
    CheckAgainstDay(results, targets);
    return targets;
}

// Every table is ensured, and written if missing, before any timing starts, so that writing a
// cache never overlaps a timed run.
int RunBenchmark(const Options &options) {
    std::vector<SizeResult> results;
    for (qint64 rows : options.sizes) {
        SizeResult result;
        result.db = bench::EnsureDatabase(options.cache, rows);
        results.push_back(result);
    }

    for (SizeResult &result : results) {
        const QByteArray rows = Grouped(result.db.rows).toUtf8();
        // One runner per size, destroyed before the next size's timing begins.
        bench::Runner runner(result.db);
        std::vector<WorkInfo> works;
        for (const WorkInfo &info : bench::Works())
            if (info.work != Work::Pxlib || options.pxlib)
                works.push_back(info);
        result.times = TimeAll(runner, works, options.runs, rows);
        for (const WorkInfo &info : bench::Works()) {
            if (!info.ours)
                continue;
            Progress("%s rows: peak memory of %s ...", rows.constData(), info.title);
            // One child process per piece and size. The memory is therefore measured after all
            // timing on this size, in a process separate from the timed one.
            result.memory[info.work] = MeasureMemory(options, info, result.db.rows);
            Progress(" %s MiB\n",
                     qPrintable(QString::number(result.memory[info.work].peakMiB, 'f', 1)), "");
        }
        // The date list must hold every date of the table, as pxlib finds them.
        const qint64 dates = result.times.at(Work::DateList).check;
        // Without pxlib, the expected number of days stands in for pxlib's count, so only our two
        // lists are compared against the database.
        const qint64 pxlibDates =
            options.pxlib ? result.times.at(Work::Pxlib).check : qint64(result.db.days);
        if (dates != result.db.days || pxlibDates != dates ||
            result.times.at(Work::DateStatement).check != dates)
            throw std::runtime_error("The date lists disagree on " + rows.toStdString() +
                                     " rows: ours " + std::to_string(dates) + ", pxlib " +
                                     std::to_string(pxlibDates) + ", expected " +
                                     std::to_string(result.db.days));
    }

    // States the machine the figures were taken on, before the tables.
    std::printf("\nOn %s, %d processors, %s.\n\n", qPrintable(ProcessorName()),
                QThread::idealThreadCount(), qPrintable(QSysInfo::prettyProductName()));
    PrintTables(results, options.runs);
    std::printf("\nTargets:\n");
    bool all = true;
    for (const Target &target : CheckTargets(results)) {
        std::printf("- %s: %s\n", target.holds ? "holds" : "DOES NOT HOLD",
                    qPrintable(target.text));
        all = all && target.holds;
    }
    // Status 3 means a target failed. Errors thrown anywhere become status 1 in main.
    return all ? 0 : 3;
}

} // namespace

// Child processes run this same main, so they take the same allocator setting and the same pinned
// date format as the parent.
int main(int argc, char *argv[]) {
    // As velmora-report does where it starts: the year rows measure the command as it runs.
    office::TakeLargeBlocksFromTheSystem();
    QCoreApplication app(argc, argv);
    // Pinned before any option parsing or run, so that the dates passed into the report statement
    // take one fixed form.
    bench::PinDateFormat();
    try {
        const std::optional<Options> options = ParseOptions(app.arguments());
        if (!options)
            return 0;
        // Child mode goes first. A process given --child measures one piece and never starts the
        // full benchmark.
        if (!options->child.isEmpty())
            return RunChild(*options);
        return RunBenchmark(*options);
    } catch (const std::exception &error) {
        // Every failure, in a child or in the parent, is reported on one line with the program's
        // name before it.
        std::fprintf(stderr, "velmora-bench: %s\n", error.what());
        return 1;
    }
}
