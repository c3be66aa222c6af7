/*
 * Test helpers that look up the main window TForm1's widgets and actions by object name. child
 * finds one object of a given type, or stops the test program with a message naming what is
 * missing. MainWindowControls resolves every control once at construction, so tests hold plain
 * pointers. commandStates folds the visibility and enabled state of five commands into one string
 * that a single QCOMPARE can check. The pointers belong to the window and are valid only while it
 * lives.
 */
#pragma once

#include "shell/ColorListBox.h"
#include "shell/MainWindow.h"
#include "shell/ReportListView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

namespace mapvet::test {

/** A child of window found by its object name; the test program stops when there is none. */
template <typename Control> Control *child(const QObject &window, const char *name)
{
    // findChild searches all descendants. An object with the right name but another type counts as
    // missing.
    auto *found = window.findChild<Control *>(QLatin1String(name));
    // qFatal is used rather than QVERIFY because QVERIFY returns void and cannot be used in a
    // function that returns a pointer.
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()),
            Control::staticMetaObject.className(), name);
    return found;
}

/** The main window's controls that tests drive and read, found by their layout names. */
struct MainWindowControls
{
    // Members are initialised in declaration order, which this list follows. Construction
    // therefore stops at the first missing name in that order.
    explicit MainWindowControls(const TForm1 &window)
        : Edit1(child<QLineEdit>(window, "Edit1"))
        , Edit2(child<QLineEdit>(window, "Edit2"))
        , Edit3(child<QLineEdit>(window, "Edit3"))
        , TlLoad1(child<QPushButton>(window, "TlLoad1"))
        , TlLoad2(child<QPushButton>(window, "TlLoad2"))
        , TlLoad3(child<QPushButton>(window, "TlLoad3"))
        , HodnotaX1(child<QLineEdit>(window, "HodnotaX1"))
        , HodnotaY1(child<QLineEdit>(window, "HodnotaY1"))
        , HodnotaX2(child<QLineEdit>(window, "HodnotaX2"))
        , HodnotaY2(child<QLineEdit>(window, "HodnotaY2"))
        , VyberMapy(child<QComboBox>(window, "VyberMapy"))
        , CheckGroups(child<QCheckBox>(window, "CheckGroups"))
        , AutoScroll(child<QCheckBox>(window, "AutoScroll"))
        , RockAsMountain(child<QCheckBox>(window, "RockAsMountain"))
        , TlZkontrolovat(child<QPushButton>(window, "TlZkontrolovat"))
        , TlStorno(child<QPushButton>(window, "TlStorno"))
        , TlLog(child<QPushButton>(window, "TlLog"))
        , ShowErrorsTl(child<QPushButton>(window, "ShowErrorsTl"))
        , GroupBox1(child<QGroupBox>(window, "GroupBox1"))
        , GroupBox2(child<QGroupBox>(window, "GroupBox2"))
        , ColorListBox1(child<ColorListBox>(window, "ColorListBox1"))
        , ColorListBox2(child<ColorListBox>(window, "ColorListBox2"))
        , Memo(child<ReportListView>(window, "Memo"))
        , CritMemo(child<ReportListView>(window, "CritMemo"))
        , PBar(child<QProgressBar>(window, "PBar"))
        , TextProcenta(child<QLabel>(window, "TextProcenta"))
        , Prevod1(child<QAction>(window, "Prevod1"))
        , Info1(child<QAction>(window, "Info1"))
        , RecheckOnSave(child<QAction>(window, "RecheckOnSave"))
    {
    }

    // These pointers do not own their objects; the window owns them.
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *TlLoad1;
    QPushButton *TlLoad2;
    QPushButton *TlLoad3;
    QLineEdit *HodnotaX1;
    QLineEdit *HodnotaY1;
    QLineEdit *HodnotaX2;
    QLineEdit *HodnotaY2;
    QComboBox *VyberMapy;
    QCheckBox *CheckGroups;
    QCheckBox *AutoScroll;
    QCheckBox *RockAsMountain;
    QPushButton *TlZkontrolovat;
    QPushButton *TlStorno;
    QPushButton *TlLog;
    QPushButton *ShowErrorsTl;
    QGroupBox *GroupBox1;
    QGroupBox *GroupBox2;
    ColorListBox *ColorListBox1;
    ColorListBox *ColorListBox2;
    ReportListView *Memo;
    ReportListView *CritMemo;
    QProgressBar *PBar;
    QLabel *TextProcenta;
    QAction *Prevod1;
    QAction *Info1;
    QAction *RecheckOnSave;
};

inline MainWindowControls controls(const TForm1 &window)
{
    return MainWindowControls(window);
}

/**
 * What a person sees of the five commands a run drives ("Check bitmaps", "Cancel", "Check
 * unmatched groups", "Save log", "Show errors"), as one comparable text such as
 * "shown, hidden disabled, ...".
 */
inline QString commandStates(const TForm1 &window)
{
    auto state = [](const QWidget *control) {
        // isVisibleTo the top-level window holds even when that window has not been shown. A
        // control therefore reads as "shown" whenever it would appear once the window is shown.
        return QString(control->isVisibleTo(control->window()) ? QStringLiteral("shown")
                                                               : QStringLiteral("hidden"))
            + (control->isEnabled() ? QString() : QStringLiteral(" disabled"));
    };
    // The controls are looked up afresh on every call.
    const MainWindowControls ui(window);
    // The order TlZkontrolovat, TlStorno, CheckGroups, TlLog, ShowErrorsTl is fixed, so expected
    // strings must follow it.
    return QStringList { state(ui.TlZkontrolovat), state(ui.TlStorno), state(ui.CheckGroups),
        state(ui.TlLog), state(ui.ShowErrorsTl) }
        .join(QStringLiteral(", "));
}

} // namespace mapvet::test
