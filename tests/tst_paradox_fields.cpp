// Memo, formatted memo, BLOB, graphic, OLE, bytes and BCD fields: the real tables' known values,
// and memo files and values built here byte by byte (pxlib cannot write or read memo files).

#include "engine/DateTime.h"
#include "engine/ParadoxTable.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "report/ReportBuilder.h"
#include "tests/support/Bytes.h"
#include "tests/support/TestSupport.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Paradox type bytes of the types pxlib cannot write.
constexpr int kMemo = 0x0c;
constexpr int kGraphic = 0x10;
constexpr int kBcd = 0x17;

// Doubles every double quote in the path so it stays one quoted identifier, e.g. a"b becomes
// "a""b"; trimmed() drops the trailing space left when rest is empty.
QString Sql(const QString &path, const QString &rest = {}) {
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QStringLiteral("SELECT * FROM \"%1\" %2").arg(quoted, rest).trimmed();
}

struct ToolRun {
    // Stays -1 when the tool did not finish in 60 seconds or crashed, so a check for exit code 0
    // or 1 then fails.
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the velmora-sql tool from the build directory with the statement as its only argument and
// gathers its exit code and both output streams.
ToolRun RunSql(const QString &statement) {
    QProcess process;
    process.start(BinDir() + QStringLiteral("/velmora-sql"), {statement});
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A table written by pxlib with Alpha stand-ins of the right sizes; their type bytes and their
// bytes in the records are then set by hand. Every record lies in the first data block.
class HandMadeTable {
public:
    // The 32 KiB block size gives room for the few records these tests write, as setField's
    // arithmetic reaches only the first block.
    HandMadeTable(const QString &path, const std::vector<pxw::FieldSpec> &fields,
                  const std::vector<std::vector<pxw::Value>> &records)
        : m_path(path) {
        pxw::TableOptions options;
        options.blockSizeKiB = 32;
        pxw::WriteTable(path, fields, records, options);
        m_bytes = ReadBytes(path);
        // Each field's offset in the record is the sum of the size bytes of the fields before it,
        // read from the two-byte per-field entries starting at 0x78; with sizes 4 and 30 the
        // offsets are 0 and 4.
        int offset = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            m_offsets.push_back(offset);
            offset += uchar(m_bytes[0x78 + 2 * int(i) + 1]);
        }
    }
    // Offsets were fixed in the constructor from the sizes pxlib wrote, so any later size byte
    // written here does not move the other fields' bytes.
    void setType(int field, int typeCode, int sizeByte) {
        m_bytes[0x78 + 2 * field] = char(typeCode);
        m_bytes[0x78 + 2 * field + 1] = char(sizeByte);
    }
    // The record's place is the little-endian value at byte 2 plus 6, plus the record index times
    // the little-endian value at byte 0, plus the field's offset.
    void setField(int record, int field, const QByteArray &value) {
        const int at = int(LittleEndian(m_bytes, 2, 2)) + 6 +
                       record * int(LittleEndian(m_bytes, 0, 2)) + m_offsets[size_t(field)];
        // Same-size replace keeps the file length; the change lives only in memory until save().
        m_bytes.replace(at, value.size(), value);
    }
    void save() const { WriteBytes(m_path, m_bytes); }

private:
    QString m_path;
    QByteArray m_bytes;
    std::vector<int> m_offsets;
};

// A memo file: a header block, then blocks of small values and blocks of one value each.
class MemoFileBuilder {
public:
    // The file starts with one zeroed 4096-byte header block; every value added appends whole
    // 4096-byte blocks, so each block starts at a multiple of 4096.
    QByteArray bytes = QByteArray(4096, '\0');

    // One block of small values; returns their references.
    std::vector<quint32> small(const std::vector<QByteArray> &values) {
        // The block's start offset has a zero low byte, which leaves that byte free for the entry
        // index in the references built below.
        const int block = int(bytes.size());
        bytes.append(QByteArray(4096, '\0'));
        bytes[block] = 3;
        PutLittleEndian(bytes, block + 1, 1, 2);
        std::vector<quint32> references;
        // Index entries take 12 + 5 × 64 = 332 bytes, so data starting at 336 never overlaps them
        // and stays on a 16-byte boundary.
        int offset = 336; // past the index of 64 entries
        for (size_t i = 0; i < values.size(); ++i) {
            const QByteArray &value = values[i];
            // Values fill entries from the last, 63, downward; more than 64 values would give a
            // negative index.
            const int index = 63 - int(i);
            const int entry = block + 12 + 5 * index;
            // An entry holds the data offset in 16-byte units, the length in 16-byte units rounded
            // up, a two-byte 1, and the length modulo 16; a 32-byte value at 336 gives 21, 2, 1, 0
            // and moves the next value to 368.
            bytes[entry] = char(offset / 16);
            bytes[entry + 1] = char((value.size() + 15) / 16);
            PutLittleEndian(bytes, entry + 2, 1, 2);
            bytes[entry + 4] = char(value.size() % 16);
            bytes.replace(block + offset, value.size(), value);
            offset += int((value.size() + 15) / 16 * 16);
            // The reference is the block's start with the entry index in its low byte, e.g. block
            // 4096 and entry 63 give 4159.
            references.push_back(quint32(block) | quint32(index));
        }
        return references;
    }

    // One value in blocks of its own.
    quint32 large(const QByteArray &value) {
        const int block = int(bytes.size());
        // Nine header bytes plus the value, rounded up to whole blocks; the 6002-byte cover gives
        // (9 + 6002 + 4095) / 4096 = 2 blocks.
        const int count = int((9 + value.size() + 4095) / 4096);
        bytes.append(QByteArray(count * 4096, '\0'));
        bytes[block] = 2;
        PutLittleEndian(bytes, block + 1, quint32(count), 2);
        PutLittleEndian(bytes, block + 3, quint32(value.size()), 4);
        PutLittleEndian(bytes, block + 7, 1, 2);
        bytes.replace(block + 9, value.size(), value);
        // A low byte of 0xff marks a large value instead of an entry index, which small() can
        // never produce since its indexes stop at 63.
        return quint32(block) | 0xff;
    }
};

// A memo-file field's bytes in the record: the value's head in the leader, then the reference.
QByteArray BlobField(int length, const QByteArray &value, quint32 reference, bool leader = true) {
    // The last 10 bytes hold the reference, the full length and a two-byte 1; the rest, length -
    // 10 bytes, is the leader.
    QByteArray field(length, '\0');
    if (leader)
        field.replace(0, qMin<int>(length - 10, int(value.size())), value.left(length - 10));
    PutLittleEndian(field, length - 10, reference, 4);
    PutLittleEndian(field, length - 6, quint32(value.size()), 4);
    PutLittleEndian(field, length - 2, 1, 2);
    return field;
}

QByteArray Hex(const char *hex) {
    return QByteArray::fromHex(hex);
}

// A BCD field's 17 bytes: the sign-and-scale byte, then the digit nibbles, right-aligned and
// padded with `pad` (0 for positive values, f for negative ones).
QByteArray Bcd(const char *head, char pad, const char *nibbles) {
    const QByteArray digits(nibbles);
    // The 32 hex digits after the head are 16 bytes, so the field is always 17 bytes; Bcd("c2",
    // '0', "1995") gives c2 followed by 28 zeros and 1995, which the tests below read as 19.95.
    return QByteArray::fromHex(QByteArray(head) + QByteArray(32 - digits.size(), pad) + digits);
}

// The playlist's rows of one day, and its table written with three more fields that pxlib
// cannot write: a memo, a BCD and a graphic.
const QDate kDay(2006, 6, 19);

// Three rows on kDay, two in one hour and one in the next; the second has empty texts and its flag
// set.
std::vector<pxw::PlaylistRow> DayRows() {
    return {{kDay, 6, 0, 185000, false, QStringLiteral("Пісня"), QStringLiteral("Гурт"),
             QStringLiteral("Українська")},
            {kDay, 6, 1, 30000, true, QStringLiteral("Джингл"), QString(), QString()},
            {kDay, 7, 0, 241500, false, QStringLiteral("Song"), QStringLiteral("Band"),
             QStringLiteral("English")}};
}

void WritePlaylistWithExtras(const QString &path, MemoFileBuilder *memo) {
    std::vector<pxw::FieldSpec> fields = pxw::PlaylistFields();
    // The three added fields go after the playlist's own, so their indexes start at the old field
    // count.
    const int note = int(fields.size());
    fields.push_back({"FNote", pxw::Type::Alpha, 40});
    fields.push_back({"FPrice", pxw::Type::Alpha, 17});
    fields.push_back({"FCover", pxw::Type::Alpha, 10});
    std::vector<std::vector<pxw::Value>> records;
    for (const pxw::PlaylistRow &row : DayRows()) {
        records.push_back(pxw::ToRecord(row));
        // Pads each record to the new field count, so the three added fields get default values
        // that setField then overwrites.
        records.back().resize(fields.size());
    }
    HandMadeTable table(path, fields, records);
    table.setType(note, kMemo, 40);
    table.setType(note + 1, kBcd, 2);
    table.setType(note + 2, kGraphic, 10);
    // The repeated phrase is 18 characters, one byte each in Windows-1251, so the note is 90
    // bytes: 30 in the leader and six 16-byte units in a small block.
    const QByteArray longNote = Cp1251(QStringLiteral("Запис з концерту, ").repeated(5));
    const QByteArray cover = QByteArray("BM").append(QByteArray(6000, '\x7f'));
    // Every record refers to the same memo values: all three share the note's reference and the
    // cover's.
    const std::vector<quint32> notes = memo->small({longNote});
    const quint32 coverReference = memo->large(cover);
    for (int r = 0; r < int(records.size()); ++r) {
        table.setField(r, note, BlobField(40, longNote, notes[0]));
        table.setField(r, note + 1, Bcd("c2", '0', "1995"));
        // The 6002-byte cover needs two blocks of its own, and its 10-byte field leaves no room
        // for a leader.
        table.setField(r, note + 2, BlobField(10, cover, coverReference, false));
    }
    table.save();
}

// Builds the report for kDay over hours 0 to 23 with a filter that keeps every title, and flattens
// each row into its cells joined by '|', read column by column.
QStringList ReportRows(const QString &path) {
    Query query;
    const ReportData report = BuildReportTable(query, path, DateToDays(kDay), 0, 23,
                                               [](const QString &) { return true; });
    QStringList rows;
    for (int r = 0; r < report.table.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < report.table.ColCount(); ++c)
            cells << report.table.Cell(c, r);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestParadoxFields : public QObject {
    Q_OBJECT
private slots:
    // A damaged memo file is read again for the whole patience, without waiting for it.
    void init() {
        // Clears every seam a previous test set, then makes the retry pause return at once.
        seams::ResetAll();
        paradox::RetryPause.set([](unsigned long) {});
    }

    // What other readers' published tests say these tables hold.
    void fixtureKnownValues() {
        REQUIRE_FIXTURES();
        const QDir dir(FixturesDir());
        Query query;
        // Each open closes the query first, so the same Query object moves from fixture to
        // fixture; rest carries a WHERE clause when one is given.
        auto open = [&](const char *file, const QString &rest = {}) {
            query.Close();
            query.SQL = QStringList{Sql(dir.filePath(QLatin1String(file)), rest)};
            query.Open();
        };
        auto text = [&](const char *field) { return query.FieldByName(field).AsString(); };
        auto next = [&] { query.Next(); };

        open("memo.db");
        QCOMPARE(text("MEMO").size(), 555);
        next();
        QCOMPARE(text("MEMO"), QStringLiteral("01234567890\n"));

        open("fmemo.db");
        QCOMPARE(text("FMEMO").size(), 169);
        next();
        QCOMPARE(text("FMEMO").size(), 726);

        open("graphic.db", QStringLiteral("WHERE Id >= 2"));
        const QByteArray picture = query.FieldByName("Graphic").AsBytes();
        QCOMPARE(picture.size(), 9626);
        QCOMPARE(picture.mid(8 + 3, 4), Hex("25000000")); // the picture behind its 8-byte head
        QVERIFY(text("Graphic").startsWith(QLatin1String(picture.left(16).toHex())));
        next();
        QCOMPARE(query.FieldByName("Graphic").AsBytes().size(), 2074686);

        open("ole.db");
        QCOMPARE(query.FieldByName("OLE").AsBytes().size(), 365928);

        open("bytes.db");
        // 6 bytes of content and 249 zero bytes, 255 in all; the zeros are kept, not trimmed.
        QCOMPARE(query.FieldByName("BYTES").AsBytes(), Hex("310032003300") + QByteArray(249, 0));

        open("bcd.db");
        // An empty string stands for a null field: the third row's B has no value while its A
        // holds 0.
        const QStringList bcd[] = {
            {"1.23", "1", "0.123"}, {"-1.23", "-1", "-0.123"}, {"0", "", "0.9999"}};
        for (const QStringList &row : bcd) {
            QCOMPARE(QStringList({text("A"), text("B"), text("C")}), row);
            next();
        }
        // Opening again starts from the first record, as the loop above has moved past the last.
        open("bcd.db");
        QCOMPARE(query.FieldByName("A").AsFloat(), 1.23);
        next();
        next();
        QVERIFY(query.FieldByName("B").IsNull());
        QVERIFY(!query.FieldByName("A").IsNull()); // zero is a value

        open("CUSTOMER.DB");
        QCOMPARE(text("Comments"), QStringLiteral("Small comment (less 100 symbols)"));
        next();
        QCOMPARE(text("Comments").size(), 518);
        QVERIFY(text("Comments").startsWith(QLatin1String("\tThe length of the")));
        QVERIFY(text("Comments").endsWith(QLatin1String("later in this document.")));
        next();
        QCOMPARE(text("Comments").size(), 318);
        QVERIFY(text("Comments").startsWith(QLatin1String("mvn")));
        next();
        QCOMPARE(text("Comments").size(), 56864);
        next();
        QCOMPARE(text("Comments").size(), 426);
        next();
        // The sixth record has no comment: a null field reads as an empty string instead of
        // failing.
        QVERIFY(query.FieldByName("Comments").IsNull());
        QCOMPARE(text("Comments"), QString());

        // The header says code page 936; the text is Windows-1251 (the first record's, whatever
        // the fixtures' notes number it).
        open("NOTE1251.DB", QStringLiteral("WHERE Id = 1"));
        QVERIFY(text("Note").startsWith(QStringLiteral("При разработке электронных сервисов")));

        // The filter matches the Alpha field's text with its umlaut, so the table's code page
        // decoding runs before the comparison.
        open("TypSammlung.DB", QStringLiteral("WHERE Alpha = \"Fünfter Datensatz\""));
        QCOMPARE(text("Memo"), QStringLiteral("Dies ist eine Memo im 'Fünften Datensat'"));
        QCOMPARE(text("BCD"), QStringLiteral("13.123457"));
        QVERIFY(query.FieldByName(QStringLiteral("Binär")).IsNull());
    }

    void everyFixtureAnswersThroughVelmoraSql_data() {
        // The column is added before the fixture check, so the data table exists even when the
        // fixtures are absent.
        QTest::addColumn<QString>("path");
        REQUIRE_FIXTURES();
        const QDir dir(FixturesDir());
        // Each fixture file becomes a row named after itself, in name order, for both spellings of
        // the extension.
        for (const QString &name : dir.entryList({"*.db", "*.DB"}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
    void everyFixtureAnswersThroughVelmoraSql() {
        QFETCH(QString, path);
        const ToolRun run = RunSql(Sql(path));
        // The tool's stderr serves as the failure message, and any stderr output fails the case
        // even with exit code 0.
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.err, QByteArray());
        const QString name = QFileInfo(path).fileName();
        if (name == QLatin1String("bcd.db"))
            QCOMPARE(run.out, QByteArray("A,B,C\n1.23,1,0.123\n-1.23,-1,-0.123\n0,,0.9999\n"));
        if (name == QLatin1String("bytes.db"))
            QCOMPARE(run.out,
                     "BYTES\n" + (Hex("310032003300") + QByteArray(249, 0)).toHex() + "\n");
        // The memo value ends in a newline, so its CSV cell is quoted and the output ends inside
        // the quotes.
        if (name == QLatin1String("memo.db"))
            QVERIFY(run.out.endsWith("\n2,\"01234567890\n\"\n"));
        if (name == QLatin1String("graphic.db"))
            QVERIFY(run.out.contains("\n2,0100000192250000424d9225"));
    }

    // Memo values in each of their places, read back from memo files made here; and every way
    // a memo file can fail, which only the reading of the value reports.
    void memoValues_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("place");    // leader, small, large
        QTest::addColumn<QString>("damage");   // what is wrong with the memo file, if anything
        QTest::addColumn<QString>("expected"); // the text, or a part of the error message

        // Quotes, CR LF and a semicolon test that the text comes back unchanged; the string is 27
        // bytes.
        const QByteArray tricky = Cp1251(QStringLiteral("Пісня, \"у лапках\"\r\nі далі; "));
        // Seven bytes fit in the 20-byte leader of a 30-byte field, so no memo file is needed or
        // written.
        QTest::newRow("in the leader, no memo file")
            << Cp1251(QStringLiteral("Коротко")) << "leader"
            << "missing" << QStringLiteral("Коротко");
        QTest::newRow("a small value") << tricky << "small"
                                       << "" << QStringLiteral("Пісня, \"у лапках\"\r\nі далі; ");
        // Exactly two 16-byte units, so the entry's length-modulo-16 byte is 0.
        QTest::newRow("a small value of 32 bytes")
            << QByteArray("0123456789abcdef0123456789ABCDEF") << "small"
            << "" << QStringLiteral("0123456789abcdef0123456789ABCDEF");
        // 27 × 200 = 5400 bytes, so large() gives (9 + 5400 + 4095) / 4096 = 2 blocks, the case
        // cut short further down.
        QTest::newRow("a value over two blocks")
            << tricky.repeated(200) << "large"
            << "" << QStringLiteral("Пісня, \"у лапках\"\r\nі далі; ").repeated(200);
        QTest::newRow("no memo file") << tricky << "small"
                                      << "missing" << QStringLiteral("does not exist");
        QTest::newRow("a reference past the end") << tricky << "small"
                                                  << "outside" << QStringLiteral("outside");
        QTest::newRow("a reference to a free block") << tricky << "large"
                                                     << "kind" << QStringLiteral("another kind");
        // Only entries 0 to 63 exist; the reference asks for 64.
        QTest::newRow("entry 64 of an index of 64") << tricky << "small"
                                                    << "index" << QStringLiteral("another kind");
        QTest::newRow("longer than its place") << tricky << "small"
                                               << "long" << QStringLiteral("does not fit");
        QTest::newRow("memo file cut short") << tricky.repeated(200) << "large"
                                             << "cut" << QStringLiteral("past its end");
        QTest::newRow("leader value longer than the leader")
            << Cp1251(QStringLiteral("Коротко")) << "leader"
            << "long" << QStringLiteral("longer than the record holds");
    }
    void memoValues() {
        QFETCH(QByteArray, value);
        QFETCH(QString, place);
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.db");
        const QString memoPath = dir.filePath("notes.mb");
        HandMadeTable table(path, {{"Id", pxw::Type::Long}, {"Note", pxw::Type::Alpha, 30}},
                            {{qint64(1), std::monostate()}, {qint64(2), std::monostate()}});
        table.setType(1, kMemo, 30);
        MemoFileBuilder memo;
        quint32 reference = 0;
        if (place == QLatin1String("small"))
            reference = memo.small({QByteArray("a neighbour"), value})[1];
        else if (place == QLatin1String("large"))
            reference = memo.large(value);
        // A 30-byte field: leader bytes 0–19, reference at 20, length at 24, matching the
        // overwrites below.
        QByteArray field = BlobField(30, value, reference);
        if (damage == QLatin1String("outside"))
            PutLittleEndian(field, 20, 64 * 4096, 4);
        if (damage == QLatin1String("kind"))
            memo.bytes[int(reference & ~0xffu)] = 4;
        if (damage == QLatin1String("index")) {
            // One past the last entry, where a copy of the value's entry lies just after the
            // index: read past the index, it would give the value.
            const int block = int(reference & ~0xffu);
            PutLittleEndian(field, 20, quint32(block) | 64, 4);
            // The copy goes to block + 12 + 320 = 332, exactly where entry 63 ends.
            memo.bytes.replace(block + 12 + 64 * 5, 5,
                               memo.bytes.mid(block + 12 + int(reference & 0xff) * 5, 5));
        }
        if (damage == QLatin1String("long"))
            PutLittleEndian(field, 24, quint32(value.size() + 100), 4);
        if (damage == QLatin1String("cut"))
            memo.bytes.truncate(memo.bytes.size() - 4096);
        table.setField(0, 1, field);
        table.save();
        if (damage != QLatin1String("missing"))
            WriteBytes(memoPath, memo.bytes);

        Query query;
        query.SQL << Sql(path, QStringLiteral("ORDER BY Id"));
        // The second record's Note is never written, so it stays null and is read after the
        // failing record.
        query.Open(); // never stopped by a memo field nobody has read yet
        QCOMPARE(query.RecordCount(), 2);
        try {
            const QString text = query.FieldByName("Note").AsString();
            // Only an undamaged file, or the leader case with no memo file, may read without an
            // exception; any other damage reaching here fails with the text read.
            QVERIFY2(damage.isEmpty() || damage == QLatin1String("missing"), qPrintable(text));
            QCOMPARE(text, expected);
            QCOMPARE(query.FieldByName("Note").AsBytes(), value);
        } catch (const DbError &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(expected), qPrintable(message));
            // Each error must name the table file, the quoted field and the memo file, whatever
            // the damage.
            for (const QString &named : {path, QStringLiteral("\"Note\""), memoPath})
                QVERIFY2(message.contains(named), qPrintable(message));
        }
        query.Next();
        QVERIFY(query.FieldByName("Note").IsNull());
        QCOMPARE(query.FieldByName("Note").AsString(), QString());
    }

    // A memo file caught while its writer has not yet added the block a value lies in is read
    // again, opened afresh, once the pause is over: also when the writer saved a new file under
    // its name, which the one still open is not.
    void memoCaughtMidWriteIsReadAgain_data() {
        QTest::addColumn<bool>("byRename");
        QTest::newRow("written in place") << false;
        QTest::newRow("replaced by rename") << true;
    }
    void memoCaughtMidWriteIsReadAgain() {
        QFETCH(bool, byRename);
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.db");
        const QString memoPath = dir.filePath("notes.mb");
        HandMadeTable table(path, {{"Note", pxw::Type::Alpha, 30}}, {{std::monostate()}});
        table.setType(0, kMemo, 30);
        MemoFileBuilder memo;
        const QByteArray value = Cp1251(QStringLiteral("Пісня з концерту"));
        const quint32 reference = memo.small({value})[0];
        table.setField(0, 0, BlobField(30, value, reference));
        table.save();
        // At first only the header block is on disk, so the reference points past the file's end.
        WriteBytes(memoPath, memo.bytes.left(4096));
        int pauses = 0;
        bool replaced = false;
        // The first pause writes the whole file, in place or under a new name renamed over the old
        // one; any later pause does nothing, so a second retry would find it unchanged and the
        // pause count would show it.
        paradox::RetryPause.set([&](unsigned long) {
            if (++pauses > 1)
                return;
            if (!byRename) {
                WriteBytes(memoPath, memo.bytes);
                replaced = true;
                return;
            }
            WriteBytes(memoPath + QStringLiteral(".new"), memo.bytes);
            replaced = RenameOver(memoPath + QStringLiteral(".new"), memoPath);
        });
        Query query;
        query.SQL << Sql(path);
        QString note;
        try {
            query.Open();
            note = query.FieldByName("Note").AsString();
        } catch (const DbError &error) {
            QFAIL(error.what());
        }
        QCOMPARE(note, QStringLiteral("Пісня з концерту"));
        QVERIFY(replaced);
        // One pause proves the first retry, reopening the memo file by its path, found the value.
        QCOMPARE(pauses, 1);
    }

    void bcdValues_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("32 whole digits") << Bcd("c0", '0', "12345678901234567890123456789012")
                                         << "12345678901234567890123456789012";
        QTest::newRow("32 decimal places")
            << Bcd("e0", '0', "1") << "0.00000000000000000000000000000001";
        QTest::newRow("negative, trailing zeros") << Bcd("44", 'f', "edafff") << "-12.5";
        QTest::newRow("negative zero") << Bcd("42", 'f', "") << "0";
        // Sixteen nines followed by undefined nibbles round up through every digit to 1.
        QTest::newRow("undefined tail, rounded up through every digit")
            << Bcd("e0", '0', "9999999999999999bbbbbbbbbbbbbbbb") << "1";
        QTest::newRow("undefined tail, an exact 5 in the 16th digit rounds up")
            << Bcd("c0", '0', "1234567890123455b") << "12345678901234600";
        QTest::newRow("undefined tail, the digits before it kept")
            << Bcd("c2", '0', "123bc") << "123";
        // Seventeen zero bytes mean null: an empty string, IsNull true and AsFloat 0.
        QTest::newRow("no value") << QByteArray(17, '\0') << "";
    }
    void bcdValues() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("bcd.db");
        HandMadeTable table(path, {{"X", pxw::Type::Alpha, 17}}, {{std::monostate()}});
        table.setType(0, kBcd, 2);
        table.setField(0, 0, bytes);
        table.save();
        Query query;
        query.SQL << Sql(path);
        query.Open();
        const Field field = query.FieldByName("X");
        QCOMPARE(field.AsString(), expected);
        QCOMPARE(field.IsNull(), expected.isEmpty());
        // The float must equal the text parsed as a double, so both readings agree on every row.
        QCOMPARE(field.AsFloat(), expected.isEmpty() ? 0.0 : expected.toDouble());
        const ToolRun run = RunSql(Sql(path));
        QCOMPARE(run.exitCode, 0);
        // The tool prints the same text as AsString under the column header.
        QCOMPARE(run.out, "X\n" + expected.toLatin1() + "\n");
    }

    // BCD values compare and sort as numbers; memo values cannot be compared.
    void conditionsOnTheNewTypes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("mixed.db");
        HandMadeTable table(
            path,
            {{"Id", pxw::Type::Long}, {"X", pxw::Type::Alpha, 17}, {"Note", pxw::Type::Alpha, 10}},
            {{qint64(1), std::monostate(), std::monostate()},
             {qint64(2), std::monostate(), std::monostate()},
             {qint64(3), std::monostate(), std::monostate()}});
        table.setType(1, kBcd, 2);
        table.setType(2, kMemo, 10);
        // Rows hold 19.95, -1.23 and 0.01; WHERE X > 0 drops the negative one, and DESC lists
        // 19.95 before 0.01.
        table.setField(0, 1, Bcd("c2", '0', "1995"));
        table.setField(1, 1, Bcd("42", 'f', "edc")); // -1.23
        table.setField(2, 1, Bcd("c2", '0', "1"));
        table.save();
        Query query;
        query.SQL << Sql(path, QStringLiteral("WHERE X > 0 ORDER BY X DESC"));
        query.Open();
        QStringList values;
        for (; !query.Eof(); query.Next())
            values << query.FieldByName("X").AsString();
        QCOMPARE(values, QStringList({"19.95", "0.01"}));

        // Comparing or ordering by a memo field fails when the statement opens, before any row is
        // read.
        for (const char *bad : {"WHERE Note = \"x\"", "ORDER BY Note"}) {
            query.SQL = QStringList{Sql(path, QLatin1String(bad))};
            QVERIFY_THROWS_EXCEPTION(DbError, query.Open());
        }
    }

    // A type byte no table version defines: the table opens, the field fails when read.
    void unknownTypeFailsOnlyWhenRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath("odd.db");
        HandMadeTable table(path, {{"Id", pxw::Type::Long}, {"Odd", pxw::Type::Alpha, 4}},
                            {{qint64(1), QStringLiteral("ab")}});
        // The new type byte keeps the size 4, so Id's offset and the record layout stay as pxlib
        // wrote them.
        table.setType(1, 0x0b, 4);
        table.save();
        Query query;
        query.SQL << Sql(path);
        query.Open();
        QCOMPARE(query.FieldByName("Id").AsInteger(), 1);
        try {
            query.FieldByName("Odd").AsString();
            QFAIL("a field of an unknown type was read");
        } catch (const DbError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("unsupported field type"),
                     error.what());
        }
    }

    // The memo values a statement's rows refer to are the memo file's as the statement found
    // it: a value written over in place afterwards, or the memo file gone, changes nothing the
    // rows read, as a table written afterwards changes none of their fields.
    void memoValuesAreTheStatementsMoment() {
        QTemporaryDir dir;
        const QString path = dir.filePath("PlayList.db");
        const QString memoPath = dir.filePath("PlayList.mb");
        MemoFileBuilder memo;
        WritePlaylistWithExtras(path, &memo);
        WriteBytes(memoPath, memo.bytes);
        const QString note = QStringLiteral("Запис з концерту, ").repeated(5);

        Query query;
        query.SQL = QStringList{Sql(path)};
        query.Open();
        const Field firstNote = query.FieldByName("FNote");
        QByteArray rewritten = memo.bytes;
        const QByteArray stored = Cp1251(note);
        // Finds the 90-byte note in its small block; at > 0 shows it was found and lies past the
        // file's first byte.
        const qsizetype at = rewritten.indexOf(stored);
        QVERIFY(at > 0);
        rewritten.replace(at, stored.size(), QByteArray(stored.size(), 'x'));
        // Replaces the cover's first three bytes in the same file, so both memo values change on
        // disk before being read again.
        rewritten.replace(rewritten.indexOf("BM\x7f"), 3, "XX\x01");
        WriteBytes(memoPath, rewritten);
        // Both reads give the values as they stood when the statement opened, not the rewritten
        // bytes.
        QCOMPARE(query.FieldByName("FNote").AsString(), note);
        QVERIFY(query.FieldByName("FCover").AsBytes().startsWith("BM\x7f"));

        QVERIFY(QFile::remove(memoPath));
        query.Next();
        QCOMPARE(query.FieldByName("FNote").AsString(), note);
        // With the memo file removed, the next record still reads its note and its full 6002-byte
        // cover.
        QCOMPARE(query.FieldByName("FCover").AsBytes().size(), 6002);
        query.Close();
        // A Field copied before Close still reads its note after the query is closed.
        QCOMPARE(firstNote.AsString(), note);

#ifndef Q_OS_WIN
        // A statement run now finds no memo file: its rows still open, their memo fields fail.
        // (Windows keeps a removed file while a field read before holds it open.)
        query.Open();
        QCOMPARE(query.RecordCount(), 3);
        QVERIFY_THROWS_EXCEPTION(DbError, query.FieldByName("FNote").AsString());
#endif
    }

    // The report reads none of a playlist's other fields: memo, BCD and graphic fields leave it
    // as it is, whatever state their memo file is in.
    void reportIgnoresFieldsItDoesNotRead_data() {
        QTest::addColumn<QString>("memoFile"); // whole, missing, damaged
        QTest::newRow("with its memo file") << "whole";
        QTest::newRow("without its memo file") << "missing";
        QTest::newRow("with a damaged memo file") << "damaged";
    }
    void reportIgnoresFieldsItDoesNotRead() {
        QFETCH(QString, memoFile);
        QTemporaryDir plainDir, dir;
        // The same rows without the three added fields give the report to compare against.
        pxw::WritePlaylist(plainDir.filePath("PlayList.db"), DayRows());
        const QString path = dir.filePath("PlayList.db");
        MemoFileBuilder memo;
        WritePlaylistWithExtras(path, &memo);
        if (memoFile == QLatin1String("whole"))
            WriteBytes(dir.filePath("PlayList.mb"), memo.bytes);
        if (memoFile == QLatin1String("damaged"))
            WriteBytes(dir.filePath("PlayList.mb"), QByteArray(100, '\xee'));

        const QStringList expected = ReportRows(plainDir.filePath("PlayList.db"));
        // The check shows the expected report is not empty before the two are compared.
        QVERIFY(expected.join(QLatin1Char('|')).contains(QLatin1String("Song")));
        QCOMPARE(ReportRows(path), expected);

        Query query;
        query.SQL = DateStatement(path);
        query.Open();
        QCOMPARE(query.RecordCount(), 1);

        query.SQL = QStringList{Sql(path)};
        query.Open();
        // The BCD value lies in the record itself, so it reads whatever state the memo file is in.
        QCOMPARE(query.FieldByName("FPrice").AsString(), QStringLiteral("19.95"));
        if (memoFile == QLatin1String("whole")) {
            QCOMPARE(query.FieldByName("FNote").AsString(),
                     QStringLiteral("Запис з концерту, ").repeated(5));
            const QByteArray cover = query.FieldByName("FCover").AsBytes();
            QCOMPARE(cover.size(), 6002);
            QVERIFY(cover.startsWith("BM\x7f"));
        } else {
            // With the memo file missing or damaged, both memo-file fields fail only when they are
            // read.
            QVERIFY_THROWS_EXCEPTION(DbError, query.FieldByName("FNote").AsString());
            QVERIFY_THROWS_EXCEPTION(DbError, query.FieldByName("FCover").AsBytes());
            const ToolRun run = RunSql(Sql(path));
            // velmora-sql reads every field, so it exits with 1 and names the field and the memo
            // file on stderr.
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("FNote") && run.err.contains("PlayList.mb"),
                     run.err.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestParadoxFields)
#include "tst_paradox_fields.moc"
