/*
 * Counts how long dialog boxes stay open. While a TimedDialogs object lives, it is the installed
 * Dialogs and passes every box on to the dialogs that were current before it. Each call goes
 * through timed, which adds the box's open time to m_waited.
 */
#include "services/TimedDialogs.h"

#include <QElapsedTimer>

namespace mapvet {

// m_inner is declared before m_previous, so it takes the dialogs still current before install puts
// this object in their place; the other order would make this object pass boxes to itself.
TimedDialogs::TimedDialogs()
    : m_inner(Dialogs::current())
    , m_previous(Dialogs::install(this))
{
}

TimedDialogs::~TimedDialogs()
{
    // Puts back whatever was installed before, so instances that are nested must end in the
    // reverse order of their creation.
    Dialogs::install(m_previous);
}

// Runs one box and adds the time it stood open to m_waited. The time is added by a destructor, so
// it counts both when the box returns and when it throws.
template <typename Box> auto TimedDialogs::timed(Box box)
{
    QElapsedTimer clock;
    clock.start();
    struct AddTime
    {
        qint64 &waited;
        QElapsedTimer &clock;
        // Runs after the box's result is built, so the whole call is counted.
        ~AddTime() { waited += clock.elapsed(); }
    } addTime { m_waited, clock };
    return box();
}

void TimedDialogs::showMessage(QWidget *parent, const QString &text)
{
    timed([&] { m_inner.showMessage(parent, text); });
}

void TimedDialogs::showDetailedMessage(QWidget *parent, const QString &text, const QString &details)
{
    timed([&] { m_inner.showDetailedMessage(parent, text, details); });
}

void TimedDialogs::showError(QWidget *parent, const QString &text)
{
    timed([&] { m_inner.showError(parent, text); });
}

Dialogs::Answer TimedDialogs::confirm(
    QWidget *parent, const QString &caption, const QString &text, Answer defaultAnswer)
{
    return timed([&] { return m_inner.confirm(parent, caption, text, defaultAnswer); });
}

QString TimedDialogs::openFile(
    QWidget *parent, const QString &title, const QString &filter, const QString &lastName)
{
    return timed([&] { return m_inner.openFile(parent, title, filter, lastName); });
}

QString TimedDialogs::chooseFolder(QWidget *parent, const QString &start)
{
    return timed([&] { return m_inner.chooseFolder(parent, start); });
}

QString TimedDialogs::saveFile(
    QWidget *parent, const QString &title, const QString &filter, const QString &initialName)
{
    return timed([&] { return m_inner.saveFile(parent, title, filter, initialName); });
}

} // namespace mapvet
