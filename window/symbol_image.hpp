#pragma once

#include <QPixmap>
#include <QWidget>

namespace window {

// A picture control of a circuit drawing. It shows its bitmap unscaled from its top-left corner
// and nothing at all when the bitmap is missing.
class SymbolImage final : public QWidget {
    Q_OBJECT

  public:
    SymbolImage(QPixmap picture, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

} // namespace window
