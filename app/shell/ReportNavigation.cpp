#include "shell/ReportNavigation.h"

#include "check/RunSummary.h"
#include "shell/MainWindow.h"
#include "shell/ReportListView.h"
#include "shell/SummaryWindow.h"
#include "viewer/ErrorsForm.h"

namespace mapvet {

ReportNavigation::ReportNavigation(TForm1 &form, ErrorsSource &source)
    : QObject(&form)
    , m_form(form)
    , m_source(source)
{
    for (ReportListView *list : { form.Memo, form.CritMemo }) {
        connect(list, &ReportListView::pixelRequested, this, &ReportNavigation::showOnMap);
        connect(list, &ReportListView::summaryRequested, this, &ReportNavigation::openSummary);
    }
}

void ReportNavigation::showOnMap(QPoint pixel)
{
    TErrorsForm *form = TErrorsForm::newestShowingPresentPoints();
    if (!form)
        form = TErrorsForm::open(m_source, &m_form);
    form->raise();
    form->activateWindow();
    form->showPixel(pixel);
}

SummaryWindow *ReportNavigation::openSummary()
{
    const RunSummary *summary = m_form.runSummary();
    auto *window = summary ? new SummaryWindow(*summary, &m_form)
                           : new SummaryWindow(std::vector<SummaryRow>(), &m_form);
    connect(window, &SummaryWindow::pixelRequested, this, &ReportNavigation::showOnMap);
    window->show();
    return window;
}

} // namespace mapvet
