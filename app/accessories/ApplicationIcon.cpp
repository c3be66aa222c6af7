#include "accessories/ApplicationIcon.h"

#include <QString>

// Resources compiled into a static library are registered only when asked for by name.
static void registerIconResource()
{
    Q_INIT_RESOURCE(mapvet);
}

namespace mapvet {

QIcon applicationIcon()
{
    registerIconResource();
    return QIcon(QString::fromUtf8(ApplicationIconPath));
}

} // namespace mapvet
