// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QProxyStyle>

namespace window {

// Fusion strokes every line edit's antialiased frame afresh, and keys the button panels it caches
// by the palette's identity, of which every widget has its own. The window has 62 boxes in a few
// sizes and nine buttons in five, so this style has Fusion draw each distinct panel once and
// reuses the picture, exactly: a button panel is put down as Fusion puts down its own cached
// panels; a box panel's antialiased edge pixels are taken from the panel as drawn over the colour
// that lies beneath each of them. Other base styles draw as they always do.
class PanelCacheStyle final : public QProxyStyle {
    Q_OBJECT

  public:
    // Takes ownership of `base`.
    explicit PanelCacheStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

  private:
    // A box panel: the pixels whose colour depends on what lies beneath them, and the panel as
    // drawn over each colour met beneath them so far.
    struct BoxPanel {
        QList<QPoint> seeThrough;
        QHash<QRgb, QImage> over;
    };

    bool caches(PrimitiveElement element, const QStyleOption* option, const QPainter* painter,
                const QWidget* widget) const;
    QImage drawnOver(const QImage& background, PrimitiveElement element, const QStyleOption& option,
                     const QWidget* widget) const;
    QImage boxPanelOver(BoxPanel& panel, QRgb beneath, const QStyleOption& option,
                        const QWidget* widget, QImage::Format format) const;
    bool drawBoxPanel(const QByteArray& key, const QStyleOption& option, QPainter& painter,
                      const QWidget* widget) const;

    bool fusion_;
    mutable QHash<QByteArray, QPixmap> buttonPanels_;
    mutable QHash<QByteArray, BoxPanel> boxPanels_;
};

} // namespace window
