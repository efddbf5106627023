/*
 * Tests the settings layer: IniFile reads and writes keys in sections of a byte file, LoadParms
 * and the Save functions map a StationParms record onto such a file, and the settings namespace
 * decides where that file lives. Before each test function and each data row, init picks a new
 * file name in one temporary folder, so no case sees another's file. Most cases are data-driven. A
 * _data slot builds rows of raw bytes or values, and the slot of the same name writes them with
 * WriteBytes, runs the code under test, then compares ReadBytes output or read-back values. Slots
 * kept to Unix or Windows probe path rules, environment variables and file-size limits.
 */
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"
#include "settings/StationParms.h"
#include "tests/support/Bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#ifdef Q_OS_WIN
#include <cstdlib>
#endif
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {} // namespace

// Each slot works on its own file, m_path, inside the shared temporary folder m_dir. Several slots
// write files by hand and then read them through a fresh IniFile, so a passing case does not
// depend on what an object holds in memory.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and before every row of a data-driven one. The
    // counter therefore gives velmora1.ini, velmora2.ini and so on, and a row never finds a file
    // left by an earlier row.
    void init() {
        // If the temporary folder could not be made, this fails every case at its start instead of
        // letting it write somewhere else.
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("velmora%1.ini").arg(++m_counter));
    }

    // Both readers hand back the caller's default when the file is absent: the string default for
    // Path and 23 for EndHour.
    void missingFileReadsDefaults() {
        const IniFile ini(m_path);
        QCOMPARE(ini.ReadString("Parms", "Path", "C:\\Orvantis"), QString("C:\\Orvantis"));
        QCOMPARE(ini.ReadInteger("Parms", "EndHour", 23), 23);
        QVERIFY(!QFile::exists(m_path));    // reading never creates the file
        // A folder standing at the file's path is read like a missing file, with no error.
        const IniFile folder(m_dir.path()); // a folder where the file should be
        QCOMPARE(folder.ReadString("Parms", "TRK", "none"), QString("none"));
    }

    // Each row gives the raw bytes of a file and the section and key to look up. An expected value
    // of "<default>" means the lookup must fall back to the default that readString passes.
    void readString_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("[Parms]\r\nTRK=Radio\r\n") << "Parms"
                               << "TRK"
                               << "Radio";
        QTest::newRow("LF line ends") << QByteArray("[Parms]\nTRK=Radio\nFreq=101\n") << "Parms"
                                      << "Freq"
                                      << "101";
        QTest::newRow("no end on last line") << QByteArray("[Parms]\r\nTRK=Radio") << "Parms"
                                             << "TRK"
                                             << "Radio";
        // Section and key names match whatever their letter case, so [PARMS] and trk are found for
        // Parms and TRK.
        QTest::newRow("letter case of names") << QByteArray("[PARMS]\r\ntrk=Radio\r\n") << "Parms"
                                              << "TRK"
                                              << "Radio";
        // Blanks and tabs around the brackets, the section name, the key and the value are
        // dropped, but the blank inside "Radio One" stays.
        QTest::newRow("blanks around names and value")
            << QByteArray("  [ Parms ]  \r\n  TRK \t=  Radio One \t\r\n") << "Parms"
            << "TRK"
            << "Radio One";
        // A key that is present with nothing after '=' gives an empty string, not the default.
        QTest::newRow("present and empty") << QByteArray("[Parms]\r\nPath=\r\n") << "Parms"
                                           << "Path"
                                           << "";
        QTest::newRow("missing key") << QByteArray("[Parms]\r\nTRK=Radio\r\n") << "Parms"
                                     << "Town"
                                     << "<default>";
        QTest::newRow("missing section") << QByteArray("[Other]\r\nTRK=Radio\r\n") << "Parms"
                                         << "TRK"
                                         << "<default>";
        // Keys after a later section header belong to that section, so L1 is not found under
        // Parms.
        QTest::newRow("key of another section")
            << QByteArray("[Parms]\r\nTRK=Radio\r\n[Language]\r\nL1=x\r\n") << "Parms"
            << "L1"
            << "<default>";
        // A key that comes before any header belongs to no section and is not found.
        QTest::newRow("key before any section") << QByteArray("TRK=Loose\r\n[Parms]\r\n") << "Parms"
                                                << "TRK"
                                                << "<default>";
        // When a key appears twice in a section, the first one wins.
        QTest::newRow("first of two keys")
            << QByteArray("[Parms]\r\nTRK=One\r\nTRK=Two\r\n") << "Parms"
            << "TRK"
            << "One";
        // Lines that are not well-formed (free text, a key-less "=novalue", control bytes, a ';'
        // line) do not stop the reader, which still finds TRK under Parms.
        QTest::newRow("junk lines around")
            << QByteArray(
                   "garbage\r\n[Parms\r\n; comment=x\r\n=novalue\r\n\x01\x02\r\nTRK=Radio\r\n")
            << "Parms"
            << "TRK"
            << "Radio";
        // Only the first '=' splits key from value, so every later '=' stays in the value.
        QTest::newRow("equals sign inside the value")
            << QByteArray("[Parms]\r\nFIO=a=b==c\r\n") << "Parms"
            << "FIO"
            << "a=b==c";
        // Cp1251 builds the file's bytes in the code page that the reader decodes into this
        // Cyrillic text.
        QTest::newRow("Windows-1251 text")
            << (QByteArray("[Language]\r\nL1=") + Cp1251("Українська") + "\r\n") << "Language"
            << "L1"
            << "Українська";
        // The explicit length of 19 keeps the NUL byte inside the content. The expected text shows
        // the read does not stop at NUL and turns each byte into one character.
        QTest::newRow("bytes that are no 1251 text")
            << QByteArray("[Parms]\r\nTRK=a\x98\x00z\r\n", 19) << "Parms"
            << "TRK" << QString::fromUtf16(u"a\u0098\u0000z", 4);
        // The reader puts no length cap on a value: all 3000 characters come back.
        QTest::newRow("value of 3000 characters")
            << (QByteArray("[Parms]\r\nFIO=") + QByteArray(3000, 'x') + "\r\n") << "Parms"
            << "FIO" << QString(3000, QLatin1Char('x'));
    }

    // The file is opened through a new IniFile after it is written, so the answer comes from the
    // bytes on disk.
    void readString() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        WriteBytes(m_path, content);
        QCOMPARE(IniFile(m_path).ReadString(section, key, "<default>"), expected);
    }

    // Each value is written after "EndHour=", and -1 is the default readInteger passes. Only an
    // optional sign and decimal digits, with outer blanks allowed, count as a number.
    void readInteger_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("12") << 12;
        QTest::newRow("negative") << QByteArray("-5") << -5;
        QTest::newRow("plus sign") << QByteArray("+7") << 7;
        QTest::newRow("blanks around") << QByteArray("  12 ") << 12;
        // The reader does no range check, so an hour of 99 comes back as 99.
        QTest::newRow("out of 0..23 is kept") << QByteArray("99") << 99;
        QTest::newRow("trailing letters") << QByteArray("12abc") << -1;
        QTest::newRow("not a number") << QByteArray("abc") << -1;
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("blank inside") << QByteArray("1 2") << -1;
        QTest::newRow("fraction") << QByteArray("1.5") << -1;
        QTest::newRow("hex") << QByteArray("0x10") << -1;
        // 99999999999 is beyond the int range (largest 2147483647), so the reader falls back to
        // the default instead of wrapping.
        QTest::newRow("too large") << QByteArray("99999999999") << -1;
    }

    // The line ends in CRLF, as the program itself writes its lines.
    void readInteger() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        WriteBytes(m_path, "[Parms]\r\nEndHour=" + value + "\r\n");
        QCOMPARE(IniFile(m_path).ReadInteger("Parms", "EndHour", -1), expected);
    }

    // Writing to a file that does not exist creates it. Sections appear in the order they are
    // first written, each line ends in CRLF, and the negative integer is written as "-3".
    void writeCreatesFileWithCrLf() {
        IniFile ini(m_path);
        ini.WriteString("Parms", "Path", "C:\\Radio");
        ini.WriteInteger("Parms", "StartHour", -3);
        ini.WriteString("Language", "L1", "Українська");
        QCOMPARE(ReadBytes(m_path), QByteArray("[Parms]\r\nPath=C:\\Radio\r\nStartHour=-3\r\n"
                                               "[Language]\r\nL1=") +
                                        Cp1251("Українська") + "\r\n");
        // Fresh objects read both values back, which checks that the written bytes decode the same
        // way they were encoded.
        QCOMPARE(IniFile(m_path).ReadInteger("Parms", "StartHour", 0), -3);
        QCOMPARE(IniFile(m_path).ReadString("Language", "L1", ""), QString("Українська"));
    }

    void writeKeepsEveryOtherLine() {
        // LF ends, junk, a comment, a byte that is no 1251 text and blank lines: only the
        // rewritten key's line and the line ends change.
        const QByteArray before = "junk before\n[parms]\n; comment\nTRK = Old\nodd line \x98\n"
                                  "Town=Kyiv\n\n[Other]\nX=1\n";
        // Only LF line ends here, a lower-case [parms] header and blanks around '=' in the old TRK
        // line.
        WriteBytes(m_path, before);
        IniFile ini(m_path);
        // The header [parms] matches Parms, so TRK is rewritten in place as "TRK=New" with no
        // blanks around '='.
        ini.WriteString("Parms", "TRK", "New");
        ini.WriteString("Parms", "FIO", "Name");
        ini.WriteString("Other", "Y", "2");
        // FIO goes after Town, the section's last key, and before the blank line that ends the
        // section. Y goes after X at the end of [Other], and every LF has become CRLF.
        QCOMPARE(ReadBytes(m_path),
                 QByteArray("junk before\r\n[parms]\r\n; comment\r\nTRK=New\r\nodd line \x98\r\n"
                            "Town=Kyiv\r\nFIO=Name\r\n\r\n[Other]\r\nX=1\r\nY=2\r\n"));
    }

    // Each CR and LF in a written value turns into one blank, so "\r\n" becomes two blanks and
    // "\n" becomes one. The value cannot add a header or key line.
    void valueStaysOneLine() {
        IniFile ini(m_path);
        ini.WriteString("Parms", "TRK", "a\r\n[Parms]\nPath=evil");
        QCOMPARE(IniFile(m_path).ReadString("Parms", "TRK", ""), QString("a  [Parms] Path=evil"));
        // No Path key has come into being, so the default comes back.
        QCOMPARE(IniFile(m_path).ReadString("Parms", "Path", "default"), QString("default"));
    }

    // A character the file's code page lacks is written as one question mark, as the system
    // writes it: a character beyond the first 65,536 too, two units of UTF-16 though it is.
    void characterOutsideTheCodePageIsOneQuestionMark_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        // The radio symbol takes two UTF-16 units, yet it becomes a single '?'.
        QTest::newRow("beyond the first 65,536")
            << QStringLiteral("Радіо \U0001F4FB FM") << QByteArray(Cp1251("Радіо ") + "? FM");
        // Two such characters next to each other give exactly two question marks, one for each
        // character.
        QTest::newRow("two of them, nothing between")
            << QStringLiteral("\U0001F4FB\U0001F3B5") << QByteArray("??");
        // Each of the two CJK characters and the accented letter becomes its own '?', and the
        // blank between them stays.
        QTest::newRow("in the first 65,536") << QStringLiteral("日本 é") << QByteArray("?? ?");
        // A real question mark is written unchanged, so on disk it looks the same as a character
        // the code page lacks.
        QTest::newRow("a question mark of its own")
            << QStringLiteral("Що?") << QByteArray(Cp1251("Що") + "?");
    }
    // The file starts empty, so the whole file is checked: one header and one key line, each
    // ending in CRLF.
    void characterOutsideTheCodePageIsOneQuestionMark() {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        IniFile(m_path).WriteString("Parms", "TRK", value);
        QCOMPARE(ReadBytes(m_path), QByteArray("[Parms]\r\nTRK=" + written + "\r\n"));
    }

    // Every row is written and read back unchanged, including brackets, a semicolon and quotes
    // inside a value.
    void roundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("Cyrillic") << "Радіо Ї ї Є";
        QTest::newRow("quotes") << "\"quoted\" 'too'";
        QTest::newRow("semicolon and brackets") << ";[Parms]=x";
        // 2047 copies of U+0416, a Cyrillic letter the code page can hold.
        QTest::newRow("2047 characters") << QString(2047, QChar(0x0416));
        QTest::newRow("10000 characters") << QString(10000, QLatin1Char('y'));
    }

    void roundTrip() {
        QFETCH(QString, value);
        IniFile ini(m_path);
        // Writing "first" beforehand makes the second write replace an existing key. In the empty
        // row, that replacement must read back as empty, not as the default.
        ini.WriteString("Parms", "FIO", "first");
        ini.WriteString("Parms", "FIO", value);
        QCOMPARE(IniFile(m_path).ReadString("Parms", "FIO", "<default>"), value);
    }

    // A value keeps its outer blanks and quotes through a write and a read: it is written in
    // double quotes where it needs them, and one matching pair of quotes goes when read.
    void quotedValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        // A trailing blank makes the writer put the value in double quotes, so the blank survives
        // the trimming done when reading.
        QTest::newRow("blank at the end") << "English " << QByteArray("L1=\"English \"");
        QTest::newRow("tab at the start") << "\tx" << QByteArray("L1=\"\tx\"");
        // A value already in double quotes gets one more pair. Reading strips only the outer pair
        // and gives back "x" in quotes.
        QTest::newRow("in double quotes") << "\"x\"" << QByteArray("L1=\"\"x\"\"");
        QTest::newRow("single quote at the end") << "x'" << QByteArray("L1=\"x'\"");
        // A lone double quote is written as three: the quote itself inside one added pair.
        QTest::newRow("one quote") << "\"" << QByteArray("L1=\"\"\"");
        // First and last characters are neither a blank nor a quote, so no quotes are added, and
        // inner quotes and blanks pass as they are.
        QTest::newRow("blanks and quotes inside") << "a \"b\" c" << QByteArray("L1=a \"b\" c");
        // A value made only of blanks is quoted too. Without quotes it would read back as empty.
        QTest::newRow("only blanks") << "  " << QByteArray("L1=\"  \"");
    }
    // Each row checks both the exact line written and the value read back through a fresh object.
    void quotedValues() {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        IniFile(m_path).WriteString("Language", "L1", value);
        QCOMPARE(ReadBytes(m_path), "[Language]\r\n" + line + "\r\n");
        QCOMPARE(IniFile(m_path).ReadString("Language", "L1", "<default>"), value);
    }

    void quotesWrittenByHand_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        // The outer blanks are trimmed first, then the double-quote pair goes, and the blanks
        // inside the quotes stay: ' " x " ' gives ' x '.
        QTest::newRow("double") << QByteArray(" \" x \" ") << " x ";
        // A pair of single quotes is removed the same way as double quotes.
        QTest::newRow("single") << QByteArray("'Radio'") << "Radio";
        QTest::newRow("empty pair") << QByteArray("\"\"") << "";
        // A double quote at the start with a single quote at the end is no pair, so both stay.
        QTest::newRow("unmatched") << QByteArray("\"Radio'") << "\"Radio'";
        QTest::newRow("only an opening one") << QByteArray("\"Radio") << "\"Radio";
        // Only one pair is removed: ""x"" gives "x" in quotes, not x.
        QTest::newRow("one pair only") << QByteArray("\"\"x\"\"") << "\"x\"";
    }
    void quotesWrittenByHand() {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        WriteBytes(m_path, "[Parms]\r\nTRK=" + value + "\r\n");
        QCOMPARE(IniFile(m_path).ReadString("Parms", "TRK", "<default>"), expected);
    }

    // Writes inside an update reach the file together or not at all.
    void updateIsOneReplacement() {
        // The file has Language first and Parms second, so the order after the update shows where
        // a section is put back.
        const QByteArray before = "[Language]\r\nL1=Old\r\nL2=Older\r\n[Parms]\r\nEndHour=9\r\n";
        WriteBytes(m_path, before);
        IniFile ini(m_path);
        // Between BeginUpdate and EndUpdate, writes are held back, and the file does not change
        // until EndUpdate.
        ini.BeginUpdate();
        ini.EraseSection("Language");
        ini.WriteString("Language", "L1", "English ");
        ini.WriteInteger("Parms", "EndHour", 20);
        QCOMPARE(ReadBytes(m_path), before);
        // The object already reads its held-back value, even though the file still has 9.
        QCOMPARE(ini.ReadInteger("Parms", "EndHour", 0), 20);
        ini.EndUpdate();
        // The erased Language section, written again, now comes after Parms. The value with its
        // trailing blank is quoted.
        const QByteArray after = "[Parms]\r\nEndHour=20\r\n[Language]\r\nL1=\"English \"\r\n";
        QCOMPARE(ReadBytes(m_path), after);

        // Refused at the end: the file is as it was, and so is what the object reads.
        QFile::setPermissions(m_path, QFile::ReadOwner);
        // A second update is built the same way, but this time the file may only be read.
        ini.BeginUpdate();
        ini.EraseSection("Language");
        ini.WriteInteger("Parms", "EndHour", 1);
        // A refused EndUpdate throws IniWriteError, and the file keeps the bytes of the first
        // update.
        QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.EndUpdate());
        QCOMPARE(ReadBytes(m_path), after);
        // The held-back erase and write are dropped from what the object reads, too, so it answers
        // from the file as it stands.
        QCOMPARE(ini.ReadString("Language", "L1", ""), QString("English "));
        QCOMPARE(ini.ReadInteger("Parms", "EndHour", 0), 20);
    }

    // Each read goes through the same object that wrote, with no second IniFile opened.
    void objectSeesItsOwnWrites() {
        WriteBytes(m_path, "[Parms]\r\nTRK=Old\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.ReadString("Parms", "TRK", ""), QString("Old"));
        ini.WriteString("Parms", "TRK", "New");
        // Erasing a section the file lacks changes nothing and raises no error.
        ini.EraseSection("Language");
        QCOMPARE(ini.ReadString("Parms", "TRK", ""), QString("New"));
        // A refused write changes nothing, on disk or in what the object reads.
        QFile::setPermissions(m_path, QFile::ReadOwner);
        // Without write permission, WriteString throws IniWriteError instead of failing without a
        // sign.
        QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.WriteString("Parms", "TRK", "Newer"));
        QCOMPARE(ini.ReadString("Parms", "TRK", ""), QString("New"));
        QCOMPARE(ReadBytes(m_path), QByteArray("[Parms]\r\nTRK=New\r\n"));
    }

    // Two blocks name the same section in different letter case, and a comment line follows the
    // second one.
    void eraseSection() {
        WriteBytes(m_path,
                   "[Language]\r\nL1=a\r\nL2=b\r\n[Parms]\r\nTRK=x\r\n[LANGUAGE]\r\nL3=c\r\n"
                   "; kept\r\n");
        IniFile ini(m_path);
        // Both the [Language] and [LANGUAGE] blocks go, each with its keys and with the comment
        // line inside it. Only [Parms] is left.
        ini.EraseSection("Language");
        QCOMPARE(ReadBytes(m_path), QByteArray("[Parms]\r\nTRK=x\r\n"));
        QCOMPARE(IniFile(m_path).ReadString("Language", "L3", "<default>"), QString("<default>"));
        ini.EraseSection("Language"); // nothing left to erase
        QCOMPARE(ReadBytes(m_path), QByteArray("[Parms]\r\nTRK=x\r\n"));
    }

    // Each row is a path where the file cannot be written.
    void refusedWrite_data() {
        QTest::addColumn<QString>("path");
        // The tests run as root, who may write anywhere: a folder that cannot exist, and a
        // folder standing where the file should be, are refused all the same.
#ifdef Q_OS_UNIX
        QTest::newRow("folder is a device") << QStringLiteral("/dev/null/velmora.ini");
#endif
        // The write does not create a missing parent folder.
        QTest::newRow("folder missing") << m_dir.filePath("missing/velmora.ini");
        // The path is the temporary folder itself, so a folder stands where the file should be.
        QTest::newRow("a folder of that name") << m_dir.path();
    }

    // All three kinds of write must throw IniWriteError with the same message. The message shows
    // the path with the platform's native separators.
    void refusedWrite() {
        QFETCH(QString, path);
        IniFile ini(path);
        for (int operation = 0; operation < 3; ++operation) {
            try {
                if (operation == 0)
                    ini.WriteString("Parms", "TRK", "x");
                else if (operation == 1)
                    ini.WriteInteger("Parms", "EndHour", 5);
                else
                    ini.EraseSection("Language");
                // Reached only when the write did not throw.
                QFAIL("the write went through");
            } catch (const IniWriteError &error) {
                // The message is compared in full, so any change to its wording fails here.
                QCOMPARE(QString::fromUtf8(error.what()),
                         "Unable to write to " + QDir::toNativeSeparators(path));
            }
        }
    }

    // The file is made readable by owner, group and others, and writable by none of them.
    void readOnlyFileStaysAsItWas() {
        const QByteArray before = "[Parms]\r\nTRK=Old\r\n";
        WriteBytes(m_path, before);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        IniFile ini(m_path);
        // The refused write must throw, and the bytes on disk must stay exactly as they were.
        QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.WriteString("Parms", "TRK", "New"));
        QCOMPARE(ReadBytes(m_path), before);
    }

    // The settings record as the program loads it: each key's rules, the defaults, and the
    // language list that ends at the first gap. Hours come back as stored.
    void loadParms_data() {
        // A null QByteArray, unlike an empty one, means loadParms writes no file at all.
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("startHour");
        QTest::addColumn<int>("endHour");
        QTest::addColumn<QStringList>("languages");

        // The Path default, shared by most rows.
        const QString def = QStringLiteral("C:\\Orvantis");
        // 64 copies of U+0416 followed by six Latin letters make 70 characters. The expected list
        // keeps only the first 64, so a language name is cut to 64 characters.
        const QString name70 = QString(64, QChar(0x0416)) + QStringLiteral("abcdef");
        QTest::newRow("no file") << QByteArray() << def << 0 << 23 << QStringList();
        // The list stops at the gap where L3 would be, so L4 is never read.
        QTest::newRow("L1, L2 and L4") << QByteArray("[Language]\r\nL1=a\r\nL2=b\r\nL4=d\r\n")
                                       << def << 0 << 23 << QStringList({"a", "b"});
        // An empty L1 counts as a gap at the start, so the list is empty and L2 is never reached.
        QTest::newRow("empty L1") << QByteArray("[Language]\r\nL1=\r\nL2=b\r\n") << def << 0 << 23
                                  << QStringList();
        QTest::newRow("name of 70 characters")
            << QByteArray("[Language]\r\nL1=" + Cp1251(name70) + "\r\n") << def << 0 << 23
            << QStringList({name70.left(64)});
        // A StartHour that is no number falls back to 0. EndHour 99 is kept, because the hours are
        // not checked against a range.
        QTest::newRow("EndHour 99, StartHour no number")
            << QByteArray("[Parms]\r\nStartHour=six\r\nEndHour=99\r\n") << def << 0 << 99
            << QStringList();
        // A negative StartHour is kept, while an EndHour too large for an int falls back to 23.
        QTest::newRow("negative and huge hours")
            << QByteArray("[Parms]\r\nStartHour=-4\r\nEndHour=99999999999999\r\n") << def << -4
            << 23 << QStringList();
        QTest::newRow("empty EndHour") << QByteArray("[Parms]\r\nStartHour=5\r\nEndHour=\r\n")
                                       << def << 5 << 23 << QStringList();
        // An empty Path stays empty rather than taking the default folder.
        QTest::newRow("empty Path")
            << QByteArray("[Parms]\r\nPath=\r\n") << "" << 0 << 23 << QStringList();
        // Junk lines and a broken header give no Parms section, so every Parms field keeps its
        // default. The Language section is still read, with the 0x98 byte turned into a character.
        QTest::newRow("junk and no [Parms]")
            << QByteArray("\x01\x02junk\r\n[Par\r\n===\r\n[Language]\r\nL1=a\x98z\r\n") << def << 0
            << 23 << QStringList({QString::fromUtf16(u"a\u0098z")});
        QByteArray thousand = "[Language]\r\n";
        QStringList first999;
        // Keys L1 to L1000 hold the values n1 to n1000, but only the first 999 are expected, so
        // the list stops at 999 entries.
        for (int n = 1; n <= 1000; ++n) {
            thousand += "L" + QByteArray::number(n) + "=n" + QByteArray::number(n) + "\r\n";
            if (n < 1000)
                first999 << QStringLiteral("n%1").arg(n);
        }
        QTest::newRow("L1 to L1000") << thousand << def << 0 << 23 << first999;
        // A path of 5000 characters is kept whole. Unlike language names, it is not shortened.
        QTest::newRow("path of 5000 characters")
            << QByteArray("[Parms]\r\nPath=" + QByteArray(5000, 'p') + "\r\n")
            << QString(5000, QLatin1Char('p')) << 0 << 23 << QStringList();
    }
    // Every row is loaded from m_path, which is the file written just before, or no file at all
    // when the row's content is null.
    void loadParms() {
        QFETCH(QByteArray, content);
        QFETCH(QString, path);
        QFETCH(int, startHour);
        QFETCH(int, endHour);
        QFETCH(QStringList, languages);
        if (!content.isNull())
            WriteBytes(m_path, content);
        const StationParms parms = LoadParms(m_path);
        QCOMPARE(parms.Path, path);
        QCOMPARE(parms.StartHour, startHour);
        QCOMPARE(parms.EndHour, endHour);
        QCOMPARE(parms.DomesticLanguages, languages);
        // No row sets the station fields, so they stay empty whatever else the file holds.
        for (const QString &field : {parms.TRK, parms.Freq, parms.Town, parms.FIO})
            QCOMPARE(field, QString());
        QCOMPARE(QFile::exists(m_path), !content.isNull()); // loading never writes
    }

    // Each group is saved on its own and loads back; the rest of the file stays as it was.
    void saveGroupsAndLoadThemBack() {
        // The blanks around '=' in this [Other] line must survive both saves byte for byte.
        const QByteArray other = "[Other]\r\nkeep = as it was \r\n";
        WriteBytes(m_path, "[Language]\r\nL1=old\r\nL2=older\r\nL3=oldest\r\n" + other);
        StationParms parms;
        parms.Path = QStringLiteral(" /srv/Орвантіс ");
        // Outer blanks, a tab and a trailing control character around a double blank inside.
        parms.TRK = QStringLiteral(" \t Radio  One \x01");
        parms.Freq = QStringLiteral("101,5");
        parms.Town = QStringLiteral("Київ");
        parms.FIO = QStringLiteral("  Іван  ");
        parms.DomesticLanguages = QStringList{"English", "Українська"};
        parms.StartHour = 6;
        parms.EndHour = 9;

        // Saves only the folder and the station fields. The language list and the hours are left
        // alone.
        SaveFolderAndStation(m_path, parms);
        StationParms back = LoadParms(m_path);
        // Values come back trimmed of their outer blanks, tabs and control characters, with inner
        // blanks kept.
        QCOMPARE(back.Path, QStringLiteral("/srv/Орвантіс"));
        QCOMPARE(back.TRK, QStringLiteral("Radio  One"));
        QCOMPARE(back.Freq, parms.Freq);
        QCOMPARE(back.Town, parms.Town);
        QCOMPARE(back.FIO, QStringLiteral("Іван"));
        QCOMPARE(back.DomesticLanguages, QStringList({"old", "older", "oldest"})); // not yet
        // The hours have not been saved yet and the file had none, so the default 0 comes back.
        QCOMPARE(back.StartHour, 0);

        // Saving the languages and hours rewrites the whole Language list: the two new names
        // replace three old ones.
        SaveLanguagesAndHours(m_path, parms);
        back = LoadParms(m_path);
        QCOMPARE(back.DomesticLanguages, parms.DomesticLanguages);
        QCOMPARE(back.StartHour, 6);
        QCOMPARE(back.EndHour, 9);
        // The station fields from the first save are untouched by the second.
        QCOMPARE(back.TRK, QStringLiteral("Radio  One"));
        const QByteArray file = ReadBytes(m_path);
        // L3 was erased, not left behind after the shorter list.
        QVERIFY(!file.contains("L3="));
        QVERIFY(file.contains(other));

        // Nothing ticked: the section goes.
        parms.DomesticLanguages.clear();
        // An empty list of ticked languages removes the Language section entirely.
        SaveLanguagesAndHours(m_path, parms);
        QVERIFY(!ReadBytes(m_path).contains("[Language]"));
        QVERIFY(LoadParms(m_path).DomesticLanguages.isEmpty());
    }

    // The file a station keeps, to the byte: which section comes first depends on which group
    // was saved first, keys in the order they are stored, code page and line ends.
    void savedFileToTheByte_data() {
        QTest::addColumn<bool>("folderFirst");
        QTest::addColumn<QString>("expected");
        // The Parms block as SaveFolderAndStation writes it: header, then Path, TRK, Freq, Town
        // and FIO.
        const QString parms = QStringLiteral(
            "[Parms]\r\nPath=/srv/Радіо\r\nTRK=Радіо Один\r\nFreq=101,5\r\nTown=Київ\r\n"
            "FIO=Іван\r\n");
        const QString hours = QStringLiteral("StartHour=6\r\nEndHour=-9\r\n");
        const QString languages = QStringLiteral("[Language]\r\nL1=Українська\r\nL2=English\r\n");
        QTest::newRow("folder saved first") << true << parms + hours + languages;
        // When the languages and hours are saved first, Parms starts with the hours, and the
        // station keys are added after them. mid(9) drops "[Parms]\r\n", 7 characters plus CR and
        // LF.
        QTest::newRow("report started first")
            << false << languages + QStringLiteral("[Parms]\r\n") + hours + parms.mid(9);
    }
    void savedFileToTheByte() {
        QFETCH(bool, folderFirst);
        QFETCH(QString, expected);
        StationParms parms;
        parms.Path = QStringLiteral("/srv/Радіо");
        parms.TRK = QStringLiteral("Радіо Один");
        parms.Freq = QStringLiteral("101,5");
        parms.Town = QStringLiteral("Київ");
        parms.FIO = QStringLiteral("Іван");
        parms.DomesticLanguages = QStringList{"Українська", "English"};
        parms.StartHour = 6;
        // A negative EndHour is saved as it is, with no range check.
        parms.EndHour = -9;
        if (folderFirst)
            SaveFolderAndStation(m_path, parms);
        SaveLanguagesAndHours(m_path, parms);
        if (!folderFirst)
            SaveFolderAndStation(m_path, parms);
        // Both orders write the whole file in the 1251 code page that Cp1251 gives.
        QCOMPARE(ReadBytes(m_path), Cp1251(expected));
    }

    // The archive's folder is a section of its own: saved trimmed after the rest and loaded back,
    // the rest of the file as it was; a folder the code page cannot hold is refused, the file kept.
    void archiveFolder() {
        // The file has no Archive section yet.
        WriteBytes(m_path, "[Parms]\r\nPath=/srv\r\n");
        StationParms parms = LoadParms(m_path);
        // With no Archive section, the folder loads as empty, not as a default path.
        QCOMPARE(parms.ArchiveFolder, QString());
        parms.ArchiveFolder = QStringLiteral(" /srv/Архів ");
        SaveArchiveFolder(m_path, parms);
        // The trimmed folder goes into a new [Archive] section added after Parms, under the key
        // Folder.
        const QByteArray saved =
            Cp1251("[Parms]\r\nPath=/srv\r\n[Archive]\r\nFolder=/srv/Архів\r\n");
        QCOMPARE(ReadBytes(m_path), saved);
        QCOMPARE(LoadParms(m_path).ArchiveFolder, QStringLiteral("/srv/Архів"));
        parms.ArchiveFolder = QStringLiteral("/srv/档案");
        // CJK characters cannot be written in the code page, so SettingsValueError is thrown and
        // the file stays byte for byte as it was.
        QVERIFY_THROWS_EXCEPTION(SettingsValueError, SaveArchiveFolder(m_path, parms));
        QCOMPARE(ReadBytes(m_path), saved);
    }

    // A record made without a file holds every default.
    void recordDefaults() {
        // A record made with no file: Path is C:\Orvantis, the hours run from 0 to 23, and the
        // station fields and language list are empty.
        const StationParms parms;
        QCOMPARE(parms.Path, QStringLiteral("C:\\Orvantis"));
        for (const QString &field : {parms.TRK, parms.Freq, parms.Town, parms.FIO})
            QCOMPARE(field, QString());
        QCOMPARE(parms.StartHour, 0);
        QCOMPARE(parms.EndHour, 23);
        QVERIFY(parms.DomesticLanguages.isEmpty());
    }

    // Ticked languages come back whole after a save and a restart, outer blanks and quotes too.
    void languagesKeepTheirBlanksAndQuotes() {
        StationParms parms;
        parms.DomesticLanguages =
            QStringList{"English ", " Deutsch", "\"Polski\"", "'", "Українська"};
        SaveLanguagesAndHours(m_path, parms);
        QCOMPARE(LoadParms(m_path).DomesticLanguages, parms.DomesticLanguages);
    }

    // A folder the file's code page cannot hold is refused, naming the character, and the file
    // stays as it was.
    void folderOutsideTheCodePage_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("character"); // empty: saved
        // Only the first character the code page lacks is named: here the accented letter.
        QTest::newRow("Latin accent") << "/home/anna/Música"
                                      << "ú";
        // A character outside the BMP is named whole, both UTF-16 units together.
        QTest::newRow("outside the BMP") << "/srv/радіо/\U0001F4FB"
                                         << "\U0001F4FB";
        // The Cyrillic characters before it are allowed, so the first CJK character is the one
        // reported.
        QTest::newRow("CJK after Cyrillic") << "/srv/Радіо/日本"
                                            << "日";
        // Cyrillic letters, the euro sign and a question mark all fit the code page, so this path
        // is saved.
        QTest::newRow("Cyrillic, euro and a question mark") << "/srv/Радіо €?/Ґ"
                                                            << "";
    }
    void folderOutsideTheCodePage() {
        QFETCH(QString, path);
        QFETCH(QString, character);
        const QByteArray before = "[Parms]\r\nPath=/old\r\nTRK=Old\r\n";
        WriteBytes(m_path, before);
        StationParms parms;
        parms.Path = path;
        parms.TRK = QStringLiteral("New");
        // For the allowed path, the test checks only that it loads back unchanged.
        if (character.isEmpty()) {
            SaveFolderAndStation(m_path, parms);
            QCOMPARE(LoadParms(m_path).Path, path);
            return;
        }
        try {
            SaveFolderAndStation(m_path, parms);
            QFAIL("saved");
        } catch (const SettingsValueError &error) {
            // The message must name the character inside « » and also give the whole path.
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(QStringLiteral("«") + character + QStringLiteral("»")) &&
                         message.contains(path),
                     qPrintable(message));
        }
        // The refusal happens before anything is written, so the old Path and TRK lines stay.
        QCOMPARE(ReadBytes(m_path), before);
    }

#ifdef Q_OS_UNIX
    // Where the settings file is: beside the program unless the program lies in a folder of the
    // system's; decided by the folder alone, whoever runs the program.
    void settingsFileFor_data() {
        // Folder of the program, value of XDG_CONFIG_HOME (empty when unset), and the settings
        // file expected.
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("expected");
        // With XDG_CONFIG_HOME unset, the file goes under .config in the home folder passed in.
        const QString config = QStringLiteral("/home/anna/.config/velmora/velmora.ini");
        // Builds one row from the text of the folder, the XDG value and the expected path.
        const auto row = [](const char *name, const char *folder, const char *xdg,
                            const QString &expected) {
            QTest::newRow(name) << QString::fromUtf8(folder) << QString::fromUtf8(xdg) << expected;
        };
        row("build folder", "/home/anna/velmora/build/bin", "",
            "/home/anna/velmora/build/bin/velmora.ini");
        row("install of the user's own", "/home/anna/.local/bin", "",
            "/home/anna/.local/bin/velmora.ini");
        row("root's build folder", "/root/velmora/build/bin", "",
            "/root/velmora/build/bin/velmora.ini");
        row("build folder below /usr/src", "/usr/src/velmora/build/bin", "",
            "/usr/src/velmora/build/bin/velmora.ini");
        // System folders are matched whole. A name that only begins with /usr/bin or /opt does not
        // count as one.
        row("name that only starts like /usr/bin", "/usr/binaries", "",
            "/usr/binaries/velmora.ini");
        row("name that only starts like /opt", "/optical/bin", "", "/optical/bin/velmora.ini");
        row("package", "/usr/bin", "", config);
        // A trailing slash does not stop /usr/bin from being seen as a system folder.
        row("package, folder with a trailing slash", "/usr/bin/", "", config);
        row("administrator's install", "/usr/local/bin", "", config);
        row("/bin", "/bin", "", config);
        row("below /opt", "/opt/velmora/bin", "", config);
        // The .. is resolved before the check: /usr/bin/../lib/velmora is below /usr/lib, which
        // counts as a system folder.
        row("library folder reached through ..", "/usr/bin/../lib/velmora", "", config);
        // An absolute XDG_CONFIG_HOME replaces .config under home, and its trailing slash leaves
        // no double slash.
        row("XDG_CONFIG_HOME set", "/usr/bin", "/srv/conf/", "/srv/conf/velmora/velmora.ini");
        // A relative XDG_CONFIG_HOME is ignored, and the home-based folder is used.
        row("XDG_CONFIG_HOME relative", "/usr/bin", "conf", config);
        // For a program outside system folders, XDG_CONFIG_HOME plays no part: the file stays
        // beside the program.
        row("XDG_CONFIG_HOME set, build folder", "/home/anna/b", "/srv/conf",
            "/home/anna/b/velmora.ini");
    }
    void settingsFileFor() {
        QFETCH(QString, programFolder);
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, expected);
        // The user folders are passed in here, so the real environment of the test process is
        // never read.
        const settings::UserFolders user{xdgConfigHome, QStringLiteral("/home/anna"), QString()};
        QCOMPARE(settings::SettingsFileFor(programFolder, QStringLiteral("velmora.ini"), user),
                 expected);
    }

    // Windows' program folders, read from the environment in one place for the settings file and
    // the viewer: in the order the viewer searches them, with forward slashes, each once, an unset
    // one left out.
    void programFilesFolders_data() {
        QTest::addColumn<QStringList>("values"); // ProgramFiles, ProgramW6432, ProgramFiles(x86)
        QTest::addColumn<QStringList>("expected");
        // ProgramFiles and ProgramW6432 hold the same folder, and it is listed only once.
        // Backslashes become forward slashes.
        QTest::newRow("64-bit Windows")
            << QStringList{"C:\\Program Files", "C:\\Program Files", "C:\\Program Files (x86)"}
            << QStringList{"C:/Program Files", "C:/Program Files (x86)"};
        QTest::newRow("32-bit Windows")
            << QStringList{"C:\\Programme", "", ""} << QStringList{"C:/Programme"};
        // With all three unset, the list is empty.
        QTest::newRow("none set") << QStringList{"", "", ""} << QStringList();
        QTest::newRow("only the 32-bit one")
            << QStringList{"", "", "D:\\x86"} << QStringList{"D:/x86"};
    }
    void programFilesFolders() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        // In the same order as the columns of the values row.
        const char *const names[] = {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"};
        // std::optional tells apart unset and set to empty, so the guard can restore each variable
        // exactly.
        QList<std::optional<QByteArray>> saved;
        for (const char *name : names)
            saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                         : std::nullopt);
        // The guard runs when the slot returns, also when a failed QCOMPARE returns early, so
        // later slots see the original environment.
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < 3; ++i)
                saved[i] ? qputenv(names[i], *saved[i]) : qunsetenv(names[i]);
        });
        // An empty value in the row means the variable is unset, not set to an empty string.
        for (int i = 0; i < 3; ++i)
            values[i].isEmpty() ? qunsetenv(names[i]) : qputenv(names[i], values[i].toUtf8());
        QCOMPARE(settings::ProgramFilesFolders(), expected);
    }

    // The running program (here in the build folder) keeps its file beside itself, and finds the
    // window's there.
    void runningProgramKeepsItsFileBesideItself() {
        const QString folder = QCoreApplication::applicationDirPath();
        // The expectations below hold only outside system folders, where the file stays beside the
        // program.
        if (settings::IsSystemFolder(folder))
            QSKIP("built in a system folder");
        // The settings file takes the program's own file name with .ini added. The window settings
        // use velmora.ini in the same folder, so the two are different files.
        QCOMPARE(settings::SettingsFilePath(),
                 QCoreApplication::applicationFilePath() + QStringLiteral(".ini"));
        QCOMPARE(settings::WindowSettingsFilePath(), folder + QStringLiteral("/velmora.ini"));
    }

    // The folder under the user's configuration folder is made by the first save; any other
    // missing folder is still refused.
    void firstSaveMakesTheConfigFolder() {
        // Kept so that the guard can put back the value that held before the test.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&saved] { qputenv("XDG_CONFIG_HOME", saved); });
        const QString home = m_dir.filePath(QStringLiteral("config home"));
        qputenv("XDG_CONFIG_HOME", home.toUtf8());
        const QString file = home + QStringLiteral("/velmora/velmora.ini");
        // The configuration folder is the XDG folder with velmora added.
        QCOMPARE(settings::UserConfigFolder(settings::CurrentUserFolders()),
                 home + QStringLiteral("/velmora"));

        StationParms parms;
        parms.StartHour = 7;
        // The velmora folder does not exist yet. This save must create it.
        SaveLanguagesAndHours(file, parms);
        QCOMPARE(LoadParms(file).StartHour, 7);

        const QString other = home + QStringLiteral("/other/velmora.ini");
        // The other folder under the same home is not one the save creates, so the save is
        // refused.
        QVERIFY_THROWS_EXCEPTION(IniWriteError, SaveFolderAndStation(other, parms));
        // The refused save left no folder behind.
        QVERIFY(!QFileInfo::exists(QFileInfo(other).path()));
    }

    // A write that fails part way (here: the file may not grow past its size) leaves the
    // languages and hours as they were, never a list half erased.
    void languagesAndHoursFailingPartWay() {
        // 12 + 12 + 12 + 9 + 13 = 58 bytes.
        const QByteArray before =
            "[Language]\r\nL1=Deutsch\r\nL2=English\r\n[Parms]\r\nStartHour=6\r\n";
        WriteBytes(m_path, before);
        StationParms parms;
        parms.DomesticLanguages = QStringList{"Deutsch", "English", "Українська"};
        parms.StartHour = 7;

        // Kept so the limit can be restored even though the save throws.
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // test process.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        // The limit becomes 57 bytes, one below the old file's size. The new contents hold one
        // more language and are longer, so they cannot be written.
        limited.rlim_cur = rlim_t(before.size() - 1);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool refused = false;
        try {
            SaveLanguagesAndHours(m_path, parms);
        } catch (const IniWriteError &) {
            refused = true;
        }
        // The limit and the signal handler are restored before any check, so a failing check does
        // not leave them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        QVERIFY(refused);
        // The old contents stay whole: neither an erased Language section nor a shortened file is
        // left.
        QCOMPARE(ReadBytes(m_path), before);
    }
#endif

#ifdef Q_OS_WIN
    // Where the settings file is on Windows: beside the program (the unpacked zip) unless the
    // program lies in Program Files, where the setup program puts it; then in %APPDATA%.
    void settingsFileForOnWindows_data() {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("expected");
        // The expected file for an installed program: velmora.ini in a Velmora folder under
        // APPDATA.
        const QString appData = QStringLiteral("C:/Users/anna/AppData/Roaming/Velmora/velmora.ini");
        QTest::newRow("unpacked zip") << "C:/Velmora"
                                      << "C:/Velmora/velmora.ini";
        QTest::newRow("unpacked on the desktop")
            << "C:\\Users\\anna\\Desktop\\velmora-0.1-win64"
            << "C:/Users/anna/Desktop/velmora-0.1-win64/velmora.ini";
        QTest::newRow("installed") << "C:/Program Files/Velmora" << appData;
        QTest::newRow("installed, native separators") << "C:\\Program Files\\Velmora" << appData;
        // Drive letter and folder names are compared without regard to letter case.
        QTest::newRow("installed, other letter case") << "c:/program files/velmora" << appData;
        QTest::newRow("32-bit program folder") << "C:/Program Files (x86)/Velmora" << appData;
        // Program Files itself counts as installed, just like folders below it.
        QTest::newRow("Program Files itself") << "C:/Program Files" << appData;
        // As on Unix, a name that only begins like Program Files does not count.
        QTest::newRow("name that only starts like Program Files")
            << "C:/Program Files Old/Velmora"
            << "C:/Program Files Old/Velmora/velmora.ini";
    }
    void settingsFileForOnWindows() {
        QFETCH(QString, programFolder);
        QFETCH(QString, expected);
        // Kept so that the guard can put the machine's own values back.
        const QByteArray saved[] = {qgetenv("ProgramFiles"), qgetenv("ProgramFiles(x86)"),
                                    qgetenv("APPDATA")};
        const auto restore = qScopeGuard([&saved] {
            qputenv("ProgramFiles", saved[0]);
            qputenv("ProgramFiles(x86)", saved[1]);
            qputenv("APPDATA", saved[2]);
        });
        // Fixed values make the rows independent of the machine the test runs on.
        qputenv("ProgramFiles", "C:\\Program Files");
        qputenv("ProgramFiles(x86)", "C:\\Program Files (x86)");
        qputenv("APPDATA", "C:\\Users\\anna\\AppData\\Roaming");
        // CurrentUserFolders reads the APPDATA value set just above.
        QCOMPARE(settings::SettingsFileFor(programFolder, QStringLiteral("velmora.ini"),
                                           settings::CurrentUserFolders()),
                 expected);
    }

    // The first save into %APPDATA% makes the program's folder there.
    void firstSaveMakesTheAppDataFolder() {
        // Set as Windows sets it, in UTF-16: the narrow environment would carry the temporary
        // folder's Cyrillic name in the system's code page, which may lack it.
        const auto setAppData = [](const QString &value) {
            // _wputenv_s takes the value as wide characters, the form value.utf16() gives.
            _wputenv_s(L"APPDATA", reinterpret_cast<const wchar_t *>(value.utf16()));
        };
        const QString saved = qEnvironmentVariable("APPDATA");
        const auto restore = qScopeGuard([&] { setAppData(saved); });
        const QString appData = m_dir.filePath(QStringLiteral("Roaming"));
        setAppData(QDir::toNativeSeparators(appData));
        // The folder Velmora under the temporary APPDATA does not exist before the save.
        const QString file = appData + QStringLiteral("/Velmora/velmora.ini");
        QCOMPARE(settings::UserConfigFolder(settings::CurrentUserFolders()),
                 appData + QStringLiteral("/Velmora"));
        StationParms parms;
        parms.StartHour = 7;
        // The first save creates the Velmora folder and writes the file in it.
        SaveLanguagesAndHours(file, parms);
        QCOMPARE(LoadParms(file).StartHour, 7);
    }
#endif

private:
    // One temporary folder for the whole test object, removed when the object is destroyed, and
    // with it every file the slots made.
    QTemporaryDir m_dir;
    // Set by init before every case, so it is never empty when a slot reads it.
    QString m_path;
    // Counts the runs of init, which keeps each file name unique.
    int m_counter = 0;
};

// Runs the slots under a QCoreApplication with no GUI. The application object is what
// applicationDirPath and applicationFilePath answer from.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
