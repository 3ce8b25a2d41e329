// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the band panel (40 m, 100 W), of the elliptic design it recommends in its own
// response window, and of the warning beside the passband figures of a window whose cutoff sits
// at the band (order 5 at 7.1 MHz operated at 7.1 MHz); each in light and dark colours.
//
//   band_pictures DIRECTORY
//
// writes band-panel{,-dark}.png, elliptic-window{,-dark}.png and match-warning{,-dark}.png there.

#include "calc/calculation_run.hpp"
#include "response/band_panel.hpp"
#include "response/response_window.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return palette;
}

bool save(QWidget& widget, const QDir& directory, const QString& name) {
    widget.show();
    QTest::qWait(200);
    const QString path = directory.filePath(name);
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "band_pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: band_pictures DIRECTORY\n");
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    const QPalette light = app.palette();
    bool ok = true;
    for (const bool dark : {false, true}) {
        app.setPalette(dark ? darkPalette() : light);
        const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral(".png");

        response::BandPanel panel;
        panel.findChild<QLineEdit*>(QStringLiteral("bandPower"))->setText(QStringLiteral("100"));
        ok = save(panel, directory, QStringLiteral("band-panel") + suffix) && ok;

        std::unique_ptr<response::ResponseWindow> elliptic(panel.openRecommended());
        elliptic->setAttribute(Qt::WA_DeleteOnClose, false);
        elliptic->resize(1180, 900);
        ok = save(*elliptic, directory, QStringLiteral("elliptic-window") + suffix) && ok;

        response::ResponseWindow warned(5, calc::LadderForm::T, calc::DesignInputs{7.1, 50});
        warned.resize(1180, 900);
        warned.findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))
            ->setText(QStringLiteral("7.1"));
        warned.findChild<QLineEdit*>(QStringLiteral("power"))->setText(QStringLiteral("100"));
        ok = save(warned, directory, QStringLiteral("match-warning") + suffix) && ok;
    }
    return ok ? 0 : 1;
}
