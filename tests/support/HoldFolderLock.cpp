// A second program for the tests: takes the lock of the folder named by its argument, says
// "held" (or "busy" when another holder has it) and keeps it until its standard input ends.

#include "files/FolderLock.h"

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: mapvet_hold_folder_lock FOLDER\n", stderr);
        return 2;
    }
    try {
        const auto lock = mapvet::FolderLock::tryTake(argv[1]);
        std::puts(lock ? "held" : "busy");
        std::fflush(stdout);
        if (!lock)
            return 1;
        while (std::fgetc(stdin) != EOF) { }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
