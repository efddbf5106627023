#include "tools/report/SummaryCommand.h"

#include "office/FileBeside.h"
#include "office/Workbook.h"
#include "office/XlsxWriter.h"
#include "report/EvidenceColumns.h"
#include "report/SummaryColumns.h"
#include "settings/StationParms.h"
#include "spreadsheet/SummaryWorkbook.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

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
    if (!options.wanted() && options.pdfEvidence)
        return Failure{QStringLiteral("--pdf-evidence goes with --summary or --summary-only")};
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

// The evidence's two CSV files, made beside the names they are meant for from what the evidence's
// sheets are written with (EvidenceTaps): the items as the items sheet is written, the plays as
// the plays sheet counted them. Raises the core's errors and FileError.
class EvidenceCsvs {
public:
    EvidenceCsvs(const QuotaRule &rule, const QString &itemsPath, const QString &itemsFailure,
                 const QString &playsPath, const QString &playsFailure)
        : items(itemsPath, itemsFailure), plays(playsPath, playsFailure), m_rule(rule),
          m_itemsFile(items.path()) {
        if (!m_itemsFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            items.fail(m_itemsFile.errorString());
        write(items, m_itemsFile, EvidenceItemsCsvHeader());
    }

    void add(const EvidenceItem &item) {
        write(items, m_itemsFile, EvidenceItemCsvLine(m_rule, item));
    }

    // The songs as the plays sheet counted them, after the last item: written a line at a time,
    // as the sheet writes them.
    void addPlays(const PlaysTally &songs) {
        QFile playsFile(plays.path());
        if (!playsFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            plays.fail(playsFile.errorString());
        write(plays, playsFile, PlaysCsvHeader());
        songs.forEachSorted(
            [&](const SongPlays &song) { write(plays, playsFile, PlaysCsvLine(m_rule, song)); });
        if (!playsFile.flush())
            plays.fail(playsFile.errorString());
        m_playsWritten = true;
    }

    // Completes both once the workbook is written. A workbook that never handed over its plays
    // is a mistake of the program's, not an empty list.
    void finish() {
        if (!m_playsWritten)
            throw std::logic_error("the evidence's CSV files were not handed their plays");
        if (!m_itemsFile.flush())
            items.fail(m_itemsFile.errorString());
        m_itemsFile.close();
    }

    office::FileBeside items;
    office::FileBeside plays;

private:
    static void write(office::FileBeside &beside, QFile &file, const QByteArray &bytes) {
        if (file.write(bytes) != bytes.size())
            beside.fail(file.errorString());
    }

    const QuotaRule &m_rule;
    QFile m_itemsFile;
    bool m_playsWritten = false;
};

SummaryHeader HeaderOf(const StationParms &settings, const QStringList &domesticLanguages) {
    return {settings.TRK, settings.Freq, settings.Town, domesticLanguages};
}

bool Taken(const QString &path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A file made whole beside the name it is meant for, and how it takes that name (false: taken).
struct Unplaced {
    std::function<bool(const QString &)> placeAs;
    QString name;
};

// Places every file under its name, or none: true once all are placed, false when the first
// name is taken (nothing placed, the next name may be tried), a failure when a later one was
// taken meanwhile or the system refuses (those placed are removed again).
Result<bool> PlaceAll(const QList<Unplaced> &files,
                      const std::function<QString(QString)> &failure) {
    for (const Unplaced &file : files) {
        if (Taken(file.name))
            return false;
    }
    QStringList placed;
    const auto undo = [&placed] {
        for (const QString &path : std::as_const(placed))
            QFile::remove(path);
    };
    try {
        for (const Unplaced &file : files) {
            if (!file.placeAs(file.name)) {
                if (placed.isEmpty())
                    return false;
                undo();
                return Failure{QStringLiteral("%1: made meanwhile by another program")
                                   .arg(failure(file.name))};
            }
            placed.append(file.name);
        }
    } catch (const office::FileError &error) {
        undo();
        return Failure{error.message()};
    }
    return true;
}

// The files of a summary named after its workbook.
QString Beside(const QString &xlsx, const char *suffix) {
    return xlsx.chopped(5) + QLatin1String(suffix);
}
QString CsvOf(const QString &xlsx) {
    return Beside(xlsx, ".csv");
}
QString ItemsOf(const QString &xlsx) {
    return Beside(xlsx, " - items.csv");
}
QString PlaysOf(const QString &xlsx) {
    return Beside(xlsx, " - plays.csv");
}

QString CsvFailure(const QString &path) {
    return QStringLiteral("Cannot write the CSV file \"%1\"").arg(QDir::toNativeSeparators(path));
}

} // namespace

Result<SummaryFiles> WriteSummaryFiles(const QuotaSummary &summary, const QuotaEvidence &evidence,
                                       const StationParms &settings,
                                       const QStringList &domesticLanguages,
                                       const QString &folder) {
    // The evidence's CSV files are written from what writes its sheets.
    std::optional<EvidenceCsvs> evidenceCsvs;
    const EvidenceTaps taps{
        [&evidenceCsvs](const EvidenceItem &item) { evidenceCsvs->add(item); },
        [&evidenceCsvs](const PlaysTally &songs) { evidenceCsvs->addPlays(songs); }};
    const Result<std::unique_ptr<office::Workbook>> workbook = Attempt([&] {
        return BuildSummaryWorkbook(summary, HeaderOf(settings, domesticLanguages), &evidence,
                                    taps);
    });
    if (!workbook)
        return workbook.failure();
    const QString base =
        folder + QLatin1Char('/') + viewer::FileNameForSheet(SummaryFileBase(summary));

    // Every file is made whole before a name is chosen, the workbook holding a row at a time: a
    // year's items run to some 150,000 rows, read from the playlist as they are written.
    std::optional<office::FileBeside> csv;
    std::optional<office::XlsxStream> stream;
    const Result<void> made = Attempt([&] {
        const QString xlsx = base + QStringLiteral(".xlsx");
        evidenceCsvs.emplace(evidence.rule(), ItemsOf(xlsx), CsvFailure(ItemsOf(xlsx)),
                             PlaysOf(xlsx), CsvFailure(PlaysOf(xlsx)));
        stream.emplace(xlsx, office::XlsxStream::Holding::Row);
        for (int i = 1; i <= (*workbook)->sheetCount(); ++i)
            stream->addSheet(*(*workbook)->sheet(i), i == (*workbook)->activeIndex());
        stream->close();
        evidenceCsvs->finish();
        csv.emplace(CsvOf(xlsx), CsvFailure(CsvOf(xlsx)));
        csv->write(QuotaCsv(summary));
    });
    if (!made)
        return made.failure();

    // Every file under one name: a name any of whose files is taken is passed over.
    const auto placer = [](auto &file) {
        return [&file](const QString &n) { return file.placeAs(n); };
    };
    const Result<QString> placed = viewer::PlaceUnderFreeName(
        base, QStringLiteral(".xlsx"),
        [&](const QString &xlsx) {
            return PlaceAll({{placer(*stream), xlsx},
                             {placer(*csv), CsvOf(xlsx)},
                             {placer(evidenceCsvs->items), ItemsOf(xlsx)},
                             {placer(evidenceCsvs->plays), PlaysOf(xlsx)}},
                            CsvFailure);
        },
        QStringLiteral("Cannot find a free file name for \"%1\"")
            .arg(QDir::toNativeSeparators(base)));
    if (!placed)
        return placed.failure();
    return SummaryFiles{*placed, CsvOf(*placed), ItemsOf(*placed), PlaysOf(*placed)};
}

Result<QString> WritePrintedSummary(const QuotaSummary &summary, const StationParms &settings,
                                    const QStringList &domesticLanguages, const QString &folder) {
    const Result<std::unique_ptr<office::Workbook>> workbook = Attempt(
        [&] { return BuildSummaryWorkbook(summary, HeaderOf(settings, domesticLanguages)); });
    if (!workbook)
        return workbook.failure();
    return viewer::WriteNewWorkbookFile(**workbook, folder);
}
