// The table writer and the demo database, both read back through pxlib itself.

#include "tests/support/Bytes.h"
#include "tests/support/PxRead.h"
#include "tests/support/TestSupport.h"
#include "tools/pxwrite/AllTypes.h"
#include "tools/pxwrite/PxBridge.h"
#include "tools/pxwrite/PxWriter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <map>
#include <stdexcept>

using Values = std::vector<pxw::Value>;
// Registers TableOptions with Qt's metatype system so it can be a QTest data column and be read
// back with QFETCH in codePagesAndBlockSizes.
Q_DECLARE_METATYPE(pxw::TableOptions)

namespace {

// Passed to PX_new2 as the error handler, it drops every pxlib message; a table pxlib cannot open
// shows up here only as opened staying false.
void Quiet(pxdoc_t *, int, const char *, void *) {}

// What pxlib sees in a table: the header, and each field as raw bytes of its record.
struct PxTable {
    // Set only when PX_open_fp succeeds; every other member keeps its default when the file is
    // missing or pxlib refuses it.
    bool opened = false;
    // Starts at -1, which differs from every code page in these tests, including 0 for "no code
    // page".
    int codePage = -1;
    // Filled from pxlib's "maxtablesize" value, which the tests compare with
    // TableOptions::blockSizeKiB.
    int blockKiB = 0;
    bool encrypted = false;
    // Names, types and lengths are parallel lists in header order, so one index picks the same
    // field in all three and in each record.
    QList<QByteArray> names;
    QList<int> types;
    QList<int> lengths;
    QList<QList<QByteArray>> records; // raw field bytes

    // Looks a field up by name, so the name must be one of the header's names.
    QByteArray field(int record, const QByteArray &name) const {
        return records.at(record).at(names.indexOf(name));
    }
};

// Opens the file with stdio because pxlib reads through a FILE pointer; the document is deleted
// and the file closed whether or not pxlib accepted it.
PxTable ReadWithPxlib(const QString &path) {
    PxTable table;
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return table;
    pxdoc_t *doc = PX_new2(Quiet, nullptr, nullptr, nullptr);
    if (PX_open_fp(doc, file) == 0) {
        table.opened = true;
        // PX_get_value reports header numbers as float, so one variable is reused for all three
        // keys and cast back.
        float value = 0;
        PX_get_value(doc, "codepage", &value);
        table.codePage = int(value);
        PX_get_value(doc, "maxtablesize", &value);
        table.blockKiB = int(value);
        PX_get_value(doc, "encryption", &value);
        table.encrypted = value != 0;
        const pxfield_t *fields = PX_get_fields(doc);
        const int count = PX_get_num_fields(doc);
        for (int i = 0; i < count; ++i) {
            table.names << QByteArray(fields[i].px_fname);
            table.types << fields[i].px_ftype;
            table.lengths << fields[i].px_flen;
        }
        // One buffer sized to pxlib's record size is refilled for each record.
        QByteArray buffer(PX_get_recordsize(doc), '\0');
        for (int r = 0; r < PX_get_num_records(doc); ++r) {
            // Stops at the first record pxlib cannot return, so a short read shows up as a smaller
            // records count in the tests' comparisons.
            if (!PX_get_record(doc, r, buffer.data()))
                break;
            QList<QByteArray> record;
            int offset = 0;
            for (int i = 0; i < count; ++i) {
                // Fields lie back to back in header order, so each slice starts where the previous
                // one ended: with the lengths 20, 4, 2, 4 of the types table, "L" starts at offset
                // 26.
                record << buffer.mid(offset, fields[i].px_flen);
                offset += fields[i].px_flen;
            }
            table.records << record;
        }
    }
    PX_delete(doc);
    std::fclose(file);
    return table;
}

// Values decoded by pxlib's own functions; a value-less field is all zero bytes (pxlib's
// long decoder cannot say so on 64-bit machines, see the fixtures' notes).
bool IsNull(const QByteArray &raw) {
    // True when every byte is zero; an empty array also counts as null, since both counts are 0.
    return raw.count('\0') == raw.size();
}

// A field's bytes decoded by pxlib's own getter of its type.
template <typename T> T PxGet(int (*get)(pxdoc_t *, char *, int, T *), QByteArray raw) {
    // Zero-initialised, so a getter that writes nothing yields 0. The getters are called with a
    // null document, since only the raw bytes are decoded.
    T value{};
    get(nullptr, raw.data(), int(raw.size()), &value);
    return value;
}
// pxlib's long getter fills a C long, which is then widened to qint64.
qint64 PxLong(const QByteArray &raw) {
    return PxGet<long>(PX_get_data_long, raw);
}
qint64 PxShort(const QByteArray &raw) {
    return PxGet<short>(PX_get_data_short, raw);
}
double PxDouble(const QByteArray &raw) {
    return PxGet<double>(PX_get_data_double, raw);
}
bool PxBool(const QByteArray &raw) {
    // Reads the single byte of a Logical field; any nonzero byte is true.
    return PxGet<char>(PX_get_data_byte, raw) != 0;
}
// Fields are padded with zero bytes, so the text ends at the first NUL, or at the field's end when
// there is none; the default encoding matches the code page 1251 these tables use.
QString Text(const QByteArray &raw, const char *encoding = "windows-1251") {
    QStringDecoder decode(encoding);
    const int end = raw.indexOf('\0');
    return decode(end < 0 ? raw : raw.left(end));
}
// The stored count adds to 1721425 to give pxlib's serial day number: a stored 1 becomes 1721426,
// which PX_SdnToGregorian turns into 1 January of year 1.
QDate PxDate(const QByteArray &raw) {
    int year = 0, month = 0, day = 0;
    PX_SdnToGregorian(PxLong(raw) + 1721425, &year, &month, &day);
    return QDate(year, month, day);
}

// One field of each writer type; only Alpha is given a length, the others get the fixed lengths
// checked in everyTypeReadsBackThroughPxlib.
const std::vector<pxw::FieldSpec> AllTypes{{"A", pxw::Type::Alpha, 20},  {"D", pxw::Type::Date},
                                           {"S", pxw::Type::Short},      {"L", pxw::Type::Long},
                                           {"T", pxw::Type::Time},       {"B", pxw::Type::Logical},
                                           {"TS", pxw::Type::Timestamp}, {"N", pxw::Type::Number},
                                           {"C", pxw::Type::Currency},   {"I", pxw::Type::AutoInc}};

} // namespace

// Each test writes its tables into the one temporary directory held by this object, reusing a file
// name across data rows.
class TestPxWrite : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    // Writes three records — extreme values, boundary values and no values at all — and decodes
    // each field with pxlib's own getters.
    void everyTypeReadsBackThroughPxlib() {
        // The 250 ms part checks that the timestamp keeps milliseconds.
        const QDateTime stamp(QDate(2020, 2, 1), QTime(1, 0, 1, 250));
        // The short and long use -32767 and -2147483647; the "lowest long" row of the bad-input
        // test shows -2147483648 is refused.
        const Values full{QStringLiteral("Пісня їжака"),
                          QDate(2006, 6, 19),
                          qint64(-32767),
                          qint64(-2147483647),
                          QTime(23, 59, 59, 999),
                          false,
                          stamp,
                          -1.5,
                          12.25,
                          qint64(7)};
        // Field by field: empty text, the first date, the largest short, zero, 90000000 ms, true,
        // a zero timestamp, an integer 3 in a Number field, zero currency and the largest AutoInc.
        const Values second{
            QString(), QDate(1, 1, 1), qint64(32767), qint64(0),         qint64(90000000), true,
            0.0,       qint64(3),      0.0,           qint64(2147483647)};
        // std::monostate in every field writes a record without values.
        const Values empty(AllTypes.size(), std::monostate{});
        const QString file = path(QStringLiteral("types.db"));
        pxw::WriteTable(file, AllTypes, {full, second, empty});

        const PxTable table = ReadWithPxlib(file);
        QVERIFY(table.opened);
        // No options were given, so this is the writer's default code page.
        QCOMPARE(table.codePage, 1251);
        QCOMPARE(table.names,
                 (QList<QByteArray>{"A", "D", "S", "L", "T", "B", "TS", "N", "C", "I"}));
        QCOMPARE(table.types, (QList<int>{pxfAlpha, pxfDate, pxfShort, pxfLong, pxfTime, pxfLogical,
                                          pxfTimestamp, pxfNumber, pxfCurrency, pxfAutoInc}));
        // Alpha keeps its declared 20 bytes; Date, Long, Time and AutoInc take 4, Short 2, Logical
        // 1, Timestamp, Number and Currency 8.
        QCOMPARE(table.lengths, (QList<int>{20, 4, 2, 4, 4, 1, 8, 8, 8, 4}));
        QCOMPARE(table.records.size(), 3);

        QCOMPARE(Text(table.field(0, "A")), QStringLiteral("Пісня їжака"));
        QCOMPARE(PxDate(table.field(0, "D")), QDate(2006, 6, 19));
        QCOMPARE(PxShort(table.field(0, "S")), -32767);
        QCOMPARE(PxLong(table.field(0, "L")), -2147483647);
        // Time is stored as milliseconds since midnight: (23*3600 + 59*60 + 59) * 1000 + 999 =
        // 86399999.
        QCOMPARE(PxLong(table.field(0, "T")), 86399999);
        // false must still be a value, not the all-zero null.
        QVERIFY(!IsNull(table.field(0, "B")));
        QCOMPARE(PxBool(table.field(0, "B")), false);
        // pxlib's own timestamp: days from year 1 (that day being 1) in milliseconds.
        QCOMPARE(PxDouble(table.field(0, "TS")),
                 (double(PX_GregorianToSdn(2020, 2, 1) - 1721425) * 86400 + 3601) * 1000 + 250);
        QCOMPARE(PxDouble(table.field(0, "N")), -1.5);
        QCOMPARE(PxDouble(table.field(0, "C")), 12.25);
        QCOMPARE(PxLong(table.field(0, "I")), 7);

        QVERIFY(IsNull(table.field(1, "A"))); // empty text is no value in Paradox
        // The first date is stored as day 1.
        QCOMPARE(PxLong(table.field(1, "D")), 1);
        QCOMPARE(PxShort(table.field(1, "S")), 32767);
        // A zero long is not all zero bytes, so zero and no value stay different; the same holds
        // for the zero timestamp and currency below.
        QVERIFY(!IsNull(table.field(1, "L")));
        QCOMPARE(PxLong(table.field(1, "L")), 0);
        QCOMPARE(PxLong(table.field(1, "T")), 90000000); // a length past one day
        QCOMPARE(PxBool(table.field(1, "B")), true);
        QVERIFY(!IsNull(table.field(1, "TS")));
        // The integer written to a Number field reads back as the double 3.0.
        QCOMPARE(PxDouble(table.field(1, "N")), 3.0);
        QVERIFY(!IsNull(table.field(1, "C")));
        QCOMPARE(PxLong(table.field(1, "I")), 2147483647);

        // The record written from std::monostate values is null in every field.
        for (const QByteArray &raw : table.records.at(2))
            QVERIFY(IsNull(raw));
    }

    // Rows cover the default options, code page 866, a header without code page, six block sizes
    // and a password; options are code page, block size in KiB and password.
    void codePagesAndBlockSizes_data() {
        QTest::addColumn<pxw::TableOptions>("options");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("rows");
        QTest::newRow("1251, pxlib's block")
            << pxw::TableOptions{} << QByteArray("windows-1251") << 2000;
        QTest::newRow("866") << pxw::TableOptions{866, 0, {}} << QByteArray("IBM866") << 10;
        // With code page 0 the header says 0, yet the text is still checked as windows-1251.
        QTest::newRow("no code page")
            << pxw::TableOptions{0, 0, {}} << QByteArray("windows-1251") << 10;
        for (int kib : {1, 2, 3, 4, 8, 32})
            QTest::addRow("block %d KiB", kib)
                << pxw::TableOptions{1251, kib, {}} << QByteArray("windows-1251") << 700;
        QTest::newRow("encrypted")
            << pxw::TableOptions{1251, 0, "secret"} << QByteArray("windows-1251") << 300;
    }
    // Writes rows numbered from 0 with Cyrillic text under the given options and reads every row
    // back through pxlib.
    void codePagesAndBlockSizes() {
        QFETCH(pxw::TableOptions, options);
        QFETCH(QByteArray, encoding);
        QFETCH(int, rows);
        // The Cyrillic field name is also written under each code page.
        const std::vector<pxw::FieldSpec> fields{{"Номер", pxw::Type::Long},
                                                 {"Name", pxw::Type::Alpha, 40}};
        const QString file = path(QStringLiteral("pages.db"));
        {
            pxw::TableWriter writer(file, fields, options);
            for (int i = 0; i < rows; ++i)
                writer.add({qint64(i), QStringLiteral("Запис №%1 єї").arg(i)});
        } // finished by the destructor

        const PxTable table = ReadWithPxlib(file);
        QVERIFY(table.opened);
        // The header's code page must be exactly the one asked for, 0 included.
        QCOMPARE(table.codePage, options.codePage);
        // A block size of 0 leaves the choice to the writer, so only a size that was asked for is
        // compared.
        if (options.blockSizeKiB)
            QCOMPARE(table.blockKiB, options.blockSizeKiB);
        // pxlib must see encryption exactly when a password was given.
        QCOMPARE(table.encrypted, !options.password.isEmpty());
        QCOMPARE(table.records.size(), rows);
        for (int i = 0; i < rows; ++i) {
            // Column 0 is the long, taken by index instead of by its Cyrillic name.
            QCOMPARE(PxLong(table.records[i][0]), i);
            const QByteArray raw = table.field(i, "Name");
            QCOMPARE(Text(raw, encoding.constData()), QStringLiteral("Запис №%1 єї").arg(i));
        }
    }

    // Each row is written after one good record, so the error comes in the middle of writing.
    void badInputIsAClearErrorAndLeavesNoFile_data() {
        QTest::addColumn<Values>("record");
        QTest::addColumn<QString>("message");
        // 41 single-byte characters in a 40-byte field; the message names both counts.
        QTest::newRow("too long") << Values{QString(41, QLatin1Char('x')), qint64(1)}
                                  << QStringLiteral("takes 41 bytes, the field holds 40");
        QTest::newRow("not in the code page")
            << Values{QStringLiteral("日本"), qint64(1)} << QStringLiteral("code page");
        QTest::newRow("wrong type")
            << Values{qint64(1), qint64(1)} << QStringLiteral("expects text");
        // -2147483648 is refused as outside the range, while -2147483647 is written in the types
        // test.
        QTest::newRow("lowest long")
            << Values{QString(), qint64(-2147483648LL)} << QStringLiteral("outside");
        // One value for two fields.
        QTest::newRow("too few values") << Values{QString()} << QStringLiteral("1 values");
    }
    void badInputIsAClearErrorAndLeavesNoFile() {
        QFETCH(Values, record);
        QFETCH(QString, message);
        const QString file = path(QStringLiteral("bad.db"));
        try {
            pxw::WriteTable(file, {{"Name", pxw::Type::Alpha, 40}, {"L", pxw::Type::Long}},
                            {{QStringLiteral("good"), qint64(0)}, record});
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
        // After the error no file, not even a partial one, may be left at the path.
        QVERIFY(!QFile::exists(file));
    }

    // Runs the demo program for three days ending 2006-06-19 and checks both tables it writes.
    void demoDatabaseHasTheSuitesLayoutAndContent() {
        const QString out = path(QStringLiteral("demo"));
        QProcess demo;
        demo.start(BinDir() + QStringLiteral("/velmora-demo-db"),
                   {QStringLiteral("--days"), QStringLiteral("3"), QStringLiteral("--end"),
                    QStringLiteral("2006-06-19"), QStringLiteral("--out"), out});
        // Waits up to 60 seconds; a run that does not finish fails here.
        QVERIFY(demo.waitForFinished(60000));
        QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
        // On a nonzero exit code the program's error output becomes the failure message.
        QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());

        const PxTable playlist = ReadWithPxlib(out + QStringLiteral("/PlayList.db"));
        QVERIFY(playlist.opened);
        QCOMPARE(playlist.codePage, 1251);
        QCOMPARE(playlist.names, (QList<QByteArray>{"FDate", "FHour", "FNumber", "FTime",
                                                    "FIsJingle", "FName", "FArtist", "FLanguage"}));
        QCOMPARE(playlist.types, (QList<int>{pxfDate, pxfShort, pxfLong, pxfTime, pxfLogical,
                                             pxfAlpha, pxfAlpha, pxfAlpha}));

        // Per date and hour: the items numbered from 1 on, a jingle never after a jingle.
        std::map<std::pair<QDate, qint64>, QList<qint64>> numbers;
        // Kept in step with numbers, so index i of both lists is the same playlist row.
        std::map<std::pair<QDate, qint64>, QList<bool>> jingles;
        QSet<QString> languages;
        // Rows with a negative FNumber are only counted and left out of every per-hour check; at
        // least one must exist.
        int negative = 0, cyrillicNames = 0;
        for (int r = 0; r < playlist.records.size(); ++r) {
            const auto key = std::make_pair(PxDate(playlist.field(r, "FDate")),
                                            PxShort(playlist.field(r, "FHour")));
            const qint64 number = PxLong(playlist.field(r, "FNumber"));
            if (number < 0) {
                ++negative;
                continue;
            }
            numbers[key] << number;
            jingles[key] << PxBool(playlist.field(r, "FIsJingle"));
            const QString name = Text(playlist.field(r, "FName"));
            // Lowercase Cyrillic, including the Ukrainian letters, marks a Cyrillic name.
            if (name.contains(QRegularExpression(QStringLiteral("[а-яіїєґ]"))))
                ++cyrillicNames;
            // last() is the flag just appended for this row, so languages are taken only from
            // items that are not jingles.
            if (!jingles[key].last())
                languages << Text(playlist.field(r, "FLanguage"));
        }
        // 3 days of 24 hours give 72 keys; the map orders keys by date, then hour, so the first is
        // 17 June hour 0 and the last 19 June hour 23.
        QCOMPARE(int(numbers.size()), 3 * 24);
        QCOMPARE(numbers.begin()->first, std::make_pair(QDate(2006, 6, 17), qint64(0)));
        QCOMPARE(numbers.rbegin()->first, std::make_pair(QDate(2006, 6, 19), qint64(23)));
        for (const auto &[key, list] : numbers) {
            // Every hour holds 10 to 16 items, numbered 1, 2, 3 in record order.
            QVERIFY(list.size() >= 10 && list.size() <= 16);
            for (int i = 0; i < list.size(); ++i)
                QCOMPARE(list[i], i + 1);
            const QList<bool> &kinds = jingles[key];
            for (int i = 1; i < kinds.size(); ++i)
                QVERIFY(!(kinds[i] && kinds[i - 1]));
        }
        QVERIFY(negative > 0);
        QVERIFY(cyrillicNames > 100);
        // The empty string is required too, so at least one item that is not a jingle has no
        // language.
        for (const QString &language : {QStringLiteral("Українська"), QStringLiteral("Російська"),
                                        QStringLiteral("Англійська"), QString()})
            QVERIFY2(languages.contains(language), qPrintable(language));

        const PxTable styles = ReadWithPxlib(out + QStringLiteral("/UseStyle.db"));
        QVERIFY(styles.opened);
        QCOMPARE(styles.names, (QList<QByteArray>{"FType", "FName"}));
        QCOMPARE(styles.types, (QList<int>{pxfShort, pxfAlpha}));
        // The style name field, the last one, is 80 bytes long.
        QCOMPARE(styles.lengths.last(), 80);
        QStringList languageRows;
        QSet<qint64> otherTypes;
        for (int r = 0; r < styles.records.size(); ++r) {
            const QByteArray type = styles.field(r, "FType");
            // Rows of type 3 are languages, and their first three must come in this order; rows of
            // any other non-null type are only collected.
            if (!IsNull(type) && PxShort(type) == 3)
                languageRows << Text(styles.field(r, "FName"));
            else if (!IsNull(type))
                otherTypes << PxShort(type);
        }
        QCOMPARE(languageRows.mid(0, 3),
                 (QStringList{QStringLiteral("Українська"), QStringLiteral("Російська"),
                              QStringLiteral("Англійська")}));
        QVERIFY(otherTypes.size() >= 2);
    }

    // An unreadable --days value must end with exit code 1 and exactly one line on standard error.
    void demoOptionErrorsAreOneLine() {
        QProcess demo;
        demo.start(BinDir() + QStringLiteral("/velmora-demo-db"),
                   {QStringLiteral("--days"), QStringLiteral("many")});
        QVERIFY(demo.waitForFinished(60000));
        QCOMPARE(demo.exitCode(), 1);
        QCOMPARE(demo.readAllStandardError().count('\n'), 1);
    }

    // The folder does not exist, so even an empty playlist cannot be created and must throw.
    void unwritablePathIsAClearError() {
        try {
            pxw::WritePlaylist(path(QStringLiteral("no such folder/PlayList.db")), {});
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("cannot create")),
                     error.what());
        }
    }

    // Under Wine the tests' tables go through the pxlib bridge: it writes the table this writer
    // writes, reads back what pxlib reads, and passes a refusal on whole.
    void bridgeAnswersAsPxlib_data() {
        // Code page 0 leaves the code page out of the header; 1252 checks a code page other than
        // 1251.
        QTest::addColumn<int>("codePage");
        QTest::newRow("1251") << 1251;
        QTest::newRow("no code page in the header") << 0;
        QTest::newRow("1252") << 1252;
    }
    void bridgeAnswersAsPxlib() {
        QFETCH(int, codePage);
        // Points the writer at the bridge program for this process's later calls.
        qputenv("VELMORA_PXLIB_BRIDGE", QFile::encodeName(BinDir() + "/velmora-pxlib-bridge"));
        // Options are code page, 2 KiB blocks and no password; the Cyrillic file name also goes
        // through the bridge.
        pxw::TableRequest request{path(QStringLiteral("Мост.db")),
                                  pxw::AllTypesFields(),
                                  {codePage, 2, {}},
                                  pxw::AllTypesRecords()};
        // Under 1252 the first text becomes Latin accented letters that this code page can encode.
        if (codePage == 1252)
            std::get<QString>(request.records[0][0]) = QStringLiteral("Ça déjà vu");
        // Serialises any value with the bridge's stream version and sends it with the verb; the
        // bridge's reply bytes are returned.
        const auto call = [](const QByteArray &verb, const auto &what) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(pxw::kBridgeStreamVersion);
            out << what;
            return pxw::CallPxlibBridge(verb, bytes);
        };
        // The bridge writes request.path; the same inputs are then written directly for
        // comparison.
        call("write", request);
        const QString direct = path(QStringLiteral("direct.db"));
        pxw::WriteTable(direct, request.fields, request.records, request.options);
        // pxlib leaves bytes of its memory in the header: the tables are compared as it reads them.
        const auto read = [](const QString &file) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(pxw::kBridgeStreamVersion);
            out << pxr::Read(file);
            return bytes;
        };
        const QByteArray expected = read(direct);
        // The bridge's table reads as the direct one and has the same size; the bridge's own read
        // must answer with the same bytes.
        QCOMPARE(read(request.path), expected);
        QCOMPARE(ReadBytes(request.path).size(), ReadBytes(direct).size());
        QCOMPARE(call("read", request.path), expected);
        pxr::Table table;
        // Decodes the expected reading to check the record count and that the first text is stored
        // as bytes in the table's code page, windows-1251 also when the header has none.
        QDataStream in(expected);
        in.setVersion(pxw::kBridgeStreamVersion);
        in >> table;
        QCOMPARE(table.records.size(), request.records.size());
        QCOMPARE(std::get<QByteArray>(table.records[0][0]),
                 QStringEncoder(codePage == 1252 ? "windows-1252" : "windows-1251")
                     .encode(std::get<QString>(request.records[0][0])));

        // A text in place of the second record's second value must be refused by the bridge, and
        // the refusal reaches this side as a runtime_error mentioning "Day".
        request.records[1][1] = QStringLiteral("not a date");
        try {
            call("write", request);
            QFAIL("no error");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("Day")), error.what());
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPxWrite)
#include "tst_pxwrite.moc"
