#pragma once

#include <string_view>

namespace mapvet {

/** Where lines of 8-bit text go, one at a time: a report list, a log, a recording test. */
class LineSink
{
public:
    virtual ~LineSink() = default;

    virtual void appendText(std::string_view line) = 0;
};

} // namespace mapvet
