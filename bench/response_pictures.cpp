// SPDX-License-Identifier: GPL-3.0-or-later
// response_pictures OUT.png [MEASURED.s2p...]: the response window of the 5th-order T ladder for
// 40 m (cutoff 10 MHz / 50 ohm, clear of the band's top, operating at 7.1 MHz), with the measured
// files opened beside it, as a PNG for the README. Run it on Qt's offscreen platform
// (QT_QPA_PLATFORM=offscreen) with a Japanese font installed; `--dark` draws it with a dark
// palette. With OUT.pdf it writes the window's build sheet instead, for 100 W, E12 capacitors and
// the inductors wound on T-68-2 cores (one layer each at that power).
#include "response/measured_panel.hpp"
#include "response/response_window.hpp"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    if (arguments.isEmpty()) {
        std::fputs("usage: response_pictures [--dark] OUT.png [MEASURED...]\n", stderr);
        return 2;
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        palette.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
        palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::Mid, QColor(0x60, 0x60, 0x60));
    }
    QApplication::setPalette(palette);
    QApplication::setFont(QFont(QStringLiteral("IPAGothic"), 10));
    QApplication::setCursorFlashTime(0);
    response::ResponseWindow window(5, calc::LadderForm::T, {10, 50});
    window.findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))
        ->setText(QStringLiteral("7.1"));
    for (const QString& path : arguments.mid(1)) {
        const QString refusal = window.measuredPanel().addFile(path);
        if (!refusal.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(refusal));
            return 1;
        }
    }
    if (arguments.front().endsWith(QStringLiteral(".pdf"))) {
        window.findChild<QLineEdit*>(QStringLiteral("power"))->setText(QStringLiteral("100"));
        window.findChild<QComboBox*>(QStringLiteral("capacitorSeries"))->setCurrentIndex(2);
        auto* cores = window.findChild<QComboBox*>(QStringLiteral("core"));
        cores->setCurrentIndex(cores->findData(QStringLiteral("T-68-2")));
        window.findChild<QLineEdit*>(QStringLiteral("designNote"))
            ->setText(QStringLiteral("40 m 用、巻数は実測で合わせる"));
        return window.saveBuildSheetPdf(arguments.front()) ? 0 : 1;
    }
    window.resize(1280, 1080);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    QApplication::processEvents();
    if (!window.grab().save(arguments.front())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.front()));
        return 1;
    }
    return 0;
}
