/*
 * Connects the given report lists' pixel and summary requests to one navigator and routes every
 * pixel to an errors window through TErrorsForm. Summary windows it opens send their pixel
 * requests back to showOnMap too.
 */
#include "shell/ReportNavigation.h"

#include "check/RunSummary.h"
#include "services/WindowPlacement.h"
#include "shell/ReportListView.h"
#include "shell/SummaryWindow.h"
#include "viewer/ErrorsForm.h"
#include "viewer/ErrorsSource.h"

#include <algorithm>

namespace mapvet {

ReportNavigation::ReportNavigation(
    QWidget &window, std::initializer_list<ReportListView *> lists, ErrorsSource &source)
    : QObject(&window)
    , m_window(window)
    , m_source(source)
{
    for (ReportListView *list : lists) {
        connect(list, &ReportListView::pixelRequested, this, &ReportNavigation::showOnMap);
        connect(list, &ReportListView::summaryRequested, this, &ReportNavigation::openSummary);
    }
}

void ReportNavigation::showOnMap(QPoint pixel)
{
    // An existing window is reused when TErrorsForm has one; otherwise one is opened on the
    // source.
    TErrorsForm *form = TErrorsForm::newestShowingPresentPoints();
    if (!form)
        form = TErrorsForm::open(m_source, &m_window);
    // Raised and activated first, so a reused window comes forward before it moves to the pixel.
    form->raise();
    form->activateWindow();
    form->showPixel(pixel);
}

SummaryWindow *ReportNavigation::openSummary()
{
    const RunSummary *summary = m_source.runSummary();
    // Without a run summary an empty summary window still opens.
    auto *window = summary ? new SummaryWindow(*summary, &m_window)
                           : new SummaryWindow(std::vector<SummaryRow>(), &m_window);
    connect(window, &SummaryWindow::pixelRequested, this, &ReportNavigation::showOnMap);
    const QList<SummaryWindow *> shown = m_window.findChildren<SummaryWindow *>();
    // The new window is already a child but not yet shown, so only earlier visible summary windows
    // are counted: two open give 2 to placeBeside.
    const auto before = std::count_if(shown.begin(), shown.end(),
        [](const SummaryWindow *summary) { return summary->isVisible(); });
    window->move(placeBeside(window->size(), &m_window, int(before)));
    window->show();
    return window;
}

} // namespace mapvet
