#pragma once

namespace mapvet {

/**
 * Names the program and sets what all its windows share: the icon, and that the program
 * ends with its main window, also while errors windows are still open. Called once, right
 * after the application object is made.
 */
void setUpApplication();

} // namespace mapvet
