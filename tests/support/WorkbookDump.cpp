#include "tests/support/WorkbookDump.h"

#include "tests/support/LinuxProgram.h"
#include "tests/support/OwnProcessGroup.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

WorkbookDump DumpWorkbook(const QString &path, int sheet) {
    WorkbookDump dump;
    const LinuxProgramRun python =
        RunLinuxProgram(QStringLiteral("/usr/bin/python3"),
                        {SourceDir() + QStringLiteral("/tests/support/dump_workbook.py"),
                         LinuxPath(path), QString::number(sheet)});
    if (!python.finished || python.exitCode != 0) {
        dump.error = QStringLiteral("openpyxl could not read %1: %2")
                         .arg(path, QString::fromUtf8(python.err));
        return dump;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(python.out, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        dump.error =
            QStringLiteral("unreadable dump of %1: %2").arg(path, parseError.errorString());
        return dump;
    }
    dump.root = doc.object();
    return dump;
}

QJsonObject Part(const QJsonObject &object, const char *name) {
    return object.value(QLatin1String(name)).toObject();
}

QString WorkbookDump::title() const {
    return root.value(QStringLiteral("title")).toString();
}

QStringList WorkbookDump::merged() const {
    QStringList result;
    for (const QJsonValue &v : root.value(QStringLiteral("merged")).toArray())
        result << v.toString();
    return result;
}

double WorkbookDump::width(const QString &column) const {
    const QJsonValue v = root.value(QStringLiteral("widths")).toObject().value(column);
    return v.isDouble() ? v.toDouble() : -1;
}

double WorkbookDump::height(int row) const {
    const QJsonValue v =
        root.value(QStringLiteral("heights")).toObject().value(QString::number(row));
    return v.isDouble() ? v.toDouble() : -1;
}

QString WorkbookDump::selection() const {
    return root.value(QStringLiteral("selection")).toString();
}

QJsonObject WorkbookDump::cell(const QString &ref) const {
    return root.value(QStringLiteral("cells")).toObject().value(ref).toObject();
}

QString WorkbookDump::type(const QString &ref) const {
    const QJsonObject c = cell(ref);
    if (c.isEmpty())
        return QStringLiteral("empty");
    return c.value(QStringLiteral("value")).toObject().value(QStringLiteral("type")).toString();
}

QJsonValue WorkbookDump::value(const QString &ref) const {
    return cell(ref).value(QStringLiteral("value")).toObject().value(QStringLiteral("value"));
}

QString ConvertWithLibreOffice(const QString &file, const QString &format, const QString &outDir) {
    QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        soffice = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (soffice.isEmpty())
        return QStringLiteral("LibreOffice is not installed");
    QTemporaryDir profile;
    if (!profile.isValid())
        return QStringLiteral("no temporary folder for a LibreOffice profile");
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // LibreOffice takes file names in the encoding of its locale: under a locale the system
    // does not have it falls back to ASCII and cannot load a report named in Cyrillic.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    office.setProcessEnvironment(env);
    OwnProcessGroup group(office);
    group.start(
        soffice,
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, file});
    if (!office.waitForFinished(300000))
        return QStringLiteral("LibreOffice did not finish converting %1").arg(file);
    const QString output = QString::fromLocal8Bit(office.readAll());
    const QString ext = format.section(QLatin1Char(':'), 0, 0);
    const QFileInfo converted(
        QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + ext));
    if (office.exitCode() != 0 || !converted.exists() || converted.size() == 0)
        return QStringLiteral("LibreOffice could not convert %1: %2").arg(file, output);
    return QString();
}

PdfText ReadPdfText(const QString &path) {
    PdfText text;
    const LinuxProgramRun python = RunLinuxProgram(
        QStringLiteral("/usr/bin/python3"),
        {SourceDir() + QStringLiteral("/tests/support/pdf_text.py"), LinuxPath(path)});
    if (!python.finished || python.exitCode != 0) {
        text.error = QStringLiteral("could not read the PDF %1: %2")
                         .arg(path, QString::fromUtf8(python.err));
        return text;
    }
    const QJsonObject root = QJsonDocument::fromJson(python.out).object();
    text.pages = root.value(QStringLiteral("pages")).toInt();
    for (const QJsonValue &line : root.value(QStringLiteral("lines")).toArray())
        text.lines.append(line.toString());
    if (text.pages == 0)
        text.error = QStringLiteral("no page in the PDF %1").arg(path);
    return text;
}

PdfText PrintedText(const QString &file) {
    QTemporaryDir out;
    if (const QString error = ConvertWithLibreOffice(file, QStringLiteral("pdf"), out.path());
        !error.isEmpty()) {
        PdfText text;
        text.error = error;
        return text;
    }
    return ReadPdfText(
        QDir(out.path()).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
}

QString PdfWords::pageText(int page) const {
    QStringList texts;
    for (const PdfWord &word : words) {
        if (word.page == page)
            texts.append(word.text);
    }
    return texts.join(u' ');
}

PdfWords ReadPdfWords(const QString &path) {
    PdfWords result;
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                     QStringLiteral("-")});
    if (!pdftotext.waitForFinished(120000) || pdftotext.exitStatus() != QProcess::NormalExit ||
        pdftotext.exitCode() != 0) {
        result.error = QStringLiteral("pdftotext could not read %1: %2 %3")
                           .arg(path, pdftotext.errorString(),
                                QString::fromUtf8(pdftotext.readAllStandardError()));
        return result;
    }
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    const auto number = [&xml](const char *name) {
        return xml.attributes().value(QLatin1String(name)).toDouble();
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++result.pages;
        } else if (xml.name() == QLatin1String("word")) {
            PdfWord word;
            word.page = result.pages - 1;
            word.x = number("xMin");
            word.y = number("yMin");
            word.width = number("xMax") - word.x;
            word.height = number("yMax") - word.y;
            word.text = xml.readElementText();
            result.words.append(word);
        }
    }
    if (xml.hasError())
        result.error = QStringLiteral("pdftotext's boxes of %1: %2").arg(path, xml.errorString());
    else if (result.pages == 0)
        result.error = QStringLiteral("no page in the PDF %1").arg(path);
    return result;
}
