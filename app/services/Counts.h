#pragma once

#include <QString>
#include <QtGlobal>

namespace mapvet {

/** A count as the language in use writes it, its digits grouped: "29,360,128", "29 360 128". */
QString countText(qint64 count);

/**
 * The number that picks the plural form of a count's text (the n of tr()); a count beyond
 * int picks the form of any large number.
 */
int pluralCount(qint64 count);

} // namespace mapvet
