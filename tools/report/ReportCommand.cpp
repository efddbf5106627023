#include "tools/report/ReportCommand.h"

#include "engine/DateTime.h"
#include "engine/ParadoxTable.h"
#include "engine/Query.h"
#include "office/Workbook.h"
#include "office/XlsxWriter.h"
#include "playlist/Catalogue.h"
#include "playlist/Statements.h"
#include "report/FormatDuration.h"
#include "report/ReportBuilder.h"
#include "seams/Messages.h"
#include "seams/Result.h"
#include "settings/SettingsPath.h"
#include "settings/StationParms.h"
#include "spreadsheet/ReportWorkbook.h"
#include "spreadsheet/UExcel.h"
#include "tools/report/ArchiveCommand.h"
#include "tools/report/ReportOptions.h"
#include "tools/report/SummaryCommand.h"
#include "viewer/PdfConversion.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// A line at a time, flushed, so a long range shows its progress and a scheduled job's log
// keeps what was done before a failure.
void Say(FILE *stream, const QString &line) {
    if (!stream)
        return;
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString Native(const QString &path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The line of a written report, up to the file it went into.
QString SongsLine(const QDate &date, const ReportData &report) {
    const double music = report.domestic + report.foreign;
    const QString share =
        music > 0 ? QString::number(report.domestic / music * 100, 'f', 1) + QLatin1Char('%')
                  : QStringLiteral("-");
    return QStringLiteral("%1  songs: %2  domestic: %3  foreign: %4  domestic share: %5  file: ")
        .arg(date.toString(Qt::ISODate))
        .arg(report.songs())
        .arg(FormatDuration(1, report.domestic), FormatDuration(1, report.foreign), share);
}

QString NoSongsLine(const QDate &date, int startHour, int endHour) {
    return QStringLiteral("%1  no songs in hours %2-%3: no file")
        .arg(date.toString(Qt::ISODate))
        .arg(startHour)
        .arg(endHour);
}

// What the reports are made from, once the settings and the options agree.
struct Plan {
    StationParms settings;
    int startHour = 0;
    int endHour = 0;
    QString tablesPrefix; // the folder of the tables, as the statements name it
    QString playList;
    LanguageList languages;
    QStringList domestic;          // the names ticked, from --domestic or the settings file
    QSet<QString> listed;          // every name of the language list
    std::optional<QuotaRule> rule; // --summary, --summary-only
    QString outDir;                // absolute, and there
};

// The settings as the window reads them; a file named on the command line must be there.
Result<StationParms> LoadSettings(const QString &path, bool named) {
    const QFileInfo info(path);
    if (named && !info.isFile())
        return Failure{QStringLiteral("no settings file \"%1\"").arg(Native(path))};
    if (info.exists()) {
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            return Failure{
                QStringLiteral("cannot read the settings file \"%1\"").arg(Native(path))};
    }
    Result<StationParms> parms = Attempt([&path] { return LoadParms(path); });
    if (parms) {
        // As the window's hour boxes show a stored hour: moved into 0..23.
        parms->StartHour = std::clamp(parms->StartHour, 0, 23);
        parms->EndHour = std::clamp(parms->EndHour, 0, 23);
    }
    return parms;
}

// The hours of --hours, else of the settings file.
Result<void> ChooseHours(const ReportOptions &options, const QString &iniFile, Plan &plan) {
    plan.startHour = options.startHour.value_or(plan.settings.StartHour);
    plan.endHour = options.endHour.value_or(plan.settings.EndHour);
    if (plan.startHour > plan.endHour)
        return Failure{QStringLiteral("bad settings value in \"%1\": StartHour %2 comes after "
                                      "EndHour %3")
                           .arg(Native(iniFile))
                           .arg(plan.startHour)
                           .arg(plan.endHour)};
    return {};
}

// The quota rule of --summary: the settings file's section Quota with the options in the place
// of its keys, checked with the other settings, before anything is written.
Result<void> ChooseQuotaRule(const ReportOptions &options, const QString &iniFile, Plan &plan) {
    if (!options.summary.wanted())
        return {};
    const Result<QuotaRule> rule =
        Attempt([&] { return SummaryRule(plan.settings, options.summary); });
    if (!rule)
        return Failure{
            QStringLiteral("bad quota setting in \"%1\": %2").arg(Native(iniFile), rule.error())};
    plan.rule = *rule;
    return {};
}

Result<void> FindTables(const QString &iniFile, Plan &plan) {
    const QString &folder = plan.settings.Path;
    AddTrailingBackslash(folder, plan.tablesPrefix);
    plan.playList = plan.tablesPrefix + kPlayListTable;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        return Failure{QStringLiteral("the folder of the tables \"%1\" is not there (Path in "
                                      "\"%2\")")
                           .arg(QDir::toNativeSeparators(folder), Native(iniFile))};
    if (!TableFileExists(plan.playList))
        return Failure{QStringLiteral("no playlist table %1 in \"%2\"")
                           .arg(kPlayListTable, QDir::toNativeSeparators(plan.tablesPrefix.isEmpty()
                                                                             ? QStringLiteral(".")
                                                                             : folder))};
    return {};
}

// The language list as the window would show it, ticked from --domestic or the settings file.
Result<void> ReadLanguages(const ReportOptions &options, Plan &plan) {
    plan.domestic = plan.settings.DomesticLanguages;
    if (options.domestic) {
        plan.domestic.clear();
        for (const QString &name : *options.domestic)
            plan.domestic.append(name.left(kLanguageNameLength));
    }
    return Attempt([&] {
        Query query;
        ReadLanguageList(
            query, plan.tablesPrefix, plan.domestic, [](int) {},
            [&plan](const QString &name, bool ticked) {
                plan.languages.Append(name, ticked);
                plan.listed.insert(name);
            });
    });
}

Result<void> MakeOutputFolder(const QString &outDir, Plan &plan) {
    if (!QDir().mkpath(outDir) || !QFileInfo(outDir).isDir())
        return Failure{QStringLiteral("cannot make the output folder \"%1\"")
                           .arg(QDir::toNativeSeparators(outDir))};
    plan.outDir = QFileInfo(outDir).absoluteFilePath();
    return {};
}

Result<Plan> MakePlan(const ReportOptions &options) {
    const QString iniFile =
        options.iniFile.isEmpty() ? settings::WindowSettingsFilePath() : options.iniFile;
    Result<StationParms> settings = LoadSettings(iniFile, !options.iniFile.isEmpty());
    if (!settings)
        return settings.failure();
    Plan plan;
    plan.settings = *settings;
    if (const Result<void> hours = ChooseHours(options, iniFile, plan); !hours)
        return hours.failure();
    if (const Result<void> rule = ChooseQuotaRule(options, iniFile, plan); !rule)
        return rule.failure();
    if (const Result<void> tables = FindTables(iniFile, plan); !tables)
        return tables.failure();
    if (const Result<void> languages = ReadLanguages(options, plan); !languages)
        return languages.failure();
    if (const Result<void> folder = MakeOutputFolder(options.outDir, plan); !folder)
        return folder.failure();
    return plan;
}

// The range's summary and evidence: its songs' languages told by the plan's lists.
QuotaPeriod QuotaPeriodOf(const Plan &plan, const ReportOptions &options) {
    const LanguageList &languages = plan.languages;
    return {plan.playList,
            options.from,
            options.to,
            *plan.rule,
            [&languages](const QString &l) { return languages.IsDomestic(l); },
            plan.listed};
}

// The summary of the range, from one statement over all its hours, with a warning line on err for
// each date whose songs lack a listed language.
Result<QuotaSummary> Summarise(const Plan &plan, const ReportOptions &options, FILE *err) {
    const Result<QuotaSummary> summary =
        Attempt([&] { return SummarisePlaylist(QuotaPeriodOf(plan, options)); });
    if (summary) {
        for (const QString &warning : UnlistedWarnings(*summary))
            Say(err, QStringLiteral("velmora-report: ") + warning);
    }
    return summary;
}

// A date's line with the day's verdict after the date, so that it still ends with its file.
QString WithVerdict(const QuotaSummary *summary, const QDate &date, const QString &line) {
    if (!summary)
        return line;
    const QuotaDay &day = summary->days.at(summary->from.daysTo(date));
    return line.left(10) + QStringLiteral("  ") +
           VerdictText(JudgeDay(summary->rule, day.intervals)) + line.mid(10);
}

// Lays out the report of each date of the range as the window does and takes the workbook the
// layer hands over: into a file of its own, or as a sheet of the one workbook of the range.
// Tells each date on out as it finishes.
class ReportWriter {
public:
    ReportWriter(const Plan &plan, const ReportOptions &options, const QuotaSummary *summary,
                 FILE *out)
        : m_plan(plan), m_options(options), m_summary(summary), m_out(out), m_next(options.from) {}

    // The workbooks written, in date order.
    Result<QStringList> Run() {
        WorkbookShower.set([this](const office::Workbook &workbook) { return Take(workbook); });
        const auto unsetShower = qScopeGuard([] { WorkbookShower.reset(); });
        const Result<void> built = Attempt([this] {
            Query query;
            BuildReportTables(
                query, m_plan.playList, m_options.from, m_options.to, m_plan.startHour,
                m_plan.endHour,
                [this](const QString &language) { return m_plan.languages.IsDomestic(language); },
                [this](const QDate &date, ReportData &report) { Report(date, report); });
        });
        if (!built)
            return built.failure();
        NoSongsUntil(m_options.to.addDays(1));
        if (m_options.oneWorkbook) {
            if (const Result<void> written = WriteOneWorkbook(); !written)
                return written.failure();
        }
        return m_written;
    }

private:
    void Report(const QDate &date, ReportData &report) {
        NoSongsUntil(date);
        // A date whose interval aired only jingles is told with the dates after it.
        if (report.songs() == 0)
            return;
        m_next = date.addDays(1);
        const StationParms &s = m_plan.settings;
        const ReportHeader header{s.TRK, s.Freq, s.Town, s.FIO, DateToDays(date), m_today};
        BuildReportWorkbook(report.table, report.firstTotalsRow, header);
        if (m_options.oneWorkbook) {
            m_pendingLines.append(WithVerdict(m_summary, date, SongsLine(date, report)));
            return;
        }
        Say(m_out,
            WithVerdict(m_summary, date, SongsLine(date, report)) + Native(m_written.last()));
    }

    // The layer's hand-over.
    Result<ShownWorkbook> Take(const office::Workbook &workbook) {
        // The file is what the command is for: there is nothing to open. The sheet goes into the
        // one workbook's file at once, so that the range costs one date's cells.
        if (m_options.oneWorkbook)
            return Attempt([&] {
                if (!m_combined)
                    m_combined = std::make_unique<office::XlsxStream>(
                        viewer::WorkbookFileTarget(m_plan.outDir, OneWorkbookName()));
                m_combined->addSheet(*workbook.sheet(1));
                return ShownWorkbook{QString(), true};
            });
        const Result<QString> file = viewer::WriteNewWorkbookFile(workbook, m_plan.outDir);
        if (!file)
            return file.failure();
        m_written.append(*file);
        return ShownWorkbook{*file, true};
    }

    void NoSongsUntil(const QDate &end) {
        for (; m_next < end; m_next = m_next.addDays(1)) {
            const QString line = WithVerdict(m_summary, m_next,
                                             NoSongsLine(m_next, m_plan.startHour, m_plan.endHour));
            if (m_options.oneWorkbook)
                m_pendingLines.append(line);
            else
                Say(m_out, line);
        }
    }

    QString OneWorkbookName() const {
        return QStringLiteral("Отчет за %1 - %2")
            .arg(ShortDateText(m_options.from), ShortDateText(m_options.to));
    }

    // --one-workbook: the lines are said once the file is there.
    Result<void> WriteOneWorkbook() {
        QString file;
        if (m_combined) {
            const Result<QString> written =
                viewer::PlaceNewWorkbookFile(*m_combined, m_plan.outDir, OneWorkbookName());
            if (!written)
                return written.failure();
            file = *written;
            m_written.append(file);
        }
        for (const QString &line : m_pendingLines)
            Say(m_out, line.endsWith(QLatin1String("file: ")) ? line + Native(file) : line);
        return {};
    }

    const Plan &m_plan;
    const ReportOptions &m_options;
    const QuotaSummary *m_summary; // null without --summary
    FILE *m_out;
    const double m_today = DateToDays(Today());
    QDate m_next;                                   // the first date not told yet
    std::unique_ptr<office::XlsxStream> m_combined; // --one-workbook, from its first sheet
    QStringList m_pendingLines;
    QStringList m_written;
};

// What a summary wrote: its files, and what its PDF prints.
struct WrittenSummary {
    SummaryFiles files;
    viewer::PdfSource printed;
};

// The summary's files, told on out, and what its PDF prints: the workbook whole with
// --pdf-evidence, otherwise the summary's sheet alone, written into scratch when a PDF is asked
// for.
Result<WrittenSummary> WriteSummary(const Plan &plan, const ReportOptions &options,
                                    const QuotaSummary &summary, const QString &scratch,
                                    FILE *out) {
    const QuotaEvidence evidence = PlaylistEvidence(QuotaPeriodOf(plan, options));
    const Result<SummaryFiles> files =
        WriteSummaryFiles(summary, evidence, plan.settings, plan.domestic, plan.outDir);
    if (!files)
        return files.failure();
    Say(out, QStringLiteral("summary: %1").arg(Native(files->workbook)));
    Say(out, QStringLiteral("csv: %1").arg(Native(files->csv)));
    Say(out, QStringLiteral("items: %1").arg(Native(files->itemsCsv)));
    Say(out, QStringLiteral("plays: %1").arg(Native(files->playsCsv)));
    if (!options.pdf || options.summary.pdfEvidence)
        return WrittenSummary{*files, {files->workbook, files->workbook}};
    const Result<QString> sheet =
        WritePrintedSummary(summary, plan.settings, plan.domestic, scratch);
    if (!sheet)
        return sheet.failure();
    return WrittenSummary{*files, {*sheet, files->workbook}};
}

// The reports of the range, or with --summary-only each date's line: the workbooks written.
Result<QStringList> WriteReports(const Plan &plan, const ReportOptions &options,
                                 const std::optional<QuotaSummary> &summary, FILE *out) {
    if (options.summary.only) {
        for (QDate date = options.from; date <= options.to; date = date.addDays(1))
            Say(out, WithVerdict(&*summary, date, date.toString(Qt::ISODate)));
        return QStringList();
    }
    return ReportWriter(plan, options, summary ? &*summary : nullptr, out).Run();
}

// The summary's files when there is a summary, then the PDFs of --pdf: of each report, and of
// the summary as it prints.
Result<void> WriteSummaryAndPdfs(const Plan &plan, const ReportOptions &options,
                                 const std::optional<QuotaSummary> &summary,
                                 const QStringList &written, ReportRecord *record, FILE *out) {
    QList<viewer::PdfSource> printed;
    for (const QString &report : written)
        printed.append({report, report});
    // Where the summary is written as it prints, without its evidence.
    std::optional<QTemporaryDir> scratch;
    if (summary && options.pdf && !options.summary.pdfEvidence)
        scratch.emplace();
    if (summary) {
        const Result<WrittenSummary> done =
            WriteSummary(plan, options, *summary, scratch ? scratch->path() : QString(), out);
        if (!done)
            return done.failure();
        if (options.pdf)
            printed.append(done->printed);
        if (record) {
            record->summaryFiles = done->files;
            record->summary = *summary;
        }
    }
    if (!options.pdf)
        return {};
    return viewer::ConvertToPdf(printed, [out](const QString &pdf) {
        Say(out, QStringLiteral("pdf: %1").arg(Native(pdf)));
    });
}

} // namespace

int RunReportCommand(const ReportOptions &options, std::FILE *out, std::FILE *err,
                     ReportRecord *record) {
    const auto Error = [err, record](const QString &line) {
        if (record)
            record->error = line;
        Say(err, QStringLiteral("velmora-report: ") + QString(line).replace(u'\n', u' '));
        return 1;
    };
    // Nobody is there to close a box: what the layers below would show in one ends the run, and
    // is told on standard error.
    seams::ErrorBox.set([](const QString &text) { throw std::runtime_error(text.toStdString()); });
    const auto unsetBox = qScopeGuard([] { seams::ErrorBox.reset(); });
    // What the engine read around (once per table, however often the run reads it) is a
    // warning line, and the run goes on.
    paradox::ReadWarning.set([err](const QString &message) {
        Say(err, QStringLiteral("velmora-report: warning: ") + message.simplified());
    });
    const auto unsetWarning = qScopeGuard([] { paradox::ReadWarning.reset(); });

    const Result<Plan> plan = MakePlan(options);
    if (!plan)
        return Error(plan.error());
    std::optional<QuotaSummary> summary;
    if (plan->rule) {
        Result<QuotaSummary> summarised = Summarise(*plan, options, err);
        if (!summarised)
            return Error(summarised.error());
        summary = std::move(*summarised);
    }
    const Result<QStringList> written = WriteReports(*plan, options, summary, out);
    if (!written)
        return Error(written.error());
    if (record)
        record->reports = *written;
    if (const Result<void> files =
            WriteSummaryAndPdfs(*plan, options, summary, *written, record, out);
        !files)
        return Error(files.error());
    return 0;
}

int RunReportProgram(const QStringList &arguments, std::FILE *out, std::FILE *err) {
    const Result<ReportOptions> options = ParseReportArguments(arguments, Today());
    if (!options) {
        std::fprintf(err, "velmora-report: %s\n\n%s", options.error().toUtf8().constData(),
                     ReportUsage().toUtf8().constData());
        return 2;
    }
    if (options->help) {
        std::fputs(ReportUsage().toUtf8().constData(), out);
        return 0;
    }
    if (options->archiving())
        return RunArchiveCommand(*options, out, err);
    return RunReportCommand(*options, out, err);
}
