/*
 * Builds the colour converter window by hand at fixed pixel positions and routes its input to one
 * conversion. Key presses on Edit1 and on the Convert button pass through eventFilter. Enter in
 * Edit1 calls GOClick and still reaches the edit, while Enter on the button clicks it and stops
 * there. GOClick hands Edit1's text to convertColourTriple. showConversion then writes the number
 * into Edit2 or shows a message or error box, according to the outcome.
 */
#include "accessories/ConverterForm.h"

#include "accessories/ColourConversion.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"
#include "services/SafeCall.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mapvet {
namespace {

bool isEnterPress(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    // The type check above makes this cast sound: only key presses get this far.
    const int key = static_cast<const QKeyEvent &>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QFont converterFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

} // namespace

TForm2::TForm2(QWidget *owner)
    : AccessoryDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Mapvet Checker - Unit Convertor"));
    setFont(converterFont());
    createControls();
    // 272 × 45 is exactly where the controls end: GO spans 197 to 272 across and 20 to 45 down.
    resize(272, 45);
}

void TForm2::execute(QWidget *owner)
{
    runModalOver<TForm2>(owner);
}

void TForm2::createControls()
{
    Edit1 = createEdit(QStringLiteral("Edit1"), 0);
    // Filtered so that Enter typed here converts; see eventFilter.
    Edit1->installEventFilter(this);

    TextRGB = new QLabel(QStringLiteral("R,G,B:"), this);
    TextRGB->setObjectName(QStringLiteral("TextRGB"));
    TextRGB->move(0, 3);

    TextColor = new QLabel(QStringLiteral("TColor:"), this);
    TextColor->setObjectName(QStringLiteral("TextColor"));
    TextColor->move(1, 27);

    Edit2 = createEdit(QStringLiteral("Edit2"), 22);
    Edit2->setReadOnly(true);

    GO = new QPushButton(tr("Convert"), this);
    GO->setObjectName(QStringLiteral("GO"));
    GO->setGeometry(197, 20, 75, 25);
    // Not a default button: Enter converts only from Edit1 or the focused button itself.
    GO->setAutoDefault(false);
    // With autoDefault off, the filter is what turns an Enter on the focused button into a click.
    GO->installEventFilter(this);
    connect(GO, &QPushButton::clicked, this, &TForm2::GOClick);

    // The labels size themselves to their text, which a substitute font may widen; the edit
    // fields stay in front of them.
    for (QLabel *label : { TextRGB, TextColor }) {
        label->adjustSize();
        // Lowered after sizing, so a label widened by its font slips under the edits instead of
        // covering them.
        label->lower();
    }

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, GO);
}

QLineEdit *TForm2::createEdit(const QString &objectName, int top)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setGeometry(38, top, 153, 21);
    return edit;
}

void TForm2::Edit1KeyPress(const QKeyEvent &event)
{
    if (isEnterPress(event))
        GOClick();
}

void TForm2::GOClick()
{
    safeCall(this, [this] { showConversion(convertColourTriple(Edit1->text().toStdString())); });
}

void TForm2::showConversion(const ColourConversion &result)
{
    switch (result.outcome) {
    case ColourConversion::Outcome::Converted:
        // Only a successful conversion touches Edit2; the two failure cases leave its old text in
        // place.
        Edit2->setText(QString::number(result.value));
        break;
    case ColourConversion::Outcome::MalformedTriple:
        Dialogs::current().showMessage(this, QString::fromUtf8(MalformedColourMessage));
        break;
    case ColourConversion::Outcome::BadInteger:
        Dialogs::current().showError(this, messageText(result.error));
        break;
    }
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        Edit1KeyPress(static_cast<const QKeyEvent &>(*event));
    if (watched == GO && isEnterPress(*event)) {
        GO->click();
        // Returning true keeps this Enter from reaching GO itself once it has been clicked.
        return true;
    }
    return AccessoryDialog::eventFilter(watched, event);
}

} // namespace mapvet
