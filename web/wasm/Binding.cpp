// The checker's core as the page's worker uses it: a check host whose inputs are the picked
// files under the worker's file system, and C functions that hand the results (lines,
// logs, points, the picture, single pixels) to JavaScript in the module's memory.
//
// The check runs as one call; the host lets the worker's messages through after every row
// (mv_host_yield, which suspends the call through Asyncify), so Cancel and requests for lines
// are answered while it runs.

#include "bitmap/BmpImage.h"
#include "check/CheckHost.h"
#include "check/CheckRun.h"
#include "check/ErrorPointList.h"
#include "check/PixelProbe.h"
#include "check/ReportList.h"
#include "check/RunSummary.h"
#include "check/SummaryJson.h"
#include "colour/ColourValue.h"
#include "repair/NearestRepair.h"
#include "text/IndentedJson.h"
#include "text/Message.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
// Implemented in library.js by the worker.
void mv_host_started();
void mv_host_message(const char *messageJson);
void mv_host_progress(int position);
int mv_host_cancel_requested();
void mv_host_yield();
}

namespace {

using namespace mapvet;

/** The inputs of one run, as the worker laid them out and the page's fields gave them. */
struct RunInputs
{
    std::filesystem::path terrain;
    std::filesystem::path altitude;
    std::filesystem::path definitions;
    std::string corners[4];
    bool checkGroups = false;
    bool rockAsMountain = false;
};

/**
 * A message as JSON for the page, which shows it in its language: {"template": the English
 * template (for the system's reason, its English text), "arguments": [...], "reasons": [the
 * same objects], "english": the English text}.
 */
void writeMessage(IndentedJson &json, const Message &message)
{
    const std::string english = englishText(message);
    json.beginObject();
    json.key("arguments");
    json.beginArray();
    for (const std::string &argument : message.arguments)
        json.value(argument);
    json.endArray();
    json.key("english");
    json.value(english);
    json.key("reasons");
    json.beginArray();
    for (const Message &reason : message.reasons)
        writeMessage(json, reason);
    json.endArray();
    json.key("template");
    json.value(message.kind == MessageKind::SystemError ? std::string_view(english)
                                                        : englishTemplate(message.kind));
    json.endObject();
}

void postMessage(const Message &message)
{
    IndentedJson json;
    writeMessage(json, message);
    mv_host_message(json.text().c_str());
}

class WorkerHost final : public CheckHost
{
public:
    RunInputs inputs;
    ReportList unmatched;
    ReportList critical;
    ErrorPointList points;
    RunSummary summary;

    // The page has tested the picks; every file named here exists.
    bool terrainPathValid() override { return true; }
    bool altitudePathValid() override { return true; }
    bool definitionsFolderValid() override { return true; }
    std::filesystem::path terrainPath() override { return inputs.terrain; }
    std::filesystem::path altitudePath() override { return inputs.altitude; }
    std::filesystem::path definitionsFolder() override { return inputs.definitions; }
    std::string coordinateText(Coordinate which) override
    {
        return inputs.corners[static_cast<int>(which)];
    }
    bool checkGroups() override { return inputs.checkGroups; }
    bool rockAsMountain() override { return inputs.rockAsMountain; }
    bool cancelRequested() override { return mv_host_cancel_requested() != 0; }

    ReportSink &unmatchedList() override { return unmatched; }
    ReportSink &criticalList() override { return critical; }
    ErrorPointList *errorPoints() override { return &points; }
    RunSummary *runSummary() override { return &summary; }

    void setProgressMaximum(int maximum) override { m_maximum = maximum; }
    int setProgressPosition(int position) override
    {
        const int kept = std::clamp(position, 0, m_maximum);
        mv_host_progress(kept);
        return kept;
    }
    void setPercentText(const std::string &) override { }
    void processEvents() override { mv_host_yield(); }
    void showMessage(const Message &message) override { postMessage(message); }
    void showError(const Message &message) override { postMessage(message); }
    void resultsCleared() override { mv_host_started(); }

private:
    int m_maximum = 100;
};

/** Everything the module keeps between calls. */
struct Engine
{
    WorkerHost host;
    CheckRun run { host };
    PixelProbe probe;
    /** The text or bytes the last call made, read by JavaScript through mv_text(). */
    std::string text;
    std::vector<std::int32_t> pointX;
    std::vector<std::int32_t> pointY;
    std::vector<std::uint8_t> pointKind;
    std::vector<std::uint8_t> picture;
    /** The last repaired copy of a bitmap, read by JavaScript through mv_bytes(). */
    BmpFileBytes repaired;
    int pictureWidth = 0;
    int pictureHeight = 0;
};

Engine &engine()
{
    static Engine instance;
    return instance;
}

ReportList &listOf(int list)
{
    return list == 0 ? engine().host.unmatched : engine().host.critical;
}

/** The colour as {r, g, b}, with its name when it has one. */
void writeColour(IndentedJson &json, std::int32_t colour, const std::string *name = nullptr)
{
    const ColourComponents components = colourComponents(colour);
    json.beginObject();
    json.key("r");
    json.value(std::int64_t { components.red });
    json.key("g");
    json.value(std::int64_t { components.green });
    json.key("b");
    json.value(std::int64_t { components.blue });
    if (name) {
        json.key("name");
        json.value(*name);
    }
    json.endObject();
}

/** The colours a nearest-colour repair replaced, as JSON: [{from, to, distance, pixels}]. */
std::string fixesJson(const std::vector<NearestFix> &fixes)
{
    IndentedJson json;
    json.beginArray();
    for (const NearestFix &fix : fixes) {
        json.beginObject();
        json.key("from");
        writeColour(json, fix.replaced.from);
        json.key("to");
        writeColour(json, fix.replaced.to, &fix.name);
        json.key("distance");
        json.value(fix.distance);
        json.key("pixels");
        json.value(fix.replaced.pixels);
        json.endObject();
    }
    json.endArray();
    return json.text();
}

/** The path of the last run's terrain or altitude bitmap. */
const std::filesystem::path &bitmapOf(int altitude)
{
    const RunInputs &inputs = engine().host.inputs;
    return altitude != 0 ? inputs.altitude : inputs.terrain;
}

/** Keeps a repaired copy for mv_bytes(); on a refusal its message goes to mv_text() instead. */
template <typename Repair> bool keepRepaired(Repair &&repair)
{
    Engine &e = engine();
    e.repaired = {};
    try {
        e.repaired = repair();
        return true;
    } catch (const MessageError &refusal) {
        IndentedJson json;
        writeMessage(json, refusal.message());
        e.text = json.text();
        return false;
    }
}

/** The most bytes one piece of a log holds before JavaScript takes it. */
constexpr std::size_t LogChunkBytes = std::size_t { 8 } << 20;

} // namespace

extern "C" {

/** Runs a check to its end; returns CheckRun::Outcome as a number. */
EMSCRIPTEN_KEEPALIVE int mv_check(const char *terrain, const char *altitude,
    const char *definitions, const char *x1, const char *y1, const char *x2, const char *y2,
    int checkGroups, int rockAsMountain)
{
    Engine &e = engine();
    e.probe.release();
    e.host.inputs = { terrain, altitude, definitions, { x1, y1, x2, y2 }, checkGroups != 0,
        rockAsMountain != 0 };
    e.run.run();
    return static_cast<int>(e.run.outcome());
}

EMSCRIPTEN_KEEPALIVE double mv_pixels_checked()
{
    return static_cast<double>(engine().run.pixelsChecked());
}

/** Lets go of the last run's files before the worker lays out new ones. */
EMSCRIPTEN_KEEPALIVE void mv_release_inputs()
{
    engine().probe.release();
}

EMSCRIPTEN_KEEPALIVE int mv_line_count(int list)
{
    return static_cast<int>(listOf(list).lineCount());
}

EMSCRIPTEN_KEEPALIVE const char *mv_text()
{
    return engine().text.data();
}

EMSCRIPTEN_KEEPALIVE int mv_text_size()
{
    return static_cast<int>(engine().text.size());
}

/** Lines first .. first + count - 1 as the page shows them: UTF-8, joined by line feeds. */
EMSCRIPTEN_KEEPALIVE const char *mv_format_lines(int list, int first, int count)
{
    const ReportList &lines = listOf(list);
    const TextEncoding encoding = lines.textEncoding();
    std::string &text = engine().text;
    text.clear();
    for (int i = first; i < first + count; ++i) {
        if (i > first)
            text += '\n';
        text += encoding.displayText(lines.line(i));
    }
    return text.data();
}

/**
 * The log's bytes from line first on, each line ended by CR LF, as far as whole lines fit in
 * one piece (always at least one line); returns the first line not written.
 */
EMSCRIPTEN_KEEPALIVE int mv_log_chunk(int list, int first)
{
    const ReportList &lines = listOf(list);
    std::string &text = engine().text;
    std::size_t capacity = LogChunkBytes;
    for (;;) {
        text.resize(capacity);
        char *out = text.data();
        const std::ptrdiff_t next = lines.writeLines(first, out, text.data() + text.size(), "\r\n");
        if (next > first || next >= lines.lineCount()) {
            text.resize(static_cast<std::size_t>(out - text.data()));
            return static_cast<int>(next);
        }
        capacity *= 2;
    }
}

EMSCRIPTEN_KEEPALIVE int mv_point_count()
{
    return static_cast<int>(engine().host.points.count());
}

/** Copies points first .. first + count - 1 into the arrays mv_points_x/y/kind give. */
EMSCRIPTEN_KEEPALIVE void mv_fill_points(int first, int count)
{
    Engine &e = engine();
    e.pointX.resize(static_cast<std::size_t>(count));
    e.pointY.resize(static_cast<std::size_t>(count));
    e.pointKind.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ErrorPoint point = e.host.points.at(first + i);
        e.pointX[static_cast<std::size_t>(i)] = point.x;
        e.pointY[static_cast<std::size_t>(i)] = point.y;
        e.pointKind[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(point.kind);
    }
}

EMSCRIPTEN_KEEPALIVE const std::int32_t *mv_points_x()
{
    return engine().pointX.data();
}

EMSCRIPTEN_KEEPALIVE const std::int32_t *mv_points_y()
{
    return engine().pointY.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t *mv_points_kind()
{
    return engine().pointKind.data();
}

/**
 * The last run's terrain bitmap as opaque RGBA, row 0 at the top; null when it cannot be read,
 * with the reason in mv_text().
 */
EMSCRIPTEN_KEEPALIVE const std::uint8_t *mv_picture()
{
    Engine &e = engine();
    try {
        const BmpImage image = BmpImage::load(e.host.inputs.terrain, PixelStorage::ReadAsNeeded);
        e.pictureWidth = image.width();
        e.pictureHeight = image.height();
        const auto width = static_cast<std::size_t>(image.width());
        e.picture.resize(width * static_cast<std::size_t>(image.height()) * 4);
        std::vector<std::int32_t> row(width);
        for (int y = 0; y < image.height(); ++y) {
            image.readRow(y, row);
            std::uint8_t *out = e.picture.data() + static_cast<std::size_t>(y) * width * 4;
            for (const std::int32_t colour : row) {
                *out++ = static_cast<std::uint8_t>(colour & 0xFF);
                *out++ = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
                *out++ = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
                *out++ = 0xFF;
            }
        }
        return e.picture.data();
    } catch (const std::exception &error) {
        e.text = error.what();
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE int mv_picture_width()
{
    return engine().pictureWidth;
}

EMSCRIPTEN_KEEPALIVE int mv_picture_height()
{
    return engine().pictureHeight;
}

EMSCRIPTEN_KEEPALIVE void mv_release_picture()
{
    std::vector<std::uint8_t>().swap(engine().picture);
}

/**
 * A pixel of the last run's bitmaps: its terrain colour value, its altitude colour value and
 * the status line naming both ("x, y    terrain R,G,B name    altitude R,G,B name"), the
 * bitmaps called by the given words, one per line.
 */
EMSCRIPTEN_KEEPALIVE const char *mv_pixel(
    int x, int y, const char *terrainLabel, const char *altitudeLabel)
{
    Engine &e = engine();
    e.probe.setLabels({ terrainLabel, altitudeLabel });
    const auto colours = e.probe.colours(&e.host.summary, x, y);
    e.text = std::to_string(colours ? colours->terrain : -1) + '\n'
        + std::to_string(colours ? colours->altitude : -1) + '\n'
        + e.probe.statusLine(&e.host.summary, x, y);
    return e.text.data();
}

/**
 * The last run's summary, byte for byte what mapvet-check --summary json prints: its offences
 * with the nearest defined colours, and its totals.
 */
EMSCRIPTEN_KEEPALIVE const char *mv_summary_json()
{
    Engine &e = engine();
    const RunSummary &summary = e.host.summary;
    e.text.clear();
    SummaryJsonWriter json(
        [&e](std::string_view bytes) { e.text += bytes; }, summary.definitions().get());
    summary.forEachRow([&json](const SummaryRow &row) { json.addOffence(row); });
    json.finish(
        { e.run.pixelsChecked(), e.host.critical.reportCount(), e.host.unmatched.reportCount() });
    return e.text.data();
}

/**
 * A copy of the last run's terrain (altitude when altitude) bitmap with colour from replaced
 * by to, in the checked rectangle when checkedOnly, else everywhere; every other byte stays.
 * Returns the pixels replaced, the copy in mv_bytes(); -1 when it cannot be made, with the
 * message as JSON in mv_text().
 */
EMSCRIPTEN_KEEPALIVE double mv_replace_colour(int altitude, int from, int to, int checkedOnly)
{
    const std::optional<PixelArea> area
        = checkedOnly != 0 ? engine().host.summary.checkedArea() : std::nullopt;
    std::int64_t pixels = 0;
    const bool made = keepRepaired([&] {
        RepairedBitmap repaired = repairBitmap(bitmapOf(altitude), replacingOne(from, to), area);
        pixels = repaired.replaced.empty() ? 0 : repaired.replaced.front().pixels;
        return std::move(repaired.bytes);
    });
    return made ? static_cast<double>(pixels) : -1;
}

/**
 * A copy of the last run's terrain (altitude when altitude) bitmap in which every undefined
 * colour at most maxDistance from a colour of the run's definitions is the nearest one, as
 * mapvet-check --fix-nearest writes it. Returns the replaced colours as JSON (see fixesJson),
 * the copy in mv_bytes(); null when it cannot be made, with the message as JSON in mv_text().
 */
EMSCRIPTEN_KEEPALIVE const char *mv_repair_nearest(int altitude, double maxDistance)
{
    Engine &e = engine();
    std::string fixes;
    const bool made = keepRepaired([&] {
        const std::shared_ptr<const RunDefinitions> &definitions = e.host.summary.definitions();
        if (!definitions)
            throw MessageError(
                { MessageKind::PlainText, { "No check has loaded definitions." }, {} });
        const bool ofAltitude = altitude != 0;
        NearestRepaired repaired = repairNearest(bitmapOf(altitude),
            { ofAltitude ? definitions->altitude() : definitions->terrain(),
                ofAltitude ? definitions->altitudeIndex() : definitions->terrainIndex(),
                maxDistance, ofAltitude });
        fixes = fixesJson(repaired.fixes);
        return std::move(repaired.bytes);
    });
    if (!made)
        return nullptr;
    e.text = std::move(fixes);
    return e.text.data();
}

/**
 * The colours the run's terrain (altitude) definitions define, as [{r, g, b, name}], the
 * reserved altitude green left out: what a colour may be replaced by.
 */
EMSCRIPTEN_KEEPALIVE const char *mv_defined_colours(int altitude)
{
    Engine &e = engine();
    IndentedJson json;
    json.beginArray();
    if (const std::shared_ptr<const RunDefinitions> &definitions = e.host.summary.definitions()) {
        for (const DefinedColour &defined :
            altitude != 0 ? definitions->altitude() : definitions->terrain()) {
            if (altitude == 0 || defined.colour != ReservedAltitudeColour)
                writeColour(json, defined.colour, &defined.name);
        }
    }
    json.endArray();
    e.text = json.text();
    return e.text.data();
}

/** The rectangle the last run checked, as {left, top, right, bottom}, or null. */
EMSCRIPTEN_KEEPALIVE const char *mv_checked_area()
{
    Engine &e = engine();
    const std::optional<PixelArea> area = e.host.summary.checkedArea();
    IndentedJson json;
    if (!area) {
        e.text = "null";
        return e.text.data();
    }
    json.beginObject();
    for (const auto &[name, value] :
        { std::pair { "bottom", area->bottom }, std::pair { "left", area->left },
            std::pair { "right", area->right }, std::pair { "top", area->top } }) {
        json.key(name);
        json.value(value);
    }
    json.endObject();
    e.text = json.text();
    return e.text.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t *mv_bytes()
{
    return static_cast<const std::uint8_t *>(engine().repaired.data());
}

EMSCRIPTEN_KEEPALIVE double mv_bytes_size()
{
    return static_cast<double>(engine().repaired.size());
}

EMSCRIPTEN_KEEPALIVE void mv_release_bytes()
{
    engine().repaired = {};
}

} // extern "C"
