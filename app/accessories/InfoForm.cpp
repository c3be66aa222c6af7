/*
 * Builds the fixed-size about window by hand and fills its version line from the running
 * executable. The link labels do not open pages themselves. Each click goes through openAddress,
 * which calls the opener installed with setUrlOpener, or the desktop's browser when none is
 * installed. The opener lives in one function-local static shared by every window. The title's
 * size is fitted to its label once, at construction, by stepping the pixel size down.
 */
#include "accessories/InfoForm.h"

#include "accessories/AboutSettings.h"
#include "accessories/FileVersion.h"
#include "accessories/LinkLabel.h"
#include "support/PathText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <utility>

namespace mapvet {
namespace {

TInfoForm::UrlOpener &installedOpener()
{
    // Empty until setUrlOpener installs one; an empty opener means the desktop's browser is used.
    static TInfoForm::UrlOpener opener;
    return opener;
}

void openAddress(const char *address)
{
    const QUrl url(QString::fromUtf8(address));
    // A std::function tests true only when it holds a callable, so an empty one falls back to
    // QDesktopServices.
    if (const TInfoForm::UrlOpener &opener = installedOpener())
        opener(url);
    else
        QDesktopServices::openUrl(url); // a page that cannot be opened is not reported
}

/** The address as a link label shows it: without "scheme://". */
QString withoutScheme(const char *address)
{
    const QString text = QString::fromUtf8(address);
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    return schemeEnd < 0 ? text : text.mid(schemeEnd + 3);
}

QFont pixelFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

/** Room kept free between the texts and the window's edges. */
constexpr int EdgeMargin = 6;

/** The largest size up to font's own at which label's text fits inside its margins. */
QFont fittingFont(const QLabel *label, QFont font)
{
    // The height is kept whole and only 2 × 6 = 12 pixels come off the width: for the 297 × 45
    // title that leaves 285 × 45.
    const QSize room = label->size() - QSize(2 * EdgeMargin, 0);
    // Stops at the first size that fits. If none does, the last size tried is 9, the smallest. A
    // font already at 8 pixels or less is returned unchanged.
    for (int pixels = font.pixelSize(); pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(label->text()) <= room.width()
            && metrics.height() <= room.height())
            break;
    }
    return font;
}

/** Moves a label's text off the window's left edge; the label keeps its place. */
void keepOffLeftEdge(QLabel *label)
{
    // Only the text moves: the widget's geometry, and so its place in the window, stays as set.
    label->setContentsMargins(EdgeMargin, 0, 0, 0);
}

} // namespace

TInfoForm::TInfoForm(QWidget *owner)
    : AccessoryDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
            | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Mapvet Checker - About program"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    createControls();
    // 297 × 113 is where the Ok button ends: it spans 222 to 297 across and 88 to 113 down.
    setFixedSize(297, 113);
    // Must follow createControls, since it writes into VypisVerze.
    FormCreate();
}

void TInfoForm::execute(QWidget *owner)
{
    runModalOver<TInfoForm>(owner);
}

TInfoForm::UrlOpener TInfoForm::setUrlOpener(UrlOpener opener)
{
    // Returns the opener that was installed before, so a caller can put it back later.
    return std::exchange(installedOpener(), std::move(opener));
}

void TInfoForm::createControls()
{
    TextCopy = new QLabel(QStringLiteral("Mapvet Checker"), this);
    TextCopy->setObjectName(QStringLiteral("TextCopy"));
    QFont title = pixelFont(QStringLiteral("Arial Black"), 32);
    title.setWeight(QFont::Black); // the nearest heavy face where Arial Black is missing
    TextCopy->setAlignment(Qt::AlignCenter);
    TextCopy->setGeometry(0, 0, 297, 45);
    // Needs the geometry set just above: fittingFont measures against the label's current size.
    TextCopy->setFont(fittingFont(TextCopy, title));

    TlacitkoOK = new QPushButton(tr("Ok"), this);
    TlacitkoOK->setObjectName(QStringLiteral("TlacitkoOK"));
    TlacitkoOK->setGeometry(222, 88, 75, 25);
    TlacitkoOK->setDefault(true);
    // The button lies in the window's corner; drawn a little inside its place, it stands clear.
    TlacitkoOK->setStyleSheet(
        QStringLiteral("QPushButton { margin: 0px %1px %1px 0px; }").arg(EdgeMargin / 2));
    connect(TlacitkoOK, &QPushButton::clicked, this, &TInfoForm::TlacitkoOKClick);

    VypisVerze = new QLabel(tr("Verze"), this);
    VypisVerze->setObjectName(QStringLiteral("VypisVerze"));
    VypisVerze->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VypisVerze->setGeometry(0, 64, 193, 13);
    keepOffLeftEdge(VypisVerze);

    m_rightsText = new QLabel(QString::fromUtf8(RightsNotice), this);
    m_rightsText->setObjectName(QStringLiteral("TextRights"));
    m_rightsText->move(0, 48);
    keepOffLeftEdge(m_rightsText);
    // Sized after the margin is set, so the label's width includes the 6 pixels its text was moved
    // by.
    m_rightsText->adjustSize();

    Odkaz1 = createLink(QStringLiteral("Odkaz1"), FirstLinkAddress, 83);
    connect(Odkaz1, &LinkLabel::clicked, this, &TInfoForm::Odkaz1Click);
    Label1 = createLink(QStringLiteral("Label1"), SecondLinkAddress, 99);
    connect(Label1, &LinkLabel::clicked, this, &TInfoForm::Label1Click);
}

LinkLabel *TInfoForm::createLink(const QString &objectName, const char *address, int top)
{
    auto *link = new LinkLabel(withoutScheme(address), this);
    link->setObjectName(objectName);
    link->move(0, top);
    keepOffLeftEdge(link);
    link->adjustSize();
    return link;
}

void TInfoForm::FormCreate()
{
    // The version text comes from GetFileVersionText, given the path of the executable that is
    // running.
    VypisVerze->setText(tr("Verze: ")
        + QString::fromStdString(
            GetFileVersionText(pathFromText(QCoreApplication::applicationFilePath()))));
}

void TInfoForm::TlacitkoOKClick()
{
    // Ends the modal run; runModalOver ignores the dialog's result, so rejecting and accepting
    // would end it the same way.
    reject();
}

void TInfoForm::Odkaz1Click()
{
    openAddress(FirstLinkAddress);
}

void TInfoForm::Label1Click()
{
    openAddress(SecondLinkAddress);
}

} // namespace mapvet
