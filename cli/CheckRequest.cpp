/*
 * Turns the command's argument list into a CheckRequest, the help text, a version request or a
 * usage error. withSummaryValue first rewrites a bare "--summary" so that ArgumentReader, which
 * knows only options that always or never take a value, can read it. parseArguments then asks the
 * reader for errors, help, version, stray arguments and required options in that order, and
 * converts each option's text. Numbers go through numberText and numberIn, which trim the text and
 * accept only a whole number. Last, the output folder is compared with the inputs through inputAt,
 * so a request whose log would land on a bitmap or definitions file is refused.
 */
#include "CheckRequest.h"

#include "check/CheckLogs.h"
#include "check/MapPresets.h"
#include "definitions/Definitions.h"
#include "files/FileAccess.h"
#include "files/FileIdentity.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace mapvet {

namespace {

// Shown by helpText right after the usage line, before the preset list and OptionsTable; it is a
// raw string, so its line breaks print exactly as they stand.
const char *const Description
    = R"(Checks a terrain bitmap and an altitude bitmap against Terrain.xml and Altitude.xml.

Writes critical_log.txt and unmatched_log.txt into the output folder: each starts with the
two header lines and holds one line per reported pixel, every line ended by CR LF.
Without --rect or --preset the whole bitmap is checked.

Exit status: 0 no pixel reported, 1 pixels reported, 2 usage error, refused input
(the message names the reason) or an error that stopped the check.
A one-line summary goes to standard output; messages, the definitions' counts and,
on a terminal, a progress bar go to standard error. Every message there starts with
"mapvet-check:" and names the option or file it is about. --quiet keeps the error
messages only and drops the one-line summary; what --summary asks for still comes.

--summary (the same as --summary table or --summary=table) adds, after the one-line
summary, a table of the distinct offences: kind ("critical", "unmatched" or
"Wrong Z 35"), terrain and altitude colour with their names, pixels and the first pixel,
most pixels first. --summary json prints instead of the one-line summary a JSON object:
"totals" {pixelsChecked, criticalLines, unmatchedLines, wrongZ35Lines} (the critical
lines include the "Wrong Z 35" lines) and "offences", an array of objects with kind,
terrain {r,g,b,name}, altitude {r,g,b,name}, pixels and first {x,y}; the name of an
undefined colour is null.
Both name, for each faulty colour, the nearest defined colours of its bitmap with their
Euclidean distance in R, G, B: the table the nearest one, the JSON the three nearest
(suggestions {terrain, altitude}, each [{r,g,b,name,distance}]). For "Wrong Z 35" they are
the nearest other altitude colours; for an unmatched pair the colours of the other bitmap's
name; the reserved green 0,153,0 is never suggested.

--fix-nearest DISTANCE --fixed-out DIR writes terrain.bmp and altitude.bmp into DIR, copies
of the bitmaps in their own pixel format in which every undefined colour lying at most
DISTANCE (Euclidean in R, G, B) from a defined colour of its bitmap's definitions is replaced
by the nearest one (ties: the lowest colour value); defined colours stay. It prints a table
of what was replaced (to standard error with --summary=json), then checks the copies with
the other options and writes the logs and exit status for them. Nothing is changed without
these options; DIR must not hold the input bitmaps themselves.)";

/** The options as --help lists them, in the columns and line breaks they have always had. */
const char *const OptionsTable
    = R"(  -h, --help                Displays help on commandline options.
  --help-all                Displays help including Qt specific options.
  --terrain <FILE>          The terrain bitmap.
  --altitude <FILE>         The altitude bitmap.
  --definitions <DIR>       The folder with Altitude.xml and Terrain.xml.
  --rect <X1,Y1,X2,Y2>      The rectangle to check, both corners included; each
                            number may be negative or hexadecimal ($1F, 0x1F).
  --preset <N>              The rectangle of map-size preset N (0 to 5, listed
                            above).
  --check-groups            Report terrain groups that differ from the altitude
                            type.
  --rock-as-mountain        Let rock terrain over mountain altitude pass.
  --out <DIR>               The folder for the two logs (default: the current
                            folder).
  --summary <table|json>    The offences summed up on standard output as a
                            table or as JSON (see above).
  --quiet                   Error messages only: no progress bar, no counts, no
                            one-line summary.
  --version                 Prints the version and exits.
  --fix-nearest <DISTANCE>  Check copies in which undefined colours this close
                            to a defined one are replaced by it (see above;
                            needs --fixed-out).
  --fixed-out <DIR>         The folder for the repaired copies terrain.bmp and
                            altitude.bmp.
)";

// Compared whole by withSummaryValue: only the bare form is rewritten, while "--summary=json"
// passes through untouched.
const std::string SummaryOption = "--summary";

/** An option of the command: its name and whether a value follows it. */
struct OptionName
{
    std::string_view name;
    // Decides in readShortOptions whether the rest of "-xVALUE" is a value, and in readValue
    // whether an "=value" is an error or the next argument is taken.
    bool takesValue;
};

// The names without dashes, matched exactly by knownOption; "h" is the only one-letter name, so
// any other letter after a single dash is reported as unknown.
constexpr OptionName KnownOptions[] = { { "h", false }, { "help", false }, { "help-all", false },
    { "terrain", true }, { "altitude", true }, { "definitions", true }, { "rect", true },
    { "preset", true }, { "check-groups", false }, { "rock-as-mountain", false }, { "out", true },
    { "summary", true }, { "quiet", false }, { "version", false }, { "fix-nearest", true },
    { "fixed-out", true } };

// A linear search over the sixteen entries; the pointer it returns points into the static table
// and stays valid for the whole program.
const OptionName *knownOption(std::string_view name)
{
    for (const OptionName &option : KnownOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

/**
 * The options found with their values, and the arguments that stand alone. The rules are the
 * ones this command has always read its arguments by: "--name", "--name=value" or "--name
 * value"; "-abc" is the one-letter options a, b and c, of which the first that takes a value
 * takes the rest ("-xVALUE", "-x=VALUE") or the next argument; "--" makes all that follow stand
 * alone; an option given again gives its last value.
 */
class ArgumentReader
{
public:
    // arguments[0] is the program's name and is skipped; i goes to the readers by reference, and
    // they advance it when an option takes the next argument as its value.
    explicit ArgumentReader(const std::vector<std::string> &arguments)
    {
        bool optionsEnded = false;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            const std::string &argument = arguments[i];
            // An argument shorter than two characters, such as "-" or an empty one, stands alone
            // even though it may start with a dash.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-')
                m_positional.push_back(argument);
            else if (argument == "--")
                optionsEnded = true;
            else if (argument.starts_with("--"))
                readLongOption(arguments, i);
            else
                readShortOptions(arguments, i);
        }
    }

    /** The first error of the arguments, in the words of the one that has always been given. */
    std::string errorText() const
    {
        // A value error outranks unknown names: with both "--bogus" and a final "--out" that lacks
        // its value, only "Missing value after '--out'." is returned.
        if (!m_error.empty())
            return m_error;
        if (m_unknown.size() == 1)
            return "Unknown option '" + m_unknown.front() + "'.";
        if (m_unknown.empty())
            return {};
        // Two or more unknown names are joined by commas in the order they were met, without their
        // dashes: "-x" and "--foo" give "Unknown options: x, foo."
        std::string names;
        for (const std::string &name : m_unknown)
            names += (names.empty() ? "" : ", ") + name;
        return "Unknown options: " + names + '.';
    }

    bool isSet(std::string_view name) const
    {
        // Names are stored as written, so "-h" is found only as "h", never as "help"; callers
        // therefore ask for both names where both exist.
        for (const std::string &found : m_found) {
            if (found == name)
                return true;
        }
        return false;
    }
    /** The option's last value; empty when it was not given. */
    std::string value(std::string_view name) const
    {
        // An empty result cannot tell an absent option from one given as "--out=", so callers test
        // isSet before they read a value.
        std::string last;
        for (const auto &[option, value] : m_values) {
            if (option == name)
                last = value;
        }
        return last;
    }
    const std::vector<std::string> &positional() const { return m_positional; }

private:
    void readLongOption(const std::vector<std::string> &arguments, std::size_t &i)
    {
        const std::string &argument = arguments[i];
        // With no "=", find returns npos, and npos - 2 wraps to a huge count, so substr takes the
        // whole rest: both "--out" and "--out=dir" give "out".
        const std::string name = argument.substr(2, argument.find('=') - 2);
        if (found(name))
            readValue(name, arguments, i);
    }

    void readShortOptions(const std::vector<std::string> &arguments, std::size_t &i)
    {
        const std::string &argument = arguments[i];
        std::string name;
        // Scans letter by letter: each flag is recorded, and the first letter that takes a value
        // ends the scan, taking the rest of the argument as its value when any rest exists.
        for (std::size_t at = 1; at < argument.size(); ++at) {
            name = argument.substr(at, 1);
            if (!found(name))
                continue;
            if (knownOption(name)->takesValue) {
                if (at + 1 < argument.size()) {
                    // Example: "-x=5" and "-x5" both give the value "5"; only a single "=" right
                    // after the letter is skipped.
                    const std::size_t valueAt = argument[at + 1] == '=' ? at + 2 : at + 1;
                    m_values.emplace_back(name, argument.substr(valueAt));
                    return;
                }
                // Nothing follows the letter, so readValue below takes the next argument as its
                // value.
                break;
            }
            // A flag followed by "=" stops the scan, and readValue then reports it: "-h=1" gives
            // "Unexpected value after '-h'."
            if (at + 1 < argument.size() && argument[at + 1] == '=')
                break;
        }
        // Also reached after the last letter; for a flag in an argument without "=", or for an
        // unknown last letter, this does nothing.
        readValue(name, arguments, i);
    }

    /** Takes the option's name as found; false for a name no option has. */
    bool found(const std::string &name)
    {
        // Unknown names are collected rather than fatal; errorText reports them once every
        // argument has been read.
        if (!knownOption(name)) {
            m_unknown.push_back(name);
            return false;
        }
        m_found.push_back(name);
        return true;
    }

    /** The value of the known option name given by arguments[i], after "=" or next. */
    void readValue(
        const std::string &name, const std::vector<std::string> &arguments, std::size_t &i)
    {
        const OptionName *option = knownOption(name);
        if (!option)
            return;
        const std::string &argument = arguments[i];
        // The first "=" splits the argument, so "--rect=a=b" gives the value "a=b".
        const std::size_t assign = argument.find('=');
        // For a flag, only an "=" is an error; the next argument is left alone and read on its
        // own.
        if (!option->takesValue) {
            if (assign != std::string::npos)
                m_error = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        } else if (assign != std::string::npos) {
            m_values.emplace_back(name, argument.substr(assign + 1));
        } else if (i + 1 < arguments.size()) {
            m_values.emplace_back(name, arguments[++i]);
        } else {
            m_error = "Missing value after '" + argument + "'.";
        }
    }

    // Every name found, repeats included; isSet asks only whether a name occurs.
    std::vector<std::string> m_found;
    // Kept in argument order, so the scan in value ends on the last value given.
    std::vector<std::pair<std::string, std::string>> m_values;
    std::vector<std::string> m_unknown;
    std::vector<std::string> m_positional;
    std::string m_error;
};

/**
 * "--summary" takes the next argument as its value ("--summary json") unless that is an
 * option; alone it stands for "--summary=table". The reader knows only options that always
 * or never take a value, and this command has no other arguments that stand alone.
 */
std::vector<std::string> withSummaryValue(const std::vector<std::string> &arguments)
{
    // Index 0, the program's name, is copied unchanged even if it equals "--summary".
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i == 0 || arguments[i] != SummaryOption) {
            joined.push_back(arguments[i]);
        } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-')) {
            joined.push_back(SummaryOption + '=' + arguments[i + 1]);
            ++i;
        } else {
            joined.push_back(SummaryOption + "=table");
        }
    }
    return joined;
}

std::optional<SummaryFormat> summaryFormat(const std::string &text)
{
    // An exact, case-sensitive match: anything else, "JSON" included, becomes a usage error in
    // parseArguments; CountLine is never returned here.
    if (text == "table")
        return SummaryFormat::Table;
    if (text == "json")
        return SummaryFormat::Json;
    return std::nullopt;
}

/** The text without the spaces, tabs and line breaks around it, and one leading "+". */
std::string_view numberText(std::string_view text)
{
    constexpr std::string_view Spaces = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(Spaces);
    // Text that is empty or all spaces yields an empty view, which numberIn rejects.
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(Spaces) - first + 1);
    // std::from_chars accepts no leading "+", so one is dropped here; "+-3", "++3" and a lone "+"
    // keep it and so fail. Example: " +12 " gives "12".
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

/** A whole decimal number filling the text, spaces around it allowed. */
template <typename Number> std::optional<Number> numberIn(std::string_view text)
{
    text = numberText(text);
    Number number {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole trimmed text must be consumed: "12x" stops early and a value too large for Number
    // reports out of range, and both give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<double> colourDistance(const std::string &text)
{
    const std::optional<double> distance = numberIn<double>(text);
    // std::from_chars for double also reads "inf", "nan" and exponents such as "1e2", so the
    // finiteness test is what rejects the first two; "-0" passes as zero.
    if (!distance || !std::isfinite(*distance) || *distance < 0)
        return std::nullopt;
    return distance;
}

std::string presetList()
{
    std::string list = "\n\nMap-size presets (--preset N: X1,Y1,X2,Y2):";
    // The index printed is the one --preset accepts, because both this list and presetRectangle
    // read MapPresets in the same order.
    for (std::size_t i = 0; i < MapPresets.size(); ++i) {
        const MapPreset &preset = MapPresets[i];
        list += "\n  " + std::to_string(i) + "  " + preset.x1 + ',' + preset.y1 + ',' + preset.x2
            + ',' + preset.y2 + "  " + preset.text;
    }
    return list;
}

std::string helpText(const std::string &program)
{
    // The program's name as given in arguments[0] goes into the usage line; an empty argument
    // vector gives an empty name.
    return "Usage: " + program + " [options]\n" + Description + presetList() + "\n\nOptions:\n"
        + OptionsTable;
}

std::optional<std::array<std::string, 4>> presetRectangle(const std::string &text)
{
    // Trimmed and read whole like every number here, so " 3 " works; the index must lie within
    // MapPresets, and the preset's corners are copied as texts, like --rect fields.
    const std::optional<int> index = numberIn<int>(text);
    if (!index || *index < 0 || *index >= int(MapPresets.size()))
        return std::nullopt;
    const MapPreset &preset = MapPresets[std::size_t(*index)];
    return std::array<std::string, 4> { preset.x1, preset.y1, preset.x2, preset.y2 };
}

/** The fields of text between its commas, empty ones included. */
std::vector<std::string> commaFields(const std::string &text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Every comma ends a field: "1,2,,4" gives four fields with one empty, "" gives one empty
    // field, and a trailing comma adds an empty last field.
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(text.substr(start, comma - start));
    fields.push_back(text.substr(start));
    return fields;
}

ParsedArguments usageError(const std::string &message)
{
    ParsedArguments parsed;
    // Only the message is set: request stays empty and neither help nor version is wanted.
    parsed.usageError = message;
    return parsed;
}

/** Why the logs cannot go into the request's output folder, or nothing when they can. */
std::string outputFolderProblem(const CheckRequest &request)
{
    const std::filesystem::path &folder = request.outputFolder;
    // The cheap kind checks come first, so a missing folder or a file is named as such before any
    // file-identity lookup.
    const FileKind kind = fileKind(folder);
    if (kind == FileKind::Missing)
        return "no such folder";
    if (kind != FileKind::Folder)
        return "not a folder";
    if (!CheckLogs::acceptsNewFiles(folder))
        return "no new file can be made in it";
    // A log whose path is the same file as a bitmap or definitions file, by any name or link,
    // would be overwritten when the logs are written, so it is refused and the input's role and
    // path are named.
    for (const char *log : { "critical_log.txt", "unmatched_log.txt" }) {
        if (const auto input = inputAt(request, folder / log))
            return std::string("the log ") + log + " would replace the " + input->role + ' '
                + shownPath(input->path) + ", an input of the check; choose another folder";
    }
    return {};
}

} // namespace

std::optional<CheckInput> inputAt(const CheckRequest &request, const std::filesystem::path &path)
{
    const std::filesystem::path &definitions = request.definitionsFolder;
    // The two definitions entries hold the paths findDefinitionsFile gives for each file name
    // inside the folder, and both share one role.
    const std::array<CheckInput, 4> inputs { {
        { "terrain bitmap", request.terrainPath },
        { "altitude bitmap", request.altitudePath },
        { "definitions file", findDefinitionsFile(definitions, AltitudeFileName).path },
        { "definitions file", findDefinitionsFile(definitions, TerrainFileName).path },
    } };
    std::vector<std::filesystem::path> paths;
    for (const CheckInput &input : inputs)
        paths.push_back(input.path);
    // paths keeps the order of inputs, so the index found maps straight back to the matching role;
    // a negative index means no match.
    const auto index = indexOfSameFile(path, paths);
    if (index < 0)
        return std::nullopt;
    return inputs[std::size_t(index)];
}

ParsedArguments parseArguments(const std::vector<std::string> &arguments)
{
    // The summary rewrite comes first, since ArgumentReader would otherwise take whatever follows
    // "--summary", even another option, as its value.
    const ArgumentReader options(withSummaryValue(arguments));
    // Reading errors come before help: "--help --bogus" ends in "Unknown option 'bogus'." rather
    // than the help.
    if (const std::string error = options.errorText(); !error.empty())
        return usageError(error);
    // Help and version need none of the required options, so they are answered before those are
    // checked; help wins when both are given.
    if (options.isSet("help") || options.isSet("h") || options.isSet("help-all")) {
        ParsedArguments parsed;
        parsed.helpWanted = true;
        parsed.helpText = helpText(arguments.empty() ? std::string() : arguments.front());
        return parsed;
    }
    if (options.isSet("version")) {
        ParsedArguments parsed;
        parsed.versionWanted = true;
        return parsed;
    }
    // Only the first stray argument is named.
    if (!options.positional().empty())
        return usageError("Unexpected argument: " + options.positional().front());
    for (const char *required : { "terrain", "altitude", "definitions" }) {
        if (!options.isSet(required))
            return usageError(std::string("Missing option: --") + required);
    }
    // Both would fill request.rectangle, so the pair is refused instead of letting one override
    // the other.
    if (options.isSet("rect") && options.isSet("preset"))
        return usageError("Give --rect or --preset, not both.");

    CheckRequest request;
    request.terrainPath = pathFromUtf8(options.value("terrain"));
    request.altitudePath = pathFromUtf8(options.value("altitude"));
    request.definitionsFolder = pathFromUtf8(options.value("definitions"));
    request.checkGroups = options.isSet("check-groups");
    request.rockAsMountain = options.isSet("rock-as-mountain");
    request.quiet = options.isSet("quiet");
    // Without --out, the default "." from CheckRequest stays.
    if (options.isSet("out"))
        request.outputFolder = pathFromUtf8(options.value("out"));
    if (options.isSet("rect")) {
        // The fields stay untrimmed: they are converted as the coordinate fields are.
        const std::string rect = options.value("rect");
        const std::vector<std::string> fields = commaFields(rect);
        // Exactly four fields are needed, empty ones counted: "1,2,3" and "1,2,3,4,5" are refused,
        // while "1,,3,4" passes here.
        if (fields.size() != 4)
            return usageError("--rect needs four numbers X1,Y1,X2,Y2, not \"" + rect + '"');
        request.rectangle
            = std::array<std::string, 4> { fields[0], fields[1], fields[2], fields[3] };
        // Kept as typed, so later messages about the rectangle can name the option that was given.
        request.rectangleOption = "--rect " + rect;
    }
    if (options.isSet("preset")) {
        const std::string preset = options.value("preset");
        request.rectangle = presetRectangle(preset);
        // Negative or non-numeric text such as "-1" or "two", and any index past the last preset,
        // ends here.
        if (!request.rectangle)
            return usageError("--preset needs a number from 0 to 5, not \"" + preset + '"');
        request.rectangleOption = "--preset " + preset;
    }
    if (options.isSet("summary")) {
        const std::string summary = options.value("summary");
        const std::optional<SummaryFormat> format = summaryFormat(summary);
        if (!format)
            return usageError("--summary takes table or json, not \"" + summary + '"');
        request.summary = *format;
    }
    // The two options are a pair: comparing whether each is set refuses either one given alone,
    // while giving neither passes.
    if (options.isSet("fix-nearest") != options.isSet("fixed-out"))
        return usageError("Give --fix-nearest and --fixed-out together.");
    if (options.isSet("fix-nearest")) {
        const std::string text = options.value("fix-nearest");
        // Accepts any finite value of 0 or more, fractions included: "2.5" is kept as 2.5, while
        // "-1" and "inf" are refused.
        const std::optional<double> distance = colourDistance(text);
        if (!distance)
            return usageError("--fix-nearest needs a distance of 0 or more, not \"" + text + '"');
        request.fixNearest = distance;
        request.fixedOut = pathFromUtf8(options.value("fixed-out"));
    }
    // Refused before any work, so that a long check does not end without its logs.
    if (const std::string problem = outputFolderProblem(request); !problem.empty())
        return usageError("--out " + shownPath(request.outputFolder) + ": " + problem);
    ParsedArguments parsed;
    parsed.request = request;
    return parsed;
}

} // namespace mapvet
