#pragma once

#include "check/ReportList.h"
#include "check/RunSummary.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <filesystem>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mapvet {

class ColorListBox;
class ErrorPointList;
class ErrorsSource;
class LogsBinding;
class ReportListModel;
class ReportListView;
class SettledFileWatcher;
class CheckRun;

/** What a path field's text colour says about its target: not yet tested, found, missing. */
enum class PathState { Unset, Valid, Invalid };

/** A file-open dialog that remembers the last file chosen in it. */
struct FileOpenDialog
{
    QString title;
    QString filter;
    QString fileName;

    /** Runs the dialog; true when a non-empty name was chosen (then in fileName). */
    bool execute(QWidget *parent);
};

/**
 * The main window: the path fields, the rectangle and its presets, the options, the two
 * report lists with their colours, the progress and the commands. "Check bitmaps" runs the
 * check with this window as its host (through MainWindowCheckHost); the run yields once per
 * row, the window stays usable then, and the window decides which commands it offers at each
 * moment of the run. Controls carry their layout names as object names (see the glossary in
 * docs/ARCHITECTURE.md), and those with Czech layout names an English member name; other
 * windows read what they need through ErrorsSource, and tests find the controls by their
 * object names.
 */
class TForm1 : public QMainWindow
{
    Q_OBJECT
    // The check sees the window through this adapter, which reads its fields and sets its
    // commands.
    friend class MainWindowCheckHost;

public:
    static constexpr int ClientWidth = 593;
    static constexpr int ClientHeight = 420;

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    PathState pathState(const QLineEdit *field) const;
    ReportList &unmatchedReports() { return m_unmatchedReports; }
    ReportList &criticalReports() { return m_criticalReports; }
    /** True from the "Check bitmaps" click until its run has returned. */
    bool isRunning() const { return m_running; }
    /** Raised by every run that empties the report lists and the points. */
    int runNumber() const { return m_runNumber; }
    /** The check logs: spill, merge and "Save log". */
    LogsBinding &logs() { return *m_logs; }

    /** The terrain bitmap's path as its field holds it. */
    std::filesystem::path terrainPath() const;
    /** The point list, or nullptr once it has been released (the window is closing). */
    ErrorPointList *errorPoints();
    RunSummary *runSummary() { return &m_runSummary; }
    /** "Cancel" was clicked during the run under way. */
    bool cancelRequested() const { return CancelRequested; }

signals:
    /** The window has closed; the program ends with it. */
    void closed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Path fields.
    QLineEdit *Edit2 = nullptr;
    QPushButton *m_browseAltitude = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *m_browseTerrain = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *m_browseDefinitions = nullptr;
    // Rectangle and presets.
    QLabel *Label3 = nullptr;
    QLineEdit *m_x1Field = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *m_y1Field = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *m_x2Field = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *m_y2Field = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *m_mapSizeBox = nullptr;
    // Options.
    QCheckBox *CheckGroups = nullptr;
    QCheckBox *AutoScroll = nullptr;
    QCheckBox *RockAsMountain = nullptr;
    // Commands.
    QPushButton *m_checkButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveLogButton = nullptr;
    QPushButton *m_showErrorsButton = nullptr;
    // Report lists and colours.
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label7 = nullptr;
    ColorListBox *ColorListBox1 = nullptr;
    ReportListView *Memo = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label8 = nullptr;
    ColorListBox *ColorListBox2 = nullptr;
    ReportListView *CritMemo = nullptr;
    // Progress.
    QProgressBar *PBar = nullptr;
    QLabel *m_percentLabel = nullptr;
    // Menu.
    QAction *m_convertAction = nullptr;
    QAction *Info1 = nullptr;
    /** "Re-check on save": a run follows each settled save of the bitmaps or definitions. */
    QAction *m_recheckOnSave = nullptr;
    // Dialogs.
    FileOpenDialog Open1;
    FileOpenDialog Open2;

    /** The moments of a run at which the commands change. */
    enum class RunMoment { Started, Scanning, ScanEnded, Refused, Finished };

    void createControls(QWidget *client);
    void createPathFields(QWidget *client);
    void createRectangle(QWidget *client);
    void createOptionsAndCommands(QWidget *client);
    void createReportLists(QWidget *client);
    void createMenu();
    void setTabOrder();
    void nameControlsForAccessibility();
    void connectHandlers();
    void useFittingFont();
    void frameGroupsBehindTheirTitles();

    void FormCreate();
    void FormClose();
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void TlLoad1Click();
    void TlLoad2Click();
    void TlLoad3Click();
    void VyberMapyClick(int index);
    void MemoChange();
    void CritMemoChange();
    void TlStornoClick();
    void TlZkontrolovatClick();
    void TlLogClick();
    void ShowErrorsTlClick();
    void Info1Click();
    void Prevod1Click();

    void browseBitmap(FileOpenDialog &dialog, QLineEdit *field);
    void showPathState(QLineEdit *field, PathState state);
    QColor pathColour(PathState state) const;
    void followEnd(ReportListView *list);

    void createFixLoop();
    void watchInputs();
    void recheckWhenIdle();
    bool isBusy() const;
    void showRunResult(const CheckRun &run, qint64 milliseconds);
    void showRunResultLine(const QString &line);
    void showCommands(RunMoment moment);

    std::unique_ptr<ErrorsSource> m_errorsSource;
    ReportList m_unmatchedReports;
    ReportList m_criticalReports;
    // Declared after the lists so that they stop observing before the lists go.
    std::unique_ptr<ReportListModel> m_unmatchedModel;
    std::unique_ptr<ReportListModel> m_criticalModel;
    std::unique_ptr<LogsBinding> m_logs;
    std::unique_ptr<ErrorPointList> ErrorPoints;
    RunSummary m_runSummary;
    /** The status bar's line about the last run; it stays until the next run. */
    QString m_runResult;
    bool CancelRequested = false;
    bool m_running = false;
    int m_runNumber = 0;
    bool m_savingLogs = false;
    SettledFileWatcher *m_inputsWatcher = nullptr;
    /** A settled save waits here while the window is busy. */
    QTimer *m_recheckRetry = nullptr;
};

/** The main window, set before its creation handler runs; nullptr when there is none. */
extern TForm1 *Form1;

} // namespace mapvet
