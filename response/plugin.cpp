// SPDX-License-Identifier: GPL-3.0-or-later
// The response window as a Qt plugin: the calculator loads it the first time a response window
// is asked for, so the plot code and Qt Svg stay out of its start-up.
#include "response/response_window.hpp"
#include "ui-common/response_window_factory.hpp"

#include <QFont>
#include <QObject>
#include <map>

namespace response {

class ResponsePlugin final : public QObject, public ui::ResponseWindowFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HOROMERU_RESPONSE_WINDOW_FACTORY_IID)
    Q_INTERFACES(ui::ResponseWindowFactory)

  public:
    QWidget* createResponseWindow(int order, calc::LadderForm form, calc::DesignInputs inputs,
                                  const QFont& font) override {
        auto* window = new ResponseWindow(order, form, inputs, &conditionsOf(order));
        window->setCalculatorInput(calculatorInput_);
        window->setFont(font);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    }

    void showDesign(QWidget& window, calc::DesignInputs inputs) override {
        if (auto* response = qobject_cast<ResponseWindow*>(&window)) {
            response->showDesign(inputs);
        }
    }

    void setCalculatorInput(CalculatorInput apply) override { calculatorInput_ = std::move(apply); }

  private:
    CalculatorInput calculatorInput_;
    // Kept while the program runs, so that a window opened later finds its order's conditions.
    SharedConditions& conditionsOf(int order) {
        SharedConditions*& conditions = conditions_[order];
        if (conditions == nullptr) {
            conditions = new SharedConditions(this);
        }
        return *conditions;
    }

    std::map<int, SharedConditions*> conditions_;
};

} // namespace response

#include "plugin.moc"
