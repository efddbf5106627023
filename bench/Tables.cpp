/*
 * Generates the benchmark's Paradox tables with a fixed-seed generator, so the same row count and
 * song mode always yield the same content. The tables are cached in a folder whose name carries
 * the layout version, the row count and the mode. EnsureDatabase fills in the Database fields from
 * the row count alone. It writes the playlist and style tables into a scratch folder only when the
 * playlist file is absent, then renames that folder into place.
 */
#include "bench/Tables.h"

#include "playlist/Statements.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

// Bump when the generated content changes, so that older cached tables are not measured.
constexpr int kLayoutVersion = 1;
// Day 0 of the table. EnsureDatabase derives firstDate and lastDate from it, so both places must
// count days the same way.
const QDate kFirstDate(2000, 1, 3);

// A song title is one word of this list and one of the next, joined by a space.
const char *const kTitleWords1[] = {"Червона", "Тиха",    "Весняна", "Осіння",  "Далека",
                                    "Зоряна",  "Нічна",   "Остання", "Перша",   "Срібна",
                                    "Золота",  "Біла",    "Синя",    "Щаслива", "Сумна",
                                    "Літня",   "Морська", "Вечірня", "Ранкова", "Вітряна"};
const char *const kTitleWords2[] = {"калина", "дорога",  "пісня",  "ніч",      "зоря",
                                    "мрія",   "ріка",    "весна",  "любов",    "хвиля",
                                    "стежка", "веселка", "долина", "балада",   "мелодія",
                                    "осінь",  "зима",    "весна",  "пристань", "вежа"};
const char *const kArtists[] = {
    "Оксана Левчук",      "Гурт «Полісся»", "Андрій Мельник",    "Марія Соловей",
    "Квартет «Світанок»", "Ігор Гнатюк",    "Ансамбль «Дніпро»", "Наталя Бойко",
    "Тарас Коваль",       "Гурт «Вітрила»", "Олена Ткаченко",    "Дует «Ромашка»",
    "Сергій Литвин",      "Гурт «Північ»",  "Юлія Кравець",      "Оркестр «Рапсодія»"};
// Weighted: domestic songs are about half of what is aired.
const char *const kLanguages[] = {"Український", "Український", "Український", "Український",
                                  "Російський",  "Російський",  "Англійський", "Англійський",
                                  "Польський",   "Італійський"};
const char *const kJingles[] = {"Позивні станції", "Анонс новин", "Прогноз погоди", "Реклама"};

// A fixed-seed generator whose sequence is the same with every compiler and library.
class Random {
public:
    // One step of a 64-bit linear congruential generator; shifting by 33 keeps the top 31 bits, so
    // next stays below 2^31.
    std::uint32_t next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    // Maps a draw into [0, n); n must be above zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    // Every run starts from this seed, and changing it changes every generated row.
    std::uint64_t m_state = 0x5eed2006ull;
};

template <size_t N> std::vector<QString> Strings(const char *const (&texts)[N]) {
    std::vector<QString> strings;
    for (const char *text : texts)
        strings.push_back(QString::fromUtf8(text));
    return strings;
}

// Each call to below advances the one shared sequence, so adding, removing or reordering a draw
// shifts every later row.
void WritePlaylistTable(const QString &path, qint64 rows, Songs songs) {
    const std::vector<QString> words1 = Strings(kTitleWords1);
    const std::vector<QString> words2 = Strings(kTitleWords2);
    const std::vector<QString> artists = Strings(kArtists);
    const std::vector<QString> languages = Strings(kLanguages);
    const std::vector<QString> jingles = Strings(kJingles);

    pxw::TableWriter writer(path, pxw::PlaylistFields());
    Random random;
    qint64 written = 0;
    // Every loop level checks written, so exactly rows rows are written and the last day may be
    // short: 1000 rows fill two days and 200 items of the third.
    for (int day = 0; written < rows; ++day) {
        const QDate date = kFirstDate.addDays(day);
        // 16 hours of 17 items and 8 of 16: kRowsPerDay rows a day.
        for (int hour = 0; hour < 24 && written < rows; ++hour) {
            const int items = hour < 16 ? 17 : 16;
            for (int number = 1; number <= items && written < rows; ++number, ++written) {
                pxw::PlaylistRow row;
                row.date = date;
                row.hour = hour;
                // Now and then an item was planned but taken off the air.
                row.number = random.below(150) == 0 ? -number : number;
                // In a rotation, numbers 3, 6, 9, 12 and 15 are jingles, five an hour whether the
                // hour has 17 items or 16, so 120 of a day's 400.
                const bool jingle = songs == Songs::Rotation && number % 3 == 0;
                row.jingle = jingle;
                if (jingle) {
                    // Jingles last from 5 to just under 30 seconds, songs from 150 to just under
                    // 330 seconds.
                    row.timeMs = 5'000 + random.below(25'000);
                    row.name = jingles[random.below(int(jingles.size()))];
                } else {
                    row.timeMs = 150'000 + random.below(180'000);
                    QString name = words1[random.below(int(words1.size()))] + QLatin1Char(' ') +
                                   words2[random.below(int(words2.size()))];
                    // Numbered, each row a song of its own.
                    if (songs == Songs::AllDifferent)
                        name += QStringLiteral(" №%1").arg(written + 1);
                    row.name = name;
                    row.artist = artists[random.below(int(artists.size()))];
                    // A few songs were entered without a language.
                    if (random.below(400) != 0)
                        row.language = languages[random.below(int(languages.size()))];
                }
                writer.add(pxw::ToRecord(row));
            }
        }
    }
    writer.finish();
}

// Lists the four genres under code 1, each distinct language under code 3 and one entry under code
// 2. The repeats in kLanguages yield five language rows, ten rows in all.
void WriteStyleTable(const QString &path) {
    std::vector<pxw::StyleRow> styles;
    const char *const genres[] = {"Поп", "Рок", "Джаз", "Народна"};
    for (const char *genre : genres)
        styles.push_back({1, QString::fromUtf8(genre)});
    QStringList listed;
    for (const QString &language : Strings(kLanguages)) {
        if (!listed.contains(language))
            styles.push_back({3, language});
        listed.append(language);
    }
    styles.push_back({2, QStringLiteral("Ранковий ефір")});
    pxw::WriteStyles(path, styles);
}

} // namespace

Database EnsureDatabase(const QString &cacheFolder, qint64 rows, Songs songs) {
    Database db;
    db.rows = rows;
    // Ceiling division: 1000 rows give 3 days, so lastDate is firstDate plus 2.
    db.days = int((rows + kRowsPerDay - 1) / kRowsPerDay);
    db.firstDate = kFirstDate;
    db.lastDate = kFirstDate.addDays(db.days - 1);
    // The first language entry is the domestic one the reports count.
    db.domestic = QString::fromUtf8(kLanguages[0]);

    // For example playlist-v1-1000 for a rotation of 1000 rows, and playlist-v1-1000-distinct for
    // songs that all differ.
    const QString name =
        QStringLiteral("playlist-v%1-%2%3")
            .arg(kLayoutVersion)
            .arg(rows)
            .arg(songs == Songs::AllDifferent ? QStringLiteral("-distinct") : QString());
    QDir cache(cacheFolder);
    if (!cache.mkpath(QStringLiteral(".")))
        throw std::runtime_error("Cannot make the cache folder " + cacheFolder.toStdString());
    db.folder = cache.absoluteFilePath(name);
    db.playList = QDir(db.folder).filePath(kPlayListTable);

    // The playlist file is in db.folder only after a completed rename, so its presence marks a
    // finished database.
    if (!QFileInfo(db.playList).isFile()) {
        const QString scratch = db.folder + QStringLiteral(".partial");
        // Clears whatever an interrupted earlier run left in the scratch folder.
        QDir(scratch).removeRecursively();
        if (!QDir().mkpath(scratch))
            throw std::runtime_error("Cannot make the folder " + scratch.toStdString());
        std::fprintf(stderr, "Writing a playlist table of %lld rows with pxlib into %s ...\n",
                     static_cast<long long>(rows), qPrintable(QDir::toNativeSeparators(db.folder)));
        std::fflush(stderr);
        QElapsedTimer timer;
        timer.start();
        WritePlaylistTable(QDir(scratch).filePath(kPlayListTable), rows, songs);
        WriteStyleTable(QDir(scratch).filePath(kUseStyleTable));
        // Removes a folder left without its playlist table, so that the rename finds nothing in
        // the way.
        QDir(db.folder).removeRecursively();
        if (!QDir().rename(scratch, db.folder))
            throw std::runtime_error("Cannot rename " + scratch.toStdString() + " to " +
                                     db.folder.toStdString());
        std::fprintf(stderr, "  done in %.1f s\n", double(timer.elapsed()) / 1000.0);
        std::fflush(stderr);
    }
    // Read from disk on both paths, so a cached database reports its size too.
    db.fileBytes = QFileInfo(db.playList).size();
    return db;
}

} // namespace bench
