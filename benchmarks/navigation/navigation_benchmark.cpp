#include "MapMaker.h"
#include "window/SilentDialogs.h"

#include "check/RunSummary.h"
#include "shell/MainWindow.h"
#include "shell/ReportListView.h"
#include "viewer/ErrorsForm.h"
#include "viewer/ImageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace mapvet;

/** A person's double-click on a row of a report list. */
void doubleClickRow(ReportListView *list, int row)
{
    list->verticalScrollBar()->setValue(row);
    const QPointF at(10, (row - list->topRow()) * list->rowHeight() + list->rowHeight() / 2);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &click);
}

/**
 * Milliseconds from the double-click until an errors window has drawn the view centred on the
 * line's pixel. A new window shows it once its picture is loaded, at its first pass through
 * the event loop while it paints the points.
 */
double jump(TForm1 &window, int row)
{
    const std::optional<QPoint> pixel
        = window.findChild<ReportListView *>(QStringLiteral("CritMemo"))->pixelOfRow(row);
    QElapsedTimer clock;
    clock.start();
    doubleClickRow(window.findChild<ReportListView *>(QStringLiteral("CritMemo")), row);
    TErrorsForm *form = TErrorsForm::newestShowingPresentPoints();
    if (!form || !pixel)
        return -1;
    ImageBox *box = form->findChild<ImageBox *>(QStringLiteral("Obrazek"));
    double shown = -1;
    const auto drawIfShown = [&] {
        if (shown < 0 && box->marker() == pixel) {
            box->viewport()->repaint();
            shown = double(clock.nsecsElapsed()) / 1e6;
        }
    };
    QObject::connect(form, &TErrorsForm::paintingPass, box, drawIfShown);
    while (shown < 0) {
        QCoreApplication::processEvents();
        drawIfShown();
    }
    return shown;
}

/** Lets the newly opened window load its picture and paint its points. */
void waitUntilPainted()
{
    TErrorsForm *form = TErrorsForm::newestShowingPresentPoints();
    QElapsedTimer clock;
    clock.start();
    while (form && (form->isPainting() || clock.elapsed() < 200))
        QCoreApplication::processEvents();
}

} // namespace

/**
 * mapvet-navigation-benchmark [FOLDER]: checks the largest preset map (FOLDER holds the maps
 * of mapvet-make-maps large; made when missing) through the real main window with definitions
 * that define nothing, then prints how long a double-click on a critical line takes to show
 * its pixel: with no errors window open (the window opens and loads the map) and with one open
 * that has painted its 29.4 million points (centring and drawing the view at 500 %), and how
 * long the summary takes.
 */
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString maps
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(MAPVET_BENCH_MAPS_DIR);
    if (!QFileInfo::exists(maps + QStringLiteral("/altitude.bmp")))
        bench::makeLargeMaps(maps);
    bench::SilentDialogs dialogs;
    Dialogs::install(&dialogs);

    TForm1 window;
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))
        ->setText(maps + QStringLiteral("/terrain.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit2"))
        ->setText(maps + QStringLiteral("/altitude.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit3"))
        ->setText(maps + QStringLiteral("/nothing"));
    window.findChild<QLineEdit *>(QStringLiteral("HodnotaX2"))->setText(QStringLiteral("7167"));
    window.findChild<QLineEdit *>(QStringLiteral("HodnotaY2"))->setText(QStringLiteral("4095"));
    QElapsedTimer clock;
    clock.start();
    window.findChild<QPushButton *>(QStringLiteral("TlZkontrolovat"))->click();
    std::printf("check of 7168 x 4096 pixels, all critical: %.0f ms, %lld critical lines\n",
        double(clock.elapsed()), static_cast<long long>(window.criticalReports().lineCount() - 2));

    clock.restart();
    const std::size_t rows = window.runSummary()->rows().size();
    std::printf(
        "summary of the run: %zu rows in %.2f ms\n", rows, double(clock.nsecsElapsed()) / 1e6);

    std::printf(
        "first jump, opening the errors window and loading the map: %.0f ms\n", jump(window, 2));
    waitUntilPainted();
    std::vector<double> jumps;
    for (int row : { 1'000'002, 9'000'002, 20'000'002, 29'000'002, 7'000, 15'000'002 })
        jumps.push_back(jump(window, row));
    std::sort(jumps.begin(), jumps.end());
    std::printf(
        "jump with the window open (%zu lines far apart): median %.1f ms, slowest %.1f ms\n",
        jumps.size(), jumps[jumps.size() / 2], jumps.back());
    TErrorsForm::closeAll();
    Dialogs::install(nullptr);
    return 0;
}
