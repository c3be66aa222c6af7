/*
 * Starts the program: a --version argument prints a version line and exits with 0; otherwise the
 * application is set up with the system locale's translation, the main window is shown, and the
 * event loop runs until that window reports it has closed.
 */
#include "accessories/FileVersion.h"
#include "shell/ApplicationSetup.h"
#include "shell/MainWindow.h"
#include "support/PathText.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

bool versionWanted(int argc, char *argv[])
{
    // Starts at 1 to skip the program name; the flag counts at any position among the arguments.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the window system is touched, so that it works without a display.
    if (versionWanted(argc, argv)) {
        const QCoreApplication core(argc, argv);
        std::puts(mapvet::programVersionLine(
            "mapvet", mapvet::pathFromText(QCoreApplication::applicationFilePath()))
                      .c_str());
        return 0;
    }

    QApplication application(argc, argv);
    mapvet::setUpApplication();
    mapvet::installTranslation(QLocale::system());

    mapvet::TForm1 mainWindow;
    QObject::connect(&mainWindow, &mapvet::TForm1::closed, &application, &QCoreApplication::quit);
    mainWindow.show();
    return QApplication::exec();
}
