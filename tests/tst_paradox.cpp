// Our Paradox table reader against pxlib: real tables from other tools, tables pxlib writes
// here, and damaged files.

#include "engine/DateTime.h"
#include "engine/ParadoxTable.h"
#include "engine/Query.h"
#include "tests/support/Bytes.h"
#include "tests/support/PxRead.h"
#include "tests/support/QueryRows.h"
#include "tests/support/TestSupport.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace {

// The code page a table's text is decoded from, named independently of the reader's own table.
QByteArray CodecFor(int codePage) {
    switch (codePage) {
    case 437:
    case 850:
    case 866:
        return "IBM" + QByteArray::number(codePage);
    case 1250:
    case 1251:
    case 1252:
    case 1258:
        return "windows-" + QByteArray::number(codePage);
    default:
        return "windows-1251";
    }
}

#ifdef Q_OS_WIN
// Qt without ICU knows no named code page: Windows' own tables decode, as independent of the
// reader's as ICU's.
QString Decode(const QByteArray &bytes, int codePage) {
    const QByteArray name = CodecFor(codePage);
    const UINT number = name.mid(name.indexOf(name.startsWith("IBM") ? "M" : "-") + 1).toUInt();
    std::wstring text(size_t(bytes.size()), L'\0');
    const int units = MultiByteToWideChar(number, 0, bytes.constData(), int(bytes.size()),
                                          text.data(), int(text.size()));
    return QString::fromWCharArray(text.data(), units);
}
#else
QString Decode(const QByteArray &bytes, int codePage) {
    QStringDecoder decoder(CodecFor(codePage).constData());
    return decoder.decode(bytes);
}
#endif

// pxlib's day number (1 = 1 January of year 1) as days since 30 December 1899, counted through
// the Julian day, not through the reader's own offset.
double DaysFromDayNumber(qint64 day) {
    return DateToDays(QDate::fromJulianDay(1721425 + day));
}

QString Sql(const QString &path) {
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QStringLiteral("SELECT * FROM \"%1\"").arg(quoted);
}

// Opens path through Query, expecting a DbError whose message contains `contains`.
void ExpectError(const QString &statement, const QString &contains) {
    Query query;
    query.SQL << statement;
    try {
        query.Open();
        QFAIL(qPrintable(QStringLiteral("no error for: ") + statement));
    } catch (const DbError &error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(contains, Qt::CaseInsensitive),
                 qPrintable(message + QStringLiteral(" // expected: ") + contains));
    }
}

// Reads path through pxlib and through Query; the two must agree record by record, field by
// field, on every field type the reader supports.
void CompareWithPxlib(const QString &path) {
    const pxr::Table expected = pxr::Read(path);
    Query query;
    query.SQL << Sql(path);
    query.Open();
    QCOMPARE(query.RecordCount(), expected.recordCount);
    QCOMPARE(int(expected.records.size()), expected.recordCount);
    QCOMPARE(query.FieldCount(), int(expected.fields.size()));
    for (int f = 0; f < query.FieldCount(); ++f)
        QCOMPARE(query.Fields(f).Name(), Decode(expected.fields[f].name, expected.codePage));

    for (int r = 0; r < expected.recordCount; ++r, query.Next()) {
        QVERIFY(!query.Eof());
        for (int f = 0; f < query.FieldCount(); ++f) {
            const Field field = query.Fields(f);
            const pxr::Value &value = expected.records[r][f];
            const QByteArray where =
                QStringLiteral("record %1 field %2").arg(r).arg(field.Name()).toUtf8();
            const int type = expected.fields[f].type;
            QVERIFY2(field.Type() != FieldType::Unsupported, where.constData());
            // pxlib cannot open memo files and does not decode BCD or bytes: those types are
            // checked against known values and hand-made files elsewhere.
            if (type != pxr::kAlpha && type != pxr::kDate && type != pxr::kShort &&
                type != pxr::kLong && type != pxr::kNumber && type != pxr::kCurrency &&
                type != pxr::kLogical && type != pxr::kTime && type != pxr::kTimestamp &&
                type != pxr::kAutoInc)
                continue;
            if (std::holds_alternative<std::monostate>(value)) {
                QVERIFY2(field.IsNull(), where.constData());
                continue;
            }
            QVERIFY2(!field.IsNull(), where.constData());
            switch (type) {
            case pxr::kAlpha:
                QCOMPARE(field.Type(), FieldType::Alpha);
                QCOMPARE(field.AsString(), Decode(std::get<QByteArray>(value), expected.codePage));
                break;
            case pxr::kShort:
            case pxr::kLong:
            case pxr::kAutoInc:
                QCOMPARE(qint64(field.AsInteger()), std::get<qint64>(value));
                break;
            case pxr::kNumber:
            case pxr::kCurrency:
                QCOMPARE(field.AsFloat(), std::get<double>(value));
                break;
            case pxr::kDate:
                QCOMPARE(field.Type(), FieldType::Date);
                QCOMPARE(field.AsDateTime(), DaysFromDayNumber(std::get<qint64>(value)));
                break;
            case pxr::kTime:
                QCOMPARE(field.Type(), FieldType::Time);
                QCOMPARE(field.AsDateTime(), std::get<qint64>(value) / 86400000.0);
                break;
            case pxr::kTimestamp: {
                QCOMPARE(field.Type(), FieldType::Timestamp);
                const double ms = std::get<double>(value);
                const qint64 day = qint64(ms / 86400000.0);
                const double expectedDays =
                    DaysFromDayNumber(day) + (ms - day * 86400000.0) / 86400000.0;
                QVERIFY2(qAbs(field.AsDateTime() - expectedDays) < 1e-9, where.constData());
                break;
            }
            case pxr::kLogical:
                QCOMPARE(field.AsBoolean(), std::get<bool>(value));
                break;
            default:
                QFAIL(where.constData());
            }
        }
    }
    QVERIFY(query.Eof());
}

std::vector<pxw::FieldSpec> AllTypes() {
    using pxw::Type;
    return {{"Name", Type::Alpha, 30}, {"Day", Type::Date},       {"Small", Type::Short},
            {"Big", Type::Long},       {"Price", Type::Currency}, {"Ratio", Type::Number},
            {"Flag", Type::Logical},   {"Length", Type::Time},    {"Stamp", Type::Timestamp},
            {"Id", Type::AutoInc}};
}

// Rows with every value, without any value, with extremes and negatives, and enough of them
// to fill several blocks.
std::vector<std::vector<pxw::Value>> AllTypesRecords(int count) {
    std::vector<std::vector<pxw::Value>> records;
    records.push_back({QStringLiteral("Перша пісня їжака"), QDate(2006, 6, 19), qint64(-32767),
                       qint64(-2147483647), -12.5, -0.001, false, QTime(0, 3, 25, 500),
                       QDateTime(QDate(2006, 6, 19), QTime(23, 59, 59, 999)), qint64(1)});
    records.push_back(std::vector<pxw::Value>(10)); // every field without a value
    records.push_back({QStringLiteral("Zero"), QDate(1, 1, 1), qint64(0), qint64(0), 0.0, 0.0, true,
                       QTime(0, 0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)), qint64(3)});
    records.push_back({QStringLiteral("Max"), QDate(9999, 12, 31), qint64(32767),
                       qint64(2147483647), 1e15, 1.0 / 3, true, QTime(23, 59, 59, 999),
                       QDateTime(QDate(1700, 2, 28), QTime(12, 0)), qint64(4)});
    for (int i = int(records.size()); i < count; ++i)
        records.push_back({QStringLiteral("Рядок %1").arg(i), QDate(2006, 1, 1).addDays(i),
                           qint64(i - 100), qint64(i * 1000), i * 0.25, -i / 7.0, i % 2 == 0,
                           QTime(0, 0).addMSecs(i * 1013),
                           QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addMSecs(qint64(i) * 777777),
                           qint64(i + 1)});
    return records;
}

// 40 records of every type in 1 KiB blocks: a PlayList.db of several blocks to damage.
QString WriteSeveralBlocks(const QTemporaryDir &dir) {
    const QString path = dir.filePath("PlayList.db");
    pxw::TableOptions options;
    options.blockSizeKiB = 1;
    pxw::WriteTable(path, AllTypes(), AllTypesRecords(40), options);
    return path;
}

// The same of a table's bytes, written at path for the moment.
QStringList RowTexts(const QString &path, const QByteArray &bytes) {
    const QByteArray before = ReadBytes(path);
    WriteBytes(path, bytes);
    Query query;
    query.SQL << Sql(path);
    query.Open();
    const QStringList rows = RowTexts(query);
    WriteBytes(path, before);
    return rows;
}

using Damage = std::function<void(QByteArray &)>;

} // namespace

Q_DECLARE_METATYPE(Damage)

namespace {} // namespace

class TestParadox : public QObject {
    Q_OBJECT
private slots:
    // A damaged table is read again for the whole patience, without waiting for it.
    void init() {
        seams::ResetAll();
        paradox::RetryPause.set([](unsigned long) {});
    }

    void fixturesAgreeWithPxlib_data() {
        QTest::addColumn<QString>("path");
        const QDir dir(FixturesDir());
        if (!dir.exists()) {
            QTest::newRow("no real tables") << QString(); // fails or skips below
            return;
        }
        for (const QString &name : dir.entryList({"*.db", "*.DB"}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
    void fixturesAgreeWithPxlib() {
        REQUIRE_FIXTURES();
        QFETCH(QString, path);
        CompareWithPxlib(path);
    }

    void fixtureKnownValues() {
        REQUIRE_FIXTURES();
        const QDir dir(FixturesDir());
        auto days = [](int y, int m, int d, int h, int min, int s) {
            return DateToDays(QDate(y, m, d)) + (h * 3600 + min * 60 + s) / 86400.0;
        };
        Query query;
        query.SQL << Sql(dir.filePath("date7.db"));
        query.Open();
        QCOMPARE(query.RecordCount(), 5);
        const double expected[] = {days(2018, 1, 1, 10, 0, 0), days(2018, 2, 1, 10, 30, 0),
                                   days(2018, 1, 2, 9, 25, 25)};
        for (double value : expected) {
            const double date = query.FieldByName("date").AsDateTime();
            const double time = query.FieldByName("TIME").AsDateTime();
            QCOMPARE(date + time, value);
            query.Next();
        }
        QVERIFY(query.FieldByName("DATE").IsNull());
        QCOMPARE(query.FieldByName("DATE").AsDateTime(), 0.0);
        QCOMPARE(query.FieldByName("DATE").AsString(), QString());

        query.SQL = {Sql(dir.filePath("time.db"))};
        query.Open();
        QCOMPARE(query.FieldByName("Time").AsDateTime(), 3601000 / 86400000.0);

        query.SQL = {Sql(dir.filePath("timestamp.db"))};
        query.Open();
        query.Next();
        QVERIFY(qAbs(query.FieldByName("Timestamp").AsDateTime() - days(2020, 2, 1, 1, 0, 1)) <
                1e-9);

        query.SQL = {Sql(dir.filePath("of_cp866.db"))};
        query.Open();
        QCOMPARE(query.RecordCount(), 2197);
        QCOMPARE(query.FieldByName(QStringLiteral("Служебные отметки")).AsString(),
                 QStringLiteral("Получено 29.09.2000 от 170 МОЛ"));
    }

    void writtenTablesAgreeWithPxlib_data() {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<int>("blockKiB");
        QTest::addColumn<int>("records");
        QTest::newRow("1251, 1 KiB blocks") << 1251 << 1 << 300;
        QTest::newRow("866, 2 KiB blocks") << 866 << 2 << 300;
        QTest::newRow("1251, 32 KiB blocks") << 1251 << 32 << 2000;
        QTest::newRow("no code page, 4 KiB blocks") << 0 << 4 << 50;
        QTest::newRow("1252, 16 KiB blocks") << 1252 << 16 << 4;
        // The last of the Windows code pages, whose bytes 0xC0 and up are no Cyrillic at all.
        QTest::newRow("1258, 2 KiB blocks") << 1258 << 2 << 4;
    }
    void writtenTablesAgreeWithPxlib() {
        QFETCH(int, codePage);
        QFETCH(int, blockKiB);
        QFETCH(int, records);
        QTemporaryDir dir;
        const QString path = dir.filePath("types.db");
        // A text in each code page's own letters; Vietnamese as its code page spells it, each tone
        // a mark of its own after its letter.
        const QString name = codePage == 1252  ? QStringLiteral("Ça déjà vu")
                             : codePage == 866 ? QStringLiteral("Первая песня ёжика")
                             : codePage == 1258 ? QStringLiteral("Đư\u01A1\u0300ng v\u00EA\u0300")
                                                : QStringLiteral("Перша пісня їжака");
        auto rows = AllTypesRecords(records);
        rows[0][0] = name;
        pxw::TableOptions options;
        options.codePage = codePage;
        options.blockSizeKiB = blockKiB;
        pxw::WriteTable(path, AllTypes(), rows, options);

        const paradox::Table table(path);
        QCOMPARE(table.codePage(), codePage);
        QCOMPARE(table.blockSize(), blockKiB * 1024);
        QCOMPARE(table.recordCount(), qint64(records));
        CompareWithPxlib(path);

        // And the values as written, read through the query.
        Query query;
        query.SQL << Sql(path);
        query.Open();
        QCOMPARE(query.FieldByName("name").AsString(), name);
        QCOMPARE(query.FieldByName("Day").AsDateTime(), DateToDays(QDate(2006, 6, 19)));
        QCOMPARE(query.FieldByName("Small").AsInteger(), -32767);
        QCOMPARE(query.FieldByName("Big").AsInteger(), -2147483647);
        QCOMPARE(query.FieldByName("Price").AsFloat(), -12.5);
        QCOMPARE(query.FieldByName("Ratio").AsString(), QStringLiteral("-0.001"));
        QCOMPARE(query.FieldByName("Flag").AsBoolean(), false);
        QVERIFY(!query.FieldByName("Flag").IsNull());
        QCOMPARE(query.FieldByName("Length").AsDateTime(), 205500 / 86400000.0);
        QCOMPARE(query.FieldByName("Stamp").AsDateTime(),
                 (DateToDays(QDate(2006, 6, 19)) * 86400000.0 + 86399999) / 86400000.0);
        query.Next();
        for (int f = 0; f < query.FieldCount(); ++f) {
            const Field field = query.Fields(f);
            QVERIFY(field.IsNull());
            if (field.Type() == FieldType::Alpha)
                QCOMPARE(field.AsString(), QString());
            else if (field.Type() == FieldType::Logical)
                QCOMPARE(field.AsBoolean(), false);
            else
                QCOMPARE(field.AsFloat(), 0.0);
        }
        query.Next();
        QCOMPARE(query.FieldByName("Day").AsDateTime(), DateToDays(QDate(1, 1, 1)));
        QCOMPARE(query.FieldByName("Stamp").AsDateTime(), 0.0);
        QCOMPARE(query.FieldByName("Flag").AsBoolean(), true);
        QCOMPARE(query.FieldByName("Price").AsString(), QStringLiteral("0"));
        query.Next();
        QCOMPARE(query.FieldByName("Day").AsDateTime(), DateToDays(QDate(9999, 12, 31)));
        QCOMPARE(query.FieldByName("Price").AsString(), QStringLiteral("1000000000000000"));
        QCOMPARE(query.FieldByName("Ratio").AsFloat(), 1.0 / 3);
        QCOMPARE(query.FieldByName("Length").AsString(), QStringLiteral("23:59:59"));
    }

    void emptyTable() {
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.db");
        pxw::WriteTable(path, AllTypes(), {});
        CompareWithPxlib(path);
        Query query;
        query.SQL << Sql(path);
        query.Open();
        QCOMPARE(query.RecordCount(), 0);
        QVERIFY(query.Eof());
        QCOMPARE(query.FieldCount(), 10);
        QVERIFY(query.FieldByName("Name").IsNull());
    }

    void fileNameFoundWithoutLetterCase() {
        SKIP_ON_WINDOWS("Windows finds a file in any letter case itself");
        // A folder copied from Windows may hold the suite's tables in upper case.
        QTemporaryDir dir;
        pxw::WritePlaylist(dir.filePath("PLAYLIST.DB"),
                           {{QDate(2006, 6, 19), 6, 0, 1000, false, QStringLiteral("Пісня"),
                             QString(), QString()}});
        Query query;
        query.SQL << Sql(dir.filePath("PlayList.db"));
        query.Open();
        QCOMPARE(query.FieldByName("FName").AsString(), QStringLiteral("Пісня"));
        QCOMPARE(paradox::FindFileIgnoringCase(dir.filePath("playlist.Db")),
                 dir.filePath("PLAYLIST.DB"));
        QCOMPARE(paradox::FindFileIgnoringCase(dir.filePath("UseStyle.db")), QString());
    }

    void encryptedTableIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath("secret.db");
        pxw::TableOptions options;
        options.password = "geheim";
        pxw::WriteTable(path, AllTypes(), AllTypesRecords(5), options);
        ExpectError(Sql(path), QStringLiteral("encrypted"));
    }

    void damagedFilesGiveClearErrors_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("atOnce"); // no writer leaves it, even half-way: not waited for
        QTest::newRow("truncated")
            << Damage([](QByteArray &b) { b.truncate(b.size() / 2); }) << "truncated" << false;
        QTest::newRow("header cut short")
            << Damage([](QByteArray &b) { b.truncate(40); }) << "not a Paradox table" << false;
        QTest::newRow("empty file")
            << Damage([](QByteArray &b) { b.clear(); }) << "not a Paradox table" << false;
        QTest::newRow("text file") << Damage([](QByteArray &b) {
            b = QByteArray("FDate;FHour;FName\n19.06.2006;6;Song\n").repeated(40);
        }) << "not a Paradox table" << true;
        QTest::newRow("block chain in a circle")
            << Damage([](QByteArray &b) { PutLittleEndian(b, BlockOffset(b, 3), 2, 2); })
            << "circle" << true;
        QTest::newRow("block chain leaves the file")
            << Damage([](QByteArray &b) { PutLittleEndian(b, BlockOffset(b, 1), 4000, 2); })
            << "leaves the file" << false;
        QTest::newRow("first block outside")
            << Damage([](QByteArray &b) { PutLittleEndian(b, 0x0e, 0xffff, 2); })
            << "leaves the file" << false;
        QTest::newRow("huge record size")
            << Damage([](QByteArray &b) { PutLittleEndian(b, 0x00, 0xffff, 2); }) << "record size"
            << true;
        QTest::newRow("huge block record count")
            << Damage([](QByteArray &b) { PutLittleEndian(b, BlockOffset(b, 1) + 4, 0x7ff0, 2); })
            << "record count" << true;
        QTest::newRow("huge header size")
            << Damage([](QByteArray &b) { PutLittleEndian(b, 0x02, 0xfff0, 2); }) << "header"
            << false;
        QTest::newRow("huge field count")
            << Damage([](QByteArray &b) { PutLittleEndian(b, 0x21, 0xffff, 2); }) << "field list"
            << true;
        QTest::newRow("field names without end") << Damage([](QByteArray &b) {
            for (int i = 0x100; i < int(LittleEndian(b, 2, 2)); ++i)
                b[i] = 'x';
        }) << "field names" << true;
        QTest::newRow("block size outside the format")
            << Damage([](QByteArray &b) { b[5] = 33; }) << "not a Paradox table" << true;
        QTest::newRow("garbage header") << Damage([](QByteArray &b) {
            for (int i = 0; i < 0x78; ++i)
                b[i] = char((i * 37 + 11) & 0xff);
        }) << "not a Paradox table" << true;
    }
    void damagedFilesGiveClearErrors() {
        QFETCH(Damage, damage);
        QFETCH(QString, message);
        QFETCH(bool, atOnce);
        QTemporaryDir dir;
        const QString path = WriteSeveralBlocks(dir);
        QByteArray bytes = ReadBytes(path);
        QVERIFY(BlockOffset(bytes, 4) < bytes.size()); // several blocks to damage
        damage(bytes);
        WriteBytes(path, bytes);
        int pauses = 0;
        paradox::RetryPause.set([&pauses](unsigned long) { ++pauses; });
        ExpectError(Sql(path), message);
        QCOMPARE(pauses, atOnce ? 0 : 8); // a read, or a read after each pause of the patience
        ExpectError(Sql(path), path);     // the message names the table
    }

    // A table caught in the middle of a write is read again after pauses that double, and a
    // read that holds together at last is used. One whose chain or blocks stay wrong for the
    // whole patience fails with its last attempt's message. One where all that is wrong is the
    // header's record count, read the same for the time a still table takes, is read as its
    // blocks hold it, less the blank records past the count at its end, and one warning says
    // so. velmora-sql says either on one line.
    void caughtMidWriteIsReadAgain_data() {
        QTest::addColumn<Damage>("caught");
        QTest::addColumn<int>("settledAfter"); // pauses; -1: never
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("rows");          // read when it never settles
        QTest::addColumn<QList<int>>("blanks"); // which of them are blank
        QTest::addColumn<QString>("warning");
        const auto counts = [](int counted) {
            return Damage([counted](QByteArray &b) { PutLittleEndian(b, 0x06, counted, 4); });
        };
        const auto blank = [](QList<int> records, int counted) {
            return Damage([records, counted](QByteArray &b) {
                const int size = int(LittleEndian(b, 0, 2));
                for (int i : records)
                    b.replace(RecordOffset(b, i), size, QByteArray(size, '\0'));
                PutLittleEndian(b, 0x06, counted, 4);
            });
        };
        const QString held =
            QStringLiteral("its header counts %1 records, its data blocks hold 40");
        QTest::newRow("counts one more, settles")
            << counts(41) << 3 << "" << 40 << QList<int>() << "";
        QTest::newRow("counts one fewer, settles")
            << counts(39) << 1 << "" << 40 << QList<int>() << "";
        QTest::newRow("blank record counted, filled")
            << blank({39}, 40) << 2 << "" << 40 << QList<int>() << "";
        // A blank record is a record after all, once the writer has had its time.
        QTest::newRow("blank record counted, stays blank")
            << blank({39}, 40) << -1 << "" << 40 << QList<int>{39} << "";
        QTest::newRow("counts none, stays")
            << counts(0) << -1 << "" << 40 << QList<int>() << held.arg(0);
        QTest::newRow("counts one more, stays")
            << counts(41) << -1 << "" << 40 << QList<int>() << held.arg(41);
        QTest::newRow("counts seven fewer, stays")
            << counts(33) << -1 << "" << 40 << QList<int>() << held.arg(33);
        // Slots a writer made room for past the count, across a block's end: left out.
        QTest::newRow("blank past the count at the end, stays")
            << blank({38, 39}, 38) << -1 << "" << 38 << QList<int>() << held.arg(38);
        // ... but a blank one with a record after it is one of the table's records.
        QTest::newRow("blank past the count before a record, stays")
            << blank({38}, 38) << -1 << "" << 40 << QList<int>{38} << held.arg(38);
        QTest::newRow("chain leaves the file, stays")
            << Damage([](QByteArray &b) { PutLittleEndian(b, BlockOffset(b, 2), 4000, 2); }) << -1
            << "leaves the file" << 0 << QList<int>() << "";
        // A block linked and counted, its bytes not yet written: never a blank row.
        QTest::newRow("block linked but empty, stays") << Damage([](QByteArray &b) {
            const int blocks = int(LittleEndian(b, 0x0c, 2));
            PutLittleEndian(b, BlockOffset(b, blocks), blocks + 1, 2);
            b.append(QByteArray(uchar(b[5]) * 1024, '\0'));
            PutLittleEndian(b, 0x0c, blocks + 1, 2);
            PutLittleEndian(b, 0x10, blocks + 1, 2);
            PutLittleEndian(b, 0x06, 41, 4);
        }) << -1 << "data block 5 is linked but empty" << 0
                                                       << QList<int>() << "";
    }
    void caughtMidWriteIsReadAgain() {
        QFETCH(Damage, caught);
        QFETCH(int, settledAfter);
        QFETCH(QString, error);
        QFETCH(int, rows);
        QFETCH(QList<int>, blanks);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = WriteSeveralBlocks(dir);
        const QByteArray whole = ReadBytes(path);
        QCOMPARE(LittleEndian(whole, 0x0c, 2), 4u); // the last block holds the last record only
        QByteArray bytes = whole;
        caught(bytes);
        WriteBytes(path, bytes);

        QList<unsigned long> pauses;
        paradox::RetryPause.set([&](unsigned long ms) {
            pauses << ms;
            if (pauses.size() == settledAfter)
                WriteBytes(path, whole);
        });
        QStringList warnings;
        paradox::ReadWarning.set([&](const QString &message) { warnings << message; });
        Query query;
        query.SQL << Sql(path);
        try {
            query.Open();
            QVERIFY2(error.isEmpty(), "a damaged table was read");
        } catch (const DamagedTable &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(!error.isEmpty() && message.contains(error) && message.contains(path),
                     e.what());
        }
        // Pauses from the first, doubling, the last cut to the patience left; a stale count
        // read the same from the first read on is taken once the pauses reach the still time.
        const paradox::ReadPatience patience;
        QList<unsigned long> expected;
        int still = 0;
        for (unsigned long pause = patience.firstPauseMs, waited = 0; waited < patience.totalMs;
             pause *= 2) {
            expected << qMin(pause, patience.totalMs - waited);
            waited += expected.last();
            if (waited < patience.stillMs)
                ++still;
        }
        if (settledAfter >= 0)
            expected = expected.mid(0, settledAfter);
        else if (!warning.isEmpty())
            expected = expected.mid(0, still + 1);
        QCOMPARE(pauses, expected);
        QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QVERIFY2(warnings.first().contains(warning) && warnings.first().contains(path),
                     qPrintable(warnings.first()));
        const QStringList all = RowTexts(path, whole);
        QStringList read = all.mid(0, rows);
        for (int i : blanks)
            read[i] = all[1]; // the record without any value
        if (error.isEmpty())
            QCOMPARE(RowTexts(query), settledAfter < 0 ? read : all);
        if (settledAfter >= 0)
            return;

        // velmora-sql, with the real pauses, on the table that stays so.
        paradox::RetryPause.reset();
        QProcess tool;
        tool.start(BinDir() + QStringLiteral("/velmora-sql"), {Sql(path)});
        QVERIFY(tool.waitForFinished(30000));
        const QByteArray message = tool.readAllStandardError();
        QCOMPARE(tool.exitCode(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty()) {
            QVERIFY2(message.startsWith("velmora-sql: Table \"") && message.count('\n') == 1 &&
                         message.contains(error.toUtf8()),
                     message.constData());
            return;
        }
        QCOMPARE(tool.readAllStandardOutput().count('\n'), rows + 1);
        if (warning.isEmpty())
            QCOMPARE(message, QByteArray());
        else
            QVERIFY2(message.startsWith("velmora-sql: warning: Table \"") &&
                         message.count('\n') == 1 && message.contains(warning.toUtf8()),
                     message.constData());
    }

    // The reader's patience as it ships: a read again after 10 ms, then after pauses that
    // double, 2 seconds in all, the last pause cut to what is left.
    void defaultPatience() {
        const paradox::ReadPatience patience = paradox::CurrentReadPatience();
        QCOMPARE(patience.firstPauseMs, 10ul);
        QCOMPARE(patience.totalMs, 2000ul);
        QCOMPARE(patience.stillMs, 500ul);
        QTemporaryDir dir;
        const QString path = WriteSeveralBlocks(dir);
        QByteArray bytes = ReadBytes(path);
        bytes.truncate(bytes.size() - 100);
        WriteBytes(path, bytes);
        QList<unsigned long> pauses;
        paradox::RetryPause.set([&pauses](unsigned long ms) { pauses << ms; });
        ExpectError(Sql(path), QStringLiteral("truncated"));
        QCOMPARE(pauses, QList<unsigned long>({10, 20, 40, 80, 160, 320, 640, 730}));
    }

    // A stale count is taken without the rest of the wait only once the table has read the same
    // for the still time: a header or block a writer changes meanwhile starts it again, and one
    // that keeps changing is waited for to the end (and then read as its blocks hold it).
    void staleCountThatHoldsStill_data() {
        QTest::addColumn<int>("changes"); // how many pauses change the table; -1: every one
        QTest::addColumn<int>("reads");
        QTest::newRow("holds still from the first read") << 0 << 7;   // 630 ms of pauses
        QTest::newRow("counted again at each of 5 pauses") << 5 << 8; // 310 + 500: 1270 ms
        QTest::newRow("a record added past the count at the 5th pause") << -5 << 8;
        QTest::newRow("counted again at every pause") << -1 << 9; // the whole patience
    }
    void staleCountThatHoldsStill() {
        QFETCH(int, changes);
        QFETCH(int, reads);
        QTemporaryDir dir;
        const QString path = WriteSeveralBlocks(dir);
        const QByteArray whole = ReadBytes(path);
        QByteArray bytes = whole;
        PutLittleEndian(bytes, 0x06, 20, 4);
        WriteBytes(path, bytes);
        int pauses = 0;
        paradox::RetryPause.set([&](unsigned long) {
            ++pauses;
            if (changes == -5 && pauses == 5) {
                // The last record written anew past the count, within the same millisecond as
                // far as the file's time tells: only its bytes show the change.
                const QDateTime time = QFileInfo(path).lastModified();
                const int size = int(LittleEndian(whole, 0, 2));
                bytes.replace(RecordOffset(bytes, 39), size, QByteArray(size, '\x01'));
                WriteBytes(path, bytes);
                QFile file(path);
                if (file.open(QIODevice::ReadWrite))
                    file.setFileTime(time, QFileDevice::FileModificationTime);
            } else if (changes == -1 || pauses <= changes) {
                PutLittleEndian(bytes, 0x06, 20 + pauses, 4);
                WriteBytes(path, bytes);
            }
        });
        Query query;
        query.SQL << Sql(path);
        query.Open();
        QCOMPARE(pauses + 1, reads);
        QCOMPARE(query.RecordCount(), 40);
    }

    // A table rewritten in place while it is read, with as many records as before: the read
    // that met both is made again, and its rows are all the new table's, never a mix.
    void rewrittenWhileRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath("PlayList.db");
        const QString other = dir.filePath("other.db");
        pxw::TableOptions options;
        options.blockSizeKiB = 1;
        // More blocks than one window of the reader (1 MiB) holds: the read takes two steps.
        std::vector<std::vector<pxw::Value>> records = AllTypesRecords(16000);
        pxw::WriteTable(path, AllTypes(), records, options);
        for (std::vector<pxw::Value> &record : records)
            record[0] = QStringLiteral("Новий запис");
        pxw::WriteTable(other, AllTypes(), records, options);
        const QByteArray old = ReadBytes(path);
        QByteArray rewritten = ReadBytes(other);
        QCOMPARE(rewritten.size(), old.size());
        rewritten[0x2d] = char(rewritten[0x2d] + 1); // the writer's change count
        const QStringList oldRows = RowTexts(path, old);
        const QStringList newRows = RowTexts(path, rewritten);
        QVERIFY(oldRows != newRows);
        int windows = 0;
        paradox::BlocksRead.set([&] {
            if (++windows == 1)
                WriteBytes(path, rewritten);
        });
        Query query;
        query.SQL << Sql(path);
        query.Open();
        QCOMPARE(RowTexts(query), newRows);
        QVERIFY(windows > 2); // read twice, the first time in more than one step
    }

    // Random bytes anywhere in a table: the reader either reads it or refuses it with a
    // DbError; it never crashes, hangs or reads outside the file (the sanitizer build checks).
    void randomDamageNeverCrashes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("fuzz.db");
        pxw::TableOptions options;
        options.blockSizeKiB = 1;
        pxw::WriteTable(path, AllTypes(), AllTypesRecords(30), options);
        const QByteArray original = ReadBytes(path);
        QRandomGenerator random(20060619);
        int refused = 0;
        for (int round = 0; round < 800; ++round) {
            QByteArray bytes = original;
            const int changes = 1 + random.bounded(6);
            for (int i = 0; i < changes; ++i) {
                // Mostly the header and the first block headers, where the structure is.
                const int limit = random.bounded(3) ? 0x900 : bytes.size();
                bytes[random.bounded(qMin(limit, int(bytes.size())))] = char(random.bounded(256));
            }
            if (round % 10 == 0)
                bytes.truncate(random.bounded(bytes.size()));
            WriteBytes(path, bytes);
            Query query;
            query.SQL << Sql(path);
            try {
                query.Open();
                for (; !query.Eof(); query.Next())
                    for (int f = 0; f < query.FieldCount(); ++f) {
                        const Field field = query.Fields(f);
                        try {
                            field.AsString();
                            field.AsFloat();
                        } catch (const DbError &) {
                        }
                    }
            } catch (const DbError &) {
                ++refused;
            }
        }
        QVERIFY(refused > 0);
    }

    // Values no tool writes but a damaged file may hold: NaN, infinities, dates outside any
    // calendar. They read without a crash (the sanitizer build checks the conversions), NaN
    // sorts after every number, and velmora-sql prints them.
    void strangeValuesAreReadSafely() {
        QTemporaryDir dir;
        const QString path = dir.filePath("odd.db");
        const std::vector<pxw::FieldSpec> fields = {{"X", pxw::Type::Number},
                                                    {"Day", pxw::Type::Date},
                                                    {"At", pxw::Type::Timestamp},
                                                    {"Len", pxw::Type::Time}};
        pxw::WriteTable(
            path, fields,
            {{1.0, QDate(2006, 6, 19), QDateTime(QDate(2006, 6, 19), QTime(6, 0)), QTime(1, 0)},
             {2.0, QDate(2006, 6, 19), QDateTime(QDate(2006, 6, 19), QTime(6, 0)), QTime(1, 0)},
             {3.0, QDate(2006, 6, 19), QDateTime(QDate(2006, 6, 19), QTime(6, 0)), QTime(1, 0)}});
        QByteArray bytes = ReadBytes(path);
        const int first = BlockOffset(bytes, 1) + 6;
        const int size = LittleEndian(bytes, 0, 2);
        auto put = [&](int record, int offset, const QByteArray &value) {
            bytes.replace(first + record * size + offset, value.size(), value);
        };
        put(0, 0, QByteArray::fromHex("fff8000000000000"));  // NaN
        put(0, 8, QByteArray::fromHex("ffffffff"));          // day 2147483647
        put(0, 12, QByteArray::fromHex("ffefffffffffffff")); // the largest double
        put(0, 20, QByteArray::fromHex("ffffffff"));         // a time past midnight
        put(1, 0, QByteArray::fromHex("fff0000000000000"));  // +infinity
        put(1, 8, QByteArray::fromHex("00000001"));          // the earliest day
        put(1, 12, QByteArray::fromHex("000fffffffffffff")); // -infinity
        WriteBytes(path, bytes);

        Query query;
        query.SQL << Sql(path) + QStringLiteral(" ORDER BY X DESC");
        query.Open();
        QStringList order;
        for (; !query.Eof(); query.Next()) {
            for (int f = 0; f < query.FieldCount(); ++f) {
                const Field field = query.Fields(f);
                field.AsString();
                field.AsDateTime();
                try {
                    field.AsInteger();
                } catch (const DbError &) {
                }
            }
            order << query.FieldByName("X").AsString();
        }
        QCOMPARE(order.size(), 3);
        QCOMPARE(order.first().toLower(), QStringLiteral("nan"));
        QCOMPARE(order.last(), QStringLiteral("3"));

        const QString tool = BinProgram(QStringLiteral("velmora-sql"));
        if (QFile::exists(tool)) {
            QProcess process;
            process.start(tool, {Sql(path)});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
            QCOMPARE(process.readAllStandardOutput().count('\n'), 4);
        }
    }

    void missingTableOrFolder() {
        QTemporaryDir dir;
        ExpectError(Sql(dir.filePath("PlayList.db")), QStringLiteral("does not exist"));
        ExpectError(Sql(dir.filePath("no such folder/PlayList.db")),
                    dir.filePath("no such folder/PlayList.db"));
        QVERIFY(QDir(dir.path()).mkdir("Folder.db"));
        ExpectError(Sql(dir.filePath("Folder.db")), QStringLiteral("is a folder"));
    }
};

QTEST_GUILESS_MAIN(TestParadox)
#include "tst_paradox.moc"
