#include "shell/ApplicationSetup.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    mapvet::setUpApplication();

    mapvet::TForm1 mainWindow;
    QObject::connect(&mainWindow, &mapvet::TForm1::closed, &application, &QCoreApplication::quit);
    mainWindow.show();
    return QApplication::exec();
}
