/*
 * Turns the command line into ReportOptions and builds the help text. ParseReportArguments hands
 * the arguments to QCommandLineParser together with the options of Options. It then reads the
 * flags, the options that take a value (ReadValues) and the archive's options (ReadArchive). Only
 * for a range run does it go on to the quota's options and the one date or range (ReadDates,
 * ReadRange, ParseDay). --help and an archive run return before those later checks, so neither
 * needs dates. Every refusal is a Failure whose text names the offending argument.
 */
#include "tools/report/ReportOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <tuple>

namespace {

// The help, up to the options of the quota's keys.
const char kUsageHead[] =
    "Usage: velmora-report [OPTIONS] DATE | FROM..TO\n"
    "       velmora-report --archive DIR | --catch-up [--ini FILE] [--rebuild DATES]\n"
    "Writes the music-monitoring report of each broadcast date as a workbook, the same\n"
    "workbook the window's report makes, without a window.\n"
    "\n"
    "DATE, FROM, TO: yyyy-MM-dd, or the words today and yesterday. A range includes both\n"
    "ends; FROM may not come after TO.\n"
    "\n"
    "Options:\n"
    "  --ini FILE       the settings file to read (default: the window's own: velmora.ini\n"
    "                   beside the programs or, when they are installed in a system folder\n"
    "                   such as /usr/bin, $XDG_CONFIG_HOME/velmora/velmora.ini, which is\n"
    "                   ~/.config/velmora/velmora.ini when XDG_CONFIG_HOME is not set). It\n"
    "                   gives the folder of the tables, the station fields, the hours and the\n"
    "                   domestic languages. It is never written.\n"
    "  --hours FROM-TO  the hour interval, both hours included, instead of the settings\n"
    "                   file's; an hour outside 0..23 counts as the nearer of the two.\n"
    "  --domestic NAME  a language that counts as domestic, spelled exactly as the language\n"
    "                   list spells it; repeat it for more. Replaces the settings file's list.\n"
    "  --out DIR        where the files go (default: the current folder); made when missing.\n"
    "  --one-workbook   one workbook for the range, one sheet per date in date order.\n"
    "  --pdf            a PDF beside each workbook, converted by LibreOffice without a window.\n"
    "  --summary        besides the reports, one summary of the domestic quota for the\n"
    "                   range: a workbook with a chart, and a CSV file beside it.\n"
    "  --summary-only   the summary instead of the reports.\n"
    "  --pdf-evidence   with --pdf: the summary's PDF prints its items and plays sheets too;\n"
    "                   without it, the summary's pages and its chart alone.\n"
    "  --archive DIR    instead of a range: the archive's catch-up into DIR (see ARCHIVE).\n"
    "  --catch-up       the archive's catch-up into the folder of the settings file's\n"
    "                   section [Archive], key Folder, as the window's quota tab saves it;\n"
    "                   with no folder set, one line and exit status 0.\n"
    "  --rebuild DATE | FROM..TO\n"
    "                   with --archive or --catch-up: make those days again, replacing\n"
    "                   their archived files.\n";

// The help after those options; %1 is the key of the EU-language licence.
const char kUsageTail[] =
    "  --help           this text.\n"
    "\n"
    "Each workbook is named after its sheet (\"Отчет за 19.06.2006.xlsx\"); an existing file\n"
    "is never replaced: the next free name gets \" (2)\", \" (3)\", and so on.\n"
    "\n"
    "Standard output: one line per date as it finishes: the date, the number of songs, the\n"
    "domestic and foreign durations, the domestic share of the music time and the file. A\n"
    "date without songs in the interval says so and gets no file.\n"
    "With --summary or --summary-only, each date's line starts with the day's verdict\n"
    "(\"quota 40% by songs: met\", or \"NOT met in\" and the intervals that missed, each\n"
    "with its share and what it lacks, and the EU-language licence's verdict when Quota's\n"
    "%1 is set), then the summary's files follow (\"summary: \", \"csv: \"); songs\n"
    "whose language is empty or not in the language list are counted on standard error by\n"
    "language, the first few named, one warning line per date.\n"
    "A missed quota leaves the exit status 0.\n"
    "\n"
    "ARCHIVE: for every broadcast date of the table before today that the archive does not\n"
    "hold yet, the day's report of the whole day (hours 0-23) and its quota summary with the\n"
    "evidence, in a folder per month: 2006-06/2006-06-19 report.xlsx, ... summary.xlsx,\n"
    "... summary.csv, ... items.csv, ... plays.csv. A day already archived is never made\n"
    "again unless --rebuild names it; a day that failed is named (\"FAILED\") and tried again\n"
    "by the next run. The archive's index.csv lists each date (date,state,verdict,basis,\n"
    "worst_interval,worst_share,lacking,missed,near_missed, then each file and its SHA-256):\n"
    "state archived, or gap for a date between the table's first and last with no rows at\n"
    "all. Each run checks the archived files against the index first and names every file\n"
    "changed (\"changed: \") or gone (\"missing: \") since it was made. Standard output:\n"
    "\"to make: N\", a line per date made, failed or found to be a gap, and \"done: \" with\n"
    "the counts; on a terminal, the progress on standard error. Exit status 1 when a day\n"
    "failed or the archive cannot be used.\n"
    "\n"
    "DAILY RUN: the Debian package installs a systemd user timer that runs\n"
    "velmora-report --catch-up once a day; it is off until enabled, for each user, with\n"
    "  systemctl --user enable --now velmora-archive.timer\n"
    "(systemctl --user list-timers shows the next run; journalctl --user -u\n"
    "velmora-archive.service the output). On Windows the setup program offers the daily\n"
    "task, which runs velmora-report.exe --catch-up.\n"
    "\n"
    "Exit status: 0 when every report was written; 1 on an error (a missing folder or\n"
    "table, a damaged table, an output folder that cannot be written, a bad settings value\n"
    "(a quota setting too, before anything is written),\n"
    "no LibreOffice for --pdf), told in one line on standard error, reports already written\n"
    "staying; 2 on bad options, with this text.\n";

} // namespace

// The help is assembled in three parts: the fixed head, then one entry for each quota key that has
// a command-line option, in QuotaKeys() order, then the fixed tail.
QString ReportUsage() {
    QString text = QString::fromUtf8(kUsageHead);
    // Nineteen columns: the width of the option column used by the fixed head's own entries.
    const QString indent(19, QLatin1Char(' '));
    for (const QuotaKey &key : QuotaKeys()) {
        if (!key.option)
            continue;
        const QString name =
            QStringLiteral("  %1 %2").arg(key.optionText(), QString::fromLatin1(key.optionValue));
        // Blank lines of the key's help are dropped, so each remaining line becomes one indented
        // line of the usage text.
        QStringList lines = key.helpText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The option in a column of its own, or on a line of its own when it is too long.
        text += name.size() < indent.size() - 1
                    ? name.leftJustified(indent.size()) + lines.takeFirst()
                    : name;
        text += QLatin1Char('\n');
        for (const QString &line : std::as_const(lines))
            text += indent + line + QLatin1Char('\n');
    }
    // The tail's %1 becomes the EU-languages key's name as the settings file spells it.
    return text + QString::fromUtf8(kUsageTail).arg(QuotaKeyOf(QuotaKeyId::EuLanguages).nameText());
}

namespace {

// Only keys with an option get one. Each option keeps a pointer to its key, so a parsed value can
// be traced back to the key's id.
QList<std::pair<const QuotaKey *, QCommandLineOption>> QuotaOptions() {
    QList<std::pair<const QuotaKey *, QCommandLineOption>> options;
    for (const QuotaKey &key : QuotaKeys()) {
        if (key.option)
            options.append({&key, QCommandLineOption(QString::fromLatin1(key.option), QString(),
                                                     QString::fromLatin1(key.optionValue))});
    }
    return options;
}

// The options as the parser knows them; every one is spelled with two dashes.
struct Options {
    QCommandLineOption ini{QStringLiteral("ini"), QString(), QStringLiteral("FILE")};
    QCommandLineOption hours{QStringLiteral("hours"), QString(), QStringLiteral("FROM-TO")};
    QCommandLineOption domestic{QStringLiteral("domestic"), QString(), QStringLiteral("NAME")};
    QCommandLineOption out{QStringLiteral("out"), QString(), QStringLiteral("DIR")};
    QCommandLineOption oneWorkbook{QStringLiteral("one-workbook")};
    QCommandLineOption pdf{QStringLiteral("pdf")};
    QCommandLineOption help{QStringLiteral("help")};
    QCommandLineOption summary{QStringLiteral("summary")};
    QCommandLineOption summaryOnly{QStringLiteral("summary-only")};
    QCommandLineOption pdfEvidence{QStringLiteral("pdf-evidence")};
    QCommandLineOption archive{QStringLiteral("archive"), QString(), QStringLiteral("DIR")};
    QCommandLineOption catchUp{QStringLiteral("catch-up")};
    QCommandLineOption rebuild{QStringLiteral("rebuild"), QString(), QStringLiteral("DATES")};
    // The options of the quota's keys, in the order of their declaration.
    QList<std::pair<const QuotaKey *, QCommandLineOption>> quota = QuotaOptions();

    // The quota options go after the fixed ones; this list is what the parser accepts and what
    // takesValue searches.
    QList<QCommandLineOption> all() const {
        QList<QCommandLineOption> options{ini,         hours,   domestic,   out,     oneWorkbook,
                                          pdf,         help,    summary,    archive, catchUp,
                                          summaryOnly, rebuild, pdfEvidence};
        for (const auto &[key, option] : quota)
            options.append(option);
        return options;
    }
    // The texts of the quota's options as given.
    SummaryOptionTexts quotaTexts(const QCommandLineParser &parser) const {
        // Only keys that were given appear in the result, so an empty result means that no quota
        // option was used.
        SummaryOptionTexts texts;
        for (const auto &[key, option] : quota) {
            const QStringList values = parser.values(option);
            if (!values.isEmpty())
                texts.append({key->id, key->repeatable() ? values : QStringList{values.last()}});
        }
        return texts;
    }
    // An option takes a value exactly when it was built with a value name; a name the parser does
    // not know gives false.
    bool takesValue(const QString &name) const {
        for (const QCommandLineOption &option : all()) {
            if (option.names().contains(name))
                return !option.valueName().isEmpty();
        }
        return false;
    }
};

// The argument a name came from, as typed ("--pfd", "--pfd=x", "-x").
QString ArgumentNaming(const QStringList &arguments, const QString &name) {
    // Arguments after "--" are positional to the parser, so the search stops there.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        // All leading dashes are stripped, so "-x", "--x" and "--x=1" all reduce to the name x;
        // with "=", only the part before it counts.
        QString named = argument;
        while (named.startsWith(QLatin1Char('-')))
            named.remove(0, 1);
        if (!argument.startsWith(QLatin1Char('-')) || named.section(QLatin1Char('='), 0, 0) != name)
            continue;
        return argument;
    }
    // The name was not found as typed, so it is shown in the two-dash form.
    return QStringLiteral("--") + name;
}

// Why the parser refused the arguments, in the command's own words.
QString RefusalOf(const QCommandLineParser &parser, const Options &options,
                  const QStringList &arguments) {
    // An unknown option is reported first and alone, even if other arguments are also wrong.
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("unknown option %1")
            .arg(ArgumentNaming(arguments, parser.unknownOptionNames().first()));
    // These checks restate the parser's complaints about values in the command's own words; only
    // "--name" and "--name=value" forms are examined.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1String("--")))
            continue;
        const qsizetype eq = argument.indexOf(QLatin1Char('='));
        const QString name = eq > 0 ? argument.left(eq) : argument;
        const bool takesValue = options.takesValue(name.mid(2));
        if (!takesValue && eq > 0)
            return QStringLiteral("%1 takes no value").arg(name);
        // ++i steps over the option's value, so "--out --pdf" reads --pdf as the value of --out.
        // Only an option standing last with nothing after it is refused, e.g. "--out needs a
        // value".
        if (takesValue && eq < 0 && ++i >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(name);
    }
    // Anything these checks do not recognise, such as a single-dash option that lacks its value,
    // falls back to the parser's own text.
    return parser.errorText();
}

// "today" and "yesterday" are counted from the today passed in, so a test can fix the clock.
std::optional<QDate> ParseDay(const QString &text, const QDate &today) {
    if (text == QLatin1String("today"))
        return today;
    if (text == QLatin1String("yesterday"))
        return today.addDays(-1);
    // Strictly four, two and two digits: a date a scheduled job passes must mean one day only.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern rejects forms such as "2006-6-19" or "06-06-19" before the date is parsed.
    if (!iso.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The digits may still name no day, e.g. "2006-02-30"; such a date is refused, not moved.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// --hours FROM-TO; the last one given counts, but each must be an interval. An hour past 23 is
// the last hour, as the window's hour boxes take it.
Result<void> ReadHours(const QStringList &values, ReportOptions &options) {
    // Every value given is checked, but each one overwrites the previous, so with "--hours 6-9
    // --hours 10-12" the interval 10-12 is kept.
    for (const QString &text : values) {
        const HourPair pair = ReadHourPair(text, PastLastHour::Clamp);
        if (pair.fault == HourPairFault::NotAPair)
            return Failure{
                QStringLiteral("--hours takes two hours as FROM-TO, such as 6-9: %1").arg(text)};
        // Any fault other than NotAPair is reported as a reversed interval, e.g. "9-6".
        if (pair.fault != HourPairFault::None)
            return Failure{
                QStringLiteral("--hours: the first hour comes after the last: %1").arg(text)};
        options.startHour = pair.interval.first;
        options.endHour = pair.interval.last;
    }
    return {};
}

// The options that take a value; an empty one is a typing slip.
Result<void> ReadValues(const QCommandLineParser &parser, const Options &o,
                        ReportOptions &options) {
    // "--ini=" yields an empty string, which is refused here rather than later read as the default
    // settings file.
    for (const QString &file : parser.values(o.ini)) {
        if (file.isEmpty())
            return Failure{QStringLiteral("--ini needs a file name")};
        options.iniFile = file;
    }
    for (const QString &folder : parser.values(o.out)) {
        if (folder.isEmpty())
            return Failure{QStringLiteral("--out needs a folder name")};
        options.outDir = folder;
    }
    // Given at all, --domestic replaces the settings file's list, even with a single name.
    if (parser.isSet(o.domestic)) {
        options.domestic = parser.values(o.domestic);
        // An empty name could never match a listed language.
        if (options.domestic->contains(QString()))
            return Failure{QStringLiteral("--domestic needs a language name")};
    }
    // Hours are read last, so an empty --ini or --out is reported before a bad interval.
    return ReadHours(parser.values(o.hours), options);
}

// DATE or FROM..TO, as the dates of a run and --rebuild take them.
Result<std::pair<QDate, QDate>> ReadRange(const QString &when, const QDate &today) {
    // Without ".." both ends parse the whole text, so "2006-06-19" gives from = to = that day.
    const qsizetype dots = when.indexOf(QLatin1String(".."));
    const std::optional<QDate> from = ParseDay(dots < 0 ? when : when.left(dots), today);
    // The text after ".." must itself be a date, so "2006-06-01..2006-06-19..x" is refused.
    const std::optional<QDate> to = ParseDay(dots < 0 ? when : when.mid(dots + 2), today);
    if (!from || !to)
        return Failure{
            QStringLiteral("not a date (yyyy-MM-dd, today, yesterday) or a range FROM..TO: %1")
                .arg(when)};
    // "today..yesterday" is refused here, because from comes one day after to.
    if (*from > *to)
        return Failure{QStringLiteral("the range starts after it ends: %1").arg(when)};
    return std::pair{*from, *to};
}

Result<void> ReadDates(const QStringList &positional, const QDate &today, ReportOptions &options) {
    // The dates are a single positional argument: "2006-06-01 2006-06-19" with a space is refused,
    // and the range must be written with "..".
    if (positional.isEmpty())
        return Failure{QStringLiteral("a date or a range of dates is needed")};
    if (positional.size() > 1)
        return Failure{QStringLiteral("one date or one range only: %1").arg(positional.join(u' '))};
    const Result<std::pair<QDate, QDate>> range = ReadRange(positional.first(), today);
    if (!range)
        return range.failure();
    // The pair is unpacked straight into the options' from and to.
    std::tie(options.from, options.to) = *range;
    return {};
}

// --archive, --catch-up and --rebuild: the archive's run takes no dates and makes its own files,
// so the options of a range's reports have no place beside it.
Result<void> ReadArchive(const QCommandLineParser &parser, const Options &o, const QDate &today,
                         ReportOptions &options) {
    // As with --ini and --out, repeated --archive values are each checked, and the last one is
    // kept.
    for (const QString &folder : parser.values(o.archive)) {
        if (folder.isEmpty())
            return Failure{QStringLiteral("--archive needs a folder name")};
        options.archive = folder;
    }
    // --catch-up takes its folder from the settings file, so a folder given with --archive as well
    // would conflict.
    options.catchUp = parser.isSet(o.catchUp);
    if (options.catchUp && !options.archive.isEmpty())
        return Failure{QStringLiteral("--catch-up takes the folder of the settings file: not "
                                      "with --archive")};
    // Outside an archive run, --rebuild alone is an error; with no archive options at all there is
    // nothing more to read.
    if (!options.archiving())
        return parser.isSet(o.rebuild)
                   ? Result<void>(
                         Failure{QStringLiteral("--rebuild goes with --archive or --catch-up")})
                   : Result<void>();
    // These options shape a range's reports, which an archive run does not make. --ini is not in
    // the list and still chooses the settings file.
    for (const QCommandLineOption *option :
         {&o.hours, &o.domestic, &o.out, &o.oneWorkbook, &o.pdf, &o.summary, &o.summaryOnly}) {
        if (parser.isSet(*option))
            return Failure{
                QStringLiteral("--%1 does not go with the archive").arg(option->names().first())};
    }
    // The archive keeps the settings file's quota rule, so any quota key's option is refused.
    if (!o.quotaTexts(parser).isEmpty())
        return Failure{QStringLiteral("the quota's options do not go with the archive: it keeps "
                                      "the settings file's rule")};
    // Days to make again come only through --rebuild, so any positional date is refused.
    if (!parser.positionalArguments().isEmpty())
        return Failure{QStringLiteral("the archive takes no dates (--rebuild names days to make "
                                      "again): %1")
                           .arg(parser.positionalArguments().join(u' '))};
    // Every --rebuild value must be a valid date or range; only the last one is kept in
    // options.rebuild.
    for (const QString &when : parser.values(o.rebuild)) {
        const Result<std::pair<QDate, QDate>> range = ReadRange(when, today);
        if (!range)
            return Failure{QStringLiteral("--rebuild: ") + range.error()};
        options.rebuild = *range;
    }
    return {};
}

} // namespace

Result<ReportOptions> ParseReportArguments(const QStringList &arguments, const QDate &today) {
    // The option objects live for this call only; parser and o are used together until the end.
    const Options o;
    QCommandLineParser parser;
    // -x is an option spelled short, not a date.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(o.all());
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("velmora-report")} + arguments))
        return Failure{RefusalOf(parser, o, arguments)};

    ReportOptions options;
    // Flags are read before any check so that --help can return with them set, however the other
    // options stand.
    options.oneWorkbook = parser.isSet(o.oneWorkbook);
    options.pdf = parser.isSet(o.pdf);
    options.help = parser.isSet(o.help);
    options.summary.summary = parser.isSet(o.summary);
    options.summary.only = parser.isSet(o.summaryOnly);
    options.summary.pdfEvidence = parser.isSet(o.pdfEvidence);
    // Valued options are checked even when --help is given, so "--ini= --help" is still refused.
    if (const Result<void> values = ReadValues(parser, o, options); !values)
        return values.failure();
    // Help needs no dates and no archive checks, so it returns before them.
    if (options.help)
        return options;
    // Archive options are read before the quota options so that an archive run can refuse them
    // with its own message.
    if (const Result<void> archive = ReadArchive(parser, o, today, options); !archive)
        return archive.failure();
    // An archive run takes no dates and no summary options, so it is complete here.
    if (options.archiving())
        return options;
    // Only the quota keys that were actually given are passed on, to be merged into the summary
    // options.
    if (const Result<void> summary = ReadSummaryOptions(o.quotaTexts(parser), options.summary);
        !summary)
        return summary.failure();
    // --pdf-evidence only chooses what the summary's PDF prints, so without --pdf it would have no
    // effect.
    if (options.summary.pdfEvidence && !options.pdf)
        return Failure{QStringLiteral("--pdf-evidence goes with --pdf")};
    // --summary-only writes no report workbooks, so there would be nothing to gather into one
    // workbook.
    if (options.summary.only && options.oneWorkbook)
        return Failure{
            QStringLiteral("--one-workbook makes reports, which --summary-only leaves out")};
    // The dates are read last, so a missing date is reported only once every option is in order.
    if (const Result<void> dates = ReadDates(parser.positionalArguments(), today, options); !dates)
        return dates.failure();
    return options;
}
