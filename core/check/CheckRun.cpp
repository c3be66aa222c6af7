#include "check/CheckRun.h"

#include "check/ErrorPointList.h"
#include "check/ReportSink.h"
#include "text/IntegerText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace mapvet {

namespace {

constexpr std::string_view HeaderFormatLine
    = "Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)";
constexpr std::string_view HeaderRuleLine
    = "--------------------------------------------------------------";
static_assert(HeaderRuleLine.size() == 62);

/** What a position outside the bitmap reads as. */
constexpr std::int32_t OutsideColour = -1;

/** Colour values of a converted row, or one value repeated (step 0). */
struct ColourValues
{
    const std::int32_t *values;
    std::ptrdiff_t step;

    std::int32_t operator()(std::int64_t i) const { return values[i * step]; }
    void skip(std::int64_t pixels) { values += pixels * step; }
};

/** 24-bit pixels read in place from a bitmap's row: blue, green, red. */
struct Bgr24Pixels
{
    const unsigned char *bytes;

    std::int32_t operator()(std::int64_t i) const
    {
        const unsigned char *pixel = bytes + 3 * i;
        return std::int32_t(pixel[2] | pixel[1] << 8 | pixel[0] << 16);
    }
    void skip(std::int64_t pixels) { bytes += 3 * pixels; }
};

/**
 * The first pixel from i on, before end, that differs from the pixel before it in either
 * bitmap, or end when there is none; 1 <= i.
 */
template <typename Pixels>
std::int64_t nextChange(Pixels terrain, Pixels altitude, std::int64_t i, std::int64_t end)
{
    while (i < end && terrain(i) == terrain(i - 1) && altitude(i) == altitude(i - 1))
        ++i;
    return i;
}

std::uint64_t eightBytes(const unsigned char *bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

/** The place of the first byte that is not zero in a word read from memory by eightBytes. */
int firstNonZeroByte(std::uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(word) / 8;
    else
        return std::countl_zero(word) / 8;
}

// A run of equal 24-bit pixels repeats its bytes every three: comparing the bytes with those
// three further on, eight at a time, finds where the run ends without assembling its pixels.
std::int64_t nextChange(Bgr24Pixels terrain, Bgr24Pixels altitude, std::int64_t i, std::int64_t end)
{
    // Byte k is compared with byte k + 3; a difference there starts pixel k / 3 + 1.
    const std::int64_t lastWordStart = 3 * end - 11;
    for (std::int64_t byte = 3 * (i - 1); byte <= lastWordStart; byte += 8) {
        const std::uint64_t differing
            = (eightBytes(terrain.bytes + byte) ^ eightBytes(terrain.bytes + byte + 3))
            | (eightBytes(altitude.bytes + byte) ^ eightBytes(altitude.bytes + byte + 3));
        if (differing != 0)
            return (byte + firstNonZeroByte(differing)) / 3 + 1;
        i = (byte + 8) / 3 + 1; // each pixel before i equals the one before it
    }
    return nextChange<Bgr24Pixels>(terrain, altitude, i, end);
}

} // namespace

CheckRun::CheckRun(CheckHost &host)
    : m_host(host)
{
}

CheckRun::~CheckRun() = default;

void CheckRun::run()
{
    m_outcome = Outcome::NotRun;
    m_pixelsChecked = 0;
    m_listsCleared = false;
    try {
        startSteps();
        if (!validate()) {
            failedValidationSteps();
            return;
        }
        prepare();
        scan();
    } catch (const MessageError &error) {
        stop(error.message());
        return;
    } catch (const std::exception &error) {
        stop({ MessageKind::PlainText, { error.what() }, {} });
        return;
    } catch (...) {
        stop({ MessageKind::UnknownError, {}, {} });
        return;
    }
    endSteps();
}

void CheckRun::startSteps()
{
    m_spillCount = 0;
    m_host.runStarted();
}

bool CheckRun::validate()
{
    if (!(m_host.terrainPathValid() && m_host.altitudePathValid()))
        return refuse({ MessageKind::SetBitmapPaths, {}, {} });
    if (!m_host.definitionsFolderValid())
        return refuse({ MessageKind::SetDefinitionsPath, {}, {} });

    m_terrainPath = m_host.terrainPath();
    // The scan passes over the rows once, in order: read as it goes, through a buffer that
    // stays in the cache, rather than into two fresh copies of the files.
    m_terrain = BmpImage::load(m_terrainPath, PixelStorage::ReadAsNeeded);
    const std::int64_t width = m_terrain->width();
    const std::int64_t height = m_terrain->height();
    m_altitudePath = m_host.altitudePath();
    m_altitude = BmpImage::load(m_altitudePath, PixelStorage::ReadAsNeeded);
    if (m_altitude->width() != width || m_altitude->height() != height)
        return refuse({ MessageKind::BitmapSizesDiffer, {}, {} });
    m_host.bitmapsLoaded(static_cast<int>(width), static_cast<int>(height));

    const std::int64_t x1 = coordinate(Coordinate::X1);
    if (x1 > width - 1 || coordinate(Coordinate::X2) > width - 1)
        return refuse({ MessageKind::XBeyondBitmap, {}, {} });
    const std::int64_t y1 = coordinate(Coordinate::Y1);
    if (y1 > height - 1 || coordinate(Coordinate::Y2) > height - 1)
        return refuse({ MessageKind::YBeyondBitmap, {}, {} });
    const std::int64_t x2 = coordinate(Coordinate::X2);
    if (x2 == 0)
        return refuse({ MessageKind::CornerAtZero, {}, {} });
    const std::int64_t y2 = coordinate(Coordinate::Y2);
    if (y2 == 0)
        return refuse({ MessageKind::CornerAtZero, {}, {} });
    const Rectangle rectangle { x1, y1, x2, y2 };
    if (std::optional<Message> problem = sizeProblem(rectangle))
        return refuse(std::move(*problem));
    m_rectangle = rectangle;
    return true;
}

// Negative corners pass the fixed tests, so a mistyped X1 of -2147483648 would scan rows of
// 2^31 pixels: refused after them, as no bitmap that loads is that large.
std::optional<Message> CheckRun::sizeProblem(const Rectangle &rectangle)
{
    const std::int64_t columns = std::max<std::int64_t>(rectangle.x2 - rectangle.x1 + 1, 0);
    const std::int64_t rows = std::max<std::int64_t>(rectangle.y2 - rectangle.y1 + 1, 0);
    const std::string corners = std::to_string(rectangle.x1) + ',' + std::to_string(rectangle.y1)
        + ',' + std::to_string(rectangle.x2) + ',' + std::to_string(rectangle.y2);
    if (columns != 0 && rows > MaxRectanglePixels / columns)
        return Message { MessageKind::RectangleTooLarge,
            { corners, std::to_string(columns), std::to_string(rows),
                std::to_string(MaxRectanglePixels) },
            {} };
    if ((columns == 0 || rows == 0) && m_host.refusesEmptyRectangle())
        return Message { MessageKind::RectangleEmpty, { corners }, {} };
    return std::nullopt;
}

/** Whether the rectangle passes the validation's tests of the corners, with the bitmaps loaded. */
bool CheckRun::passesEveryTest(const Rectangle &rectangle)
{
    const std::int64_t lastColumn = m_terrain->width() - 1;
    const std::int64_t lastRow = m_terrain->height() - 1;
    return rectangle.x1 <= lastColumn && rectangle.x2 <= lastColumn && rectangle.y1 <= lastRow
        && rectangle.y2 <= lastRow && rectangle.x2 != 0 && rectangle.y2 != 0
        && !sizeProblem(rectangle);
}

// A field edited while the run yields is read again, one keystroke's text at a time: a
// corner that would make the rectangle fail a test of the validation (typing -2147483640
// passes through -21474836 on its way) is ignored, and the scan keeps the last good one.
void CheckRun::readCorner(Coordinate which, std::int64_t Rectangle::*corner)
{
    Rectangle read = m_rectangle;
    read.*corner = coordinate(which);
    if (passesEveryTest(read))
        m_rectangle = read;
}

bool CheckRun::refuse(Message message)
{
    m_host.showMessage(message);
    return false;
}

void CheckRun::failedValidationSteps()
{
    release();
    m_outcome = Outcome::ValidationFailed;
    m_host.runEnded(false);
}

void CheckRun::prepare()
{
    LoadDefinitions(m_host, m_tables, &m_host.unmatchedList());

    m_listsCleared = true;
    writeHeader(m_host.unmatchedList());
    writeHeader(m_host.criticalList());
    m_host.setProgressMaximum(100);
    m_host.setProgressPosition(0);
    m_points = m_host.errorPoints();
    if (m_points)
        m_points->clear();
    m_host.resultsCleared();
    fetchHostObjects();
    // One reading of the tables serves the classifier and the summary's defined colours.
    DefinitionIndex::NamedColours named;
    auto index = std::make_shared<const DefinitionIndex>(m_tables, m_summary ? &named : nullptr);
    if (m_summary) {
        m_summary->start(m_terrainPath, m_altitudePath);
        m_summary->setDefinitionsFiles({ m_tables.altitudeFile, m_tables.terrainFile });
        m_summary->setDefinitions(
            std::make_shared<const RunDefinitions>(index, std::move(named), m_tables.nameEncoding));
        m_summary->setNameEncoding(m_tables.nameEncoding);
    }

    m_classifier = std::make_unique<PixelClassifier>(std::move(index), m_tables.nameEncoding);
    m_terrainRow.resize(static_cast<std::size_t>(m_terrain->width()));
    m_altitudeRow.resize(static_cast<std::size_t>(m_altitude->width()));
}

void CheckRun::writeHeader(ReportSink &list)
{
    list.clear();
    list.appendText(HeaderFormatLine);
    list.appendText(HeaderRuleLine);
}

void CheckRun::scan()
{
    readCorner(Coordinate::Y1, &Rectangle::y1);
    readCorner(Coordinate::Y2, &Rectangle::y2);
    const std::int64_t firstRow = m_rectangle.y1;
    const std::int64_t lastRow = m_rectangle.y2;
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        if (m_host.cancelRequested()) {
            m_outcome = Outcome::Cancelled;
            return;
        }
        scanRow(static_cast<std::int32_t>(y));
        m_host.spillStep(m_spillCount);
        showProgress(y);
        passEvents();
    }
    m_outcome = Outcome::Finished;
}

void CheckRun::scanRow(std::int32_t y)
{
    openUpdates();

    readCorner(Coordinate::X1, &Rectangle::x1);
    readCorner(Coordinate::X2, &Rectangle::x2);
    const std::int64_t x1 = m_rectangle.x1;
    const std::int64_t x2 = m_rectangle.x2;
    // The options are read once per row, not per pixel: a change takes effect from the next
    // row, also when events pass within a longer row.
    const PixelOptions options { m_host.checkGroups(), m_host.rockAsMountain() };
    m_pixelsSinceEvents = 0;
    m_rowCancelled = false;
    if (x1 <= x2)
        scanColumns(y, x1, x2, options);

    closeUpdates();
}

void CheckRun::scanColumns(std::int32_t y, std::int64_t x1, std::int64_t x2, PixelOptions options)
{
    static constexpr std::int32_t outside = OutsideColour;
    const ColourValues outsidePixels { &outside, 0 };
    const std::int64_t width = m_terrain->width();
    if (y < 0 || y >= m_terrain->height()) {
        scanPixels(y, x1, x2, outsidePixels, outsidePixels, options);
        return;
    }
    const std::int64_t insideFrom = std::max<std::int64_t>(x1, 0);
    const std::int64_t insideTo = std::min(x2, width - 1);
    if (x1 < insideFrom)
        scanPixels(y, x1, std::min<std::int64_t>(x2, -1), outsidePixels, outsidePixels, options);
    if (insideFrom <= insideTo) {
        if (m_summary)
            m_summary->addCheckedRow(
                y, static_cast<std::int32_t>(insideFrom), static_cast<std::int32_t>(insideTo));
        scanInside(y, insideFrom, insideTo, options);
    }
    if (x2 >= width)
        scanPixels(y, std::max(x1, width), x2, outsidePixels, outsidePixels, options);
}

void CheckRun::scanInside(std::int32_t y, std::int64_t from, std::int64_t to, PixelOptions options)
{
    const unsigned char *terrainBytes = m_terrain->bgr24Row(y);
    const unsigned char *altitudeBytes = m_altitude->bgr24Row(y);
    if (terrainBytes && altitudeBytes) {
        scanPixels(y, from, to, Bgr24Pixels { terrainBytes + 3 * from },
            Bgr24Pixels { altitudeBytes + 3 * from }, options);
        return;
    }
    m_terrain->readRow(y, m_terrainRow);
    m_altitude->readRow(y, m_altitudeRow);
    scanPixels(y, from, to, ColourValues { m_terrainRow.data() + from, 1 },
        ColourValues { m_altitudeRow.data() + from, 1 }, options);
}

// A row of more than PixelsBetweenEvents pixels is scanned in slices with events passing
// between them, so that Cancel and closing the window act at once; shorter rows are one slice.
template <typename Pixels>
void CheckRun::scanPixels(std::int32_t y, std::int64_t from, std::int64_t to, Pixels terrain,
    Pixels altitude, PixelOptions options)
{
    while (from <= to && !m_rowCancelled) {
        const std::int64_t end
            = std::min(to, from + (PixelsBetweenEvents - m_pixelsSinceEvents) - 1);
        scanSlice(y, from, end, terrain, altitude, options);
        const std::int64_t done = end - from + 1;
        terrain.skip(done);
        altitude.skip(done);
        from = end + 1;
        m_pixelsSinceEvents += done;
        if (m_pixelsSinceEvents == PixelsBetweenEvents)
            passEventsWithinRow();
    }
}

void CheckRun::passEvents()
{
    m_host.processEvents();
    fetchHostObjects();
}

void CheckRun::fetchHostObjects()
{
    m_unmatched = &m_host.unmatchedList();
    m_critical = &m_host.criticalList();
    m_points = m_host.errorPoints();
    m_summary = m_host.runSummary();
}

void CheckRun::passEventsWithinRow()
{
    // The lists show what the row has written so far; nothing else writes to them meanwhile,
    // so the row's lines and points go on in order.
    closeUpdates();
    passEvents();
    m_pixelsSinceEvents = 0;
    m_rowCancelled = m_host.cancelRequested();
    openUpdates();
}

template <typename Pixels>
void CheckRun::scanSlice(std::int32_t y, std::int64_t from, std::int64_t to, Pixels terrain,
    Pixels altitude, PixelOptions options)
{
    // Maps come in runs of equal pixels: the last pair's verdict serves until a colour changes,
    // and a run's lines, points and summary count are made in one go.
    std::int32_t lastTerrain = terrain(0);
    std::int32_t lastAltitude = altitude(0);
    std::uint8_t verdict = VerdictClean;
    const ReportedPair *reported = nullptr;
    std::int64_t runStart = from;
    const auto classify = [&] {
        const std::uint32_t pair = m_classifier->pairOf(lastTerrain, lastAltitude);
        verdict = m_classifier->verdict(pair, options);
        reported = verdict == VerdictClean ? nullptr : &m_classifier->reported(pair);
    };
    const auto endRun = [&](std::int64_t end) {
        if (!reported)
            return;
        report(runStart, end - 1, y, *reported, verdict);
        if (m_summary)
            tally(*reported, verdict, static_cast<std::int32_t>(runStart), y, end - runStart);
    };
    // Where colours change at nearly every pixel, each new pair costs cache misses in the
    // lookups; the pair some pixels ahead is asked for early, so that they overlap.
    constexpr std::int64_t Ahead = 8;
    const auto prefetchAhead = [&](std::int64_t x) {
        if (x + Ahead > to)
            return;
        const std::int32_t terrainAhead = terrain(x + Ahead - from);
        const std::int32_t altitudeAhead = altitude(x + Ahead - from);
        m_classifier->prefetch(terrainAhead, altitudeAhead);
        if (m_summary)
            m_summary->prefetch(terrainAhead, altitudeAhead);
    };
    classify();
    const std::int64_t count = to - from + 1;
    for (std::int64_t i = nextChange(terrain, altitude, 1, count); i < count;
         i = nextChange(terrain, altitude, i + 1, count)) {
        const std::int64_t x = from + i;
        prefetchAhead(x);
        endRun(x);
        lastTerrain = terrain(i);
        lastAltitude = altitude(i);
        classify();
        runStart = x;
    }
    endRun(to + 1);
    m_pixelsChecked += to - from + 1;
}

void CheckRun::report(std::int64_t from, std::int64_t to, std::int32_t y, const ReportedPair &pair,
    std::uint8_t verdict)
{
    const auto first = static_cast<std::int32_t>(from);
    const auto last = static_cast<std::int32_t>(to);
    const bool wrongZ = verdict & VerdictWrongZ;
    const bool critical = verdict & VerdictCritical;
    if (wrongZ || critical)
        m_critical->appendReports(first, last, y, pair, wrongZ, critical);
    if (!critical && (verdict & VerdictUnmatched))
        m_unmatched->appendReports(first, last, y, pair, false, true);
    if (m_points)
        addPoints(from, to, y, verdict);
}

void CheckRun::tally(const ReportedPair &pair, std::uint8_t verdict, std::int32_t x, std::int32_t y,
    std::int64_t pixels)
{
    if (verdict & VerdictWrongZ)
        m_summary->count(pair, SummaryKind::WrongZ, x, y, pixels);
    if (verdict & VerdictCritical)
        m_summary->count(pair, SummaryKind::Critical, x, y, pixels);
    else if (verdict & VerdictUnmatched)
        m_summary->count(pair, SummaryKind::Unmatched, x, y, pixels);
}

void CheckRun::addPoints(std::int64_t from, std::int64_t to, std::int32_t y, std::uint8_t verdict)
{
    // One point per report line, in the order of the lines.
    const bool critical = verdict & VerdictCritical;
    const bool unmatched = !critical && (verdict & VerdictUnmatched);
    for (std::int64_t x = from; x <= to; ++x) {
        const auto column = static_cast<std::int32_t>(x);
        if (verdict & VerdictWrongZ)
            m_points->append(column, y, PointKind::Critical);
        if (critical)
            m_points->append(column, y, PointKind::Critical);
        else if (unmatched)
            m_points->append(column, y, PointKind::Unmatched);
    }
}

void CheckRun::showProgress(std::int64_t y)
{
    const std::int64_t divisor = coordinate(Coordinate::Y2);
    if (divisor == 0)
        throw MessageError({ MessageKind::DivisionByZero, {}, {} });
    const std::int64_t position = std::clamp<std::int64_t>(
        y * 100 / divisor, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const int kept = m_host.setProgressPosition(static_cast<int>(position));
    m_host.setPercentText(std::to_string(kept) + '%');
}

void CheckRun::endSteps()
{
    release();
    m_host.scanEnded();
    m_host.setPercentText({});
    if (m_spillCount > 0) {
        try {
            m_host.mergeStep(m_spillCount);
        } catch (const MessageError &error) {
            m_host.showError(error.message());
        } catch (const std::exception &error) {
            m_host.showError({ MessageKind::PlainText, { error.what() }, {} });
        }
    }
    m_host.runEnded(true);
}

void CheckRun::stop(const Message &error)
{
    closeUpdates();
    release();
    m_outcome = Outcome::Stopped;
    m_host.showError(error);
    if (m_listsCleared) {
        endSteps();
        return;
    }
    // Nothing of the last run's results was touched yet: they stand, as after a refusal.
    m_host.runEnded(false);
}

void CheckRun::openUpdates()
{
    m_unmatched->beginUpdate();
    m_critical->beginUpdate();
    m_updating = true;
}

void CheckRun::closeUpdates()
{
    if (!m_updating)
        return;
    m_updating = false;
    m_critical->endUpdate();
    m_unmatched->endUpdate();
}

void CheckRun::release()
{
    m_terrain.reset();
    m_altitude.reset();
    m_classifier.reset();
    m_tables.AltitudeTable.reset();
    m_tables.TerrainTable.reset();
    m_terrainRow = {};
    m_altitudeRow = {};
}

std::int32_t CheckRun::coordinate(Coordinate which)
{
    return StrToInt(std::string_view(m_host.coordinateText(which)));
}

} // namespace mapvet
