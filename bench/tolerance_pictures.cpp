// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the response window with toroid windings and the Monte Carlo band, light and dark,
// for the README: order 7, T form, 10 MHz / 50 ohm, operating at 7.1 MHz with 100 W, E12
// capacitors, the inductors on T-50-2 cores re-tuned turn by turn, 1,000 trials with limits of
// 40 dB at 3 f0 and 12 dB of return loss.
//
//   tolerance_pictures OUTPUT_DIRECTORY      writes response-tolerance.png and
//                                            response-tolerance-dark.png there

#include "response/response_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QLineEdit>
#include <QPalette>
#include <cstdio>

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
    palette.setColor(QPalette::Highlight, QColor(0x3a, 0x86, 0xff));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    return palette;
}

void type(const QWidget& window, const char* name, const QString& text) {
    window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
}

void choose(const QWidget& window, const char* name, const QString& text) {
    auto* combo = window.findChild<QComboBox*>(QString::fromLatin1(name));
    combo->setCurrentIndex(combo->findText(text));
}

bool picture(const QPalette& palette, const QString& path) {
    response::ResponseWindow window(7, calc::LadderForm::T, calc::DesignInputs{10, 50});
    window.setPalette(palette);
    window.resize(1500, 1000);
    type(window, "operatingFrequency", QStringLiteral("7.1"));
    type(window, "power", QStringLiteral("100"));
    choose(window, "capacitorSeries", QStringLiteral("E12"));
    window.findChild<QCheckBox*>(QStringLiteral("retune"))->setChecked(true);
    choose(window, "core", QStringLiteral("T-50-2"));
    type(window, "min3f0", QStringLiteral("40"));
    type(window, "minReturnLoss", QStringLiteral("12"));
    window.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->setChecked(true);
    window.show();
    QElapsedTimer waited;
    waited.start();
    // The run goes on its worker; the event loop turns until its result arrives.
    auto* panel = window.findChild<QWidget*>(QStringLiteral("toleranceResults"));
    while (waited.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (panel != nullptr && window.tablesText().contains(QStringLiteral("歩留まり"))) {
            break;
        }
    }
    QApplication::processEvents();
    return window.grab().save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tolerance_pictures OUTPUT_DIRECTORY\n");
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    const bool light = picture(QApplication::palette(),
                               directory.filePath(QStringLiteral("response-tolerance.png")));
    const bool dark =
        picture(darkPalette(), directory.filePath(QStringLiteral("response-tolerance-dark.png")));
    return light && dark ? 0 : 1;
}
