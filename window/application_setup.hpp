// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;
class QCoreApplication;

namespace window {

// What the program sets up once, before Form1 is built, for everything it shows.
void prepareApplication(QApplication& application);

// Qt's own texts (the edit menu of a box, dialog buttons) in Japanese like the rest of the
// window, whatever the user's locale, from Qt's translation in `directory`. Returns false and
// leaves Qt's English when the translation is missing: the program works without it.
bool installQtJapanese(QCoreApplication& application, const QString& directory);

} // namespace window
