#pragma once

#include <QObject>
#include <QPoint>

namespace mapvet {

class ErrorsSource;
class SummaryWindow;
class TForm1;

/**
 * Takes the user from a report line or a summary row to its pixel: the newest errors window
 * that shows every point of the present run is brought forward (one is opened when none
 * does, so a window of an earlier run or without a picture is never used) and centred on
 * the pixel. Also opens the summary windows that the report lists ask for. Lives as long as the
 * main window, whose child it is.
 */
class ReportNavigation : public QObject
{
    Q_OBJECT

public:
    ReportNavigation(TForm1 &form, ErrorsSource &source);

    void showOnMap(QPoint pixel);
    /** A new summary window of the last run, shown beside the main window. */
    SummaryWindow *openSummary();

private:
    TForm1 &m_form;
    ErrorsSource &m_source;
};

} // namespace mapvet
