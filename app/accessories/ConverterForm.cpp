#include "accessories/ConverterForm.h"

#include "accessories/ColourConversion.h"
#include "accessories/DialogKeys.h"
#include "shell/Dialogs.h"
#include "shell/SafeCall.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace mapvet {
namespace {

QFont converterFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

} // namespace

TForm2::TForm2(QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Mapvet Checker - Unit Convertor"));
    setFont(converterFont());
    createControls();
    resize(272, 45);
}

void TForm2::execute(QWidget *owner)
{
    // The owner may go while the modal run lasts and take the converter with it.
    QPointer<TForm2> form = new TForm2(owner);
    form->exec();
    delete form;
}

void TForm2::createControls()
{
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(38, 0, 153, 21);
    Edit1->installEventFilter(this);

    TextRGB = new QLabel(QStringLiteral("R,G,B:"), this);
    TextRGB->setObjectName(QStringLiteral("TextRGB"));
    TextRGB->setGeometry(0, 3, 32, 13);

    TextColor = new QLabel(QStringLiteral("TColor:"), this);
    TextColor->setObjectName(QStringLiteral("TextColor"));
    TextColor->setGeometry(1, 27, 35, 13);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(38, 22, 153, 21);
    Edit2->setReadOnly(true);

    GO = new QPushButton(QStringLiteral("Convert"), this);
    GO->setObjectName(QStringLiteral("GO"));
    GO->setGeometry(197, 20, 75, 25);
    // Not a default button: Enter converts only from Edit1 or the focused button itself.
    GO->setAutoDefault(false);
    GO->installEventFilter(this);
    connect(GO, &QPushButton::clicked, this, &TForm2::GOClick);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, GO);
}

void TForm2::Edit1KeyPress(const QKeyEvent &event)
{
    if (isEnterPress(event))
        GOClick();
}

void TForm2::GOClick()
{
    safeCall(this, [this] {
        const ColourConversion result = convertColourTriple(Edit1->text());
        switch (result.outcome) {
        case ColourConversion::Outcome::Converted:
            Edit2->setText(QString::number(result.value));
            break;
        case ColourConversion::Outcome::MalformedTriple:
            Dialogs::current().showMessage(this, QString::fromUtf8(MalformedColourMessage));
            break;
        case ColourConversion::Outcome::BadInteger:
            Dialogs::current().showError(this, result.error);
            break;
        }
    });
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        Edit1KeyPress(static_cast<const QKeyEvent &>(*event));
    if (watched == GO && isEnterPress(*event)) {
        GO->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // The converter has no cancel button, so Escape leaves it open.
    if (isBareEscape(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mapvet
