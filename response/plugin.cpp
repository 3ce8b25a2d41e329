// SPDX-License-Identifier: GPL-3.0-or-later
// The response window as a Qt plugin: the calculator loads it the first time a response window
// is asked for, so the plot code and Qt Svg stay out of its start-up.
#include "formats/design_file.hpp"
#include "response/design_text.hpp"
#include "response/response_window.hpp"
#include "ui-common/ladder_names.hpp"
#include "ui-common/response_window_factory.hpp"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QObject>
#include <algorithm>
#include <map>

namespace response {

// Creates response windows, applies designs to them and opens design files for the host.
// Conditions are kept per ladder order and shared by every window of that order.
class ResponsePlugin final : public QObject, public ui::ResponseWindowFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HOROMERU_RESPONSE_WINDOW_FACTORY_IID)
    Q_INTERFACES(ui::ResponseWindowFactory)

  public:
    QWidget* createResponseWindow(int order, calc::LadderForm form, calc::DesignInputs inputs,
                                  const QFont& font) override {
        // The window gets conditions that the plugin owns, so windows of the same order share one
        // set.
        auto* window = new ResponseWindow(order, form, inputs, &conditionsOf(order));
        window->setCalculatorInput(calculatorInput_);
        window->setFont(font);
        // Qt deletes the window when it closes. The plugin keeps no pointer to it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Without a host, the window gets no design opener and no typed inputs. Both lambdas
        // capture this plugin.
        if (host_ != nullptr) {
            window->setDesignOpener([this](const QString& path) { return openDesignFile(path); });
            window->setTypedInputs([this, order] { return host_->typedInputs(order); });
        }
        return window;
    }

    void showDesign(QWidget& window, calc::DesignInputs inputs) override {
        // A widget that is not a ResponseWindow is left alone.
        if (auto* response = qobject_cast<ResponseWindow*>(&window)) {
            response->showDesign(inputs);
        }
    }

    void setCalculatorInput(CalculatorInput apply) override { calculatorInput_ = std::move(apply); }
    void setDesignHost(ui::DesignHost* host) override { host_ = host; }

    QString openDesignFile(const QString& path) override {
        const QString shown = QDir::toNativeSeparators(path);
        QFile file(path);
        // Failures come back as text to show the user. An empty string means the design opened.
        if (!file.open(QIODevice::ReadOnly)) {
            return QStringLiteral("「%1」を開けません。\n理由: %2").arg(shown, file.errorString());
        }
        // Reads at most one byte past kDesignFileMaxBytes, so an oversized file is never read
        // whole, yet it still arrives longer than the limit.
        const QByteArray bytes = file.read(static_cast<qint64>(formats::kDesignFileMaxBytes) + 1);
        const auto read = formats::readDesignFile(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (const std::string refusal = designOpenRefusal(shown.toStdString(), read);
            !refusal.empty()) {
            return QString::fromStdString(refusal);
        }
        // std::get throws unless read holds a DesignFile. This step relies on an empty refusal
        // meaning that it does.
        const formats::DesignFile& design = std::get<formats::DesignFile>(read);
        if (host_ == nullptr) {
            return QStringLiteral("計算のウィンドウがないため、設計を開けません。");
        }
        QWidget* opened = host_->computeAndOpen(QString::fromStdString(design.frequencyText),
                                                QString::fromStdString(design.resistanceText),
                                                design.order, design.form);
        // The host computes and opens the design first. The file's remaining settings are applied
        // only to a ResponseWindow.
        if (auto* window = qobject_cast<ResponseWindow*>(opened)) {
            window->applyDesign(design);
        }
        return {};
    }

  private:
    CalculatorInput calculatorInput_;
    // Kept while the program runs, so that a window opened later finds its order's conditions.
    SharedConditions& conditionsOf(int order) {
        // operator[] inserts a null pointer for a new order; the check below replaces it.
        SharedConditions*& conditions = conditions_[order];
        if (conditions == nullptr) {
            conditions = new SharedConditions(this);
        }
        return *conditions;
    }

    std::map<int, SharedConditions*> conditions_;
    ui::DesignHost* host_ = nullptr;
};

} // namespace response

#include "plugin.moc"
