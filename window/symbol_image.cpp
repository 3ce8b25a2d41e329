#include "window/symbol_image.hpp"

#include <QPainter>
#include <utility>

namespace window {

SymbolImage::SymbolImage(QPixmap picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {}

void SymbolImage::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

} // namespace window
