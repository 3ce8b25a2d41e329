// SPDX-License-Identifier: GPL-3.0-or-later
// window_pictures OUT-DIR: pictures of the window at the moments a user sees, as PNG files, for
// comparing two builds pixel by pixel (cmp) when a change must not alter what is drawn:
//   <scheme>-start.png                 as it first appears, focus in Text1
//   <scheme>-<MHz>-<ohm>.png           after typing the inputs and clicking every order
// once with the style's own light palette and once with a dark one. Run it on Qt's offscreen
// platform so that the window system plays no part.
#include "calc/result_plan.hpp"
#include "window/application_setup.hpp"
#include "window/form1.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

void type(window::Form1& form, const QString& box, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(box);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

bool save(window::Form1& form, const QDir& out, const QString& name) {
    QApplication::processEvents();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!form.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool picturesUnder(const QPalette& palette, const QString& scheme, const QDir& out) {
    QApplication::setPalette(palette);
    auto form = std::make_unique<window::Form1>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        return false;
    }
    bool saved = save(*form, out, scheme + QStringLiteral("-start"));
    for (const auto& [frequency, resistance] :
         {std::pair{QStringLiteral("1.8"), QStringLiteral("50")},
          std::pair{QStringLiteral("100"), QStringLiteral("50")}}) {
        type(*form, QStringLiteral("Text1"), frequency);
        type(*form, QStringLiteral("Text2"), resistance);
        for (const calc::ResultPlan& plan : calc::allPlans()) {
            QTest::mouseClick(
                form->findChild<QPushButton*>(QStringLiteral("Command%1").arg(plan.order)),
                Qt::LeftButton);
        }
        saved = save(*form, out, QStringLiteral("%1-%2-%3").arg(scheme, frequency, resistance)) &&
                saved;
    }
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: window_pictures OUT-DIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 2;
    }
    window::prepareApplication(application);
    // A caret that does not blink is drawn alike in every picture.
    QApplication::setCursorFlashTime(0);
    const bool light =
        picturesUnder(QApplication::style()->standardPalette(), QStringLiteral("light"), out);
    const bool dark =
        picturesUnder(QPalette(QColor(0x35, 0x35, 0x35)), QStringLiteral("dark"), out);
    return light && dark ? 0 : 1;
}
