#include "tests/support/Bytes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package as the README makes it (cpack -G DEB in the build folder), unpacked into a
// scratch root with dpkg -x, its programs run from there.

namespace {

QString BuildDir() {
    return QDir::cleanPath(BinDir() + QStringLiteral("/.."));
}

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString said() const { return QString::fromUtf8(out + err); }
};

Result Run(const QString &program, const QStringList &arguments,
           const QString &workingDir = QString()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A staging folder set around the test would send the package's files elsewhere.
    environment.remove(QStringLiteral("DESTDIR"));
    process.setProcessEnvironment(environment);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    Result result;
    if (!process.waitForFinished(-1)) {
        result.err = (program + QStringLiteral(": ") + process.errorString()).toUtf8();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString DateStatement(const QString &folder) {
    return QStringLiteral("SELECT DISTINCT FDate FROM \"%1/PlayList.db\" ORDER BY FDate DESC")
        .arg(folder);
}

} // namespace

class TestPackage : public QObject {
    Q_OBJECT

private slots:
    // One package for every test here, made as the README makes it.
    void initTestCase() {
        QVERIFY(m_root.isValid());
        const QString version = QStringLiteral(VELMORA_VERSION);
        for (const QFileInfo &old : QDir(BuildDir()).entryInfoList({"velmora_*.deb"}))
            QVERIFY(QFile::remove(old.filePath()));
        const Result made = Run(QStringLiteral(VELMORA_CPACK_COMMAND),
                                {QStringLiteral("-G"), QStringLiteral("DEB")}, BuildDir());
        QVERIFY2(made.exitCode == 0, qPrintable(made.said()));
        const QString architecture =
            QString::fromUtf8(Run(QStringLiteral("dpkg"), {"--print-architecture"}).out).trimmed();
        m_package = BuildDir() + QStringLiteral("/velmora_%1_%2.deb").arg(version, architecture);
        QVERIFY2(QFileInfo(m_package).isFile(),
                 qPrintable(m_package + QStringLiteral(" is missing")));
        const Result unpacked = Run(QStringLiteral("dpkg"), {"-x", m_package, m_root.path()});
        QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.said()));
    }

    // Every file the package installs, and no other: removing the package removes them all.
    void holdsItsFiles() {
        QStringList expected{
            "usr/bin/velmora",
            "usr/bin/velmora-report",
            "usr/bin/velmora-sql",
            "usr/share/applications/velmora.desktop",
            "usr/share/doc/velmora/changelog.gz",
            "usr/share/doc/velmora/copyright",
            "usr/lib/systemd/user/velmora-archive.service",
            "usr/lib/systemd/user/velmora-archive.timer",
            "usr/share/icons/hicolor/scalable/apps/velmora.svg",
            "usr/share/man/man1/velmora-report.1.gz",
            "usr/share/man/man1/velmora-sql.1.gz",
            "usr/share/man/man1/velmora.1.gz",
            "usr/share/velmora/demo/PlayList.db",
            "usr/share/velmora/demo/UseStyle.db",
        };
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(size);
        expected.sort();
        QCOMPARE(FilesBelow(m_root.path()), expected);

        const QString entry =
            QString::fromUtf8(ReadBytes(m_root.filePath("usr/share/applications/velmora.desktop")));
        QVERIFY2(entry.contains(QLatin1String("\nExec=velmora\n")) &&
                     entry.contains(QLatin1String("\nIcon=velmora\n")),
                 qPrintable(entry));
        QVERIFY2(entry.contains(QLatin1String("\nName[uk]=")) &&
                     entry.contains(QLatin1String("\nComment[uk]=")),
                 qPrintable(entry));
        // The demo the package carries is the one the build wrote.
        for (const char *table : {"PlayList.db", "UseStyle.db"})
            QVERIFY(ReadBytes(m_root.filePath(QStringLiteral("usr/share/velmora/demo/") + table)) ==
                    ReadBytes(BuildDir() + QStringLiteral("/demo/") + table));
    }

    // The window's translations travel inside the installed program, byte for byte as the build
    // compiled them (the window loads them from there: tst_window_languages); no file of theirs
    // is installed (holdsItsFiles).
    void translationsInTheProgram() {
        const QByteArray program = ReadBytes(m_root.filePath(QStringLiteral("usr/bin/velmora")));
        for (const char *language : {"uk", "en"}) {
            const QByteArray qm =
                ReadBytes(BuildDir() + QStringLiteral("/translations/velmora_%1.qm").arg(language));
            QVERIFY2(!qm.isEmpty(), language);
            QVERIFY2(program.contains(qm), language);
        }
    }

    // Dependencies found in the programs' libraries, LibreOffice recommended; each man page
    // names its program.
    void controlAndManPages() {
        const Result depends = Run(QStringLiteral("dpkg-deb"), {"-f", m_package, "Depends"});
        QVERIFY2(depends.out.contains("libqt6widgets6") && depends.out.contains("libxlsxwriter") &&
                     depends.out.contains("libc6"),
                 depends.out.constData());
        const Result recommends = Run(QStringLiteral("dpkg-deb"), {"-f", m_package, "Recommends"});
        QCOMPARE(recommends.out.trimmed(), QByteArray("libreoffice-calc"));

        for (const char *program : {"velmora", "velmora-sql", "velmora-report"}) {
            const QString page =
                m_root.filePath(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program));
            const Result text = Run(QStringLiteral("gzip"), {"-dc", page});
            QVERIFY2(text.exitCode == 0, qPrintable(text.said()));
            QVERIFY2(text.out.contains(QByteArray(".SH NAME\n") + program + " \\- "),
                     qPrintable(page));
        }
    }

    // The installed commands run from the scratch root: the report command's help, and the
    // statement command on the installed demo database, read as the build's demo reads.
    void installedCommandsRun() {
        const QString bin = m_root.filePath(QStringLiteral("usr/bin/"));
        const Result help = Run(bin + QStringLiteral("velmora-report"), {"--help"});
        QVERIFY2(help.exitCode == 0, qPrintable(help.said()));
        QVERIFY2(help.out.startsWith("Usage: velmora-report") &&
                     help.out.contains("~/.config/velmora/velmora.ini"),
                 help.out.constData());

        const QString demo = m_root.filePath(QStringLiteral("usr/share/velmora/demo"));
        const Result installed = Run(bin + QStringLiteral("velmora-sql"), {DateStatement(demo)});
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.said()));
        const Result built = Run(BinDir() + QStringLiteral("/velmora-sql"),
                                 {DateStatement(BuildDir() + QStringLiteral("/demo"))});
        QCOMPARE(installed.out, built.out);
        QVERIFY2(installed.out.startsWith("FDate\n2006-06-19\n"), installed.out.constData());

        // A report of the installed demo from the installed command, as a new user tries it.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString ini = work.filePath(QStringLiteral("velmora.ini"));
        WriteBytes(ini, Cp1251(QStringLiteral("[Parms]\r\nPath=%1\r\n").arg(demo)));
        const Result report = Run(bin + QStringLiteral("velmora-report"),
                                  {"--ini", ini, "--out", work.path(), "2006-06-19"});
        QVERIFY2(report.exitCode == 0 && report.out.contains("2006-06-19  songs: "),
                 qPrintable(report.said()));
    }

    // The daily catch-up: a user service running the installed command's catch-up, and its timer,
    // enabled by nobody until the user does so as the man page says; systemd-analyze finds
    // nothing wrong in either where it is installed.
    void dailyRunUnits() {
        const QString units = m_root.filePath(QStringLiteral("usr/lib/systemd/user/"));
        const QString service =
            QString::fromUtf8(ReadBytes(units + QStringLiteral("velmora-archive.service")));
        QVERIFY2(
            service.contains(QLatin1String("\nExecStart=/usr/bin/velmora-report --catch-up\n")) &&
                service.contains(QLatin1String("\nType=oneshot\n")) &&
                !service.contains(QLatin1String("[Install]")),
            qPrintable(service));
        const QString timer =
            QString::fromUtf8(ReadBytes(units + QStringLiteral("velmora-archive.timer")));
        QVERIFY2(timer.contains(QLatin1String("\nOnCalendar=")) &&
                     timer.contains(QLatin1String("\nPersistent=true\n")) &&
                     timer.contains(QLatin1String("\nWantedBy=timers.target\n")),
                 qPrintable(timer));
        // Nothing in the package enables it: no maintainer script, no link into timers.target.
        const Result control = Run(QStringLiteral("dpkg-deb"), {"-I", m_package});
        QVERIFY2(!control.out.contains("postinst"), control.out.constData());

        const Result page = Run(QStringLiteral("gzip"),
                                {"-dc", m_root.filePath("usr/share/man/man1/velmora-report.1.gz")});
        // The page as a reader reads it: help2man marks options bold and escapes their dashes.
        QByteArray read = page.out;
        read.replace("\\fB", "").replace("\\fR", "").replace("\\-", "-");
        QVERIFY2(read.contains("systemctl --user enable --now velmora-archive.timer"),
                 page.out.constData());

        const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
        if (analyze.isEmpty())
            QSKIP("systemd-analyze is not installed (Debian package systemd): the units are not "
                  "verified");
        // Verified as the user's systemd reads them, the service starting the unpacked command
        // (systemd-analyze checks that its program is there); the man page is checked above.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("units"))));
        const QString unpacked = m_root.filePath(QStringLiteral("usr/bin/velmora-report"));
        WriteBytes(
            scratch.filePath(QStringLiteral("units/velmora-archive.service")),
            QString(service).replace(QStringLiteral("/usr/bin/velmora-report"), unpacked).toUtf8());
        WriteBytes(scratch.filePath(QStringLiteral("units/velmora-archive.timer")), timer.toUtf8());
        QFile::setPermissions(scratch.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", scratch.path().toUtf8());
        const Result verified =
            Run(analyze,
                {QStringLiteral("verify"), QStringLiteral("--user"), QStringLiteral("--man=no"),
                 scratch.filePath(QStringLiteral("units/velmora-archive.timer")),
                 scratch.filePath(QStringLiteral("units/velmora-archive.service"))});
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY2(verified.exitCode == 0 && verified.said().trimmed().isEmpty(),
                 qPrintable(verified.said()));
    }

    // lintian finds nothing to warn of; its informational notes are left (see the README).
    void lintianIsContent() {
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty())
            QFAIL("lintian is not installed (scripts/setup.sh installs it)");
        const Result result = Run(lintian, {m_package});
        QVERIFY2(result.exitCode == 0, qPrintable(result.said()));
        for (const QByteArray &line : result.out.split('\n'))
            QVERIFY2(!line.startsWith("E:") && !line.startsWith("W:"), line.constData());
    }

private:
    QTemporaryDir m_root;
    QString m_package;
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
