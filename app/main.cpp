// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/application_setup.hpp"
#include "window/form1.hpp"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Lets desktops match the window to its menu entry and icon, also where WM_CLASS is not used.
    QGuiApplication::setDesktopFileName(QStringLiteral("horomeru"));
    window::prepareApplication(application);
    window::Form1 form;
    form.show();
    return QApplication::exec();
}
