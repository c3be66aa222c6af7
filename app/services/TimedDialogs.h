#pragma once

#include "services/Dialogs.h"

#include <QtGlobal>

namespace mapvet {

/**
 * Stands in for the dialogs in use while it lives, passes every box on to them and adds up
 * how long the boxes stood open: time the user took, which a measured piece of work does not
 * count as its own.
 */
class TimedDialogs final : public Dialogs
{
public:
    TimedDialogs();
    ~TimedDialogs() override;
    TimedDialogs(const TimedDialogs &) = delete;
    TimedDialogs &operator=(const TimedDialogs &) = delete;

    /** The time the boxes shown so far stood open. */
    qint64 waitedMilliseconds() const { return m_waited; }

    void showMessage(QWidget *parent, const QString &text) override;
    void showDetailedMessage(QWidget *parent, const QString &text, const QString &details) override;
    void showError(QWidget *parent, const QString &text) override;
    Answer confirm(QWidget *parent, const QString &caption, const QString &text,
        Answer defaultAnswer = Answer::Yes) override;
    QString openFile(QWidget *parent, const QString &title, const QString &filter,
        const QString &lastName) override;
    QString chooseFolder(QWidget *parent, const QString &start) override;
    QString saveFile(QWidget *parent, const QString &title, const QString &filter,
        const QString &initialName) override;

private:
    template <typename Box> auto timed(Box box);

    Dialogs &m_inner;
    Dialogs *m_previous = nullptr;
    qint64 m_waited = 0;
};

} // namespace mapvet
