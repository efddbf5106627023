#include "tools/report/SummaryCommand.h"

#include "office/Workbook.h"
#include "office/XlsxWriter.h"
#include "settings/StationParms.h"
#include "spreadsheet/SummaryWorkbook.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The options of the quota's keys as the usage error names them: "--a, --b and --c".
QString QuotaOptionNames() {
    QStringList names;
    for (const QuotaKey &key : QuotaKeys()) {
        if (key.option)
            names.append(key.optionText());
    }
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

Result<void> ReadSummaryOptions(const SummaryOptionTexts &texts, SummaryOptions &options) {
    if (!options.wanted() && !texts.isEmpty())
        return Failure{QuotaOptionNames() + QStringLiteral(" go with --summary or --summary-only")};
    for (const auto &[id, given] : texts) {
        for (const QString &text : given) {
            try {
                options.overrides.give(id, text);
            } catch (const QuotaRuleError &error) {
                return Failure{
                    QStringLiteral("%1 %2: %3")
                        .arg(QuotaKeyOf(id).optionText(), text, QString::fromUtf8(error.what()))};
            }
        }
    }
    return {};
}

QuotaRule SummaryRule(const StationParms &settings, const SummaryOptions &options) {
    return ReadQuotaRule(settings, options.overrides);
}

QStringList UnlistedWarnings(const QuotaSummary &summary) {
    QStringList lines;
    for (const QuotaDay &day : summary.days) {
        const UnlistedSongs &unlisted = day.unlisted;
        if (unlisted.count == 0)
            continue;
        QStringList songs;
        for (const UnlistedSong &song : unlisted.first)
            songs.append(QStringLiteral("%1 \"%2\" (%3)")
                             .arg(song.airTime, song.title,
                                  song.language.isEmpty()
                                      ? QStringLiteral("no language")
                                      : QStringLiteral("language \"%1\"").arg(song.language)));
        const QString named = unlisted.count > unlisted.first.size()
                                  ? QStringLiteral("the first %1: ").arg(unlisted.first.size())
                                  : QString();
        lines.append(
            QStringLiteral("warning: %1: %2 %3 without a listed language: %4; %5%6")
                .arg(day.date.toString(Qt::ISODate))
                .arg(unlisted.count)
                .arg(unlisted.count == 1 ? QStringLiteral("song") : QStringLiteral("songs"),
                     unlisted.countsText(), named, songs.join(QStringLiteral(", "))));
    }
    return lines;
}

namespace {

// A file of its own for the CSV: made only when no file of that name is there, and removed
// again when it cannot be written whole.
// The failure carries the system's reason alone; the caller names the file.
Result<void> WriteNewFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Failure{file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        file.remove();
        return Failure{reason};
    }
    return {};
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
            const Result<void> csvWritten = WriteNewFile(csvOf(file), csv);
            if (csvWritten)
                return true;
            QFile::remove(file);
            if (QFileInfo::exists(csvOf(file)))
                return false; // made meanwhile by another process: the next name for both
            return Failure{QStringLiteral("Cannot write the CSV file \"%1\": %2")
                               .arg(QDir::toNativeSeparators(csvOf(file)), csvWritten.error())};
        },
        QStringLiteral("Cannot find a free file name for \"%1\"")
            .arg(QDir::toNativeSeparators(base)));
    if (!placed)
        return placed.failure();
    return SummaryFiles{*placed, csvOf(*placed)};
}
