#pragma once

#include <QObject>
#include <QPoint>

#include <initializer_list>

class QWidget;

namespace mapvet {

class ErrorsSource;
class ReportListView;
class SummaryWindow;

/**
 * Takes the user from a report line or a summary row to its pixel: the newest errors window
 * that shows every point of the present run is brought forward (one is opened when none
 * does, so a window of an earlier run or without a picture is never used) and centred on
 * the pixel. Also opens the summary windows that the report lists ask for, beside the window
 * the lists belong to. Lives as long as that window, whose child it is.
 */
class ReportNavigation : public QObject
{
    Q_OBJECT

public:
    ReportNavigation(
        QWidget &window, std::initializer_list<ReportListView *> lists, ErrorsSource &source);

    void showOnMap(QPoint pixel);
    /** A new summary window of the last run, shown beside the window. */
    SummaryWindow *openSummary();

private:
    QWidget &m_window;
    ErrorsSource &m_source;
};

} // namespace mapvet
