#pragma once

#include "accessories/AccessoryDialog.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mapvet {

struct ColourConversion;

/**
 * The colour value converter: the user types red, green and blue with commas between them
 * into Edit1 and presses Enter or "Convert"; Edit2 shows the colour value in decimal.
 * Mistyped triples and bad numbers are reported in message boxes and leave Edit2 as it was.
 * Opened with execute(), which runs it modally over its owner and destroys it when closed.
 */
class TForm2 : public AccessoryDialog
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *owner = nullptr);

    /** Creates a converter over owner, runs it modally and destroys it when the run ends. */
    static void execute(QWidget *owner);

    /** Enter converts; the key still reaches Edit1 afterwards. */
    void Edit1KeyPress(const QKeyEvent &event);
    void GOClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    QLineEdit *createEdit(const QString &objectName, int top);
    void showConversion(const ColourConversion &result);

    QLineEdit *Edit1 = nullptr;
    QLabel *TextRGB = nullptr;
    QLabel *TextColor = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *GO = nullptr;
};

} // namespace mapvet
