#pragma once

#include "services/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mapvet::test {

/**
 * Answers the program's dialogs in a test: records every box and hands out prepared answers.
 * Installs itself for its lifetime. onBox, when set, runs inside every box, as a person would
 * act while it is open (for example closing the main window).
 */
class FakeDialogs final : public Dialogs
{
public:
    struct Request
    {
        QString title;
        QString filter;
        QString start;
    };

    FakeDialogs() { m_previous = Dialogs::install(this); }
    ~FakeDialogs() override { Dialogs::install(m_previous); }
    FakeDialogs(const FakeDialogs &) = delete;
    FakeDialogs &operator=(const FakeDialogs &) = delete;

    QStringList messages;
    /** The details of each message, empty where it had none. */
    QStringList messageDetails;
    QStringList errors;
    QStringList confirmations;
    /** The default button of each confirmation, in the same order. */
    QList<Answer> confirmDefaults;
    QList<Request> requests;

    /** Answers of the next boxes, in order; Yes when none is left. */
    QList<Answer> confirmAnswers;
    /** What the next file or folder dialog returns; empty is a cancel. */
    QString nextName;
    std::function<void()> onBox;

    void showMessage(QWidget *parent, const QString &text) override
    {
        showDetailedMessage(parent, text, QString());
    }
    void showDetailedMessage(QWidget *, const QString &text, const QString &details) override
    {
        messages << text;
        messageDetails << details;
        runBoxHook();
    }
    void showError(QWidget *, const QString &text) override
    {
        errors << text;
        runBoxHook();
    }
    Answer confirm(QWidget *, const QString &caption, const QString &text,
        Answer defaultAnswer = Answer::Yes) override
    {
        confirmations << caption + QLatin1Char('|') + text;
        confirmDefaults << defaultAnswer;
        runBoxHook();
        return confirmAnswers.isEmpty() ? Answer::Yes : confirmAnswers.takeFirst();
    }
    QString openFile(
        QWidget *, const QString &title, const QString &filter, const QString &lastName) override
    {
        requests << Request { title, filter, lastName };
        return nextName;
    }
    QString chooseFolder(QWidget *, const QString &start) override
    {
        requests << Request { QString(), QString(), start };
        return nextName;
    }
    QString saveFile(
        QWidget *, const QString &title, const QString &filter, const QString &initialName) override
    {
        requests << Request { title, filter, initialName };
        return nextName;
    }

private:
    void runBoxHook()
    {
        if (onBox)
            onBox();
    }

    Dialogs *m_previous = nullptr;
};

} // namespace mapvet::test
