#pragma once

#include "accessories/AccessoryDialog.h"

#include <functional>

class QLabel;
class QPushButton;
class QUrl;

namespace mapvet {

class LinkLabel;

/**
 * The about window: the program's name in large type, "Verze: " with the product version
 * read from the running executable's version record, a rights notice and two link labels
 * that open their web pages and leave the window open. "Ok" is the only control that takes
 * the focus; Escape does nothing. Opened with execute(), which runs it modally over its
 * owner and destroys it when closed.
 */
class TInfoForm : public AccessoryDialog
{
    Q_OBJECT

public:
    /** Opens a web address; the desktop's browser unless tests install their own. */
    using UrlOpener = std::function<void(const QUrl &)>;

    explicit TInfoForm(QWidget *owner = nullptr);

    /** Creates an about window over owner, runs it modally and destroys it when the run ends. */
    static void execute(QWidget *owner);
    /** Installs opener for the link labels (an empty one brings the browser back); gives the
     * previous one. */
    static UrlOpener setUrlOpener(UrlOpener opener);

    void TlacitkoOKClick();
    void Odkaz1Click();
    void Label1Click();

private:
    void createControls();
    LinkLabel *createLink(const QString &objectName, const char *address, int top);
    void FormCreate();

    QLabel *TextCopy = nullptr;
    QPushButton *TlacitkoOK = nullptr;
    QLabel *VypisVerze = nullptr;
    QLabel *m_rightsText = nullptr;
    LinkLabel *Odkaz1 = nullptr;
    LinkLabel *Label1 = nullptr;
};

} // namespace mapvet
