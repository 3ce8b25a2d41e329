// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"

#include <QtPlugin>
#include <functional>

class QFont;
class QWidget;

namespace ui {

// What the response window plugin offers the calculator's window. The plugin is loaded the first
// time a response window is asked for, so nothing it needs (the plot, Qt Svg) costs the
// calculator's start-up anything.
class ResponseWindowFactory {
  public:
    virtual ~ResponseWindowFactory() = default;

    // A new, hidden, top-level window showing one ladder of an order, designed for accepted
    // inputs; it deletes itself when closed. `font` is the calculator's Japanese face.
    virtual QWidget* createResponseWindow(int order, calc::LadderForm form,
                                          calc::DesignInputs inputs, const QFont& font) = 0;

    // Makes a window this factory created show the design for new inputs of its order, keeping
    // whatever the user has typed into it.
    virtual void showDesign(QWidget& window, calc::DesignInputs inputs) = 0;
    // What the band panel of the windows created from now on does with a Butterworth design it
    // recommends: type its cutoff and termination into the calculator's boxes and compute that
    // order, as a user's click would. Unset, the panel offers no such action.
    using CalculatorInput = std::function<void(double cutoffMHz, double resistanceOhm, int order)>;
    virtual void setCalculatorInput(CalculatorInput apply) = 0;
};

} // namespace ui

#define HOROMERU_RESPONSE_WINDOW_FACTORY_IID "org.horomeru.ResponseWindowFactory/2"
Q_DECLARE_INTERFACE(ui::ResponseWindowFactory, HOROMERU_RESPONSE_WINDOW_FACTORY_IID)
