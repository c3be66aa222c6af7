/*
 * Writes counts in the default locale and clamps them to 0 through INT_MAX for tr()'s plural
 * choice.
 */
#include "services/Counts.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace mapvet {

QString countText(qint64 count)
{
    return QLocale().toString(count);
}

int pluralCount(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

} // namespace mapvet
