#include "tools/report/ReportCommand.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "office/Workbook.h"
#include "playlist/Catalogue.h"
#include "playlist/Statements.h"
#include "report/FormatDuration.h"
#include "report/ReportBuilder.h"
#include "seams/Messages.h"
#include "settings/SettingsPath.h"
#include "settings/StationParms.h"
#include "spreadsheet/ReportWorkbook.h"
#include "tools/report/ReportOptions.h"
#include "viewer/PdfConversion.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// A line at a time, flushed, so a long range shows its progress and a scheduled job's log
// keeps what was done before a failure.
void Say(FILE *stream, const QString &line) {
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// The command stops on the first error; it carries the line to say.
struct Stop : std::runtime_error {
    explicit Stop(const QString &line) : std::runtime_error(line.toStdString()) {}
    QString line() const { return QString::fromStdString(what()); }
};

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

// The report workbook of one date, laid out exactly as the window's report lays it out, taken
// from the spreadsheet stand-in instead of being shown.
std::shared_ptr<office::Workbook> LayOut(const ReportData &report, const ReportHeader &header) {
    BuildReportWorkbook(report.table, report.firstTotalsRow, header);
    office::Application &application = office::Application::instance();
    const auto due = application.dueToShow();
    if (due.empty())
        throw Stop(QStringLiteral("the report workbook of %1 was not made")
                       .arg(DaysToDate(header.broadcastDate).toString(Qt::ISODate)));
    const std::shared_ptr<office::Workbook> workbook = due.back();
    workbook->setShown(true);
    // A month of reports need not stay in memory once each is written.
    application.close(workbook.get());
    return workbook;
}

// The settings as the window reads them; a file named on the command line must be there.
StationParms LoadSettings(const QString &path, bool named) {
    const QFileInfo info(path);
    if (named && !info.isFile())
        throw Stop(QStringLiteral("no settings file \"%1\"").arg(Native(path)));
    if (info.exists()) {
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            throw Stop(QStringLiteral("cannot read the settings file \"%1\"").arg(Native(path)));
    }
    StationParms parms = LoadParms(path);
    // As the window's hour boxes show a stored hour: moved into 0..23.
    parms.StartHour = std::clamp(parms.StartHour, 0, 23);
    parms.EndHour = std::clamp(parms.EndHour, 0, 23);
    return parms;
}

} // namespace

int RunReportCommand(const ReportOptions &options, std::FILE *out, std::FILE *err) {
    const auto Error = [err](const QString &line) {
        Say(err, QStringLiteral("velmora-report: ") + line);
    };
    // Whatever the layers below would show in a box goes to standard error instead.
    seams::ErrorBox.set(
        [Error](const QString &text) { Error(QString(text).replace(u'\n', u' ')); });
    seams::ApplicationError.set(
        [Error](const QString &text) { Error(QString(text).replace(u'\n', u' ')); });
    const auto unsetMessages = qScopeGuard([] {
        seams::ErrorBox.reset();
        seams::ApplicationError.reset();
    });

    QStringList written;
    try {
        const QString iniFile =
            options.iniFile.isEmpty() ? settings::WindowSettingsFilePath() : options.iniFile;
        const StationParms settings = LoadSettings(iniFile, !options.iniFile.isEmpty());

        const int startHour = options.startHour.value_or(settings.StartHour);
        const int endHour = options.endHour.value_or(settings.EndHour);
        if (startHour > endHour)
            throw Stop(QStringLiteral("bad settings value in \"%1\": StartHour %2 comes after "
                                      "EndHour %3")
                           .arg(Native(iniFile))
                           .arg(startHour)
                           .arg(endHour));
        QStringList domestic = settings.DomesticLanguages;
        if (options.domestic) {
            domestic.clear();
            for (const QString &name : *options.domestic)
                domestic.append(name.left(kLanguageNameLength));
        }

        QString prefix;
        AddTrailingBackslash(settings.Path, prefix);
        const QString playList = prefix + kPlayListTable;
        if (!settings.Path.isEmpty() && !QFileInfo(settings.Path).isDir())
            throw Stop(QStringLiteral("the folder of the tables \"%1\" is not there (Path in "
                                      "\"%2\")")
                           .arg(QDir::toNativeSeparators(settings.Path), Native(iniFile)));
        if (!TableFileExists(playList))
            throw Stop(QStringLiteral("no playlist table %1 in \"%2\"")
                           .arg(kPlayListTable,
                                QDir::toNativeSeparators(prefix.isEmpty() ? QStringLiteral(".")
                                                                          : settings.Path)));

        Query query;
        LanguageList languages;
        ReadLanguageList(
            query, prefix, domestic, [](int) {},
            [&languages](const QString &name, bool ticked) { languages.Append(name, ticked); });

        if (!QDir().mkpath(options.outDir) || !QFileInfo(options.outDir).isDir())
            throw Stop(QStringLiteral("cannot make the output folder \"%1\"")
                           .arg(QDir::toNativeSeparators(options.outDir)));
        const QString outDir = QFileInfo(options.outDir).absoluteFilePath();

        const double today = DateToDays(Today());
        office::Workbook combined(0);
        QStringList pendingLines; // --one-workbook: said once the file is there
        QDate next = options.from;
        const auto noSongsUntil = [&](const QDate &end) {
            for (; next < end; next = next.addDays(1)) {
                if (options.oneWorkbook)
                    pendingLines.append(NoSongsLine(next, startHour, endHour));
                else
                    Say(out, NoSongsLine(next, startHour, endHour));
            }
        };

        BuildReportTables(
            query, playList, options.from, options.to, startHour, endHour,
            [&languages](const QString &language) { return languages.IsDomestic(language); },
            [&](const QDate &date, ReportData &report) {
                noSongsUntil(date);
                // A date whose interval aired only jingles is told with the dates after it.
                if (report.songs() == 0)
                    return;
                next = date.addDays(1);
                const ReportHeader header{settings.TRK, settings.Freq,    settings.Town,
                                          settings.FIO, DateToDays(date), today};
                const auto workbook = LayOut(report, header);
                if (options.oneWorkbook) {
                    combined.appendSheetCopy(*workbook->sheet(1));
                    pendingLines.append(SongsLine(date, report));
                    return;
                }
                const QString file = viewer::WriteNewWorkbookFile(*workbook, outDir);
                written.append(file);
                Say(out, SongsLine(date, report) + Native(file));
            });
        noSongsUntil(options.to.addDays(1));

        if (options.oneWorkbook) {
            QString file;
            if (combined.sheetCount() > 0) {
                const QString base =
                    QStringLiteral("Отчет за %1 - %2")
                        .arg(ShortDateText(options.from), ShortDateText(options.to));
                file = viewer::WriteNewWorkbookFile(combined, outDir, base);
                written.append(file);
            }
            for (QString line : pendingLines)
                Say(out, line.endsWith(QLatin1String("file: ")) ? line + Native(file) : line);
        }
    } catch (const Stop &stop) {
        Error(stop.line());
        return 1;
    } catch (const std::exception &error) {
        Error(QString::fromUtf8(error.what()).replace(u'\n', u' '));
        return 1;
    }

    if (options.pdf && !written.isEmpty()) {
        const viewer::PdfConversion pdf = viewer::ConvertToPdf(written);
        for (const QString &file : pdf.written)
            Say(out, QStringLiteral("pdf: %1").arg(Native(file)));
        if (!pdf.error.isEmpty()) {
            Error(pdf.error);
            return 1;
        }
    }
    return 0;
}
