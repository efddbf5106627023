// A playlist table read while it is being appended to, as the suite logs what goes on air: the
// date and report statements run hundreds of times against every half-written state and never
// fail, and each read is a prefix of the finished table.

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Catalogue.h"
#include "playlist/Statements.h"
#include "tests/support/Bytes.h"
#include "tools/pxwrite/PxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The order in which a writer takes the steps of adding a block.
enum class BlockOrder {
    FilledThenLinked, // grow the file, fill the block, link it, count it
    CountedFirst,     // the header counts the block before the file has it
    LinkedThenFilled, // the chain reaches the block before it is filled
};

// Rebuilds a finished pxlib-written table record by record into a live file, each step written
// at once, with a pause in the middle of the step that leaves the file inconsistent.
class Appender {
public:
    Appender(const QByteArray &finished, const QString &livePath, BlockOrder order)
        : m_final(finished), m_order(order), m_file(livePath) {
        m_headerSize = int(LittleEndian(finished, 2, 2));
        m_blockSize = uchar(finished[5]) * 1024;
        m_recordSize = int(LittleEndian(finished, 0, 2));
        m_perBlock = (m_blockSize - 6) / m_recordSize;
        m_records = int(LittleEndian(finished, 6, 4));
        // The live table starts with its header and the first record.
        QByteArray start = finished.left(m_headerSize + m_blockSize);
        start.replace(6, 4, LittleEndianBytes(1, 4));
        start.replace(0x0c, 2, LittleEndianBytes(1, 2));
        start.replace(0x10, 2, LittleEndianBytes(1, 2));
        start.replace(m_headerSize, 6,
                      LittleEndianBytes(0, 2) + LittleEndianBytes(0, 2) + LittleEndianBytes(0, 2));
        start.replace(m_headerSize + 6 + m_recordSize, m_blockSize - 6 - m_recordSize,
                      QByteArray(m_blockSize - 6 - m_recordSize, '\0'));
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered) ||
            m_file.write(start) != start.size())
            qFatal("cannot write %s", qPrintable(livePath));
    }

    int records() const { return m_records; }

    void run(const std::atomic<bool> &stop) {
        for (int i = 1; i < m_records && !stop; ++i) {
            append(i);
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
        }
    }

private:
    qint64 blockAt(int block) const { return m_headerSize + qint64(block - 1) * m_blockSize; }

    void put(qint64 at, const QByteArray &bytes) {
        if (!m_file.seek(at) || m_file.write(bytes) != bytes.size())
            qFatal("cannot write the live table");
    }

    void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

    void append(int i) {
        const int block = i / m_perBlock + 1;
        const int slot = i % m_perBlock;
        const QByteArray record =
            m_final.mid(blockAt(block) + 6 + slot * m_recordSize, m_recordSize);
        const QByteArray counted = LittleEndianBytes(quint32(i + 1), 4);
        if (slot > 0) {
            // The record, then its block's count, then the header's.
            put(blockAt(block) + 6 + slot * m_recordSize, record);
            put(blockAt(block) + 4, LittleEndianBytes(quint32(slot * m_recordSize), 2));
            put(6, counted);
            return;
        }
        QByteArray filled(m_blockSize, '\0');
        filled.replace(0, 6,
                       LittleEndianBytes(0, 2) + LittleEndianBytes(quint32(block - 1), 2) +
                           LittleEndianBytes(0, 2));
        filled.replace(6, m_recordSize, record);
        const QByteArray blocks = LittleEndianBytes(quint32(block), 2);
        auto countBlock = [&] {
            put(0x0c, blocks);
            put(0x10, blocks);
        };
        auto link = [&] { put(blockAt(block - 1), blocks); };
        switch (m_order) {
        case BlockOrder::FilledThenLinked:
            put(blockAt(block), QByteArray(m_blockSize, '\0'));
            put(blockAt(block), filled);
            link();
            countBlock();
            break;
        case BlockOrder::CountedFirst:
            countBlock();
            pause();
            put(blockAt(block), filled);
            link();
            break;
        case BlockOrder::LinkedThenFilled:
            put(blockAt(block), QByteArray(m_blockSize, '\0'));
            countBlock();
            link();
            pause();
            put(blockAt(block), filled);
            break;
        }
        put(6, counted);
    }

    QByteArray m_final;
    BlockOrder m_order;
    QFile m_file;
    int m_headerSize = 0, m_blockSize = 0, m_recordSize = 0, m_perBlock = 0, m_records = 0;
};

// Twenty items a day over twenty days, in the order they go on air.
std::vector<std::vector<pxw::Value>> Rows() {
    std::vector<std::vector<pxw::Value>> rows;
    for (int day = 0; day < 20; ++day)
        for (int item = 0; item < 20; ++item) {
            pxw::PlaylistRow row{QDate(2006, 6, 1).addDays(day),
                                 6 + item / 5,
                                 item % 5,
                                 180000 + item,
                                 item % 7 == 0,
                                 QStringLiteral("Пісня %1/%2").arg(day).arg(item),
                                 QStringLiteral("Виконавець"),
                                 QStringLiteral("Українська")};
            rows.push_back(pxw::ToRecord(row));
        }
    return rows;
}

QStringList Names(Query &query) {
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.FieldByName("FName").AsString();
    return names;
}

struct ListView : CatalogueView {
    QString folder;
    QStringList dates, languages;
    QString FolderText() const override { return folder; }
    void ClearDates() override { dates.clear(); }
    void AppendDate(const QString &text) override { dates << text; }
    void ClearLanguages() override { languages.clear(); }
    void AppendLanguage(const QString &name, bool) override { languages << name; }
};

} // namespace

Q_DECLARE_METATYPE(BlockOrder)

class TestParadoxAppend : public QObject {
    Q_OBJECT
private slots:
    void readWhileAppended_data() {
        QTest::addColumn<BlockOrder>("order");
        QTest::newRow("block filled, then linked") << BlockOrder::FilledThenLinked;
        QTest::newRow("block counted before it is written") << BlockOrder::CountedFirst;
        QTest::newRow("block linked before it is filled") << BlockOrder::LinkedThenFilled;
    }
    void readWhileAppended() {
        QFETCH(BlockOrder, order);
        QTemporaryDir dir;
        const QString finished = dir.filePath("finished.db");
        pxw::TableOptions options;
        options.blockSizeKiB = 4;
        pxw::WriteTable(finished, pxw::PlaylistFields(), Rows(), options);
        const QByteArray finishedBytes = ReadBytes(finished);
        // The appender relies on pxlib's layout: full blocks chained in file order.
        QCOMPARE(LittleEndian(finishedBytes, 0x0e, 2), 1u);
        QCOMPARE(LittleEndian(finishedBytes, int(LittleEndian(finishedBytes, 2, 2)), 2), 2u);

        Query query;
        query.SQL << QStringLiteral("SELECT * FROM \"%1\"").arg(finished);
        query.Open();
        const QStringList allNames = Names(query);
        query.SQL = DateStatement(finished);
        query.Open();
        QList<double> allDates;
        for (; !query.Eof(); query.Next())
            allDates.prepend(query.FieldByName("FDate").AsDateTime());
        const QString firstDay = ShortDateText(allDates.first());
        query.SQL = ReportStatement(finished, firstDay, 0, 23);
        query.Open();
        const QStringList firstDayNames = Names(query);
        query.Close();

        const QString live = dir.filePath("PlayList.db");
        Appender appender(finishedBytes, live, order);
        QCOMPARE(appender.records(), int(allNames.size()));
        std::atomic<bool> stop = false, done = false;
        std::thread writer([&] {
            appender.run(stop);
            done = true;
        });
        struct Join {
            std::thread &thread;
            std::atomic<bool> &stop;
            ~Join() {
                stop = true;
                thread.join();
            }
        } join{writer, stop};

        int reads = 0;
        while (!done || reads < 300) {
            ++reads;
            query.SQL = QStringList{QStringLiteral("SELECT * FROM \"%1\"").arg(live)};
            query.Open();
            const QStringList names = Names(query);
            QVERIFY(!names.isEmpty());
            QCOMPARE(names, allNames.mid(0, names.size()));

            query.SQL = DateStatement(live);
            query.Open();
            QList<double> dates;
            for (; !query.Eof(); query.Next())
                dates.prepend(query.FieldByName("FDate").AsDateTime());
            QCOMPARE(dates, allDates.mid(0, dates.size()));

            query.SQL = ReportStatement(live, firstDay, 0, 23);
            query.Open();
            const QStringList day = Names(query);
            QCOMPARE(day, firstDayNames.mid(0, day.size()));
        }
        query.SQL = QStringList{QStringLiteral("SELECT * FROM \"%1\"").arg(live)};
        query.Open();
        QCOMPARE(Names(query), allNames);
        QCOMPARE(query.Warning(), QString());
    }

    // The date list of a folder whose playlist table counts a record too many in its header is
    // built; one whose table stays damaged says that of the table, not of the folder.
    void dateListOfAStaleOrDamagedTable() {
        QTemporaryDir dir;
        const QString path = dir.filePath("PlayList.db");
        pxw::TableOptions options;
        options.blockSizeKiB = 1;
        pxw::WriteTable(path, pxw::PlaylistFields(), Rows(), options);
        pxw::WriteStyles(dir.filePath("UseStyle.db"), {{3, QStringLiteral("Українська")}});
        QByteArray bytes = ReadBytes(path);
        bytes.replace(6, 4, LittleEndianBytes(LittleEndian(bytes, 6, 4) + 1, 4));
        WriteBytes(path, bytes);
        ListView view;
        view.folder = dir.path();
        Query query;
        QVERIFY(CreateListDate(query, view));
        QCOMPARE(view.dates.size(), 20);

        // The second block's chain pointer sends the reader back to the first block.
        const int second = int(LittleEndian(bytes, 2, 2)) + 1024;
        bytes.replace(second, 2, LittleEndianBytes(1, 2));
        WriteBytes(path, bytes);
        view.dates.clear();
        try {
            CreateListDate(query, view);
            QFAIL("a damaged table gave a date list");
        } catch (const DamagedTable &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(path) && message.contains(QLatin1String("damaged")),
                     error.what());
        }
        QVERIFY(view.dates.isEmpty());
        QVERIFY(!query.Active());
    }
};

QTEST_GUILESS_MAIN(TestParadoxAppend)
#include "tst_paradox_append.moc"
