// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/standard_values.hpp"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace response {

// The conditions panel of a response window as the user left it: the texts of the number boxes
// (accepted or not) and the choices.
struct ConditionTexts {
    QString operating;
    QString power;
    QString inductorQ;
    QString capacitorQ;
    std::optional<filter::ESeries> capacitorSeries;
    std::optional<filter::ESeries> inductorSeries;
    bool parallelPairs = false;
    bool retune = false;
    QString core; // the toroid choice's key: empty, "auto2", "auto6" or a core's name
    // The tolerance analysis's boxes as typed (tolerances, trials, seed, limits; empty: none shown
    // yet) and its distribution's index; whether a run is on stays each window's own.
    QStringList toleranceBoxes;
    int distribution = 0;

    friend bool operator==(const ConditionTexts&, const ConditionTexts&) = default;
};

// One order's conditions, shared by the windows of its T and π forms for as long as the program
// runs: what is typed into one shows in the other, open or opened later, and both compute from
// it.
class SharedConditions final : public QObject {
    Q_OBJECT

  public:
    explicit SharedConditions(QObject* parent = nullptr) : QObject(parent) {}

    const ConditionTexts& texts() const { return texts_; }
    // Emits changed() when the texts differ from the ones held.
    void setTexts(const ConditionTexts& texts);

  Q_SIGNALS:
    void changed();

  private:
    ConditionTexts texts_;
};

} // namespace response
