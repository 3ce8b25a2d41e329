// SPDX-License-Identifier: GPL-3.0-or-later
// The panel cache must draw exactly what Fusion draws, for every state and palette a box or a
// button can be in, over whatever lies beneath it, whether the panel is drawn afresh or copied.
#include "window/panel_cache_style.hpp"

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

constexpr QSize kPicture(90, 30);

// What lies under a panel: one colour, as under most of the window's boxes, or stripes of black,
// white and colour, as where a box covers part of a drawing; its antialiased corners and any
// transparency show against either.
QImage plain(const QColor& colour) {
    QImage image(kPicture, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage striped() {
    QImage image = plain(Qt::white);
    const QColor stripes[] = {Qt::black, Qt::white, QColor(0xD8, 0xE4, 0xF8), QColor(0x80, 0, 0)};
    QPainter painter(&image);
    for (int x = 0; x < kPicture.width(); ++x) {
        painter.fillRect(QRect(x, 0, 1, kPicture.height()), stripes[x % 4]);
    }
    return image;
}

QPalette paletteWithBase(const QColor& base, const QColor& window) {
    QPalette palette(QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Window, window);
    return palette;
}

using Option = std::function<std::unique_ptr<QStyleOption>(const QPalette&)>;

Option lineEdit(QStyle::State state) {
    return [state](const QPalette& palette) {
        auto option = std::make_unique<QStyleOptionFrame>();
        option->rect = QRect(3, 2, 57, 25);
        option->state = state;
        option->lineWidth = 2;
        option->palette = palette;
        return option;
    };
}

Option button(QStyle::State state, QStyleOptionButton::ButtonFeatures features) {
    return [state, features](const QPalette& palette) {
        auto option = std::make_unique<QStyleOptionButton>();
        option->rect = QRect(3, 2, 81, 17);
        option->state = state;
        option->features = features;
        option->palette = palette;
        return option;
    };
}

} // namespace

Q_DECLARE_METATYPE(QStyle::PrimitiveElement)
Q_DECLARE_METATYPE(Option)

class PanelCacheStyleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QStyle> fusion_{QStyleFactory::create(QStringLiteral("Fusion"))};
    std::unique_ptr<QStyle> cached_{
        new window::PanelCacheStyle(QStyleFactory::create(QStringLiteral("Fusion")))};

    static QImage draw(const QStyle& style, QStyle::PrimitiveElement element,
                       const QStyleOption& option, QImage picture, qreal opacity, QPointF shift) {
        QPainter painter(&picture);
        painter.setOpacity(opacity);
        painter.translate(shift);
        style.drawPrimitive(element, &option, &painter);
        return picture;
    }

  private Q_SLOTS:
    void drawsWhatFusionDraws_data() {
        QTest::addColumn<QStyle::PrimitiveElement>("element");
        QTest::addColumn<Option>("option");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<QPointF>("shift");
        const auto enabled = QStyle::State_Enabled;
        const auto box = QStyle::PE_PanelLineEdit;
        const auto panel = QStyle::PE_PanelButtonCommand;
        const QPointF none;
        QTest::newRow("box") << box << lineEdit(enabled) << 1.0 << none;
        QTest::newRow("focused box")
            << box << lineEdit(enabled | QStyle::State_HasFocus) << 1.0 << none;
        QTest::newRow("hovered box")
            << box << lineEdit(enabled | QStyle::State_MouseOver) << 1.0 << none;
        QTest::newRow("disabled box") << box << lineEdit({}) << 1.0 << none;
        QTest::newRow("box, half-transparent painter") << box << lineEdit(enabled) << 0.5 << none;
        QTest::newRow("box, half a pixel off the grid")
            << box << lineEdit(enabled) << 1.0 << QPointF(0.5, 0);
        QTest::newRow("button") << panel << button(enabled | QStyle::State_Raised, {}) << 1.0
                                << none;
        QTest::newRow("pressed button")
            << panel << button(enabled | QStyle::State_Sunken, {}) << 1.0 << none;
        QTest::newRow("focused default button")
            << panel << button(enabled | QStyle::State_HasFocus, QStyleOptionButton::DefaultButton)
            << 1.0 << none;
        QTest::newRow("button, half-transparent painter")
            << panel << button(enabled | QStyle::State_Raised, {}) << 0.5 << none;
    }

    void drawsWhatFusionDraws() {
        QFETCH(QStyle::PrimitiveElement, element);
        QFETCH(Option, option);
        QFETCH(qreal, opacity);
        QFETCH(QPointF, shift);
        for (const QPalette& palette :
             {paletteWithBase(QColor(0xD8, 0xE4, 0xF8), Qt::white),
              paletteWithBase(Qt::white, Qt::white), paletteWithBase(Qt::black, Qt::gray)}) {
            for (const QImage& under : {plain(Qt::white), plain(QColor(0xF0, 0xF0, 0xF0)),
                                        plain(QColor(0x35, 0x35, 0x35)), striped()}) {
                const std::unique_ptr<QStyleOption> panel = option(palette);
                const QImage expected = draw(*fusion_, element, *panel, under, opacity, shift);
                QCOMPARE(draw(*cached_, element, *panel, under, opacity, shift),
                         expected); // drawn afresh
                QCOMPARE(draw(*cached_, element, *panel, under, opacity, shift),
                         expected); // copied
            }
        }
    }
};

QTEST_MAIN(PanelCacheStyleTest)
#include "panel_cache_style_test.moc"
