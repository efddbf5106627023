#include "tools/report/ReportOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// The help, up to the options of the quota's keys.
const char kUsageHead[] =
    "Usage: velmora-report [OPTIONS] DATE | FROM..TO\n"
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
    "                   without it, the summary's pages and its chart alone.\n";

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
    "Exit status: 0 when every report was written; 1 on an error (a missing folder or\n"
    "table, a damaged table, an output folder that cannot be written, a bad settings value\n"
    "(a quota setting too, before anything is written),\n"
    "no LibreOffice for --pdf), told in one line on standard error, reports already written\n"
    "staying; 2 on bad options, with this text.\n";

} // namespace

QString ReportUsage() {
    QString text = QString::fromUtf8(kUsageHead);
    const QString indent(19, QLatin1Char(' '));
    for (const QuotaKey &key : QuotaKeys()) {
        if (!key.option)
            continue;
        const QString name =
            QStringLiteral("  %1 %2").arg(key.optionText(), QString::fromLatin1(key.optionValue));
        QStringList lines = key.helpText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The option in a column of its own, or on a line of its own when it is too long.
        text += name.size() < indent.size() - 1
                    ? name.leftJustified(indent.size()) + lines.takeFirst()
                    : name;
        text += QLatin1Char('\n');
        for (const QString &line : std::as_const(lines))
            text += indent + line + QLatin1Char('\n');
    }
    return text + QString::fromUtf8(kUsageTail).arg(QuotaKeyOf(QuotaKeyId::EuLanguages).nameText());
}

namespace {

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
    // The options of the quota's keys, in the order of their declaration.
    QList<std::pair<const QuotaKey *, QCommandLineOption>> quota = QuotaOptions();

    QList<QCommandLineOption> all() const {
        QList<QCommandLineOption> options{ini, hours, domestic, out,         oneWorkbook,
                                          pdf, help,  summary,  summaryOnly, pdfEvidence};
        for (const auto &[key, option] : quota)
            options.append(option);
        return options;
    }
    // The texts of the quota's options as given.
    SummaryOptionTexts quotaTexts(const QCommandLineParser &parser) const {
        SummaryOptionTexts texts;
        for (const auto &[key, option] : quota) {
            const QStringList values = parser.values(option);
            if (!values.isEmpty())
                texts.append({key->id, key->repeatable() ? values : QStringList{values.last()}});
        }
        return texts;
    }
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
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        QString named = argument;
        while (named.startsWith(QLatin1Char('-')))
            named.remove(0, 1);
        if (!argument.startsWith(QLatin1Char('-')) || named.section(QLatin1Char('='), 0, 0) != name)
            continue;
        return argument;
    }
    return QStringLiteral("--") + name;
}

// Why the parser refused the arguments, in the command's own words.
QString RefusalOf(const QCommandLineParser &parser, const Options &options,
                  const QStringList &arguments) {
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("unknown option %1")
            .arg(ArgumentNaming(arguments, parser.unknownOptionNames().first()));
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
        if (takesValue && eq < 0 && ++i >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(name);
    }
    return parser.errorText();
}

std::optional<QDate> ParseDay(const QString &text, const QDate &today) {
    if (text == QLatin1String("today"))
        return today;
    if (text == QLatin1String("yesterday"))
        return today.addDays(-1);
    // Strictly four, two and two digits: a date a scheduled job passes must mean one day only.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!iso.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// --hours FROM-TO; the last one given counts, but each must be an interval. An hour past 23 is
// the last hour, as the window's hour boxes take it.
Result<void> ReadHours(const QStringList &values, ReportOptions &options) {
    for (const QString &text : values) {
        const HourPair pair = ReadHourPair(text, PastLastHour::Clamp);
        if (pair.fault == HourPairFault::NotAPair)
            return Failure{
                QStringLiteral("--hours takes two hours as FROM-TO, such as 6-9: %1").arg(text)};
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
    if (parser.isSet(o.domestic)) {
        options.domestic = parser.values(o.domestic);
        // An empty name could never match a listed language.
        if (options.domestic->contains(QString()))
            return Failure{QStringLiteral("--domestic needs a language name")};
    }
    return ReadHours(parser.values(o.hours), options);
}

// DATE or FROM..TO.
Result<void> ReadDates(const QStringList &positional, const QDate &today, ReportOptions &options) {
    if (positional.isEmpty())
        return Failure{QStringLiteral("a date or a range of dates is needed")};
    if (positional.size() > 1)
        return Failure{QStringLiteral("one date or one range only: %1").arg(positional.join(u' '))};
    const QString &when = positional.first();
    const qsizetype dots = when.indexOf(QLatin1String(".."));
    const std::optional<QDate> from = ParseDay(dots < 0 ? when : when.left(dots), today);
    const std::optional<QDate> to = ParseDay(dots < 0 ? when : when.mid(dots + 2), today);
    if (!from || !to)
        return Failure{
            QStringLiteral("not a date (yyyy-MM-dd, today, yesterday) or a range FROM..TO: %1")
                .arg(when)};
    if (*from > *to)
        return Failure{QStringLiteral("the range starts after it ends: %1").arg(when)};
    options.from = *from;
    options.to = *to;
    return {};
}

} // namespace

Result<ReportOptions> ParseReportArguments(const QStringList &arguments, const QDate &today) {
    const Options o;
    QCommandLineParser parser;
    // -x is an option spelled short, not a date.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(o.all());
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("velmora-report")} + arguments))
        return Failure{RefusalOf(parser, o, arguments)};

    ReportOptions options;
    options.oneWorkbook = parser.isSet(o.oneWorkbook);
    options.pdf = parser.isSet(o.pdf);
    options.help = parser.isSet(o.help);
    options.summary.summary = parser.isSet(o.summary);
    options.summary.only = parser.isSet(o.summaryOnly);
    options.summary.pdfEvidence = parser.isSet(o.pdfEvidence);
    if (const Result<void> values = ReadValues(parser, o, options); !values)
        return values.failure();
    if (options.help)
        return options;
    if (const Result<void> summary = ReadSummaryOptions(o.quotaTexts(parser), options.summary);
        !summary)
        return summary.failure();
    if (options.summary.pdfEvidence && !options.pdf)
        return Failure{QStringLiteral("--pdf-evidence goes with --pdf")};
    if (options.summary.only && options.oneWorkbook)
        return Failure{
            QStringLiteral("--one-workbook makes reports, which --summary-only leaves out")};
    if (const Result<void> dates = ReadDates(parser.positionalArguments(), today, options); !dates)
        return dates.failure();
    return options;
}
