#pragma once

#include "seams/Seam.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Shared by the test programs: where things are, and a recorder for the message seam.

QString SourceDir();
QString FixturesDir(); // real tables from other tools

// Empty when the real tables are there; else a message that says where they were looked for.
QString MissingFixtures();
// Under the test command (ctest sets VELMORA_REQUIRE_FIXTURES=1) missing real tables fail a test
// that needs them; a test program run by hand skips it.
bool FixturesRequired();
#define REQUIRE_FIXTURES()                                                                         \
    do {                                                                                           \
        const QString missing = MissingFixtures();                                                 \
        if (!missing.isEmpty()) {                                                                  \
            if (FixturesRequired())                                                                \
                QFAIL(qPrintable(missing));                                                        \
            QSKIP(qPrintable(missing));                                                            \
        }                                                                                          \
    } while (false)
QString BinDir(); // build/bin
// A program of build/bin by its file name, ".exe" on Windows.
QString BinProgram(const QString &name);
// A date as the programs spell it in a file's name: the system's short date, its characters that
// no file name may hold ('/' under an English Windows) replaced as the programs replace them.
QString FileDate(const QDate &date);
// A double quote where a file name may hold one; Windows forbids it, and a single quote stands in.
QString NameQuote();

// A case whose subject is Linux's alone, or that needs a program the Windows test lacks
// (LibreOffice, a Unix shell script standing in for a program, process groups, lupdate): skipped
// under Windows, with the reason docs/windows.md gives.
#ifdef Q_OS_WIN
#define SKIP_ON_WINDOWS(reason) QSKIP(reason)
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif
// The demo database as a new user makes it, written into folder by velmora-demo-db (with its
// options: "--days", "31", ...), and its settings file at ini as scripts/demo-settings.sh writes
// it. Empty on success, else what failed.
QString MakeDemo(const QString &folder, const QString &ini, const QStringList &options = {});
// The demo's settings file naming folder (scripts/demo-settings.sh); empty, or what went wrong.
QString WriteDemoSettings(const QString &ini, const QString &folder);
// Every file below a folder, hidden ones too, as sorted paths relative to it.
QStringList FilesBelow(const QString &folder);

// One CSV record, quoted as RFC 4180 quotes (velmora-sql's output, the quota's CSV files).
QStringList CsvFields(const QString &line);

// What goes to the temporary folder (the report folder, shown workbooks) stays inside folder
// while this lives (TMPDIR, or TMP and TEMP on Windows); then the variables are as they were.
class TemporaryFilesIn {
public:
    explicit TemporaryFilesIn(const QString &folder);
    ~TemporaryFilesIn();
    TemporaryFilesIn(const TemporaryFilesIn &) = delete;
    TemporaryFilesIn &operator=(const TemporaryFilesIn &) = delete;

private:
    QList<std::pair<QString, std::optional<QString>>> m_saved;
};

// Pins the short date format for the test; an empty text puts the system's back.
void PinShortDateFormat(const QString &format);

// Records every box the core or the window would show, in order, instead of showing it. clear()
// forgets them and records again after seams::ResetAll().
struct SeamRecorder {
    SeamRecorder();
    ~SeamRecorder();
    QStringList errorBoxes;        // "Error" boxes
    QStringList applicationErrors; // unhandled errors of an action
    QList<bool> cursor;            // busy-cursor changes
    void clear();
};
