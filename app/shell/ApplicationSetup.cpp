#include "shell/ApplicationSetup.h"

#include "accessories/ApplicationIcon.h"
#include "shell/Dialogs.h"

#include <QApplication>

namespace mapvet {

void setUpApplication()
{
    // No display name: the window system would get it appended to every title but the main
    // window's, and each window's title is its whole caption.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setWindowIcon(applicationIcon());
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mapvet.Checker"));
    // The program ends with its main window, also while errors windows are still open.
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace mapvet
