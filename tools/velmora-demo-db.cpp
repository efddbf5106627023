// Writes a demo playlist database, PlayList.db and UseStyle.db, in the automation suite's
// layout: a week of broadcast days by default, or as many days as a row count asks for
// (benchmarks). The content is invented and the same on every run.

#include "tools/pxwrite/PxWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>

namespace {

// The range ends on this day unless --end names another; with the default of 7 days it starts six
// days earlier.
const QDate DefaultEnd(2006, 6, 19);
constexpr int DefaultDays = 7;
// Used only to turn --rows into a number of days, rounding up: 1000 rows asks for (1000 + 311) /
// 312 = 4 days, or 4 × 312 = 1248 estimated rows. The real count differs, since each hour draws
// its item count and its dropped rows at random.
constexpr int RowsPerDayEstimate = 13 * 24; // 10 to 16 items in each of 24 hours

// Languages as the style table names them; FType 3 marks a language.
const QString Ukrainian = QStringLiteral("Українська");
const QString Russian = QStringLiteral("Російська");
const QString English = QStringLiteral("Англійська");
const QString French = QStringLiteral("Французька");
const QString Italian = QStringLiteral("Італійська");
const QString German = QStringLiteral("Німецька");
const QString Polish = QStringLiteral("Польська");
// Instrumental pieces carry this string as their language, and the style table lists it with FType
// 3 like the spoken languages.
const QString Instrumental = QStringLiteral("Без слів");

// Builds the style rows in this fixed order, type first and name second, then appends one row
// without a type.
std::vector<pxw::StyleRow> Styles() {
    // The suite keeps every kind of style in one table; languages stand among the others.
    const std::vector<std::pair<int, QString>> rows{
        {1, QStringLiteral("Поп")},
        {1, QStringLiteral("Рок")},
        {3, Ukrainian},
        {2, QStringLiteral("Повільний")},
        {3, Russian},
        {1, QStringLiteral("Джаз")},
        {3, English},
        {2, QStringLiteral("Середній")},
        {3, French},
        {1, QStringLiteral("Естрада")},
        {3, Italian},
        {2, QStringLiteral("Швидкий")},
        {3, German},
        {4, QStringLiteral("Ранковий ефір")},
        {3, Polish},
        {4, QStringLiteral("Вечірній ефір")},
        {1, QStringLiteral("Фольк")},
        {3, QStringLiteral("Білоруська")},
        {3, Instrumental},
        {5, QStringLiteral("Позивні")},
        {1, QStringLiteral("Класика")},
    };
    // The pairs are copied into StyleRow in the listed order, so the table's rows keep the order
    // of the list above.
    std::vector<pxw::StyleRow> styles;
    for (const auto &[type, name] : rows)
        styles.push_back({type, name});
    // One row as a careless edit leaves it: no type, so it is no language.
    styles.push_back({std::nullopt, QStringLiteral("Шансон")});
    return styles;
}

// A fixed, portable generator: the standard distributions differ between libraries.
class Random {
public:
    // A fixed seed gives the same sequence on every run and platform, since mt19937_64's output
    // for a given seed is fixed by the C++ standard.
    explicit Random(quint64 seed) : engine(seed) {}
    // Draws from low to high inclusive by taking the raw 64-bit output modulo the width:
    // between(10, 16) has width 7, so a raw value of 100 gives 10 + 100 % 7 = 12. Needs low <=
    // high.
    int between(int low, int high) { return low + int(engine() % quint64(high - low + 1)); }
    // True for percent of the 100 values from 0 to 99: chance(35) holds when the draw is 0 to 34,
    // chance(0) never holds and chance(100) always does.
    bool chance(int percent) { return between(0, 99) < percent; }
    // Returns a reference into items, chosen by index; items must not be empty, since between(0,
    // -1) would take a modulo by zero.
    template <typename T> const T &pick(const std::vector<T> &items) {
        return items[size_t(between(0, int(items.size()) - 1))];
    }

private:
    std::mt19937_64 engine;
};

// ms is the song's booked length in milliseconds and goes into the playlist row's timeMs.
struct Song {
    QString name;
    QString artist;
    QString language;
    int ms;
};

// Builds the song list by drawing count distinct title-and-performer pairs from each source's word
// lists, then adds four fixed songs at the end. With the fixed seed and source order the list is
// the same on every run, but reordering sources or their words changes every song drawn after the
// change.
std::vector<Song> Catalogue() {
    struct Source {
        QString language;
        std::vector<QString> firstWords, secondWords, artists;
        // count must not exceed firstWords × secondWords × artists, or the loop below never finds
        // enough new pairs; Italian has 2 × 2 × 1 = 4 combinations and asks for exactly 4.
        int count;
    };
    const std::vector<Source> sources{
        {Ukrainian,
         {QStringLiteral("Осіння"), QStringLiteral("Моя"), QStringLiteral("Тиха"),
          QStringLiteral("Весняна"), QStringLiteral("Зоряна"), QStringLiteral("Пам'ять:"),
          QStringLiteral("Біла"), QStringLiteral("Літня")},
         {QStringLiteral("злива"), QStringLiteral("дорога"), QStringLiteral("ніч над Дніпром"),
          QStringLiteral("колискова"), QStringLiteral("мрія"), QStringLiteral("калина"),
          QStringLiteral("їжачкова пісня"), QStringLiteral("ґражда")},
         {QStringLiteral("Оксана Вербицька"), QStringLiteral("Гурт «Ясени»"),
          QStringLiteral("Тарас Гайворон"), QStringLiteral("Соломія Кривенко"),
          QStringLiteral("Дует «Їжаки»"), QStringLiteral("Євген Ґудзь")},
         40},
        {Russian,
         {QStringLiteral("Далёкий"), QStringLiteral("Тихий"), QStringLiteral("Ночной"),
          QStringLiteral("Старый"), QStringLiteral("Зимний")},
         {QStringLiteral("перрон"), QStringLiteral("троллейбус"), QStringLiteral("двор"),
          QStringLiteral("причал"), QStringLiteral("звонок")},
         {QStringLiteral("Алёна Светлова"), QStringLiteral("Группа «Полустанок»"),
          QStringLiteral("Игорь Малышев"), QStringLiteral("Эдуард Соколовский")},
         25},
        {English,
         {QStringLiteral("Copper"), QStringLiteral("Northbound"), QStringLiteral("Sleepy"),
          QStringLiteral("Borrowed"), QStringLiteral("Ninth")},
         {QStringLiteral("Lanterns"), QStringLiteral("Streetcar"), QStringLiteral("Letters"),
          QStringLiteral("Harbour Lights"), QStringLiteral("Avenue")},
         {QStringLiteral("The Marlow Brothers"), QStringLiteral("Jenny Caldwell"),
          QStringLiteral("Blue Harbour"), QStringLiteral("Девід Рейнс")},
         25},
        {French,
         {QStringLiteral("La nuit"), QStringLiteral("Mon amour"), QStringLiteral("Le ciel")},
         {QStringLiteral("de Paris"), QStringLiteral("d'automne"), QStringLiteral("sans toi")},
         {QStringLiteral("Claire Dumont"), QStringLiteral("Жак Моро")},
         6},
        {Italian,
         {QStringLiteral("Amore"), QStringLiteral("Notte")},
         {QStringLiteral("di mare"), QStringLiteral("romana")},
         {QStringLiteral("Лука Бенедетті")},
         4},
        {German,
         {QStringLiteral("Sommer"), QStringLiteral("Der Wind")},
         {QStringLiteral("in Berlin"), QStringLiteral("am Fluss")},
         {QStringLiteral("Ганна Штраус")},
         3},
        {Polish,
         {QStringLiteral("Jesienny"), QStringLiteral("Nasz")},
         {QStringLiteral("deszcz"), QStringLiteral("dom")},
         {QStringLiteral("Зоф'я Ковальська")},
         3},
        {Instrumental,
         {QStringLiteral("Етюд"), QStringLiteral("Прелюдія")},
         {QStringLiteral("№ 3"), QStringLiteral("ля мінор")},
         {QStringLiteral("Оркестр «Поділля»")},
         4},
    };
    // One generator serves the whole catalogue, so each source's songs depend on how many draws
    // the sources before it used, rejected duplicates included.
    Random random(20060619);
    std::vector<Song> songs;
    for (const Source &source : sources) {
        // Reset for each source, so duplicates are only checked within one language.
        QSet<QString> seen;
        // i advances only when a new pair is kept, so each source yields exactly count songs.
        for (int i = 0; i < source.count;) {
            // Braced initialisation evaluates its five draws left to right, so the sequence is the
            // same with every compiler, and all five draws are made even for a song that is then
            // rejected. The length is 150 to 330 whole seconds plus 0 to 999 ms: draws of 200 and
            // 450 give 200450 ms.
            Song song{random.pick(source.firstWords) + QLatin1Char(' ') +
                          random.pick(source.secondWords),
                      random.pick(source.artists), source.language,
                      random.between(150, 330) * 1000 + random.between(0, 999)};
            // The same title may come from two performers (a cover), but only once from each.
            if (seen.contains(song.name + QLatin1Char('|') + song.artist))
                continue;
            seen.insert(song.name + QLatin1Char('|') + song.artist);
            songs.push_back(song);
            ++i;
        }
    }
    // A few titles that look like other things to a spreadsheet or a CSV reader; the first, a
    // short edit, is booked at 89 seconds: one second short of a song for the quota.
    songs.push_back({QStringLiteral("1987"), QStringLiteral("Гурт «Ясени»"), Ukrainian, 89480});
    songs.push_back({QStringLiteral("Пісня \"Про кохання\", ч. 2"),
                     QStringLiteral("Оксана Вербицька"), Ukrainian, 245500});
    songs.push_back(
        {QStringLiteral("Рок-н-рол, 24:00"), QStringLiteral("Група «Оберіг»"), Ukrainian, 187000});
    // A song in a language the style table does not list.
    songs.push_back({QStringLiteral("Vasaras vakars"), QStringLiteral("Ліга Озоліня"),
                     QStringLiteral("Латиська"), 174000});
    // With the counts above, this makes 110 generated songs plus these 4, or 114.
    return songs;
}

// Jingles have only a title; WriteDay sets just the name and time of a jingle row and leaves its
// artist and language unset.
const std::vector<QString> Jingles{QStringLiteral("Позивний станції"),
                                   QStringLiteral("Джингл «Ранок»"),
                                   QStringLiteral("Джингл «Погода»"), QStringLiteral("Анонс новин"),
                                   QStringLiteral("Джингл «Хіт години»")};

// One broadcast day: every hour holds 10 to 16 items, songs with jingles between them.
// Seeded by the date, so a day's content does not depend on the range asked for.
void WriteDay(pxw::TableWriter &table, const QDate &date, const std::vector<Song> &songs,
              qint64 &rows) {
    Random random(quint64(date.toJulianDay()) * 7919u);
    // Holds the last 24 songs played this day as indices into songs. It is first filled with
    // songs.size(), an index no pick can take, so nothing is barred at the start of the day. It is
    // not cleared between hours, so a song cannot come back within 24 song slots, which may span
    // several hours.
    std::array<size_t, 24> recent;
    recent.fill(songs.size());
    size_t recentNext = 0;
    for (int hour = 0; hour < 24; ++hour) {
        // Each hour has 10 to 16 numbered items, and their numbers run from 1 without gaps.
        const int items = random.between(10, 16);
        // Each hour opens with a song or a jingle at even odds.
        bool songNext = random.chance(50);
        for (int number = 1; number <= items; ++number) {
            pxw::PlaylistRow row;
            row.date = date;
            row.hour = hour;
            row.number = number;
            row.jingle = !songNext;
            if (songNext) {
                // An editor would not repeat a song within a few hours.
                size_t pick = 0;
                // Redraws until the pick is outside the last 24, so this loop only ends while
                // songs holds more than 24 entries.
                do
                    pick = size_t(random.between(0, int(songs.size()) - 1));
                while (std::find(recent.begin(), recent.end(), pick) != recent.end());
                // Overwrites the oldest entry: the 25th song of the day goes into recent[24 % 24],
                // replacing the 1st.
                recent[recentNext++ % recent.size()] = pick;
                const Song &song = songs[pick];
                row.name = song.name;
                row.artist = song.artist;
                row.language = song.language;
                row.timeMs = song.ms;
                // A few rows arrive with fields missing; the report takes them as empty.
                if (random.chance(1))
                    row.artist.reset();
                if (random.chance(1))
                    row.language.reset();
                // After a song, another song follows with odds of 35 in 100; after a jingle a song
                // always follows, so two jingles never stand together.
                songNext = random.chance(35); // mostly a jingle after a song
            } else {
                row.name = random.pick(Jingles);
                // The length is 4000 to 30999 ms, and in 3 of every 100 jingle rows it is then
                // left unset.
                row.timeMs = random.between(4, 30) * 1000 + random.between(0, 999);
                if (random.chance(3))
                    row.timeMs.reset();
                songNext = true;
            }
            // rows counts every record added across all days, because the caller passes the same
            // counter for each date.
            table.add(pxw::ToRecord(row));
            ++rows;
        }
        // Now and then the suite keeps an item taken off the air with a negative number.
        if (random.chance(4)) {
            // At most one dropped item per hour, added after that hour's numbered items. Its song
            // is picked without regard to recent, and its number from -1 to -3 can repeat in other
            // hours.
            pxw::PlaylistRow dropped;
            dropped.date = date;
            dropped.hour = hour;
            dropped.number = -random.between(1, 3);
            dropped.jingle = false;
            const Song &song = random.pick(songs);
            dropped.name = song.name;
            dropped.artist = song.artist;
            dropped.language = song.language;
            dropped.timeMs = song.ms;
            table.add(pxw::ToRecord(dropped));
            ++rows;
        }
    }
}

// What the command line asks for: the days to write, and where.
struct Request {
    // first and end are both included in the range; days comes from --days or is derived from
    // --rows.
    QDate first, end;
    int days = 0;
    QString folder;
};

// The request, or nothing when the help was asked for (and printed). Throws on a bad argument.
std::optional<Request> ReadArguments(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a demo playlist database (PlayList.db and UseStyle.db, Paradox tables, code "
        "page 1251) with invented content, the same on every run."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Folder to write into (made if missing)."),
                                       QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption daysOption(QStringLiteral("days"),
                                        QStringLiteral("Number of broadcast days (default 7)."),
                                        QStringLiteral("N"), QString::number(DefaultDays));
    const QCommandLineOption rowsOption(
        QStringLiteral("rows"),
        QStringLiteral("About N playlist rows in all; the number of days follows from it "
                       "(instead of --days)."),
        QStringLiteral("N"));
    const QCommandLineOption endOption(
        QStringLiteral("end"), QStringLiteral("Last broadcast day (default 2006-06-19)."),
        QStringLiteral("yyyy-MM-dd"), DefaultEnd.toString(Qt::ISODate));
    parser.addOptions({helpOption, outOption, daysOption, rowsOption, endOption});
    // parse(), unlike process(), neither exits nor prints anything on help or on an error, so both
    // cases are handled below.
    if (!parser.parse(arguments))
        throw std::runtime_error(parser.errorText().toStdString());
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty())
        throw std::runtime_error(QStringLiteral("unexpected argument: %1")
                                     .arg(parser.positionalArguments().first())
                                     .toStdString());

    Request request;
    bool ok = false;
    // --days is checked even when --rows is given; its default of 7 passes, so in that case only
    // an explicit bad value fails.
    request.days = parser.value(daysOption).toInt(&ok);
    if (!ok || request.days < 1 || request.days > 100000)
        throw std::runtime_error("--days takes a whole number from 1 to 100000");
    if (parser.isSet(rowsOption)) {
        const qint64 rows = parser.value(rowsOption).toLongLong(&ok);
        if (!ok || rows < 1 || rows > 4000000)
            throw std::runtime_error("--rows takes a whole number from 1 to 4000000");
        // Ceiling division: 1 to 312 rows give 1 day, 313 rows give 2, and the maximum of 4000000
        // gives 12821 days.
        request.days = int((rows + RowsPerDayEstimate - 1) / RowsPerDayEstimate);
    }
    // fromString returns an invalid date for text it cannot read, and the check below turns that
    // into an error.
    request.end = QDate::fromString(parser.value(endOption), Qt::ISODate);
    if (!request.end.isValid() || request.end.year() < 1900)
        throw std::runtime_error("--end takes a date as yyyy-MM-dd from 1900 on");
    // end counts as one of the days, so 7 days ending on day D start at D minus 6.
    request.first = request.end.addDays(1 - request.days);
    if (!request.first.isValid() || request.first.year() < 1)
        throw std::runtime_error("too many days before --end");
    request.folder = parser.value(outOption);
    return request;
}

// Returns 0 without writing anything when the help was printed; every error arrives as an
// exception that main catches.
int Run(const QStringList &arguments) {
    const std::optional<Request> request = ReadArguments(arguments);
    if (!request)
        return 0;
    if (!QDir().mkpath(request->folder))
        throw std::runtime_error(QStringLiteral("cannot make the folder %1")
                                     .arg(QDir::toNativeSeparators(request->folder))
                                     .toStdString());
    const QDir out(request->folder);

    pxw::WriteStyles(out.filePath(QStringLiteral("UseStyle.db")), Styles());

    const std::vector<Song> songs = Catalogue();
    qint64 rows = 0;
    {
        // The inner block ends the writer's life right after finish(), so the playlist table is
        // complete before the summary is printed.
        pxw::TableWriter table(out.filePath(QStringLiteral("PlayList.db")), pxw::PlaylistFields());
        // Dates ascend one day at a time, so rows go in date, hour and item order, with each
        // hour's dropped item after its numbered ones.
        for (QDate date = request->first; date <= request->end; date = date.addDays(1))
            WriteDay(table, date, songs, rows);
        table.finish();
    }
    // With --rows, the count printed is the number actually written, not the number asked for.
    std::printf("%s: %lld playlist rows, %d days from %s to %s\n",
                qPrintable(QDir::toNativeSeparators(out.absolutePath())), rows, request->days,
                qPrintable(request->first.toString(Qt::ISODate)),
                qPrintable(request->end.toString(Qt::ISODate)));
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    try {
        return Run(app.arguments());
    } catch (const std::exception &error) {
        // Any std::exception from parsing or writing ends as one line on standard error with exit
        // status 1.
        std::fprintf(stderr, "velmora-demo-db: %s\n", error.what());
        return 1;
    }
}
