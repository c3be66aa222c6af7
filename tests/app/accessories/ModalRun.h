#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace mapvet::test {

/** What one modal run of an accessory window over an owner showed. */
struct ModalRun
{
    bool ownedAndModal = false;
    bool openAfterEscape = false;
    bool destroyed = false;
};

/**
 * Opens a Window with its execute() over a fresh owner. While it runs, Escape is pressed in
 * the focused control and then end closes the window the way a person would; a window that
 * end leaves open is closed by its close box so a failing test cannot hang.
 */
template <typename Window> ModalRun runModalOverOwner(const std::function<void(Window *)> &end)
{
    QWidget owner;
    owner.show();
    QPointer<Window> seen;
    ModalRun run;
    QTimer::singleShot(0, &owner, [&] {
        seen = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!seen)
            return;
        run.ownedAndModal = seen->parentWidget() == &owner && seen->isModal();
        QWidget *focused = seen->focusWidget();
        QTest::keyClick(focused ? focused : seen.data(), Qt::Key_Escape);
        run.openAfterEscape = seen->isVisible();
        end(seen);
        if (seen && seen->isVisible())
            seen->close();
    });

    Window::execute(&owner);

    run.destroyed = seen.isNull() && owner.findChildren<Window *>().isEmpty();
    return run;
}

} // namespace mapvet::test
