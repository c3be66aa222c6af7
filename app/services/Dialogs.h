#pragma once

#include <QString>

class QWidget;

namespace mapvet {

/** The application's title: the taskbar text and the caption of every simple message box. */
inline constexpr const char *ApplicationTitle = "Mapvet Checker";

/**
 * Every dialog and message box the program shows goes through here, so that tests answer
 * them without a person: they install their own service with install(), while the program
 * runs on QtDialogs. A name-returning call gives an empty text when the user cancels.
 */
class Dialogs
{
public:
    /** How a confirmation box was left. */
    enum class Answer { Yes, No, Closed };

    virtual ~Dialogs() = default;

    /** A modal box with an OK button, captioned with the application's title. */
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    /**
     * The same box with details behind its button for them: a long list goes there, so that
     * the box fits the screen. A service without details shows the text alone.
     */
    virtual void showDetailedMessage(QWidget *parent, const QString &text, const QString &details)
    {
        (void)details;
        showMessage(parent, text);
    }
    /** The application's error box for a failure that ended a handler. */
    virtual void showError(QWidget *parent, const QString &text) = 0;
    /**
     * Yes and No, Escape answers No, the title bar's close box gives Closed. defaultAnswer (Yes
     * or No) is the default button: No for a question whose Yes may lose the user's data.
     */
    virtual Answer confirm(QWidget *parent, const QString &caption, const QString &text,
        Answer defaultAnswer = Answer::Yes)
        = 0;
    /** A file-open dialog that does not require the file to exist; filter as "Bitmaps (*.bmp)". */
    virtual QString openFile(
        QWidget *parent, const QString &title, const QString &filter, const QString &lastName)
        = 0;
    /** An existing folder, the dialog opening at start. */
    virtual QString chooseFolder(QWidget *parent, const QString &start) = 0;
    /** A save dialog offering initialName; it does not ask before replacing a file. */
    virtual QString saveFile(
        QWidget *parent, const QString &title, const QString &filter, const QString &initialName)
        = 0;

    /** The service in use: the installed one, else Qt's dialogs. */
    static Dialogs &current();
    /** Installs service (not owned; nullptr brings Qt's dialogs back) and returns the previous one.
     */
    static Dialogs *install(Dialogs *service);
};

/**
 * The real dialogs: Qt's message boxes and file dialogs. A message box never grows beyond the
 * screen: a text too long for it shows its beginning, and the whole text goes to the details.
 */
class QtDialogs final : public Dialogs
{
public:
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
};

} // namespace mapvet
