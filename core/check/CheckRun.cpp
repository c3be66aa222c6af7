#include "check/CheckRun.h"

#include "check/ErrorPointList.h"
#include "check/ReportSink.h"
#include "text/IntegerText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace mapvet {

namespace {

constexpr std::string_view HeaderFormatLine
    = "Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)";
constexpr std::string_view HeaderRuleLine
    = "--------------------------------------------------------------";
static_assert(HeaderRuleLine.size() == 62);

/** What a position outside the bitmap reads as. */
constexpr std::int32_t OutsideColour = -1;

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
    } catch (const std::exception &error) {
        stop(QString::fromUtf8(error.what()));
        return;
    } catch (...) {
        stop(QStringLiteral("Unknown error"));
        return;
    }
    endSteps();
}

void CheckRun::startSteps()
{
    m_spillCount = 0;
    m_host.setLogsMerged(false);
    m_host.setCheckButtonShown(false);
    m_host.setCancelButtonShown(true);
    m_host.setCheckGroupsEnabled(false);
    m_host.setSaveLogEnabled(false);
}

bool CheckRun::validate()
{
    if (!(m_host.terrainPathValid() && m_host.altitudePathValid()))
        return refuse("Please set right paths to BMP files!");
    if (!m_host.definitionsFolderValid())
        return refuse("Please set right path to XML files!");

    m_terrainPath = m_host.terrainPath();
    m_terrain = BmpImage::load(m_terrainPath);
    const std::int64_t width = m_terrain->width();
    const std::int64_t height = m_terrain->height();
    m_altitudePath = m_host.altitudePath();
    m_altitude = BmpImage::load(m_altitudePath);
    if (m_altitude->width() != width || m_altitude->height() != height)
        return refuse("Both bitmaps must have same size!");
    m_host.bitmapsLoaded(static_cast<int>(width), static_cast<int>(height));

    const std::int64_t x1 = coordinate(Coordinate::X1);
    if (x1 > width - 1 || coordinate(Coordinate::X2) > width - 1)
        return refuse("One or both X coordinates is higher than Bitmap size!");
    const std::int64_t y1 = coordinate(Coordinate::Y1);
    if (y1 > height - 1 || coordinate(Coordinate::Y2) > height - 1)
        return refuse("One or both Y coordinates is higher than Bitmap size!");
    const std::int64_t x2 = coordinate(Coordinate::X2);
    if (x2 == 0)
        return refuse("X2 and Y2 cannot be 0!");
    const std::int64_t y2 = coordinate(Coordinate::Y2);
    if (y2 == 0)
        return refuse("X2 and Y2 cannot be 0!");
    return acceptsRectangle(x1, y1, x2, y2);
}

// Negative corners pass the tests above, so a mistyped X1 of -2147483648 would scan rows of
// 2^31 pixels: refused here, after the fixed tests, as no bitmap that loads is that large.
bool CheckRun::acceptsRectangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
{
    const std::int64_t columns = std::max<std::int64_t>(x2 - x1 + 1, 0);
    const std::int64_t rows = std::max<std::int64_t>(y2 - y1 + 1, 0);
    const QString rectangle = QStringLiteral("%1,%2,%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
    if (columns != 0 && rows > MaxRectanglePixels / columns)
        return refuse(QStringLiteral("The rectangle %1 (%2 x %3 pixels) is larger than any bitmap "
                                     "(at most %4 pixels)! Please check the coordinates.")
                          .arg(rectangle)
                          .arg(columns)
                          .arg(rows)
                          .arg(MaxRectanglePixels));
    if ((columns == 0 || rows == 0) && m_host.refusesEmptyRectangle())
        return refuse(QStringLiteral("The rectangle %1 holds no pixel: X1 must not be above X2, "
                                     "nor Y1 above Y2.")
                          .arg(rectangle));
    return true;
}

bool CheckRun::refuse(const char *message)
{
    return refuse(QString::fromLatin1(message));
}

bool CheckRun::refuse(const QString &message)
{
    m_host.showMessage(message);
    return false;
}

void CheckRun::failedValidationSteps()
{
    m_host.setCheckButtonShown(true);
    m_host.setCancelButtonShown(false);
    m_host.setCheckGroupsEnabled(true);
    release();
    m_outcome = Outcome::ValidationFailed;
}

void CheckRun::prepare()
{
    LoadDefinitions(m_host, m_tables);

    m_listsCleared = true;
    writeHeader(m_host.unmatchedList());
    writeHeader(m_host.criticalList());
    m_host.setProgressMaximum(100);
    m_host.setProgressPosition(0);
    m_points = m_host.errorPoints();
    if (m_points)
        m_points->clear();
    m_host.setShowErrorsEnabled(false);
    m_host.resultsCleared();
    m_summary = m_host.runSummary();
    if (m_summary) {
        m_summary->start(m_terrainPath, m_altitudePath);
        m_summary->setDefinitions(std::make_shared<const RunDefinitions>(runDefinitions(m_tables)));
        m_summary->setNameEncoding(m_tables.nameEncoding);
    }

    m_classifier = std::make_unique<PixelClassifier>(m_tables);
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
    const std::int64_t firstRow = coordinate(Coordinate::Y1);
    const std::int64_t lastRow = coordinate(Coordinate::Y2);
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        if (m_host.cancelRequested()) {
            m_outcome = Outcome::Cancelled;
            return;
        }
        scanRow(static_cast<std::int32_t>(y));
        m_host.spillStep(m_spillCount);
        showProgress(y);
        m_host.processEvents();
        // The events may have released the point list (the window is closing).
        m_points = m_host.errorPoints();
        m_summary = m_host.runSummary();
    }
    m_outcome = Outcome::Finished;
}

void CheckRun::scanRow(std::int32_t y)
{
    m_unmatched = &m_host.unmatchedList();
    m_critical = &m_host.criticalList();
    openUpdates();

    const std::int64_t x1 = coordinate(Coordinate::X1);
    const std::int64_t x2 = coordinate(Coordinate::X2);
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
    const std::int64_t width = m_terrain->width();
    if (y < 0 || y >= m_terrain->height()) {
        scanPixels(y, x1, x2, &outside, &outside, 0, options);
        return;
    }
    const std::int64_t insideFrom = std::max<std::int64_t>(x1, 0);
    const std::int64_t insideTo = std::min(x2, width - 1);
    if (x1 < insideFrom)
        scanPixels(y, x1, std::min<std::int64_t>(x2, -1), &outside, &outside, 0, options);
    if (insideFrom <= insideTo) {
        if (m_summary)
            m_summary->addCheckedRow(
                y, static_cast<std::int32_t>(insideFrom), static_cast<std::int32_t>(insideTo));
        m_terrain->readRow(y, m_terrainRow);
        m_altitude->readRow(y, m_altitudeRow);
        scanPixels(y, insideFrom, insideTo, m_terrainRow.data() + insideFrom,
            m_altitudeRow.data() + insideFrom, 1, options);
    }
    if (x2 >= width)
        scanPixels(y, std::max(x1, width), x2, &outside, &outside, 0, options);
}

// A row of more than PixelsBetweenEvents pixels is scanned in slices with events passing
// between them, so that Cancel and closing the window act at once; shorter rows are one slice.
void CheckRun::scanPixels(std::int32_t y, std::int64_t from, std::int64_t to,
    const std::int32_t *terrain, const std::int32_t *altitude, std::ptrdiff_t step,
    PixelOptions options)
{
    while (from <= to && !m_rowCancelled) {
        const std::int64_t end
            = std::min(to, from + (PixelsBetweenEvents - m_pixelsSinceEvents) - 1);
        scanSlice(y, from, end, terrain, altitude, step, options);
        const std::int64_t done = end - from + 1;
        terrain += step * done;
        altitude += step * done;
        from = end + 1;
        m_pixelsSinceEvents += done;
        if (m_pixelsSinceEvents == PixelsBetweenEvents)
            passEventsWithinRow();
    }
}

void CheckRun::passEventsWithinRow()
{
    // The lists show what the row has written so far; nothing else writes to them meanwhile,
    // so the row's lines and points go on in order.
    closeUpdates();
    m_host.processEvents();
    m_points = m_host.errorPoints();
    m_summary = m_host.runSummary();
    m_pixelsSinceEvents = 0;
    m_rowCancelled = m_host.cancelRequested();
    openUpdates();
}

void CheckRun::scanSlice(std::int32_t y, std::int64_t from, std::int64_t to,
    const std::int32_t *terrain, const std::int32_t *altitude, std::ptrdiff_t step,
    PixelOptions options)
{
    // Maps come in runs of equal pixels: the last pair's verdict serves until a colour changes.
    std::int32_t lastTerrain = *terrain;
    std::int32_t lastAltitude = *altitude;
    std::uint8_t verdict = VerdictClean;
    const ReportedPair *reported = nullptr;
    std::int64_t runStart = from;
    const auto classify = [&] {
        const std::uint32_t pair = m_classifier->pairOf(lastTerrain, lastAltitude);
        verdict = m_classifier->verdict(pair, options);
        reported = verdict == VerdictClean ? nullptr : &m_classifier->reported(pair);
    };
    // The summary counts a whole run of equal pixels at once, so it costs nothing per pixel.
    const auto tallyRun = [&](std::int64_t end) {
        if (reported && m_summary)
            tally(*reported, verdict, static_cast<std::int32_t>(runStart), y, end - runStart);
    };
    classify();
    for (std::int64_t x = from; x <= to; ++x, terrain += step, altitude += step) {
        if (*terrain != lastTerrain || *altitude != lastAltitude) {
            tallyRun(x);
            lastTerrain = *terrain;
            lastAltitude = *altitude;
            classify();
            runStart = x;
        }
        if (reported)
            report(static_cast<std::int32_t>(x), y, *reported, verdict);
    }
    tallyRun(to + 1);
    m_pixelsChecked += to - from + 1;
}

void CheckRun::report(
    std::int32_t x, std::int32_t y, const ReportedPair &pair, std::uint8_t verdict)
{
    if (verdict & VerdictWrongZ) {
        m_critical->appendReport(x, y, pair, true);
        addPoint(x, y, true);
    }
    if (verdict & VerdictCritical) {
        m_critical->appendReport(x, y, pair, false);
        addPoint(x, y, true);
    } else if (verdict & VerdictUnmatched) {
        m_unmatched->appendReport(x, y, pair, false);
        addPoint(x, y, false);
    }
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

void CheckRun::addPoint(std::int32_t x, std::int32_t y, bool critical)
{
    if (m_points)
        m_points->append(x, y, critical ? PointKind::Critical : PointKind::Unmatched);
}

void CheckRun::showProgress(std::int64_t y)
{
    const std::int64_t divisor = coordinate(Coordinate::Y2);
    if (divisor == 0)
        throw std::domain_error("Division by zero");
    const std::int64_t position = std::clamp<std::int64_t>(
        y * 100 / divisor, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const int kept = m_host.setProgressPosition(static_cast<int>(position));
    m_host.setPercentText(QString::number(kept) + QLatin1Char('%'));
}

void CheckRun::endSteps()
{
    release();
    restoreButtons();
    m_host.setPercentText(QString());
    if (m_spillCount > 0) {
        try {
            m_host.mergeStep(m_spillCount);
        } catch (const std::exception &error) {
            m_host.showError(QString::fromUtf8(error.what()));
        }
    }
    m_host.setCheckGroupsEnabled(true);
    m_host.setSaveLogEnabled(true);
    // The merge lets events through, so the point list is asked for afresh.
    m_points = m_host.errorPoints();
    m_host.setShowErrorsEnabled(m_points && !m_points->isEmpty());
}

void CheckRun::stop(const QString &error)
{
    closeUpdates();
    release();
    m_outcome = Outcome::Stopped;
    m_host.showError(error);
    if (m_listsCleared) {
        endSteps();
        return;
    }
    // Nothing of the last run's results was touched yet: leave them as a failed validation does.
    restoreButtons();
    m_host.setCheckGroupsEnabled(true);
}

void CheckRun::restoreButtons()
{
    m_host.setCheckButtonShown(true);
    m_host.setCancelButtonEnabled(true);
    m_host.setCancelButtonShown(false);
    m_host.setCancelRequested(false);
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
    return StrToInt(m_host.coordinateText(which));
}

} // namespace mapvet
