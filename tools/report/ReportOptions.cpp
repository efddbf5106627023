#include "tools/report/ReportOptions.h"

#include <QRegularExpression>

const char kReportUsage[] =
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
    "  --help           this text.\n"
    "\n"
    "Each workbook is named after its sheet (\"Отчет за 19.06.2006.xlsx\"); an existing file\n"
    "is never replaced: the next free name gets \" (2)\", \" (3)\", and so on.\n"
    "\n"
    "Standard output: one line per date as it finishes: the date, the number of songs, the\n"
    "domestic and foreign durations, the domestic share of the music time and the file. A\n"
    "date without songs in the interval says so and gets no file.\n"
    "\n"
    "Exit status: 0 when every report was written; 1 on an error (a missing folder or\n"
    "table, a damaged table, an output folder that cannot be written, a bad settings value,\n"
    "no LibreOffice for --pdf), told in one line on standard error, reports already written\n"
    "staying; 2 on bad options, with this text.\n";

namespace {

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

// An hour as the window's hour boxes take it: a whole number, moved into 0..23.
std::optional<int> ParseHour(const QString &text) {
    static const QRegularExpression whole(QStringLiteral("^\\d{1,9}$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return std::min(text.toInt(), 23);
}

} // namespace

std::optional<ReportOptions> ParseReportArguments(const QStringList &arguments, const QDate &today,
                                                  QString *error) {
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    ReportOptions options;
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !argument.startsWith(QLatin1String("--"))) {
            positional.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = argument;
        std::optional<QString> inlineValue;
        if (const qsizetype eq = argument.indexOf(QLatin1Char('=')); eq > 0) {
            name = argument.left(eq);
            inlineValue = argument.mid(eq + 1);
        }
        const auto value = [&]() -> std::optional<QString> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        const auto flag = [&](bool &target) {
            if (inlineValue)
                return false;
            target = true;
            return true;
        };

        if (name == QLatin1String("--help")) {
            if (!flag(options.help))
                return fail(QStringLiteral("%1 takes no value").arg(name));
        } else if (name == QLatin1String("--one-workbook")) {
            if (!flag(options.oneWorkbook))
                return fail(QStringLiteral("%1 takes no value").arg(name));
        } else if (name == QLatin1String("--pdf")) {
            if (!flag(options.pdf))
                return fail(QStringLiteral("%1 takes no value").arg(name));
        } else if (name == QLatin1String("--ini") || name == QLatin1String("--out") ||
                   name == QLatin1String("--hours") || name == QLatin1String("--domestic")) {
            const std::optional<QString> text = value();
            if (!text)
                return fail(QStringLiteral("%1 needs a value").arg(name));
            if (name == QLatin1String("--ini")) {
                if (text->isEmpty())
                    return fail(QStringLiteral("--ini needs a file name"));
                options.iniFile = *text;
            } else if (name == QLatin1String("--out")) {
                if (text->isEmpty())
                    return fail(QStringLiteral("--out needs a folder name"));
                options.outDir = *text;
            } else if (name == QLatin1String("--domestic")) {
                // An empty name could never match a listed language, so it is a typing slip.
                if (text->isEmpty())
                    return fail(QStringLiteral("--domestic needs a language name"));
                if (!options.domestic)
                    options.domestic.emplace();
                options.domestic->append(*text);
            } else {
                const QStringList parts = text->split(QLatin1Char('-'));
                const std::optional<int> start =
                    parts.size() == 2 ? ParseHour(parts[0]) : std::nullopt;
                const std::optional<int> end =
                    parts.size() == 2 ? ParseHour(parts[1]) : std::nullopt;
                if (!start || !end)
                    return fail(
                        QStringLiteral("--hours takes two hours as FROM-TO, such as 6-9: %1")
                            .arg(*text));
                if (*start > *end)
                    return fail(QStringLiteral("--hours: the first hour comes after the last: %1")
                                    .arg(*text));
                options.startHour = start;
                options.endHour = end;
            }
        } else {
            return fail(QStringLiteral("unknown option %1").arg(argument));
        }
    }

    if (options.help)
        return options;
    if (positional.isEmpty())
        return fail(QStringLiteral("a date or a range of dates is needed"));
    if (positional.size() > 1)
        return fail(QStringLiteral("one date or one range only: %1").arg(positional.join(u' ')));

    const QString &when = positional.first();
    const qsizetype dots = when.indexOf(QLatin1String(".."));
    const QString first = dots < 0 ? when : when.left(dots);
    const QString last = dots < 0 ? when : when.mid(dots + 2);
    const std::optional<QDate> from = ParseDay(first, today);
    const std::optional<QDate> to = ParseDay(last, today);
    if (!from || !to)
        return fail(
            QStringLiteral("not a date (yyyy-MM-dd, today, yesterday) or a range FROM..TO: %1")
                .arg(when));
    if (*from > *to)
        return fail(QStringLiteral("the range starts after it ends: %1").arg(when));
    options.from = *from;
    options.to = *to;
    return options;
}
