/*
 * Reads, writes and checks the archive's index, a comma-separated text file with one header line
 * and one line per date. Header() builds the column names from kDayColumns plus two columns for
 * each entry of kArchiveFileKinds. Line() turns an entry into a line under that header, and
 * EntryOf() turns such a line back, refusing any line whose field count, date or state word does
 * not match. WriteArchiveIndex sorts by date and replaces the file as a whole. ReadArchiveIndex
 * requires the exact header before it parses any line. CheckArchiveFiles hashes each listed file
 * with Sha256Of and compares the result with the stored hash.
 */
#include "tools/report/ArchiveIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace {

// The columns before the files; each file then gives its path and its hash.
const QStringList kDayColumns{
    QStringLiteral("date"),    QStringLiteral("state"),          QStringLiteral("verdict"),
    QStringLiteral("basis"),   QStringLiteral("worst_interval"), QStringLiteral("worst_share"),
    QStringLiteral("lacking"), QStringLiteral("missed"),         QStringLiteral("near_missed")};

// With the five kinds the header has 9 + 5 × 2 = 19 columns, ending in report,report_sha256, …,
// plays,plays_sha256; the writer and the reader both depend on this count.
QStringList Header() {
    QStringList header = kDayColumns;
    for (const QString &kind : kArchiveFileKinds)
        header << kind << kind + QStringLiteral("_sha256");
    return header;
}

// Any state other than Gap is written as "archived"; EntryOf accepts only these two words back.
QString StateText(ArchiveState state) {
    return state == ArchiveState::Gap ? QStringLiteral("gap") : QStringLiteral("archived");
}

// Every field this program writes is free of commas, quotes and line ends (ISO dates, fixed words,
// hours, numbers, the archive's own file names), so a line is its fields joined; a field that is
// not (the archive's folder is no part of the index) is refused by the reader.
QString Line(const ArchiveEntry &entry) {
    QStringList fields{entry.date.toString(Qt::ISODate),
                       StateText(entry.state),
                       entry.verdict,
                       entry.basis,
                       entry.worstInterval,
                       entry.worstShare,
                       entry.lacking,
                       entry.missed,
                       entry.nearMissed};
    // value(i) gives an empty ArchiveFile past the end of the list, so an entry with fewer files
    // still gets two empty fields per kind. The line therefore keeps the header's 19 fields; a
    // gap, for example, is its date, "gap" and 17 empty fields.
    for (qsizetype i = 0; i < kArchiveFileKinds.size(); ++i) {
        const ArchiveFile file = entry.files.value(i);
        fields << file.path << QString::fromLatin1(file.sha256);
    }
    return fields.join(QLatin1Char(','));
}

std::optional<ArchiveEntry> EntryOf(const QString &line) {
    const QStringList fields = line.split(QLatin1Char(','));
    // split() keeps empty fields, so a gap's line still counts 19; any field holding a comma adds
    // a field and the line is refused here.
    if (fields.size() != Header().size())
        return std::nullopt;
    ArchiveEntry entry;
    entry.date = QDate::fromString(fields.at(0), Qt::ISODate);
    if (!entry.date.isValid() || (fields.at(1) != StateText(ArchiveState::Archived) &&
                                  fields.at(1) != StateText(ArchiveState::Gap)))
        return std::nullopt;
    entry.state =
        fields.at(1) == StateText(ArchiveState::Gap) ? ArchiveState::Gap : ArchiveState::Archived;
    entry.verdict = fields.at(2);
    entry.basis = fields.at(3);
    entry.worstInterval = fields.at(4);
    entry.worstShare = fields.at(5);
    entry.lacking = fields.at(6);
    entry.missed = fields.at(7);
    entry.nearMissed = fields.at(8);
    // The pairs start right after the nine day columns: with 19 fields, i runs 9, 11, …, 17,
    // giving five files in kArchiveFileKinds order, empty paths included.
    for (qsizetype i = kDayColumns.size(); i + 1 < fields.size(); i += 2)
        entry.files.append({fields.at(i), fields.at(i + 1).toLatin1()});
    return entry;
}

} // namespace

Result<QList<ArchiveEntry>> ReadArchiveIndex(const QString &path) {
    QFile file(path);
    // No index yet means that no day is archived. An existing but empty file also gives no
    // entries, because the header check below never runs.
    if (!file.exists())
        return QList<ArchiveEntry>();
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot read the archive's index \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
    QList<ArchiveEntry> entries;
    const auto refused = [&path](int number) {
        return Failure{QStringLiteral("the archive's index \"%1\" is not as this program writes it "
                                      "(line %2); mend it, or move it away to archive the days "
                                      "again")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(number)};
    };
    int number = 0;
    while (!file.atEnd()) {
        // trimmed() drops the line end, so a line ending in CRLF compares the same as one ending
        // in LF.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The count is raised before blank lines are skipped, so the number named in a refusal is
        // the file's own line number.
        ++number;
        if (number == 1) {
            if (line != Header().join(QLatin1Char(',')))
                return refused(number);
            continue;
        }
        if (line.isEmpty())
            continue;
        const std::optional<ArchiveEntry> entry = EntryOf(line);
        if (!entry)
            return refused(number);
        entries.append(*entry);
    }
    return entries;
}

Result<void> WriteArchiveIndex(const QString &path, QList<ArchiveEntry> entries) {
    // entries arrives by value, so this sort leaves the caller's list in its own order.
    std::sort(entries.begin(), entries.end(),
              [](const ArchiveEntry &a, const ArchiveEntry &b) { return a.date < b.date; });
    QByteArray bytes = Header().join(QLatin1Char(',')).toUtf8() + '\n';
    for (const ArchiveEntry &entry : std::as_const(entries))
        bytes += Line(entry).toUtf8() + '\n';
    QSaveFile file(path);
    // A write that returns fewer bytes than asked also fails, and without commit() the old index
    // stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Failure{QStringLiteral("cannot write the archive's index \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
    return {};
}

Result<QByteArray> Sha256Of(const QString &path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return Failure{QStringLiteral("cannot read \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString())};
    // toHex() gives lower-case hex, the form stored in the index, so CheckArchiveFiles can compare
    // the bytes directly.
    return hash.result().toHex();
}

QList<ArchiveTrouble> CheckArchiveFiles(const QString &folder, const QList<ArchiveEntry> &entries) {
    QList<ArchiveTrouble> troubles;
    const QDir archive(folder);
    for (const ArchiveEntry &entry : entries) {
        for (const ArchiveFile &file : entry.files) {
            // An empty path is a kind the day did not have, such as the report of a day without
            // songs or any file of a gap, so there is nothing to check.
            if (file.path.isEmpty())
                continue;
            // Index paths are relative to the archive folder, so they are joined to it here.
            const QString path = archive.filePath(file.path);
            if (!QFile::exists(path)) {
                troubles.append({ArchiveTrouble::Missing, file.path});
                continue;
            }
            // A file that cannot be read any more is no longer what was archived either.
            const Result<QByteArray> hash = Sha256Of(path);
            if (!hash || *hash != file.sha256)
                troubles.append({ArchiveTrouble::Changed, file.path});
        }
    }
    return troubles;
}
