#pragma once

#include "calc/window_operations.hpp"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

class QLineEdit;

namespace window {

// The calculator's one window: every control of the layout tables, created at once, and the
// window operations a calculation run uses. Closing it (or clicking Command1) ends the program
// with exit status 0.
class Form1 final : public QWidget, public calc::WindowOperations {
    Q_OBJECT

  public:
    explicit Form1(QWidget* parent = nullptr);

    std::string readText(std::string_view box) override;
    void writeText(std::string_view box, std::string_view text) override;
    // Opens a warning box modal to the window and returns when the user has closed it.
    void showWarning(std::string_view text) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void createSymbols(const QImage& capacitorBitmap, const QImage& inductorBitmap);
    void createControls();
    void connectButtons();
    void applyTabOrder();
    QLineEdit& textBox(std::string_view name) const;

    QPixmap background_;
    QHash<QString, QLineEdit*> textBoxes_;
};

} // namespace window
