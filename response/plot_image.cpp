// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/plot_image.hpp"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace response {
namespace {

// Device pixels per logical pixel in the PNG. The image holds 1920 × 1200 pixels, while painting
// still works in the 960 × 600 logical space.
constexpr int kPngScale = 2;

} // namespace

QByteArray plotPng(const PlotContent& content, const PlotView& view, const QPalette& palette,
                   const QFont& font, const QString& title) {
    QImage image(kSavedPlotSize * kPngScale, QImage::Format_ARGB32_Premultiplied);
    // With this ratio set, the painter works in logical coordinates. paintPlot therefore lays out
    // the same as it does for the SVG, with text and lines twice as fine.
    image.setDevicePixelRatio(kPngScale);
    image.setText(QStringLiteral("Title"), title);
    {
        // The painter ends at the close of this scope, so it no longer draws on the image when the
        // image is saved.
        QPainter painter(&image);
        painter.setFont(font);
        // No pointer is passed, so a saved plot has no pointer line and no dots.
        paintPlot(painter, QRectF(QPointF(0, 0), QSizeF(kSavedPlotSize)), content, view, palette,
                  std::nullopt);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray plotSvg(const PlotContent& content, const PlotView& view, const QPalette& palette,
                   const QFont& font, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(kSavedPlotSize);
    generator.setViewBox(QRect(QPoint(0, 0), kSavedPlotSize));
    generator.setTitle(title);
    {
        // The generator writes its SVG into the buffer as this painter ends, so the bytes are
        // returned only after the scope closes.
        QPainter painter(&generator);
        painter.setFont(font);
        paintPlot(painter, QRectF(QPointF(0, 0), QSizeF(kSavedPlotSize)), content, view, palette,
                  std::nullopt);
    }
    return bytes;
}

} // namespace response
