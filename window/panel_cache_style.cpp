// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/panel_cache_style.hpp"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <cmath>
#include <utility>

namespace window {
namespace {

template <typename Value> void append(QByteArray& key, Value value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything of the option a panel's pixels depend on, its place aside.
QByteArray panelKey(QStyle::PrimitiveElement element, const QStyleOption& option) {
    QByteArray key;
    append(key, element);
    append(key, option.rect.width());
    append(key, option.rect.height());
    append(key, static_cast<unsigned>(option.state));
    append(key, option.direction);
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option)) {
        append(key, frame->lineWidth);
        append(key, frame->midLineWidth);
        append(key, static_cast<unsigned>(frame->features));
        append(key, frame->frameShape);
    }
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option)) {
        append(key, static_cast<unsigned>(button->features));
    }
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        append(key, option.palette.color(static_cast<QPalette::ColorRole>(role)).rgba64());
    }
    return key;
}

// The image the painter draws on, when it draws on one in 32-bit pixels.
const QImage* targetImage(const QPainter& painter) {
    const QPaintDevice* device = painter.paintEngine()->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    const auto* image = static_cast<const QImage*>(device);
    return image->depth() == 32 ? image : nullptr;
}

} // namespace

PanelCacheStyle::PanelCacheStyle(QStyle* base)
    : QProxyStyle(base),
      fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

bool PanelCacheStyle::caches(PrimitiveElement element, const QStyleOption* option,
                             const QPainter* painter, const QWidget* widget) const {
    if (!fusion_ || option == nullptr || option->rect.isEmpty() ||
        (element != PE_PanelLineEdit && element != PE_PanelButtonCommand)) {
        return false;
    }
    // Fusion leaves the line edits inside spin and combo boxes to their owners.
    if (widget != nullptr && (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) ||
                              qobject_cast<const QComboBox*>(widget->parentWidget()))) {
        return false;
    }
    // A copied picture is exact only where it is put down pixel for pixel, as it is.
    const QTransform& transform = painter->deviceTransform();
    return transform.type() <= QTransform::TxTranslate &&
           transform.dx() == std::round(transform.dx()) &&
           transform.dy() == std::round(transform.dy()) &&
           painter->device()->devicePixelRatio() == 1.0 && painter->opacity() == 1.0 &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

QImage PanelCacheStyle::drawnOver(const QImage& background, PrimitiveElement element,
                                  const QStyleOption& option, const QWidget* widget) const {
    QImage picture = background;
    QPainter painter(&picture);
    // The option as if the panel stood at the origin, copied as what it is: style options are
    // copied and destroyed by their own type, not through the base.
    const auto atOrigin = [&](auto moved) {
        moved.rect.moveTo(0, 0);
        QProxyStyle::drawPrimitive(element, &moved, &painter, widget);
    };
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option)) {
        atOrigin(*frame);
    } else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option)) {
        atOrigin(*button);
    } else {
        atOrigin(option);
    }
    painter.end();
    return picture;
}

QImage PanelCacheStyle::boxPanelOver(BoxPanel& panel, QRgb beneath, const QStyleOption& option,
                                     const QWidget* widget, QImage::Format format) const {
    auto found = panel.over.constFind(beneath);
    if (found == panel.over.constEnd()) {
        QImage background(option.rect.size(), format);
        background.fill(beneath);
        found = panel.over.insert(beneath, drawnOver(background, PE_PanelLineEdit, option, widget));
    }
    return *found;
}

bool PanelCacheStyle::drawBoxPanel(const QByteArray& key, const QStyleOption& option,
                                   QPainter& painter, const QWidget* widget) const {
    const QImage* target = targetImage(painter);
    const QPoint origin = painter.deviceTransform().map(option.rect.topLeft());
    if (target == nullptr || !target->rect().contains(QRect(origin, option.rect.size()))) {
        return false;
    }
    auto panel = boxPanels_.find(key);
    if (panel == boxPanels_.end()) {
        // Drawn over black and over white, the pixels that come out alike are the ones the
        // panel covers fully; through the others what lies beneath shows.
        BoxPanel drawn;
        const QImage overBlack =
            boxPanelOver(drawn, qRgb(0, 0, 0), option, widget, target->format());
        const QImage overWhite =
            boxPanelOver(drawn, qRgb(0xFF, 0xFF, 0xFF), option, widget, target->format());
        for (int y = 0; y < overBlack.height(); ++y) {
            const auto* onBlack = reinterpret_cast<const QRgb*>(overBlack.constScanLine(y));
            const auto* onWhite = reinterpret_cast<const QRgb*>(overWhite.constScanLine(y));
            for (int x = 0; x < overBlack.width(); ++x) {
                if (onBlack[x] != onWhite[x]) {
                    drawn.seeThrough << QPoint(x, y);
                }
            }
        }
        panel = boxPanels_.insert(key, std::move(drawn));
    }
    // Every see-through pixel comes from the panel as drawn over the colour beneath it.
    QImage composed = panel->over.value(qRgb(0xFF, 0xFF, 0xFF));
    QRgb beneathLast = qRgb(0xFF, 0xFF, 0xFF);
    QImage overLast = composed;
    for (const QPoint& at : std::as_const(panel->seeThrough)) {
        const QPoint onTarget = origin + at;
        const QRgb beneath =
            reinterpret_cast<const QRgb*>(target->constScanLine(onTarget.y()))[onTarget.x()];
        if (beneath != beneathLast) {
            overLast = boxPanelOver(*panel, beneath, option, widget, target->format());
            beneathLast = beneath;
        }
        const QRgb drawn = reinterpret_cast<const QRgb*>(overLast.constScanLine(at.y()))[at.x()];
        if (reinterpret_cast<const QRgb*>(composed.constScanLine(at.y()))[at.x()] != drawn) {
            reinterpret_cast<QRgb*>(composed.scanLine(at.y()))[at.x()] = drawn;
        }
    }
    painter.drawImage(option.rect.topLeft(), composed);
    return true;
}

void PanelCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (!caches(element, option, painter, widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QByteArray key = panelKey(element, *option);
    if (element == PE_PanelLineEdit) {
        // Fusion strokes a box's frame antialiased straight onto what lies beneath; a
        // transparent picture of it put down there would round its partly covered pixels
        // differently.
        if (!drawBoxPanel(key, *option, *painter, widget)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
        return;
    }
    // Fusion itself draws a button panel onto transparency and puts that picture down.
    auto found = buttonPanels_.constFind(key);
    if (found == buttonPanels_.constEnd()) {
        QImage transparent(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        found = buttonPanels_.insert(
            key, QPixmap::fromImage(drawnOver(transparent, element, *option, widget)));
    }
    painter->drawPixmap(option->rect.topLeft(), *found);
}

} // namespace window
