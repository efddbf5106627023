#include "tools/report/SummaryCommand.h"

#include "office/Workbook.h"
#include "office/XlsxWriter.h"
#include "settings/StationParms.h"
#include "spreadsheet/SummaryWorkbook.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CheckSummaryOptions(const SummaryOptions &options) {
    if (!options.wanted() && (options.threshold || options.basis || !options.intervals.isEmpty()))
        return QStringLiteral("--threshold, --interval and --basis go with --summary or "
                              "--summary-only");
    QString why;
    if (options.threshold && !ParseThresholdTenths(*options.threshold, &why))
        return QStringLiteral("--threshold %1: %2").arg(*options.threshold, why);
    for (const QString &interval : options.intervals) {
        if (!ParseHourInterval(interval, &why))
            return QStringLiteral("--interval %1: %2").arg(interval, why);
    }
    if (options.basis && !ParseQuotaBasis(*options.basis, &why))
        return QStringLiteral("--basis %1: %2").arg(*options.basis, why);
    return QString();
}

QuotaRule SummaryRule(const StationParms &settings, const SummaryOptions &options) {
    // An option stands in for its key, so a bad value in the file does not stop a run that
    // gives that value anew.
    QuotaRule rule =
        MakeQuotaRule(options.threshold ? QString() : settings.QuotaThreshold,
                      options.intervals.isEmpty() ? settings.QuotaIntervals : QString(),
                      options.basis ? QString() : settings.QuotaBasis);
    QString why;
    if (options.threshold)
        rule.thresholdTenths = ParseThresholdTenths(*options.threshold, &why).value();
    if (!options.intervals.isEmpty()) {
        QList<HourInterval> intervals;
        for (const QString &text : options.intervals)
            intervals.append(ParseHourInterval(text, &why).value());
        rule.intervals = WithWholeDayFirst(intervals);
    }
    if (options.basis)
        rule.basis = ParseQuotaBasis(*options.basis, &why).value();
    return rule;
}

LanguageTest LanguageKinds(std::function<bool(const QString &)> isDomestic,
                           QSet<QString> listedLanguages) {
    return [isDomestic = std::move(isDomestic),
            listed = std::move(listedLanguages)](const QString &language) {
        if (isDomestic(language))
            return LanguageKind::Domestic;
        if (language.isEmpty() || !listed.contains(language))
            return LanguageKind::Unlisted;
        return LanguageKind::Foreign;
    };
}

QStringList UnlistedWarnings(const QuotaSummary &summary) {
    QStringList lines;
    for (const QuotaDay &day : summary.days) {
        if (day.unlisted.isEmpty())
            continue;
        QStringList songs;
        for (const UnlistedSong &song : day.unlisted)
            songs.append(QStringLiteral("%1 \"%2\" (%3)")
                             .arg(song.airTime, song.title,
                                  song.language.isEmpty()
                                      ? QStringLiteral("no language")
                                      : QStringLiteral("language \"%1\"").arg(song.language)));
        lines.append(
            QStringLiteral("warning: %1: %2 %3 without a listed language: %4")
                .arg(day.date.toString(Qt::ISODate))
                .arg(day.unlisted.size())
                .arg(day.unlisted.size() == 1 ? QStringLiteral("song") : QStringLiteral("songs"),
                     songs.join(QStringLiteral(", "))));
    }
    return lines;
}

namespace {

// A file of its own for the CSV: made only when no file of that name is there, and removed
// again when it cannot be written whole.
bool WriteNewFile(const QString &path, const QByteArray &bytes, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        file.close();
        file.remove();
        return false;
    }
    return true;
}

} // namespace

Result<SummaryFiles> WriteSummaryFiles(const QuotaSummary &summary, const StationParms &settings,
                                       const QStringList &domesticLanguages,
                                       const QString &folder) {
    const Result<std::unique_ptr<office::Workbook>> workbook = Attempt([&] {
        return BuildSummaryWorkbook(
            summary, {settings.TRK, settings.Freq, settings.Town, domesticLanguages});
    });
    if (!workbook)
        return workbook.failure();
    const QByteArray csv = QuotaCsv(summary);
    const QString base =
        folder + QLatin1Char('/') + viewer::FileNameForSheet(SummaryFileBase(summary));
    const auto csvOf = [](const QString &xlsx) { return xlsx.chopped(5) + QStringLiteral(".csv"); };
    // Both files under one name: a name whose CSV is taken is passed over as a taken workbook is.
    const Result<QString> placed = viewer::PlaceUnderFreeName(
        base, QStringLiteral(".xlsx"),
        [&](const QString &file) -> Result<bool> {
            const QFileInfo csvInfo(csvOf(file));
            if (csvInfo.exists() || csvInfo.isSymLink())
                return false;
            try {
                office::WriteXlsxNew(**workbook, file);
            } catch (const office::FileExists &) {
                return false;
            } catch (const office::FileError &error) {
                return Failure{error.message()};
            }
            QString csvError;
            if (WriteNewFile(csvOf(file), csv, &csvError))
                return true;
            QFile::remove(file);
            if (QFileInfo::exists(csvOf(file)))
                return false; // made meanwhile by another process: the next name for both
            return Failure{QStringLiteral("Cannot write the CSV file \"%1\": %2")
                               .arg(QDir::toNativeSeparators(csvOf(file)), csvError)};
        },
        QStringLiteral("Cannot find a free file name for \"%1\"")
            .arg(QDir::toNativeSeparators(base)));
    if (!placed)
        return placed.failure();
    return SummaryFiles{*placed, csvOf(*placed)};
}
