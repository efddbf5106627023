// A playlist table read while another program writes it, as the suite logs what goes on air: a
// writer appends in place in every order a Paradox writer may take its steps, stalls in the
// middle, and saves by rename and by truncating and rewriting the file; readers read it in a loop
// through the engine and through velmora-sql. Every read must succeed and show exactly a state
// the writer passed through: the first m records of the finished table, never a blank, torn or
// repeated row. It writes for 20 seconds; VELMORA_RACE_SECONDS sets another time.

#include "engine/DateTime.h"
#include "engine/ParadoxTable.h"
#include "engine/Query.h"
#include "playlist/Catalogue.h"
#include "playlist/Statements.h"
#include "tests/support/Bytes.h"
#include "tests/support/QueryRows.h"
#include "tests/support/TestSupport.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Header words a writer changes as the table grows.
constexpr int kCount = 0x06;      // records (4 bytes)
constexpr int kFileBlocks = 0x0c; // blocks in the file (2 bytes)
constexpr int kLastBlock = 0x10;  // the chain's last block (2 bytes)

// Bytes written at one place in one system call.
struct Piece {
    qint64 at;
    QByteArray bytes;
};

// The states a table passes through while its records are appended one by one: the file as a
// writer leaves it after the first k records, and the pieces that take it from k to k + 1.
class TableStates {
public:
    explicit TableStates(const QByteArray &finished) : m_final(finished) {
        m_headerSize = int(LittleEndian(finished, 2, 2));
        m_blockSize = uchar(finished[5]) * 1024;
        m_recordSize = int(LittleEndian(finished, 0, 2));
        m_perBlock = (m_blockSize - 6) / m_recordSize;
        m_records = int(LittleEndian(finished, kCount, 4));
    }

    int records() const { return m_records; }

    // The whole file holding the first k records (k >= 1).
    QByteArray state(int k) const {
        const int blocks = blocksFor(k);
        QByteArray bytes = m_final.left(blockAt(blocks + 1));
        PutLittleEndian(bytes, kCount, quint32(k), 4);
        PutLittleEndian(bytes, kFileBlocks, quint32(blocks), 2);
        PutLittleEndian(bytes, kLastBlock, quint32(blocks), 2);
        const qint64 last = blockAt(blocks);
        const int inLast = k - (blocks - 1) * m_perBlock;
        PutLittleEndian(bytes, int(last), 0, 2); // the chain ends here
        PutLittleEndian(bytes, int(last) + 4, quint32((inLast - 1) * m_recordSize), 2);
        const qint64 used = last + 6 + qint64(inLast) * m_recordSize;
        bytes.replace(used, bytes.size() - used, QByteArray(bytes.size() - used, '\0'));
        return bytes;
    }

    // The pieces that add record k + 1 to state(k), each a step a writer takes on its own.
    // A record within a block: the record, the block's last-record offset, the header's
    // count. A record that opens a block: the block filled, the block written empty (the file
    // grown), the previous block's link to it, and the header's counts.
    enum : int { kRecord, kOffset, kHeader, kFilledBlock = 0, kEmptyBlock, kLink, kBlockHeader };
    std::vector<Piece> pieces(int k) const {
        const int block = k / m_perBlock + 1;
        const int slot = k % m_perBlock;
        const qint64 at = blockAt(block);
        const QByteArray record = m_final.mid(at + 6 + qint64(slot) * m_recordSize, m_recordSize);
        const QByteArray header = LittleEndianBytes(quint32(k + 1), 4) +
                                  m_final.mid(kCount + 4, kFileBlocks - kCount - 4) +
                                  LittleEndianBytes(quint32(block), 2) +
                                  m_final.mid(kFileBlocks + 2, kLastBlock - kFileBlocks - 2) +
                                  LittleEndianBytes(quint32(block), 2);
        if (slot > 0)
            return {{at + 6 + qint64(slot) * m_recordSize, record},
                    {at + 4, LittleEndianBytes(quint32(slot * m_recordSize), 2)},
                    {kCount, LittleEndianBytes(quint32(k + 1), 4)}};
        QByteArray filled(m_blockSize, '\0');
        filled.replace(0, 6,
                       LittleEndianBytes(0, 2) + LittleEndianBytes(quint32(block - 1), 2) +
                           LittleEndianBytes(0, 2));
        filled.replace(6, m_recordSize, record);
        return {{at, filled},
                {at, QByteArray(m_blockSize, '\0')},
                {blockAt(block - 1), LittleEndianBytes(quint32(block), 2)},
                {kCount, header}};
    }

    int headerSize() const { return m_headerSize; }
    int blockSize() const { return m_blockSize; }

private:
    int blocksFor(int k) const { return (k - 1) / m_perBlock + 1; }
    qint64 blockAt(int block) const { return m_headerSize + qint64(block - 1) * m_blockSize; }

    QByteArray m_final;
    int m_headerSize = 0, m_blockSize = 0, m_recordSize = 0, m_perBlock = 0, m_records = 0;
};

// The orders of the steps. Within a block every order of record, offset and count; a new block
// filled before or after it is linked, linked before the file holds it, counted by the header
// before, after or right with the link.
const std::vector<std::vector<int>> kRecordOrders = {
    {TableStates::kRecord, TableStates::kOffset, TableStates::kHeader},
    {TableStates::kRecord, TableStates::kHeader, TableStates::kOffset},
    {TableStates::kOffset, TableStates::kRecord, TableStates::kHeader},
    {TableStates::kOffset, TableStates::kHeader, TableStates::kRecord},
    {TableStates::kHeader, TableStates::kRecord, TableStates::kOffset},
    {TableStates::kHeader, TableStates::kOffset, TableStates::kRecord},
};
const std::vector<std::vector<int>> kBlockOrders = {
    {TableStates::kFilledBlock, TableStates::kLink, TableStates::kBlockHeader},
    {TableStates::kFilledBlock, TableStates::kBlockHeader, TableStates::kLink},
    {TableStates::kBlockHeader, TableStates::kFilledBlock, TableStates::kLink},
    {TableStates::kLink, TableStates::kFilledBlock, TableStates::kBlockHeader},
    {TableStates::kEmptyBlock, TableStates::kLink, TableStates::kBlockHeader,
     TableStates::kFilledBlock},
    {TableStates::kEmptyBlock, TableStates::kBlockHeader, TableStates::kLink,
     TableStates::kFilledBlock},
};

// Writes the states of a table into the live file in a loop until the deadline. Between
// complete states it rests; after a stall of s milliseconds inside a step it rests 2s + 30, so
// that a reader's growing pauses meet a complete state well within their bound.
class Writer {
public:
    Writer(const TableStates &states, const QString &live, Clock::time_point deadline,
           const std::atomic<bool> &stop)
        : m_states(states), m_live(live), m_deadline(deadline), m_stop(stop), m_random(19062006) {}

    void run() {
        save(1, false);
        int k = 1;
        while (Clock::now() < m_deadline && !m_stop) {
            const bool full = k == m_states.records();
            if (full || m_random.bounded(60) == 0) {
                const int to = 1 + int(m_random.bounded(m_states.records()));
                save(to, m_random.bounded(2) == 0);
                k = to;
            } else {
                append(k++);
            }
            rest(1 + m_random.bounded(4));
        }
        m_file.close();
    }

    int appends() const { return m_appends; }
    int saves() const { return m_saves; }

private:
    void put(const Piece &piece) {
        if (!m_file.seek(piece.at) || m_file.write(piece.bytes) != piece.bytes.size())
            qFatal("cannot write the live table");
    }

    void rest(qint64 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Now and then a step is followed by a stall; what it cost is rested off afterwards.
    void maybeStall() {
        if (m_random.bounded(25) != 0)
            return;
        const qint64 ms = 20 + m_random.bounded(180);
        rest(ms);
        m_owed = qMax(m_owed, 2 * ms + 30);
    }

    void settle() {
        if (m_owed > 0)
            rest(m_owed);
        m_owed = 0;
    }

    void append(int k) {
        const std::vector<Piece> pieces = m_states.pieces(k);
        const bool opensBlock = pieces.size() == 4;
        const auto &orders = opensBlock ? kBlockOrders : kRecordOrders;
        const std::vector<int> &order =
            orders[(opensBlock ? m_blockTurn++ : m_recordTurn++) % orders.size()];
        for (size_t i = 0; i < order.size(); ++i) {
            put(pieces[order[i]]);
            if (i + 1 < order.size())
                maybeStall();
        }
        ++m_appends;
        settle();
    }

    // A whole new file holding the first k records: written beside the live one and renamed
    // over it, or written into it after cutting it to nothing, the header first.
    void save(int k, bool byRename) {
        const QByteArray bytes = m_states.state(k);
        m_file.close();
        if (byRename) {
            const QString temporary = m_live + QStringLiteral(".new");
            WriteBytes(temporary, bytes);
            if (!RenameOver(temporary, m_live))
                qFatal("cannot rename over the live table");
        }
        m_file.setFileName(m_live);
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered |
                         (byRename ? QIODevice::OpenMode() : QIODevice::Truncate)))
            qFatal("cannot open the live table");
        if (!byRename) {
            const qint64 header = m_states.headerSize();
            put({0, bytes.left(header)});
            maybeStall();
            for (qint64 at = header; at < bytes.size(); at += 8 * m_states.blockSize())
                put({at, bytes.mid(at, 8 * m_states.blockSize())});
        }
        ++m_saves;
        settle();
    }

    const TableStates &m_states;
    QString m_live;
    Clock::time_point m_deadline;
    const std::atomic<bool> &m_stop;
    QRandomGenerator m_random;
    QFile m_file;
    size_t m_recordTurn = 0, m_blockTurn = 0;
    qint64 m_owed = 0;
    int m_appends = 0, m_saves = 0;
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

QString SelectAll(const QString &path) {
    return QStringLiteral("SELECT * FROM \"%1\"").arg(path);
}

// Empty when rows are the first rows of all, else what is wrong.
QString NotAPrefix(const QStringList &rows, const QStringList &all) {
    if (rows.isEmpty())
        return QStringLiteral("no rows");
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (i >= all.size() || rows[i] != all[i])
            return QStringLiteral("row %1 of %2 was never written there: %3")
                .arg(i + 1)
                .arg(rows.size())
                .arg(rows[i]);
    return {};
}

int RaceSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VELMORA_RACE_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 20;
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

class TestParadoxAppend : public QObject {
    Q_OBJECT
private slots:
    void init() { seams::ResetAll(); }

    void readWhileWritten() {
        QTemporaryDir dir;
        const QString finished = dir.filePath("finished.db");
        pxw::TableOptions options;
        options.blockSizeKiB = 1;
        pxw::WriteTable(finished, pxw::PlaylistFields(), Rows(), options);
        const QByteArray finishedBytes = ReadBytes(finished);
        // The states rely on pxlib's layout: full blocks chained in file order.
        QCOMPARE(LittleEndian(finishedBytes, 0x0e, 2), 1u);
        QCOMPARE(LittleEndian(finishedBytes, int(LittleEndian(finishedBytes, 2, 2)), 2), 2u);

        Query query;
        query.SQL = QStringList{SelectAll(finished)};
        query.Open();
        const QStringList allRows = RowTexts(query);
        query.SQL = DateStatement(finished);
        query.Open();
        QStringList allDates;
        for (; !query.Eof(); query.Next())
            allDates.prepend(query.FieldByName("FDate").AsString());
        query.Close();
        const TableStates states(finishedBytes);
        QCOMPARE(states.records(), int(allRows.size()));

        const QString live = dir.filePath("PlayList.db");
        // A fault ends the writing: the test has decided.
        std::atomic<bool> done = false, stop = false;
        Writer writer(states, live, Clock::now() + std::chrono::seconds(RaceSeconds()), stop);
        WriteBytes(live, states.state(1));
        std::thread writing([&] {
            writer.run();
            done = true;
        });
        struct Join {
            std::thread &thread;
            ~Join() {
                if (thread.joinable())
                    thread.join();
            }
        };
        const Join joinWriter{writing};

        // How often a read met a write in progress and was made again.
        std::atomic<int> retries = 0;
        paradox::RetryPause.set([&retries](unsigned long ms) {
            ++retries;
            QThread::msleep(ms);
        });

        // Through the engine, on a thread of its own: the whole table and the date list.
        QMutex mutex;
        QString engineFault;
        int engineReads = 0;
        std::thread engine([&] {
            Query reader;
            while (!done) {
                QString fault;
                try {
                    reader.SQL = QStringList{SelectAll(live)};
                    reader.Open();
                    fault = NotAPrefix(RowTexts(reader), allRows);
                    reader.SQL = DateStatement(live);
                    reader.Open();
                    QStringList dates;
                    for (; !reader.Eof(); reader.Next())
                        dates.prepend(reader.FieldByName("FDate").AsString());
                    if (fault.isEmpty())
                        fault = NotAPrefix(dates, allDates);
                } catch (const std::exception &error) {
                    fault = QString::fromUtf8(error.what());
                }
                ++engineReads;
                if (!fault.isEmpty()) {
                    const QMutexLocker lock(&mutex);
                    engineFault = fault;
                    stop = true;
                    return;
                }
            }
        });
        const Join joinEngine{engine};

        // Through velmora-sql, as a user would look into the folder meanwhile.
        int toolReads = 0;
        QString toolFault;
        while (!done && toolFault.isEmpty()) {
            QProcess tool;
            tool.start(BinDir() + QStringLiteral("/velmora-sql"), {SelectAll(live)});
            if (!tool.waitForFinished(60000)) {
                toolFault = QStringLiteral("velmora-sql did not end");
                tool.kill();
                tool.waitForFinished();
                break;
            }
            ++toolReads;
            const QString error = QString::fromUtf8(tool.readAllStandardError());
            QStringList lines = QString::fromUtf8(tool.readAllStandardOutput())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (tool.exitCode() != 0 || !error.isEmpty())
                toolFault =
                    QStringLiteral("velmora-sql: exit %1: %2").arg(tool.exitCode()).arg(error);
            else
                toolFault = lines.isEmpty() ? QStringLiteral("velmora-sql printed nothing")
                                            : NotAPrefix(lines.mid(1), allRows);
        }
        stop = true;
        engine.join();
        writing.join();
        qInfo("%d appends and %d saves; %d reads through the engine (%d read again after a "
              "pause), %d through velmora-sql",
              writer.appends(), writer.saves(), engineReads, int(retries), toolReads);
        QVERIFY2(engineFault.isEmpty() && toolFault.isEmpty(),
                 qPrintable(QStringLiteral("through the engine: %1; through velmora-sql: %2")
                                .arg(engineFault, toolFault)));
    }

    // A table whose header stays counting a record more than its blocks hold gives its date
    // list once the patience is over, with one warning. One whose chain runs in a circle is
    // damaged, at once: the date list says so of the table, not of the folder, and leaves the
    // list as it was.
    void dateListOfADamagedTable() {
        int pauses = 0;
        paradox::RetryPause.set([&pauses](unsigned long) { ++pauses; }); // without waiting
        QStringList warnings;
        paradox::ReadWarning.set([&warnings](const QString &message) { warnings << message; });
        QTemporaryDir dir;
        const QString path = dir.filePath("PlayList.db");
        pxw::TableOptions options;
        options.blockSizeKiB = 1;
        pxw::WriteTable(path, pxw::PlaylistFields(), Rows(), options);
        pxw::WriteStyles(dir.filePath("UseStyle.db"), {{3, QStringLiteral("Українська")}});
        ListView view;
        view.folder = dir.path();
        Query query;
        QVERIFY(CreateListDate(query, view));
        QCOMPARE(view.dates.size(), 20);
        const QStringList dates = view.dates;

        const QByteArray bytes = ReadBytes(path);
        QByteArray counted = bytes;
        PutLittleEndian(counted, kCount, LittleEndian(bytes, kCount, 4) + 1, 4);
        WriteBytes(path, counted);
        view.dates.clear();
        QVERIFY(CreateListDate(query, view));
        QCOMPARE(view.dates, dates);
        QCOMPARE(warnings.size(), 1);
        // The folder as given, with the system's separator before the table's name.
        QVERIFY2(QDir::fromNativeSeparators(warnings.first()).contains(path),
                 qPrintable(warnings.first()));
        QVERIFY(pauses > 0);

        // The second block's chain pointer sends the reader back to the first block.
        QByteArray circle = bytes;
        PutLittleEndian(circle, int(LittleEndian(bytes, 2, 2)) + 1024, 1, 2);
        WriteBytes(path, circle);
        pauses = 0;
        try {
            CreateListDate(query, view);
            QFAIL("a damaged table gave a date list");
        } catch (const DamagedTable &error) {
            const QString message = QDir::fromNativeSeparators(QString::fromUtf8(error.what()));
            QVERIFY2(message.contains(path) && message.contains(QLatin1String("damaged")),
                     error.what());
        }
        QCOMPARE(pauses, 0);
        QCOMPARE(view.dates.size(), 20);
        QVERIFY(!query.Active());
    }
};

QTEST_GUILESS_MAIN(TestParadoxAppend)
#include "tst_paradox_append.moc"
