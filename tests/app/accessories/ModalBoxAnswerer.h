#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QtTest>

namespace mapvet::test {

/**
 * Answers every real message box that opens while it lives, as a person would: it keeps the
 * box's caption, text and icon and presses Enter on it. It watches from a timer, so it also
 * catches boxes that open inside key and mouse handlers.
 */
class ModalBoxAnswerer : public QObject
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    ModalBoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalBoxAnswerer::answerOpenBox);
        m_timer.start(5);
    }

    QList<Box> boxes;

private:
    void answerOpenBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes.append({ box->windowTitle(), box->text(), box->icon() });
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTimer m_timer;
};

} // namespace mapvet::test
