/*
 * Answers every dialog without waiting for a person: messages and errors go through report, which
 * counts them and prints them to standard error; confirmations answer No whatever default is
 * passed; file and folder choices return an empty string.
 */
#pragma once

#include "services/Dialogs.h"

#include <cstdio>

namespace mapvet::bench {

/** Boxes would wait for a person: a benchmark only counts them and prints their texts. */
class SilentDialogs final : public Dialogs
{
public:
    // Raised once per message or error shown; it is never reset here.
    int shown = 0;
    void showMessage(QWidget *, const QString &text) override { report(text); }
    void showError(QWidget *, const QString &text) override { report(text); }
    Answer confirm(QWidget *, const QString &, const QString &, Answer = Answer::Yes) override
    {
        return Answer::No;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString chooseFolder(QWidget *, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }

private:
    void report(const QString &text)
    {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
};

} // namespace mapvet::bench
