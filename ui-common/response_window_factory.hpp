// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"

#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <functional>

class QFont;
class QString;
class QWidget;

namespace ui {

// What the calculator's window does for a design file the plugin has read and accepted.
class DesignHost {
  public:
    virtual ~DesignHost() = default;

    // Types the two texts into the calculator's input boxes and computes `order` as a click on
    // its button would, then opens (or raises) the response window of `form` for that run.
    // Returns the window, or nullptr when the run did not accept the inputs or no window opened
    // (the user has been told why).
    virtual QWidget* computeAndOpen(const QString& frequencyText, const QString& resistanceText,
                                    int order, calc::LadderForm form) = 0;

    // The calculator's two input texts (frequency, resistance) as typed for the last accepted
    // run of `order`; empty before its first.
    virtual QStringList typedInputs(int order) const = 0;
};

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

    // Where the windows' 設計を開く… and openDesignFile() send a design; unset, no design opens.
    virtual void setDesignHost(DesignHost* host) = 0;

    // Reads a design file; only when every field is accepted, has the host compute it and open
    // its response window, then sets that window's conditions and note from the file. Returns
    // an empty string, or why the file was refused (in Japanese, naming the field or version),
    // and then nothing in any window has changed.
    virtual QString openDesignFile(const QString& path) = 0;
};

} // namespace ui

#define HOROMERU_RESPONSE_WINDOW_FACTORY_IID "org.horomeru.ResponseWindowFactory/3"
Q_DECLARE_INTERFACE(ui::ResponseWindowFactory, HOROMERU_RESPONSE_WINDOW_FACTORY_IID)
