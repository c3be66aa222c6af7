#pragma once

#include <cstdint>

namespace mapvet {

class CheckHost;

/**
 * The whole "Check bitmaps" run on a host: validation, loading, the scan row by row with one
 * pass through the host's event loop after each row, and the end steps. Every error that
 * stops the run is shown through the host and leaves it able to run again.
 */
class CheckRun
{
public:
    /** The reserved altitude colour 0x009900, always reported as "Wrong Z 35". */
    static constexpr std::int32_t ReservedAltitudeColour = 0x009900;

    explicit CheckRun(CheckHost &host);

    /** Runs to the end; never throws. */
    void run();

private:
    CheckHost &m_host;
};

} // namespace mapvet
