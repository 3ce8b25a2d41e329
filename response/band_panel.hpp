// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/band_design.hpp"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace response {

class ResponseWindow;

// 帯域から設計: the operating band (an amateur band of the presets or two edges), the power,
// the harmonics below the carrier and the return loss across the band; the families compared
// as filter::compareFamilies does, and the recommended design opened in a response window of its
// own. Computes as the user types; a box not accepted says why and nothing is computed.
class BandPanel final : public QWidget {
    Q_OBJECT

  public:
    explicit BandPanel(QWidget* parent = nullptr);

    // The comparison shown; nothing while a box is not accepted.
    const std::optional<filter::BandComparison>& comparison() const { return comparison_; }
    // Opens the recommended design in a new window (deleted when closed) and returns it; null
    // when nothing is recommended.
    ResponseWindow* openRecommended();
    // For a Butterworth recommendation, 計算機に適用 calls `apply` with the cutoff to type into the
    // calculator (in its own arithmetic, so that its ladder is the recommended one), the
    // termination and the order. Without it the button stays hidden.
    void setCalculatorInput(
        std::function<void(double cutoffMHz, double resistanceOhm, int order)> apply);
    // Calls the function set above for a Butterworth recommendation; false when there is none.
    bool applyToCalculator();

  Q_SIGNALS:
    void compared();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    enum Field { Low, High, Power, Harmonics, ReturnLoss, Resistance, FieldCount };
    void presetChosen(int index);
    void compare();

    QComboBox* preset_ = nullptr;
    QComboBox* form_ = nullptr;
    QLineEdit* fields_[FieldCount] = {};
    QLabel* messages_[FieldCount] = {};
    QTableWidget* table_ = nullptr;
    QLabel* verdict_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* apply_ = nullptr;
    std::function<void(double, double, int)> calculatorInput_;
    void updateApply();
    std::optional<filter::BandComparison> comparison_;
    std::optional<double> powerW_;
    bool settingPreset_ = false;
};

// The families' names as Japanese hams write them.
QString familyTitle(filter::Family family);

} // namespace response
