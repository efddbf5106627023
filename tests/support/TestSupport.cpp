/*
 * Gathers the paths and helpers the tests share: build-time folders, moving the temporary folder,
 * demo tables made on the Linux side, seam recorders and a CSV line splitter. TemporaryFilesIn
 * saves each temporary-folder variable when made, points it at a folder, and on destruction puts
 * each back, unsetting one that was unset. MakeDemo runs velmora-demo-db and then the demo
 * settings script, and returns the first failure. SeamRecorder replaces the error box, application
 * error and busy cursor seams with lambdas that record into its lists until it is destroyed.
 */
#include "tests/support/TestSupport.h"

#include "engine/DateTime.h"
#include "seams/Messages.h"
#include "tests/support/LinuxProgram.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>

#include <cstdlib>

QString SourceDir() {
    return QStringLiteral(VELMORA_SOURCE_DIR);
}
QString FixturesDir() {
    return QStringLiteral(VELMORA_FIXTURES_DIR);
}
QString MissingFixtures() {
    // Empty text means the fixtures are present.
    if (QDir(FixturesDir()).exists())
        return QString();
    return QStringLiteral("The real tables are missing: looked for them in %1")
        .arg(QDir::toNativeSeparators(FixturesDir()));
}
bool FixturesRequired() {
    // Only the exact value "1" requires them.
    return qEnvironmentVariable("VELMORA_REQUIRE_FIXTURES") == QLatin1String("1");
}
namespace {

// The temporary folder's variables, as the C library and Qt read them.
QStringList TemporaryVariables() {
#ifdef Q_OS_WIN
    return {QStringLiteral("TMP"), QStringLiteral("TEMP")};
#else
    return {QStringLiteral("TMPDIR")};
#endif
}

// Windows' names may lie outside the system's code page: set in UTF-16 there.
void SetVariable(const QString &name, const std::optional<QString> &value) {
#ifdef Q_OS_WIN
    // An unset saved value is written back as an empty value, which removes the variable on
    // Windows.
    _wputenv_s(reinterpret_cast<const wchar_t *>(name.utf16()),
               reinterpret_cast<const wchar_t *>(value.value_or(QString()).utf16()));
#else
    if (value)
        qputenv(name.toLatin1().constData(), QFile::encodeName(*value));
    else
        qunsetenv(name.toLatin1().constData());
#endif
}

} // namespace

TemporaryFilesIn::TemporaryFilesIn(const QString &folder) {
    for (const QString &name : TemporaryVariables()) {
        const QByteArray latin = name.toLatin1();
        // nullopt records that the variable was unset, as apart from set to an empty value.
        m_saved.append({name, qEnvironmentVariableIsSet(latin.constData())
                                  ? std::optional(qEnvironmentVariable(latin.constData()))
                                  : std::nullopt});
        SetVariable(name, QDir::toNativeSeparators(folder));
    }
}

TemporaryFilesIn::~TemporaryFilesIn() {
    for (const auto &[name, value] : m_saved)
        SetVariable(name, value);
}

namespace {

// A Linux program run to its end: empty, or what went wrong.
QString RunToTheEnd(const QString &program, const QStringList &arguments) {
    const LinuxProgramRun run = RunLinuxProgram(program, arguments);
    // A run that did not end by itself, or that exited nonzero, is a failure.
    if (!run.finished || run.exitCode != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(run.err));
    return QString();
}

} // namespace

// pxlib writes the demo, on the Linux side under Wine; the settings file names the folder as the
// programs see it.
QString MakeDemo(const QString &folder, const QString &ini, const QStringList &options) {
    const QString made =
        RunToTheEnd(LinuxBinDir() + QStringLiteral("/velmora-demo-db"),
                    QStringList{QStringLiteral("--out"), LinuxPath(folder)} + options);
    // The settings are written only once the demo tables were made.
    return made.isEmpty() ? WriteDemoSettings(ini, folder) : made;
}

QString WriteDemoSettings(const QString &ini, const QString &folder) {
    return RunToTheEnd(QStringLiteral("/bin/sh"),
                       {SourceDir() + QStringLiteral("/scripts/demo-settings.sh"), LinuxPath(ini),
                        QDir::toNativeSeparators(folder)});
}

QString BinDir() {
    return QStringLiteral(VELMORA_BIN_DIR);
}

QString FileDate(const QDate &date) {
    // The system's own format, whatever a test pinned for itself: the programs pin nothing.
    return viewer::FileNameForSheet(QLocale::system().toString(date, QLocale::ShortFormat));
}

QString NameQuote() {
#ifdef Q_OS_WIN
    return QStringLiteral("'");
#else
    return QStringLiteral("\"");
#endif
}

QString BinProgram(const QString &name) {
#ifdef Q_OS_WIN
    return BinDir() + QLatin1Char('/') + name + QStringLiteral(".exe");
#else
    return BinDir() + QLatin1Char('/') + name;
#endif
}

QStringList FilesBelow(const QString &folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Relative paths, hidden files included, sorted so that a comparison does not depend on the
    // iterator's order.
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

void PinShortDateFormat(const QString &format) {
    // An empty format unpins, putting the default back.
    if (format.isEmpty())
        ShortDateFormat.reset();
    else
        ShortDateFormat.set([format] { return format; });
}

SeamRecorder::SeamRecorder() {
    // Installs the recording seams through clear().
    clear();
}

SeamRecorder::~SeamRecorder() {
    seams::ErrorBox.reset();
    seams::ApplicationError.reset();
    seams::BusyCursor.reset();
}

void SeamRecorder::clear() {
    errorBoxes.clear();
    applicationErrors.clear();
    cursor.clear();
    // clear() sets the seams again because a fixture's init calls seams::ResetAll() before
    // clearing, which drops them.
    seams::ErrorBox.set([this](const QString &text) { errorBoxes << text; });
    seams::ApplicationError.set([this](const QString &text) { applicationErrors << text; });
    seams::BusyCursor.set([this](bool busy) { cursor << busy; });
}

// Commas outside quotes split fields, and a doubled quote inside quotes gives one quote:
// `a,"b,""c"""` gives a and b,"c. An empty line gives one empty field, and a quote in the middle
// of a field starts quoting.
QStringList CsvFields(const QString &line) {
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"')
                fields.last() += u'"', ++i;
            else if (c == u'"')
                quoted = false;
            else
                fields.last() += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}
