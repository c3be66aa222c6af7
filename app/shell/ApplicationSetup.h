#pragma once

class QLocale;

namespace mapvet {

/**
 * Names the program and sets what all its windows share: the icon, and that the program
 * ends with its main window, also while errors windows are still open. Called once, right
 * after the application object is made.
 */
void setUpApplication();

/**
 * The singular forms of the English texts that count something ("1 pixel checked"): the code
 * holds the plural forms. Installed first, so that any other language's translation comes
 * before it. False when the forms are missing.
 */
bool installEnglishPluralForms();

/**
 * Installs the program's translation for the first of the locale's preferred languages that
 * has one, together with Qt's own texts in that language (the standard buttons and dialogs).
 * English, the language of the texts in the code, ends the search. The language chosen, English
 * included, becomes the default locale, so that numbers are written as it writes them. False
 * when nothing was installed.
 */
bool installTranslation(const QLocale &locale);

} // namespace mapvet
