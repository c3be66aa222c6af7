#include "services/Dialogs.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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
    QMessageBox::information(parent, QString::fromUtf8(ApplicationTitle), text);
}

void QtDialogs::showError(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QString::fromUtf8(ApplicationTitle), text);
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
