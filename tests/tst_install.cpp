#include "settings/SettingsPath.h"
#include "tests/support/Bytes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList kPrograms{QStringLiteral("velmora"), QStringLiteral("velmora-sql"),
                            QStringLiteral("velmora-report")};

QString BuildDir() {
    return QDir(BinDir()).absoluteFilePath(QStringLiteral(".."));
}

// Runs a program to its end; its standard error becomes the failure's text.
QString Run(const QString &program, const QStringList &arguments, int *exitCode,
            const QString &destDir = QString()) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESTDIR"));
    if (!destDir.isEmpty())
        environment.insert(QStringLiteral("DESTDIR"), destDir);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
        return QStringLiteral("%1 did not finish: %2").arg(program, process.errorString());
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The value of a key in the entry's main group, as written.
QString EntryValue(const QString &entry, const QString &key) {
    for (const QString &line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// Reads Exec back the way a desktop does: the string's escapes, then one argument that may be
// quoted, then %% as one %.
QString ExecProgram(const QString &value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
            ++i;
        text += value.at(i);
    }
    if (text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')) && text.size() > 1) {
        const QString quoted = text.mid(1, text.size() - 2);
        text.clear();
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            if (quoted.at(i) == QLatin1Char('\\') && i + 1 < quoted.size())
                ++i;
            text += quoted.at(i);
        }
    } else if (text.contains(QLatin1Char(' '))) {
        return QStringLiteral("<more than one argument: %1>").arg(value);
    }
    return text.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void installsItsFolder_data() {
        QTest::addColumn<QString>("folderName"); // absolute: the prefix itself
        QTest::addColumn<bool>("staged");
        QTest::newRow("plain folder") << QStringLiteral("v") << false;
        // A desktop entry quotes and escapes such a path, or the menu starts nothing.
        QTest::newRow("Cyrillic, blanks, quotes, $ and %")
            << QStringLiteral("Мої програми/a \"b\" 'c' $d %e") << false;
        // Files go below DESTDIR; the entry names the program where it will be run.
        QTest::newRow("staged below DESTDIR") << QStringLiteral("v") << true;
        // As the package installs: every session finds the program and icon by their names.
        QTest::newRow("/usr, staged below DESTDIR") << QStringLiteral("/usr") << true;
    }

    // The folder a user gets: the programs, the icon in every size, a desktop entry that names
    // the installed program; a settings file already there survives the install untouched.
    void installsItsFolder() {
        QFETCH(QString, folderName);
        QFETCH(bool, staged);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const bool systemWide = folderName == QLatin1String("/usr");
        const QString prefix = systemWide ? folderName : tmp.filePath(folderName);
        const QString stage = staged ? tmp.filePath(QStringLiteral("stage")) : QString();
        const QString installed = stage + prefix;
        const QString ini = installed + QStringLiteral("/bin/velmora.ini");
        const QByteArray settings = Cp1251(QStringLiteral("[Parms]\r\nTRK=Радіо\r\n"));
        QVERIFY(QDir().mkpath(installed + QStringLiteral("/bin")));
        WriteBytes(ini, settings);

        int exitCode = 0;
        const QString output =
            Run(QStringLiteral(VELMORA_CMAKE_COMMAND),
                {QStringLiteral("--install"), BuildDir(), QStringLiteral("--prefix"), prefix},
                &exitCode, stage);
        QVERIFY2(exitCode == 0, qPrintable(output));
        if (staged && !systemWide)
            QVERIFY(!QFileInfo::exists(prefix));

        QStringList expected{QStringLiteral("bin/velmora.ini"),
                             QStringLiteral("share/applications/velmora.desktop"),
                             QStringLiteral("share/icons/hicolor/scalable/apps/velmora.svg"),
                             QStringLiteral("share/doc/velmora/changelog.gz"),
                             QStringLiteral("share/doc/velmora/copyright"),
                             QStringLiteral("share/velmora/demo/PlayList.db"),
                             QStringLiteral("share/velmora/demo/UseStyle.db")};
        // Each program this build made, and no other (not the demo or test programs).
        for (const QString &program : kPrograms) {
            if (QFileInfo::exists(BinDir() + QLatin1Char('/') + program))
                expected << QStringLiteral("bin/") + program
                         << QStringLiteral("share/man/man1/%1.1.gz").arg(program);
        }
        QVERIFY(expected.contains(QStringLiteral("bin/velmora")));
        // The daily catch-up's units, where the user's systemd finds them under this prefix.
        const QString units = systemWide ? QStringLiteral("lib/systemd/user/")
                                         : QStringLiteral("share/systemd/user/");
        expected << units + QStringLiteral("velmora-archive.service")
                 << units + QStringLiteral("velmora-archive.timer");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/velmora.png").arg(size);
        expected.sort();
        QCOMPARE(FilesBelow(installed), expected);
        QCOMPARE(ReadBytes(ini), settings);
        // The service starts the command this install put in place, wherever that is.
        const QByteArray service = ReadBytes(installed + QLatin1Char('/') + units +
                                             QStringLiteral("velmora-archive.service"));
        QVERIFY2(
            service.contains("\nExecStart=" + prefix.toUtf8() + "/bin/velmora-report --catch-up\n"),
            service.constData());
        for (const QString &file : expected) {
            if (file.startsWith(QLatin1String("bin/velmora")) && !file.endsWith(".ini"))
                QVERIFY2(QFileInfo(installed + QLatin1Char('/') + file).isExecutable(),
                         qPrintable(file));
        }
        const QImage icon(installed +
                          QStringLiteral("/share/icons/hicolor/48x48/apps/velmora.png"));
        QCOMPARE(icon.size(), QSize(48, 48));

        const QString entryPath = installed + QStringLiteral("/share/applications/velmora.desktop");
        const QString check = Run(QStringLiteral("desktop-file-validate"), {entryPath}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(check));
        // Two main categories are asked for; the validator only hints that it notices.
        QVERIFY2(!check.contains(QLatin1String("error")) && !check.contains("warning"),
                 qPrintable(check));

        const QString entry = QString::fromUtf8(ReadBytes(entryPath));
        QCOMPARE(ExecProgram(EntryValue(entry, QStringLiteral("Exec"))),
                 systemWide ? QStringLiteral("velmora")
                            : QDir(prefix).absoluteFilePath(QStringLiteral("bin/velmora")));
        QCOMPARE(EntryValue(entry, QStringLiteral("Icon")).replace(QStringLiteral("\\\\"), "\\"),
                 systemWide
                     ? QStringLiteral("velmora")
                     : prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/velmora.svg"));
        QCOMPARE(EntryValue(entry, QStringLiteral("Categories")),
                 QStringLiteral("AudioVideo;Office;"));
        QVERIFY(!EntryValue(entry, QStringLiteral("Name[ru]")).isEmpty());
        QVERIFY(!EntryValue(entry, QStringLiteral("Comment[ru]")).isEmpty());
    }

    // The installed program runs from its folder, on its settings file there.
    void installedProgramStarts() {
        QTemporaryDir tmp;
        const QString prefix = InstallInto(tmp);
        if (prefix.isEmpty())
            return;
        const QString demo = QDir(BuildDir()).absoluteFilePath(QStringLiteral("demo"));
        WriteBytes(prefix + QStringLiteral("/bin/velmora.ini"),
                   Cp1251(QStringLiteral("[Parms]\r\nPath=%1\r\n").arg(demo)));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(tmp.path());
        program.start(prefix + QStringLiteral("/bin/velmora"), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        // A program that cannot start (a missing library, a crash on the way up) has ended by
        // now; one that runs waits for its user.
        const bool ended = program.waitForFinished(3000);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        program.kill();
        program.waitForFinished();
        QVERIFY2(!ended, qPrintable(said));
    }

    // With no settings file yet, the installed window's folder is the demo installed beside it;
    // the report command does not take it, and names the settings file it looked for.
    void firstStartWithoutSettingsFile() {
        QTemporaryDir tmp;
        const QString prefix = InstallInto(tmp);
        if (prefix.isEmpty())
            return;
        const QString demo = settings::DemoFolderFor(prefix + QStringLiteral("/bin"));
        QCOMPARE(demo, QDir::toNativeSeparators(prefix + QStringLiteral("/share/velmora/demo")));
        QVERIFY(QFileInfo::exists(demo + QStringLiteral("/PlayList.db")));

        QProcess report;
        report.setWorkingDirectory(tmp.path());
        report.start(prefix + QStringLiteral("/bin/velmora-report"),
                     {QStringLiteral("--out"), tmp.filePath(QStringLiteral("out")),
                      QStringLiteral("2006-06-19")});
        QVERIFY(report.waitForFinished(120000));
        const QString said = QString::fromUtf8(report.readAllStandardError());
        QCOMPARE(report.exitCode(), 1);
        QVERIFY2(said.contains(prefix + QStringLiteral("/bin/velmora.ini")), qPrintable(said));
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("out"))) ||
                QDir(tmp.filePath(QStringLiteral("out"))).isEmpty());
    }

private:
    // This build, installed as a user installs it.
    // Installs the build into a folder of tmp's and answers its path; empty when that failed,
    // and the running test has failed then.
    QString InstallInto(const QTemporaryDir &tmp) {
        const QString prefix = tmp.filePath(QStringLiteral("v"));
        int exitCode = 0;
        const QString output =
            tmp.isValid()
                ? Run(QStringLiteral(VELMORA_CMAKE_COMMAND),
                      {QStringLiteral("--install"), BuildDir(), QStringLiteral("--prefix"), prefix},
                      &exitCode)
                : QStringLiteral("no temporary folder");
        if (!tmp.isValid() || exitCode != 0) {
            QTest::qFail(qPrintable(output), __FILE__, __LINE__);
            return QString();
        }
        return prefix;
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
