// Feeds Altitude.xml and Terrain.xml to LoadDefinitions through a host whose folder lies in
// memory. The input holds both files, split at its first NUL byte; without one, the same
// text serves as both files, so a seed that defines both kinds of element reaches both walks.

#include "FuzzSupport.h"

#include "definitions/Definitions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using mapvet::fuzz::require;

/** A host that records what LoadDefinitions reports and checks the cursor is balanced. */
class RecordingHost : public mapvet::DefinitionsHost, public mapvet::LineSink
{
public:
    std::filesystem::path definitionsFolder() override
    {
        return mapvet::fuzz::ScratchFolder::instance().path();
    }
    void appendText(std::string_view line) override { lines.emplace_back(line); }
    void showMessage(const mapvet::Message &message) override
    {
        messages.push_back(mapvet::englishText(message));
    }
    void setBusyCursor(bool busy) override
    {
        require(busy != this->busy, "the busy cursor is switched on and off in turn");
        this->busy = busy;
    }

    std::vector<std::string> lines;
    std::vector<std::string> messages;
    bool busy = false;
};

void writeDefinitionFiles(std::span<const std::uint8_t> input)
{
    auto &scratch = mapvet::fuzz::ScratchFolder::instance();
    const auto split = std::find(input.begin(), input.end(), std::uint8_t(0));
    const bool oneText = split == input.end();
    const auto altitude = input.first(std::size_t(split - input.begin()));
    const auto terrain = oneText ? input : input.subspan(altitude.size() + 1);
    scratch.write(mapvet::AltitudeFileName, altitude);
    scratch.write(mapvet::TerrainFileName, terrain);
}

bool isCountLine(const std::string &line)
{
    const std::string prefix = "Loaded : ";
    if (!line.starts_with(prefix))
        return false;
    const auto digitsEnd = line.find_first_not_of("0123456789", prefix.size());
    return digitsEnd > prefix.size()
        && (line.substr(digitsEnd) == " from Altitude.xml"
            || line.substr(digitsEnd) == " from Terrain.xml");
}

// Each file that is read and walked ends in its count line or its message; a file that cannot
// be parsed ends the loading with no report of its own, and the Altitude file comes first.
void checkReports(const RecordingHost &host, bool bothFilesParsed)
{
    require(!host.busy, "the normal cursor is back when loading ends");
    const std::size_t reports = host.lines.size() + host.messages.size();
    require(bothFilesParsed ? reports == 2 : reports <= 1, "one report for each file walked");
    for (const std::string &line : host.lines)
        require(isCountLine(line), "every report line is a count line");
    if (host.lines.size() == 2 || (host.lines.size() == 1 && !bothFilesParsed))
        require(host.lines.front().ends_with("Altitude.xml"), "the Altitude file comes first");
}

// Keys stand for colours 0..16777215 only, so anything outside that range is never defined.
void checkLookups(const mapvet::DefinitionTables &tables)
{
    static constexpr std::array<std::int32_t, 5> undefinable { -1, -39168, 16777216, 0x7FFFFFFF,
        INT32_MIN };
    for (const std::int32_t colour : undefinable) {
        require(mapvet::AltitudeTypeOf(tables, colour) == "???", "no altitude outside 24 bits");
        require(mapvet::TerrainGroupOf(tables, colour) == "???", "no terrain outside 24 bits");
    }
    for (const std::int32_t colour : { 0, 39168, 16777215 }) {
        require(!mapvet::AltitudeTypeOf(tables, colour).empty(), "a lookup never gives empty text");
        require(!mapvet::TerrainGroupOf(tables, colour).empty(), "a lookup never gives empty text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeDefinitionFiles(std::span(data, size));
    RecordingHost host;
    mapvet::DefinitionTables tables;
    bool bothFilesParsed = true;
    try {
        mapvet::LoadDefinitions(host, tables, &host);
    } catch (const mapvet::DefinitionsError &error) {
        bothFilesParsed = false;
        require(
            std::string(error.what()).starts_with("Cannot load "), "a load failure names the file");
    }
    require(tables.AltitudeTable && tables.TerrainTable, "both tables exist however loading ends");
    checkReports(host, bothFilesParsed);
    checkLookups(tables);
    return 0;
}
