#include "services/Dialogs.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace mapvet {

namespace {

Dialogs *installedDialogs = nullptr;

/** A Yes/No box that tells a close by the title bar apart from the Escape key's No. */
class ConfirmBox : public QMessageBox
{
public:
    ConfirmBox(
        QWidget *parent, const QString &caption, const QString &text, Dialogs::Answer defaultAnswer)
        : QMessageBox(
            QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent)
    {
        setDefaultButton(defaultAnswer == Dialogs::Answer::No ? QMessageBox::No : QMessageBox::Yes);
        setEscapeButton(QMessageBox::No);
    }

    Dialogs::Answer ask()
    {
        exec();
        // No button clicked: the box was closed, or a pending quit ended it before anyone saw it.
        if (m_closedByTitleBar || clickedButton() == nullptr)
            return Dialogs::Answer::Closed;
        return clickedButton() == button(QMessageBox::Yes) ? Dialogs::Answer::Yes
                                                           : Dialogs::Answer::No;
    }

protected:
    // Escape clicks the No button itself; only the close box and the system menu come here.
    void closeEvent(QCloseEvent *event) override
    {
        m_closedByTitleBar = true;
        QMessageBox::closeEvent(event);
    }

private:
    bool m_closedByTitleBar = false;
};

/** What a message box shows of a text at most: about half a screen of wrapped lines. */
constexpr int MaxShownLines = 15;
constexpr qsizetype MaxShownCharacters = 700;

/** The beginning of text that a box shows, at most MaxShownLines lines and MaxShownCharacters. */
QString shownPart(const QString &text)
{
    qsizetype end = -1;
    for (int line = 0; line < MaxShownLines; ++line) {
        end = text.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            break;
    }
    if (end < 0)
        end = text.size();
    end = std::min(end, MaxShownCharacters);
    if (end == text.size())
        return text;
    // Cut between words where there is a space not far back.
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '), end);
    if (space > end * 3 / 4)
        end = space;
    return text.left(end) + QStringLiteral(" …");
}

/** A box with an OK button; a text too long for the screen goes whole into the details. */
void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &details)
{
    QMessageBox box(icon, QString::fromUtf8(ApplicationTitle), QString(), QMessageBox::Ok, parent);
    const QString shown = shownPart(text);
    box.setText(shown);
    QString hidden = details;
    if (shown != text)
        hidden = details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
    if (!hidden.isEmpty())
        box.setDetailedText(hidden);
    box.exec();
}

QString firstSelectedFile(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

Dialogs &Dialogs::current()
{
    static QtDialogs qtDialogs;
    return installedDialogs ? *installedDialogs : qtDialogs;
}

Dialogs *Dialogs::install(Dialogs *service)
{
    return std::exchange(installedDialogs, service);
}

void QtDialogs::showMessage(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::Information, text, QString());
}

void QtDialogs::showDetailedMessage(QWidget *parent, const QString &text, const QString &details)
{
    showBox(parent, QMessageBox::Information, text, details);
}

void QtDialogs::showError(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::Critical, text, QString());
}

Dialogs::Answer QtDialogs::confirm(
    QWidget *parent, const QString &caption, const QString &text, Answer defaultAnswer)
{
    ConfirmBox box(parent, caption, text, defaultAnswer);
    return box.ask();
}

QString QtDialogs::openFile(
    QWidget *parent, const QString &title, const QString &filter, const QString &lastName)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!lastName.isEmpty())
        dialog.selectFile(lastName);
    return firstSelectedFile(dialog);
}

QString QtDialogs::chooseFolder(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(
        parent, QString(), start, QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
}

QString QtDialogs::saveFile(
    QWidget *parent, const QString &title, const QString &filter, const QString &initialName)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(initialName);
    return firstSelectedFile(dialog);
}

} // namespace mapvet
