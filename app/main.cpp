// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/application_setup.hpp"
#include "window/form1.hpp"
#include "window/order_menus.hpp"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Lets desktops match the window to its menu entry and icon, also where WM_CLASS is not used.
    QGuiApplication::setDesktopFileName(QStringLiteral("horomeru"));
    window::prepareApplication(application);
    window::Form1 form;
    form.show();
    // `horomeru FILE` (a file manager opening a design file): the design opens once the window is
    // up, as 設計を開く… would open it. QApplication has taken its own options out of argv.
    if (argc > 1) {
        const QString path = QString::fromLocal8Bit(argv[argc - 1]);
        QTimer::singleShot(0, &form, [&form, path] {
            if (auto* menus = form.findChild<window::OrderMenus*>()) {
                menus->openDesignFile(path);
            }
        });
    }
    return QApplication::exec();
}
