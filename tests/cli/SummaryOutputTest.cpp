/*
 * Checks how offence rows are rendered as a text table and as streamed JSON. For JSON,
 * `document::summary` builds the expected summary in memory with nlohmann::json. Each case streams
 * its rows through `SummaryJsonWriter` and parses the result back. The parsed result must equal
 * that document, including for names that need escaping, invalid UTF-8, runs without definitions
 * and thousands of rows.
 */
#include "SummaryOutput.h"

#include "check/SummaryJson.h"
#include "repair/ColourSuggestions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace mapvet {
namespace {

/** The JSON summary of rows as the writer streams it, gathered in one text. */
std::string streamedJson(const CheckTotals &totals, const std::vector<SummaryRow> &rows,
    const RunDefinitions *definitions = nullptr)
{
    std::string text;
    // The writer hands its output over in pieces through this callback, so appending each piece
    // rebuilds the exact byte stream a reader would get.
    SummaryJsonWriter json([&text](std::string_view bytes) { text += bytes; }, definitions);
    for (const SummaryRow &row : rows)
        json.addOffence(row);
    // Totals go in only after every row has been added. nlohmann::json compares objects key by
    // key, so where the writer puts the totals in its text does not matter.
    json.finish(totals);
    return text;
}

/** One listed offence and the rest of a run counted as other colours. */
std::vector<SummaryRow> rowsWithOtherColours()
{
    // The table prints terrain colour 0xFF as 255,0,0 because the lowest byte is red.
    SummaryRow listed { SummaryKind::Critical, 0xFF, "???", 0x00FF00, "land", 12, { 3, 4 } };
    // Only pixels, first and the otherColours flag are set; every other field keeps its default.
    SummaryRow other;
    other.pixels = 1234567;
    other.first = { 0, 9 };
    other.otherColours = true;
    return { listed, other };
}

TEST(SummaryOutput, TableShowsOtherColoursAsOneRowWithoutColours)
{
    // The other-colours row has no kind label of its own beyond its name and leaves both colour
    // columns blank.
    EXPECT_EQ(summaryTable(rowsWithOtherColours()),
        "kind           terrain      altitude       pixels  first\n"
        "critical       255,0,0 ???  0,255,0 land       12  3, 4\n"
        "other colours                             1234567  0, 9\n");
}

TEST(SummaryOutput, JsonGivesOtherColoursNullColours)
{
    const nlohmann::json rows
        = nlohmann::json::parse(streamedJson({}, rowsWithOtherColours()))["offences"];

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1],
        nlohmann::json(
            { { "kind", "other colours" }, { "terrain", nullptr }, { "altitude", nullptr },
                { "pixels", 1234567 }, { "first", { { "x", 0 }, { "y", 9 } } } }));
    EXPECT_TRUE(rows[0]["terrain"]["name"].is_null());
}

/** Names with every kind of byte a JSON string must escape or a UTF-8 reader must replace. */
const std::string Quoted = "say \"hi\" \\ back\\slash";
// Mixes bytes below 0x20, which a JSON string must escape, with DEL and ordinary text.
const std::string Controls = std::string("tab\there\nline\r\b\f") + '\x01' + '\x1f' + "\x7f end";
const std::string NonAscii = "sk\xc3\xa1la \xe2\x80\xa8 \xf0\x9f\x97\xbb";
const std::string InvalidUtf8 = "bad \xe1 lone \xff\xfe surrogate \xed\xa0\x80 cut \xe2\x82";
/** InvalidUtf8 as a reader sees it: each byte that starts no UTF-8 sequence is U+FFFD. */
const std::string InvalidUtf8Read = "bad \uFFFD lone \uFFFD\uFFFD surrogate \uFFFD\uFFFD\uFFFD cut "
                                    "\uFFFD\uFFFD";
// The quote needing an escape sits after the first kilobyte of the name.
const std::string LongName = std::string(1024, 'n') + "\"";

/**
 * The summary as one document in memory, the way the checker once made it: the streamed JSON
 * must read back as the same document.
 */
namespace document {

nlohmann::json name(const std::string &name)
{
    if (name == "???")
        return nullptr;
    // InvalidUtf8 is the only malformed name used here, so swapping it for its replaced form is
    // enough.
    return name == InvalidUtf8 ? InvalidUtf8Read : name;
}

nlohmann::json colour(std::int32_t colour, const std::string &colourName)
{
    // Casting to unsigned keeps the shifts defined for negative colours: -1 gives r, g and b of
    // 255. For 0x408001, r=1, g=128 and b=64.
    const auto value = static_cast<std::uint32_t>(colour);
    return { { "r", value & 0xFFu }, { "g", (value >> 8) & 0xFFu }, { "b", (value >> 16) & 0xFFu },
        { "name", name(colourName) } };
}

nlohmann::json suggestions(const std::vector<ColourSuggestion> &suggestions)
{
    // A row with no suggestions still gets an empty array, not null.
    nlohmann::json array = nlohmann::json::array();
    for (const ColourSuggestion &suggestion : suggestions) {
        nlohmann::json object = colour(suggestion.colour, suggestion.name);
        object["distance"] = suggestion.distance;
        array.push_back(object);
    }
    return array;
}

nlohmann::json summary(const CheckTotals &totals, const std::vector<SummaryRow> &rows,
    const RunDefinitions *definitions)
{
    nlohmann::json offences = nlohmann::json::array();
    std::int64_t wrongZLines = 0;
    for (const SummaryRow &row : rows) {
        // The wrongZ35Lines total is summed from WrongZ rows rather than read from the totals. In
        // EveryKindWithSuggestions, its one WrongZ row gives 123456789012.
        if (row.kind == SummaryKind::WrongZ)
            wrongZLines += row.pixels;
        const auto rowColour = [&row](std::int32_t value, const std::string &colourName) {
            // A row standing for other colours has neither colour, so both the terrain and the
            // altitude entries become null.
            return row.otherColours ? nlohmann::json(nullptr) : colour(value, colourName);
        };
        nlohmann::json object { { "kind", std::string(summaryRowKindName(row)) },
            { "terrain", rowColour(row.terrainColour, row.terrainGroup) },
            { "altitude", rowColour(row.altitudeColour, row.altitudeType) },
            { "pixels", row.pixels }, { "first", { { "x", row.first.x }, { "y", row.first.y } } } };
        // Without definitions the offence has no suggestions key at all, so the streamed JSON must
        // leave it out too.
        if (definitions) {
            // The streamed writer must give the same nearest colours that suggestionsFor gives for
            // this row.
            const RowSuggestions nearest = suggestionsFor(row, *definitions);
            object["suggestions"] = { { "terrain", suggestions(nearest.terrain) },
                { "altitude", suggestions(nearest.altitude) } };
        }
        offences.push_back(object);
    }
    return {
        { "totals",
            { { "pixelsChecked", totals.pixelsChecked }, { "criticalLines", totals.criticalLines },
                { "unmatchedLines", totals.unmatchedLines }, { "wrongZ35Lines", wrongZLines } } },
        { "offences", offences }
    };
}

} // namespace document

// Aggregate order: kind, terrain colour and group, altitude colour and type, pixel count, first
// pixel.
SummaryRow row(SummaryKind kind, std::int32_t terrain, const std::string &group,
    std::int32_t altitude, const std::string &type, std::int64_t pixels, ReportPixel first)
{
    return { kind, terrain, group, altitude, type, pixels, first };
}

SummaryRow otherColoursRow(std::int64_t pixels, ReportPixel first)
{
    SummaryRow other;
    other.pixels = pixels;
    other.first = first;
    other.otherColours = true;
    return other;
}

/** Defined colours whose names need escaping, and a map's plain ones. */
const RunDefinitions Definitions { { { 0x000000, "water" }, { 0x0000FF, Quoted },
                                       { 0x00A000, "land" }, { 0x808080, Controls },
                                       { 0xC8C8C8, NonAscii }, { 0xFFFFFF, InvalidUtf8 } },
    { { 0x000080, "water" }, { 0x009900, "land" }, { 0x408000, LongName }, { 0x4080A0, "land" },
        { 0x606060, Controls }, { 0xFFFFFF, NonAscii } } };

/** Many rows of every kind, more bytes than one piece of output. */
std::vector<SummaryRow> manyRows()
{
    std::vector<SummaryRow> rows;
    for (int i = 0; i < 3000; ++i) {
        // i % 3 cycles through the first three SummaryKind values in turn.
        const auto kind = static_cast<SummaryKind>(i % 3);
        rows.push_back(row(kind, i * 977 % 0x1000000, i % 2 ? "land" : "???", i * 7919 % 0x1000000,
            i % 5 ? "water" : "???", 3000 - i, { i % 100, i / 100 }));
    }
    // A single other-colours row closes the list, as it would in a real run.
    rows.push_back(otherColoursRow(12345, { 0, 0 }));
    return rows;
}

struct JsonCase
{
    const char *name;
    CheckTotals totals;
    std::vector<SummaryRow> rows;
    const RunDefinitions *definitions;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const JsonCase &c, std::ostream *out)
{
    *out << c.name;
}

class StreamedJson : public testing::TestWithParam<JsonCase>
{
};

TEST_P(StreamedJson, ReadsBackAsTheDocumentMadeInMemory)
{
    const JsonCase &c = GetParam();
    const std::string streamed = streamedJson(c.totals, c.rows, c.definitions);
    // On failure only the first 4096 bytes of the streamed text are shown, since the ManyRows
    // cases are large.
    EXPECT_EQ(nlohmann::json::parse(streamed), document::summary(c.totals, c.rows, c.definitions))
        << streamed.substr(0, 4096);
}

INSTANTIATE_TEST_SUITE_P(SummaryOutput, StreamedJson,
    testing::Values(JsonCase { "CleanCheck", { 19200, 0, 0 }, {}, nullptr },
        JsonCase { "CleanCheckWithDefinitions", { 19200, 0, 0 }, {}, &Definitions },
        JsonCase { "EveryKindWithSuggestions", { 29360128, 10000000, 7 },
            { row(SummaryKind::Critical, 0x0000FE, "???", 0x408001, "???", 10000000, { 5, 6 }),
                row(SummaryKind::WrongZ, 0x00A000, "land", 0x009900, "land", 123456789012,
                    { 7168, 4095 }),
                row(SummaryKind::Unmatched, 0x808080, Controls, 0x606060, Controls, 7, { 0, 0 }),
                row(SummaryKind::Unmatched, 0x00A000, "land", 0x000080, "water", 1, { 1, 2 }),
                row(SummaryKind::Critical, -1, "???", 0xFFFFFF, NonAscii, 2, { -3, 9 }),
                otherColoursRow(std::int64_t { 1 } << 40, { 0, 9 }) },
            &Definitions },
        JsonCase { "NamesThatNeedEscaping", { 4, 4, 0 },
            { row(SummaryKind::Critical, 0x0000FF, Quoted, 0xFFFFFF, InvalidUtf8, 1, { 0, 0 }),
                row(SummaryKind::Critical, 0x808080, Controls, 0x408000, LongName, 1, { 1, 0 }),
                row(SummaryKind::Critical, 0xC8C8C8, NonAscii, 0x123456, "???", 1, { 2, 0 }),
                row(SummaryKind::Critical, 0xFFFFFE, "???", 0x606061, "???", 1, { 3, 0 }) },
            &Definitions },
        JsonCase { "WithoutDefinitions", { 100, 4, 0 },
            { row(SummaryKind::Critical, 0x0000FF, Quoted, 0xFFFFFF, InvalidUtf8, 4, { 9, 9 }),
                otherColoursRow(3, { 1, 1 }) },
            nullptr },
        JsonCase { "ManyRows", { 29360128, 4000, 3000 }, manyRows(), &Definitions },
        JsonCase { "ManyRowsWithoutDefinitions", { 29360128, 4000, 3000 }, manyRows(), nullptr }),
    [](const testing::TestParamInfo<JsonCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace mapvet
