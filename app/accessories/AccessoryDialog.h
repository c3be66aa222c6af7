#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;

namespace mapvet {

/**
 * Base of the small modal windows the main window opens: they have no cancel button, so
 * Escape leaves them open; the close box of the title bar ends them.
 */
class AccessoryDialog : public QDialog
{
    Q_OBJECT

public:
    AccessoryDialog(QWidget *owner, Qt::WindowFlags flags);

    /** Creates a Window over owner, runs it modally and destroys it when the run ends. */
    template <typename Window> static void runModalOver(QWidget *owner)
    {
        // The owner may go while the modal run lasts and take the window with it.
        QPointer<Window> window = new Window(owner);
        window->exec();
        delete window;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace mapvet
