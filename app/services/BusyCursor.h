#pragma once

namespace mapvet {

/** Shows the hourglass over every window of the program for as long as it lives. */
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

/**
 * Switches the hourglass on or off for code that cannot hold a BusyCursor across the work.
 * Repeated calls with the same value change nothing, so one false always undoes the true.
 */
void setBusyCursor(bool busy);

} // namespace mapvet
