/*
 * Parses the make command's arguments into MakeOptions, or into an error that starts with "make:
 * ". A table of option rows gives each option's number of values, whether it may repeat, and a
 * function that checks and stores them. ParseMakeArguments walks the arguments, takes each word
 * not starting with "--" as the single project path, and stops at the first error. Seconds for
 * --item and --times go through one reader; MakeUsageText gives the matching usage lines.
 */
#include "shell/MakeArguments.h"

#include <QLocale>
#include <functional>

namespace kalvio {

namespace {

// Seconds as the command line writes them (a "." before the decimals, whatever the locale).
std::optional<double> readSeconds(const QString& text)
{
    // The C locale reads "2.5" the same everywhere, and surrounding spaces are dropped. The check
    // below also rejects NaN (it fails `>= 0`), negatives and anything above 2147483.647 seconds,
    // such as "3000000".
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Times are whole milliseconds in 32 bits.
    if (!ok || !(value >= 0.0) || value * 1000.0 > 2147483647.0)
        return std::nullopt;
    return value;
}

QString readTimes(MakeOptions& o, const QString& value)
{
    const QString bad = QStringLiteral("--times: %1 is not a number of seconds (0 or more)");
    // Set before the value is checked, so it stays set even when an error is returned.
    o.timesGiven = true;
    if (value == QLatin1String("video")) {
        o.timing = MakeOptions::Timing::Video;
        return {};
    }
    // Plain "auto" keeps the current first and default seconds. "auto:2,4" sets them to 2 and 4,
    // and "auto:2" fails for having one number; mid(5) drops the "auto:".
    if (value == QLatin1String("auto") || value.startsWith(QLatin1String("auto:"))) {
        o.timing = MakeOptions::Timing::Auto;
        if (value == QLatin1String("auto"))
            return {};
        const QStringList parts = value.mid(5).split(QLatin1Char(','));
        if (parts.size() != 2)
            return QStringLiteral("--times: write auto:FIRST,DEFAULT (two numbers of seconds)");
        const auto first = readSeconds(parts.at(0));
        const auto snap = readSeconds(parts.at(1));
        if (!first)
            return bad.arg(parts.at(0));
        if (!snap)
            return bad.arg(parts.at(1));
        o.firstSeconds = *first;
        o.defaultSeconds = *snap;
        return {};
    }
    // The list is cleared before it is filled. An empty part, as in "1,,2" or a trailing comma, is
    // reported as "".
    o.timing = MakeOptions::Timing::Given;
    o.times.clear();
    for (const QString& part : value.split(QLatin1Char(','))) {
        const auto s = readSeconds(part);
        if (!s)
            return bad.arg(part.isEmpty() ? QStringLiteral("\"\"") : part);
        o.times.append(*s);
    }
    return {};
}

// The option's exact spelling, how many following arguments are its values, whether it may be
// given again, and the function that stores them.
struct OptionRow {
    const char* name;
    int values;       // how many values follow the option
    bool repeatable;
    std::function<QString(MakeOptions&, const QStringList&)> apply; // returns an error or ""
};

const QVector<OptionRow>& optionTable()
{
    // Built once, on first use. --add and --item are the only repeatable rows, and --item is the
    // only one with two values: seconds, then a file or URL.
    static const QVector<OptionRow> rows = {
        {"--media", 1, false, [](MakeOptions& o, const QStringList& v) { o.media = v.at(0); return QString(); }},
        {"--deck", 1, false, [](MakeOptions& o, const QStringList& v) { o.deck = v.at(0); return QString(); }},
        {"--add", 1, true, [](MakeOptions& o, const QStringList& v) { o.add.append(v.at(0)); return QString(); }},
        {"--item", 2, true, [](MakeOptions& o, const QStringList& v) {
             const auto seconds = readSeconds(v.at(0));
             if (!seconds)
                 return QStringLiteral("--item: %1 is not a number of seconds (0 or more)").arg(v.at(0));
             o.items.append({*seconds, v.at(1)});
             return QString();
         }},
        {"--times", 1, false, [](MakeOptions& o, const QStringList& v) { return readTimes(o, v.at(0)); }},
        {"--template", 1, false, [](MakeOptions& o, const QStringList& v) { o.templateName = v.at(0); return QString(); }},
        {"--title", 1, false, [](MakeOptions& o, const QStringList& v) { o.title = v.at(0); return QString(); }},
        {"--presenter", 1, false, [](MakeOptions& o, const QStringList& v) { o.presenter = v.at(0); return QString(); }},
        {"--intro", 1, false, [](MakeOptions& o, const QStringList& v) { o.intro = v.at(0); return QString(); }},
        {"--logo", 1, false, [](MakeOptions& o, const QStringList& v) { o.logo = v.at(0); return QString(); }},
        {"--captions", 1, false, [](MakeOptions& o, const QStringList& v) { o.captions = v.at(0); return QString(); }},
    };
    return rows;
}

} // namespace

MakeArguments ParseMakeArguments(const QStringList& arguments)
{
    MakeArguments result;
    MakeOptions& o = result.options;
    // Returns a copy of the partly filled result with the error set, so options read before the
    // failure stay in it.
    auto fail = [&result](const QString& why) {
        result.error = QStringLiteral("make: ") + why;
        return result;
    };
    QStringList seen;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Any argument without "--", even one starting with a single "-", is the project path; a
        // second one is an error.
        if (!a.startsWith(QLatin1String("--"))) {
            if (!o.projectPath.isEmpty())
                return fail(QStringLiteral("unexpected argument %1").arg(a));
            o.projectPath = a;
            continue;
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : optionTable()) {
            if (a == QLatin1String(r.name))
                row = &r;
        }
        if (!row)
            return fail(QStringLiteral("unknown option %1").arg(a));
        // A non-repeatable option may appear once; `seen` records every option name.
        if (!row->repeatable && seen.contains(a))
            return fail(QStringLiteral("%1 is given twice").arg(a));
        seen.append(a);
        // All values must follow the option. For ["p.nct", "--item", "3"], i = 1 and 1 + 2 >= 3,
        // giving "--item needs 2 values".
        if (i + row->values >= arguments.size())
            return fail(QStringLiteral("%1 needs %2").arg(a, row->values == 1 ? QStringLiteral("a value")
                                                                              : QStringLiteral("%1 values").arg(row->values)));
        // Values are taken as they stand, even when they begin with "--": "--title --deck" sets
        // the title to "--deck".
        const QStringList values = arguments.mid(i + 1, row->values);
        i += row->values;
        const QString error = row->apply(o, values);
        if (!error.isEmpty())
            return fail(error);
    }
    // A missing project path is reported only after the whole list is read.
    if (o.projectPath.isEmpty())
        return fail(QStringLiteral("a project file is needed"));
    return result;
}

QString MakeUsageText()
{
    return QStringLiteral(
        "  kalvio make PROJECT.nct [--media FILE] [--deck FILE]\n"
        "              [--item SECONDS FILE_OR_URL]... [--add FILE_OR_URL]...\n"
        "              [--times auto[:FIRST,DEFAULT] | --times S1,S2,... | --times video]\n"
        "              [--template NAME]\n"
        "              [--title TEXT] [--presenter TEXT] [--intro TEXT] [--logo FILE]\n"
        "              [--captions FILE.vtt|FILE.srt]\n"
        "                            build or extend a project through the import routes and save it;\n"
        "                            --times video places each slide where it first appears in the video\n");
}

} // namespace kalvio
