/*
 * Builds a small station on disk, runs velmora-report as a user would, and finds cells of a dumped
 * workbook by what they read. WriteSmallStation writes the playlist and styles tables and a
 * settings file in CP1251 that points at them. RunVelmoraReport runs the report directly, or under
 * sh so that a shell command takes effect first. The cell helpers convert between addresses such
 * as "AB12" and column and row numbers, so that a test can find a value by its text and step down
 * or to the right from it.
 */
#include "tests/support/SmallStation.h"

#include "tests/support/Bytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookDump.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <limits>

QString WriteSmallStation(const QString &folder, const std::vector<pxw::PlaylistRow> &rows,
                          const QByteArray &quota) {
    QDir().mkpath(folder);
    const QString ukrainian = QStringLiteral("Українська");
    pxw::WritePlaylist(folder + QStringLiteral("/PlayList.db"), rows);
    pxw::WriteStyles(folder + QStringLiteral("/UseStyle.db"),
                     {{3, ukrainian}, {3, QStringLiteral("English")}});
    const QString ini = folder + QStringLiteral("/velmora.ini");
    // Written as CP1251 bytes with CRLF line ends. quota is appended as it stands, so it must
    // already be in that form.
    WriteBytes(ini, "[Parms]\r\nPath=" + Cp1251(folder) +
                        "\r\n[Language]\r\nL1=" + Cp1251(ukrainian) + "\r\n[Quota]\r\n" + quota);
    return ini;
}

QString ReportRun::describe() const {
    return QStringLiteral("status %1\nout: %2\nerr: %3").arg(status).arg(out.join(u'\n'), err);
}

QString ReportRun::named(const QString &label) const {
    for (const QString &line : out) {
        const qsizetype at = line.indexOf(label);
        // The text after the label's first occurrence, on the first line that holds it.
        if (at >= 0)
            return line.mid(at + label.size());
    }
    return QString();
}

ReportRun RunVelmoraReport(const QStringList &arguments, const QString &shell) {
    const QString program = BinDir() + QStringLiteral("/velmora-report");
    ReportRun run;
    // Only the ProgramRun part is assigned. In `sh -c "<shell> && exec \"$@\"" sh program args`,
    // "sh" becomes $0 and $@ is the program and its arguments. exec replaces the shell only when
    // the shell command succeeded; with "ulimit -Sn 64" the report runs under that limit.
    static_cast<ProgramRun &>(run) =
        shell.isEmpty() ? RunProgram(program, arguments)
                        : RunProgram(QStringLiteral("sh"),
                                     QStringList{QStringLiteral("-c"),
                                                 shell + QStringLiteral(" && exec \"$@\""),
                                                 QStringLiteral("sh"), program} +
                                         arguments);
    return run;
}

namespace {

// "AB12" as its column's number and its row.
std::pair<int, int> Address(const QString &ref) {
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        column = column * 26 + (ref.at(i).unicode() - u'A' + 1);
    return {column, ref.mid(i).toInt()};
}

QString Letters(int column) {
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

QString Reading(const WorkbookDump &sheet, const QString &ref) {
    const QJsonValue value = sheet.value(ref);
    // Strings read as they stand; numbers and other JSON values go through QVariant's text, so 40
    // reads "40".
    return value.isString() ? value.toString() : value.toVariant().toString();
}

} // namespace

QString CellReading(const WorkbookDump &sheet, const QString &text) {
    QString found;
    std::pair<int, int> first{std::numeric_limits<int>::max(), 0};
    const QJsonObject cells = sheet.root.value(QStringLiteral("cells")).toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const auto [column, row] = Address(it.key());
        // Comparing (row, column) lets the lowest row win, then the leftmost column, whatever
        // order the JSON object's keys come in.
        if (std::pair{row, column} < first && Reading(sheet, it.key()) == text) {
            first = {row, column};
            found = it.key();
        }
    }
    return found;
}

QString CellAt(const QString &column, const QString &row) {
    // Takes the column of one address and the row of the other: ("K8", "A12") gives "K12".
    return Letters(Address(column).first) + QString::number(Address(row).second);
}

int RowOf(const QString &ref) {
    return Address(ref).second;
}

QString CellBelow(const QString &ref, int rows) {
    const auto [column, row] = Address(ref);
    return Letters(column) + QString::number(row + rows);
}

QString HeadingRightOf(const WorkbookDump &sheet, const QString &from, const QString &text) {
    const auto [start, row] = Address(from);
    // A summary is a few dozen columns wide.
    for (int column = start; column < start + 200; ++column) {
        const QString ref = Letters(column) + QString::number(row);
        if (Reading(sheet, ref) == text)
            return ref;
    }
    return QString();
}
