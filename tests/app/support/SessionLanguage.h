#pragma once

#include "shell/ApplicationSetup.h"

#include <QCoreApplication>
#include <QList>
#include <QLocale>
#include <QTranslator>

namespace mapvet::test {

/**
 * A session in a language: its translations installed as the program installs them at start
 * (the English forms first, the language over them) and removed again, with the default
 * locale, when this goes.
 */
class SessionLanguage
{
public:
    explicit SessionLanguage(const QLocale &locale)
    {
        const auto before = QCoreApplication::instance()->findChildren<QTranslator *>();
        installEnglishPluralForms();
        installTranslation(locale);
        for (QTranslator *translator :
            QCoreApplication::instance()->findChildren<QTranslator *>()) {
            if (!before.contains(translator))
                m_installed << translator;
        }
    }
    ~SessionLanguage()
    {
        for (QTranslator *translator : std::as_const(m_installed)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(QLocale::system());
    }
    SessionLanguage(const SessionLanguage &) = delete;
    SessionLanguage &operator=(const SessionLanguage &) = delete;

    /** Whether any translation was installed. */
    bool installedAny() const { return !m_installed.isEmpty(); }

private:
    QList<QTranslator *> m_installed;
};

} // namespace mapvet::test
