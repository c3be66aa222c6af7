/*
 * Adapts the main window to the CheckHost interface that a check run calls. Each input query reads
 * one of the window's fields or options, and each output hands over the window's own report lists,
 * point list and summary, so the run writes straight into what the window shows. Each course
 * notification passes the matching RunMoment to showCommands, and log steps are forwarded to the
 * window's LogsBinding. The adapter holds only a reference to the window, so the window must
 * outlive it.
 */
#include "shell/MainWindowCheckHost.h"

#include "services/BusyCursor.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"
#include "shell/LogsBinding.h"
#include "support/PathText.h"
#include "viewer/ErrorsForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>

namespace mapvet {

MainWindowCheckHost::MainWindowCheckHost(TForm1 &form)
    : m_form(form)
{
}

bool MainWindowCheckHost::terrainPathValid()
{
    // Validity goes by the field's tested state, so a field still Unset counts as not valid, just
    // like a missing target.
    return m_form.pathState(m_form.Edit1) == PathState::Valid;
}

bool MainWindowCheckHost::altitudePathValid()
{
    return m_form.pathState(m_form.Edit2) == PathState::Valid;
}

bool MainWindowCheckHost::definitionsFolderValid()
{
    return m_form.pathState(m_form.Edit3) == PathState::Valid;
}

std::filesystem::path MainWindowCheckHost::terrainPath()
{
    return m_form.terrainPath();
}

std::filesystem::path MainWindowCheckHost::altitudePath()
{
    // The altitude path is converted here from the field's text, while the terrain path comes from
    // the window's own terrainPath.
    return pathFromText(m_form.Edit2->text());
}

std::string MainWindowCheckHost::coordinateText(Coordinate which)
{
    // The raw text is returned unparsed; turning it into numbers is left to the run.
    switch (which) {
    case Coordinate::X1:
        return m_form.m_x1Field->text().toStdString();
    case Coordinate::Y1:
        return m_form.m_y1Field->text().toStdString();
    case Coordinate::X2:
        return m_form.m_x2Field->text().toStdString();
    case Coordinate::Y2:
        return m_form.m_y2Field->text().toStdString();
    }
    // Reached only for a value outside the four enumerators; the run then gets an empty string.
    return {};
}

bool MainWindowCheckHost::checkGroups()
{
    return m_form.CheckGroups->isChecked();
}

bool MainWindowCheckHost::rockAsMountain()
{
    return m_form.RockAsMountain->isChecked();
}

bool MainWindowCheckHost::cancelRequested()
{
    return m_form.cancelRequested();
}

ReportSink &MainWindowCheckHost::unmatchedList()
{
    // The ReportList itself serves as the sink, so lines the run reports reach the model that
    // observes that list.
    return m_form.m_unmatchedReports;
}

ReportSink &MainWindowCheckHost::criticalList()
{
    return m_form.m_criticalReports;
}

ErrorPointList *MainWindowCheckHost::errorPoints()
{
    // This is nullptr once the window has released its point list while closing.
    return m_form.errorPoints();
}

RunSummary *MainWindowCheckHost::runSummary()
{
    return m_form.runSummary();
}

void MainWindowCheckHost::runStarted()
{
    // Logs are marked unmerged before the commands switch to the Started state.
    m_form.m_logs->setLogsMerged(false);
    m_form.showCommands(TForm1::RunMoment::Started);
}

void MainWindowCheckHost::resultsCleared()
{
    // The run number rises here, when the lists are emptied, and not at start, so a run refused
    // before clearing leaves it unchanged.
    ++m_form.m_runNumber;
    TErrorsForm::noteNewRun();
    m_form.showCommands(TForm1::RunMoment::Scanning);
}

void MainWindowCheckHost::scanEnded()
{
    m_form.showCommands(TForm1::RunMoment::ScanEnded);
}

void MainWindowCheckHost::runEnded(bool resultsReplaced)
{
    m_form.m_logs->runEnded();
    // A run that did not replace the results ends in the Refused state rather than Finished.
    m_form.showCommands(resultsReplaced ? TForm1::RunMoment::Finished : TForm1::RunMoment::Refused);
}

void MainWindowCheckHost::setProgressMaximum(int maximum)
{
    m_form.PBar->setMaximum(maximum);
}

// The bar keeps its position within its range, as the run expects it to report back.
int MainWindowCheckHost::setProgressPosition(int position)
{
    // Example: with range 0 to 100, position 130 sets the bar to 100, and the run is told 100.
    m_form.PBar->setValue(std::clamp(position, m_form.PBar->minimum(), m_form.PBar->maximum()));
    return m_form.PBar->value();
}

void MainWindowCheckHost::setPercentText(const std::string &text)
{
    m_form.m_percentLabel->setText(QString::fromStdString(text));
}

void MainWindowCheckHost::processEvents()
{
    // The run yields here once per row; window handlers such as Cancel run inside this call, so
    // cancelRequested can change between two calls.
    QCoreApplication::processEvents();
}

void MainWindowCheckHost::showError(const Message &message)
{
    Dialogs::current().showError(&m_form, messageText(message));
}

void MainWindowCheckHost::spillStep(int &spillCount)
{
    m_form.m_logs->spillStep(spillCount);
}

void MainWindowCheckHost::mergeStep(int spillCount)
{
    m_form.m_logs->mergeStep(spillCount);
}

std::filesystem::path MainWindowCheckHost::definitionsFolder()
{
    return pathFromText(m_form.Edit3->text());
}

void MainWindowCheckHost::showMessage(const Message &message)
{
    Dialogs::current().showMessage(&m_form, messageText(message));
}

void MainWindowCheckHost::setBusyCursor(bool busy)
{
    // The namespace qualifier selects the free function; an unqualified name would resolve to this
    // member and recurse.
    mapvet::setBusyCursor(busy);
}

} // namespace mapvet
