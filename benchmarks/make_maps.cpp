#include "MapMaker.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

/** mapvet-make-maps examples|large FOLDER: writes the demo pair or the benchmark maps. */
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 || (arguments[1] != "examples" && arguments[1] != "large")) {
        std::fputs("Usage: mapvet-make-maps examples|large FOLDER\n", stderr);
        return 2;
    }
    try {
        if (arguments[1] == "examples")
            mapvet::bench::makeExamples(arguments[2]);
        else
            mapvet::bench::makeLargeMaps(arguments[2]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
