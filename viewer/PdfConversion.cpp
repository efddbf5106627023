#include "viewer/PdfConversion.h"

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

// A first start makes a whole new profile, which takes a while on a busy machine.
constexpr int kBaseTimeoutMs = 180'000;
constexpr int kPerWorkbookTimeoutMs = 20'000;

QString Tail(const QByteArray &output) {
    QString text = QString::fromLocal8Bit(output).trimmed();
    const qsizetype lastLine = text.lastIndexOf(QLatin1Char('\n'));
    if (lastLine >= 0)
        text = text.mid(lastLine + 1);
    return text.left(300);
}

} // namespace

PdfConversion ConvertToPdf(const QStringList &workbooks) {
    PdfConversion result;
    if (workbooks.isEmpty())
        return result;
    const QString program = SpreadsheetProgram();
    if (program.isEmpty()) {
        result.error = QStringLiteral("No PDF made: LibreOffice is not installed (no soffice or "
                                      "libreoffice on PATH); the workbooks stay as written");
        return result;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        result.error =
            QStringLiteral("No PDF made: no temporary folder (%1)").arg(work.errorString());
        return result;
    }
    const QString in = work.filePath(QStringLiteral("in"));
    const QString out = work.filePath(QStringLiteral("out"));
    if (!QDir().mkpath(in) || !QDir().mkpath(out)) {
        result.error = QStringLiteral("No PDF made: cannot make folders in \"%1\"")
                           .arg(QDir::toNativeSeparators(work.path()));
        return result;
    }
    // The workbooks go in under plain ASCII names: whatever the user's folder and the report's
    // name are spelled in, the child only ever sees names it cannot misread.
    QStringList arguments = {
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--nodefault"),
        // A profile of its own: a LibreOffice the user has open keeps its profile locked, and
        // would otherwise take the job over, or refuse it.
        QStringLiteral("-env:UserInstallation=") +
            QString::fromLatin1(QUrl::fromLocalFile(work.filePath(QStringLiteral("profile")))
                                    .toEncoded(QUrl::FullyEncoded)),
        QStringLiteral("--convert-to"),
        QStringLiteral("pdf"),
        QStringLiteral("--outdir"),
        out,
    };
    for (qsizetype i = 0; i < workbooks.size(); ++i) {
        const QString copy = in + QStringLiteral("/%1.xlsx").arg(i + 1);
        if (!QFile::copy(workbooks.at(i), copy)) {
            result.error = QStringLiteral("No PDF made: cannot read \"%1\"")
                               .arg(QDir::toNativeSeparators(workbooks.at(i)));
            return result;
        }
        arguments.append(copy);
    }

    QProcess office;
    // Under C or another locale without UTF-8 the child would misread a path outside ASCII; its
    // own paths are ASCII, save the temporary folder's.
    office.setProcessEnvironment(ViewerEnvironment(QProcessEnvironment::systemEnvironment()));
    office.setWorkingDirectory(work.path());
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.setStandardInputFile(QProcess::nullDevice());
    office.start(program, arguments);
    if (!office.waitForStarted()) {
        result.error = QStringLiteral("No PDF made: cannot start \"%1\": %2")
                           .arg(QDir::toNativeSeparators(program), office.errorString());
        return result;
    }
    const int timeout = kBaseTimeoutMs + kPerWorkbookTimeoutMs * int(workbooks.size());
    if (!office.waitForFinished(timeout)) {
        office.kill();
        office.waitForFinished();
        result.error = QStringLiteral("No PDF made: LibreOffice did not finish within %1 s")
                           .arg(timeout / 1000);
        return result;
    }
    const QString said = Tail(office.readAll());

    for (qsizetype i = 0; i < workbooks.size(); ++i) {
        const QString made = out + QStringLiteral("/%1.pdf").arg(i + 1);
        const QFileInfo workbook(workbooks.at(i));
        const QString base =
            workbook.absolutePath() + QLatin1Char('/') + workbook.completeBaseName();
        if (!QFileInfo::exists(made)) {
            result.error = QStringLiteral("No PDF made of \"%1\": LibreOffice %2")
                               .arg(QDir::toNativeSeparators(workbooks.at(i)),
                                    said.isEmpty() ? QStringLiteral("wrote nothing")
                                                   : QStringLiteral("said: ") + said);
            return result;
        }
        // Named as its workbook, or the next free name: rename never replaces a file (across
        // file systems Qt copies, which does not either).
        QString target;
        for (int n = 1; n <= 9999 && target.isEmpty(); ++n) {
            const QString candidate = NumberedFileName(base, n, QStringLiteral(".pdf"));
            const QFileInfo info(candidate);
            if (info.exists() || info.isSymLink())
                continue;
            if (QFile::rename(made, candidate))
                target = candidate;
            else if (!QFileInfo::exists(candidate))
                break;
        }
        if (target.isEmpty()) {
            result.error = QStringLiteral("Cannot write the PDF of \"%1\" beside it")
                               .arg(QDir::toNativeSeparators(workbooks.at(i)));
            return result;
        }
        result.written.append(target);
    }
    return result;
}

} // namespace viewer
