#pragma once

#include <QIcon>

namespace mapvet {

/** Where the program's icon lies among the compiled-in resources. */
inline constexpr const char *ApplicationIconPath = ":/mapvet/mapvet.png";

/** The program's icon for its windows: a map with a check mark, 32 × 32 pixels. */
QIcon applicationIcon();

} // namespace mapvet
