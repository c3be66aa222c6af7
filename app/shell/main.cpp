#include "accessories/ApplicationIcon.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(mapvet::ApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromUtf8(mapvet::ApplicationTitle));
    QApplication::setWindowIcon(mapvet::applicationIcon());
    // The program ends with its main window, also while errors windows are still open.
    QApplication::setQuitOnLastWindowClosed(false);

    mapvet::TForm1 mainWindow;
    QObject::connect(&mainWindow, &mapvet::TForm1::closed, &application, &QCoreApplication::quit);
    mainWindow.show();
    return QApplication::exec();
}
