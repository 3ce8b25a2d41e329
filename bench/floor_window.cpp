// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor for the start-up benchmark: a window of the calculator's size showing one
// label in the calculator's Japanese face, and nothing else. Whatever the calculator takes beyond
// this is its own cost.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(1272, 766);

    // The calculator's title label: 18 pt bold at 96 dpi, at its place in the window.
    QLabel label(QStringLiteral("ホロメル"), &window);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(24);
    font.setBold(true);
    label.setFont(font);
    label.setGeometry(176, 352, 193, 33);

    window.show();
    return QApplication::exec();
}
