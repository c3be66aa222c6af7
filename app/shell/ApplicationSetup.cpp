#include "shell/ApplicationSetup.h"

#include "accessories/ApplicationIcon.h"
#include "services/Dialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace mapvet {

namespace {

const char *const TranslationsFolder = ":/mapvet/translations";

/** Installs the translation file for locale found in folder, kept by the application. */
bool installTranslator(const QLocale &locale, const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), folder))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}

} // namespace

void setUpApplication()
{
    // No display name: the window system would get it appended to every title but the main
    // window's, and each window's title is its whole caption.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setWindowIcon(applicationIcon());
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.mapvet.Checker"));
    // The program ends with its main window, also while errors windows are still open.
    QApplication::setQuitOnLastWindowClosed(false);
    installEnglishPluralForms();
}

bool installEnglishPluralForms()
{
    return installTranslator(
        QLocale(QLocale::English), QStringLiteral("mapvet"), QString::fromUtf8(TranslationsFolder));
}

bool installTranslation(const QLocale &locale)
{
    for (const QString &language : locale.uiLanguages()) {
        const QLocale preferred(language);
        if (preferred.language() == QLocale::English) {
            QLocale::setDefault(preferred);
            return false;
        }
        if (installTranslator(
                preferred, QStringLiteral("mapvet"), QString::fromUtf8(TranslationsFolder))) {
            installTranslator(preferred, QStringLiteral("qtbase"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            // Numbers are written as the texts' language writes them.
            QLocale::setDefault(preferred);
            return true;
        }
    }
    return false;
}

} // namespace mapvet
