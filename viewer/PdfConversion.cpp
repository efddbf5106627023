#include "viewer/PdfConversion.h"

#include "office/FileBeside.h"
#include "office/XlsxWriter.h"
#include "viewer/Platform.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

namespace viewer {

namespace {

using std::chrono::milliseconds;

// A first start makes a whole new profile, which takes a while on a busy machine.
constexpr milliseconds kBaseTimeLimit{180'000};
constexpr milliseconds kTimePerWorkbook{20'000};

QString Native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString Tail(const QByteArray &output) {
    QString text = QString::fromLocal8Bit(output).trimmed();
    const qsizetype lastLine = text.lastIndexOf(QLatin1Char('\n'));
    if (lastLine >= 0)
        text = text.mid(lastLine + 1);
    return text.left(300);
}

// One conversion's private folder: the workbooks go into in/ as 1.xlsx, 2.xlsx, ..., the
// spreadsheet application writes 1.pdf, 2.pdf, ... into out/ and keeps its profile beside them.
struct WorkFolder {
    QTemporaryDir dir;
    QString in;
    QString out;
    QString madeOf(qsizetype i) const { return out + QStringLiteral("/%1.pdf").arg(i + 1); }
};

Result<void> MakeWorkFolder(WorkFolder &work) {
    if (!work.dir.isValid())
        return Failure{
            QStringLiteral("No PDF made: no temporary folder (%1)").arg(work.dir.errorString())};
    work.in = work.dir.filePath(QStringLiteral("in"));
    work.out = work.dir.filePath(QStringLiteral("out"));
    if (!QDir().mkpath(work.in) || !QDir().mkpath(work.out))
        return Failure{QStringLiteral("No PDF made: cannot make folders in \"%1\"")
                           .arg(Native(work.dir.path()))};
    return {};
}

// The workbooks go in under plain ASCII names: whatever the user's folder and the report's name
// are spelled in, the child only ever sees names it cannot misread. Returns the copies.
Result<QStringList> CopyWorkbooksIn(const QStringList &workbooks, const WorkFolder &work) {
    QStringList copies;
    for (qsizetype i = 0; i < workbooks.size(); ++i) {
        const QString copy = work.in + QStringLiteral("/%1.xlsx").arg(i + 1);
        if (!QFile::copy(workbooks.at(i), copy))
            return Failure{
                QStringLiteral("No PDF made: cannot read \"%1\"").arg(Native(workbooks.at(i)))};
        copies.append(copy);
    }
    return copies;
}

QStringList ConversionArguments(const WorkFolder &work, const QStringList &copies) {
    return QStringList{
               QStringLiteral("--headless"),
               QStringLiteral("--norestore"),
               QStringLiteral("--nolockcheck"),
               QStringLiteral("--nodefault"),
               // A profile of its own: a LibreOffice the user has open keeps its profile locked,
               // and would otherwise take the job over, or refuse it.
               QStringLiteral("-env:UserInstallation=") +
                   QString::fromLatin1(
                       QUrl::fromLocalFile(work.dir.filePath(QStringLiteral("profile")))
                           .toEncoded(QUrl::FullyEncoded)),
               QStringLiteral("--convert-to"),
               QStringLiteral("pdf"),
               QStringLiteral("--outdir"),
               work.out,
           } +
           copies;
}

// Runs the conversion to its end; returns the last line the child said. The child leads a
// process group of its own: LibreOffice's launcher starts its program proper as a child, and that
// restarts itself on a new profile, so ending the launcher alone would leave them running.
Result<QString> RunConversion(const QString &program, const QStringList &arguments,
                              const WorkFolder &work, milliseconds timeLimit,
                              platform::DeferredInterrupts &interrupts) {
    QProcess office;
    platform::LeadOwnGroup(office);
    // Under C or another locale without UTF-8 the child would misread a path outside ASCII; its
    // own paths are ASCII, save the temporary folder's.
    office.setProcessEnvironment(ViewerEnvironment(QProcessEnvironment::systemEnvironment()));
    office.setWorkingDirectory(work.dir.path());
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.setStandardInputFile(QProcess::nullDevice());
    office.start(program, arguments);
    if (!office.waitForStarted())
        return Failure{QStringLiteral("No PDF made: cannot start \"%1\": %2")
                           .arg(Native(program), office.errorString())};
    const qint64 group = office.processId();
    interrupts.watch(group);
    const bool finished = office.waitForFinished(int(timeLimit.count()));
    if (!finished || interrupts.interrupted()) {
        platform::EndGroup(office, group);
        if (interrupts.interrupted())
            return Failure{QStringLiteral("No PDF made: interrupted")};
        return Failure{QStringLiteral("No PDF made: LibreOffice did not finish within %1 s")
                           .arg(double(timeLimit.count()) / 1000)};
    }
    return Tail(office.readAll());
}

// Copies the PDF made into a file of the user's beside the workbook, named as the workbook or
// the next free name. A copy, not a move: the file gets the permissions of a new file of the
// user's, where the one LibreOffice made in the private folder may have others.
Result<QString> PlaceBeside(const QString &made, const QString &workbook, const QString &said) {
    if (!QFileInfo::exists(made))
        return Failure{QStringLiteral("No PDF made of \"%1\": LibreOffice %2")
                           .arg(Native(workbook), said.isEmpty()
                                                      ? QStringLiteral("wrote nothing")
                                                      : QStringLiteral("said: ") + said)};
    const QFileInfo info(workbook);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    const QString cannotWrite =
        QStringLiteral("Cannot write the PDF of \"%1\" beside it").arg(Native(workbook));
    try {
        office::FileBeside file(base + QStringLiteral(".pdf"), cannotWrite);
        QFile in(made);
        if (!in.open(QIODevice::ReadOnly))
            return Failure{QStringLiteral("No PDF made of \"%1\": cannot read what LibreOffice "
                                          "wrote: %2")
                               .arg(Native(workbook), in.errorString())};
        // Unbuffered, so that a full disk is told by the write that met it.
        QFile out(file.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            file.fail(out.errorString());
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 16);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                file.fail(in.errorString());
            if (out.write(chunk) != chunk.size())
                file.fail(out.errorString());
        }
        out.close();
        if (out.error() != QFileDevice::NoError)
            file.fail(out.errorString());
        return PlaceUnderFreeName(
            base, QStringLiteral(".pdf"),
            [&file](const QString &name) -> Result<bool> {
                try {
                    return file.placeAs(name);
                } catch (const office::FileError &error) {
                    return Failure{error.message()};
                }
            },
            cannotWrite);
    } catch (const office::FileError &error) {
        return Failure{error.message()};
    }
}

} // namespace

namespace {

QList<PdfSource> EachPrintedWhole(const QStringList &workbooks) {
    QList<PdfSource> sources;
    for (const QString &workbook : workbooks)
        sources.append({workbook, workbook});
    return sources;
}

Result<void> Convert(const QList<PdfSource> &sources,
                     const std::function<void(const QString &pdf)> &placed,
                     milliseconds timeLimit) {
    if (sources.isEmpty())
        return {};
    QStringList printed;
    for (const PdfSource &source : sources)
        printed.append(source.printed);
    const QString program = SpreadsheetProgram();
    if (program.isEmpty())
        return Failure{QStringLiteral("No PDF made: LibreOffice is not installed (no soffice or "
                                      "libreoffice on PATH); the workbooks stay as written")};
    // Made before the work folder, so that a deferred interrupt reaches the program after the
    // folder is gone.
    platform::DeferredInterrupts interrupts;
    WorkFolder work;
    if (const Result<void> made = MakeWorkFolder(work); !made)
        return made;
    const Result<QStringList> copies = CopyWorkbooksIn(printed, work);
    if (!copies)
        return copies.failure();
    const Result<QString> said =
        RunConversion(program, ConversionArguments(work, *copies), work, timeLimit, interrupts);
    if (!said)
        return said.failure();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const Result<QString> pdf = PlaceBeside(work.madeOf(i), sources.at(i).workbook, *said);
        if (!pdf)
            return pdf.failure();
        placed(*pdf);
    }
    return {};
}

} // namespace

Result<void> ConvertToPdf(const QStringList &workbooks,
                          const std::function<void(const QString &pdf)> &placed) {
    return ConvertToPdf(EachPrintedWhole(workbooks), placed);
}

Result<void> ConvertToPdf(const QStringList &workbooks,
                          const std::function<void(const QString &pdf)> &placed,
                          milliseconds timeLimit) {
    return Convert(EachPrintedWhole(workbooks), placed, timeLimit);
}

Result<void> ConvertToPdf(const QList<PdfSource> &sources,
                          const std::function<void(const QString &pdf)> &placed) {
    return Convert(sources, placed, kBaseTimeLimit + kTimePerWorkbook * sources.size());
}

} // namespace viewer
