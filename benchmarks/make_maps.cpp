/*
 * Writes one chosen set of maps into a folder, for the demo or for the benchmarks. It checks that
 * it got exactly a kind and a folder, then calls the matching MapMaker function. It exits with 2
 * on wrong usage, 1 when a maker throws (the message goes to standard error), and 0 otherwise.
 */
#include "MapMaker.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

/**
 * mapvet-make-maps examples|large|random|long-names|many-definitions FOLDER: writes the demo pair
 * or the benchmark maps.
 */
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString kind = arguments.value(1);
    // Index 0 is the program, so a size of 3 means a kind and a folder; a missing kind reads as
    // empty and fails the list.
    if (arguments.size() != 3
        || !QStringList { QStringLiteral("examples"), QStringLiteral("large"),
            QStringLiteral("random"), QStringLiteral("long-names"),
            QStringLiteral("many-definitions") }
                .contains(kind)) {
        std::fputs(
            "Usage: mapvet-make-maps examples|large|random|long-names|many-definitions FOLDER\n",
            stderr);
        return 2;
    }
    try {
        // The list check above means the final else can only be many-definitions.
        if (kind == QStringLiteral("examples"))
            mapvet::bench::makeExamples(arguments[2]);
        else if (kind == QStringLiteral("large"))
            mapvet::bench::makeLargeMaps(arguments[2]);
        else if (kind == QStringLiteral("random"))
            mapvet::bench::makeRandomMaps(arguments[2]);
        else if (kind == QStringLiteral("long-names"))
            mapvet::bench::makeLongNames(arguments[2]);
        else
            mapvet::bench::makeManyDefinitions(arguments[2]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
