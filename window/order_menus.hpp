// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "ui-common/response_window_factory.hpp"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace window {

class Form1;

// The context menus of every order's compute button and result boxes: the response and parts
// window of each form, copying the order's values and its SPICE netlist. Also keeps each order's
// last accepted inputs, so that the menus know what to show and open windows follow their
// order. A child of the form; a user who never right-clicks sees nothing of it but the compute
// buttons' tooltips.
class OrderMenus final : public QObject, public ui::DesignHost {
    Q_OBJECT

  public:
    explicit OrderMenus(Form1& form);
    ~OrderMenus() override;

    // The last inputs an order's run accepted; nullopt before its first accepted run.
    std::optional<calc::DesignInputs> lastAccepted(int order) const;

    // Opens the response window of one ladder of an order, or raises it if it is open. Returns
    // nullptr, after telling the user why, when the plugin cannot be loaded; also nullptr
    // before the order's first accepted run.
    QWidget* openResponse(int order, calc::LadderForm form);
    // The open response window of one ladder, or nullptr.
    QWidget* responseWindow(int order, calc::LadderForm form) const;
    // Types a cutoff and termination into the calculator and clicks an order's compute button, as
    // the band panel's 計算機に適用 asks.
    void applyDesign(double cutoffMHz, double resistance, int order);

    // A design file's inputs typed into the form and its order computed as a click would, then
    // its response window opened (the plugin sets the window's conditions from the file).
    QWidget* computeAndOpen(const QString& frequencyText, const QString& resistanceText, int order,
                            calc::LadderForm form) override;
    QStringList typedInputs(int order) const override;
    // Opens a design file as a response window's 設計を開く… does; tells the user why it was
    // refused. Returns true when it opened.
    bool openDesignFile(const QString& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchControls();
    void recordRun(int order, calc::DesignInputs inputs);
    void showMenu(QWidget& control, QPoint at);
    void addOrderEntries(QMenu& menu, int order);
    void copyText(const std::function<QString(calc::DesignInputs)>& text, int order);
    void closeResponseWindows();
    // The response plugin, loaded on first use; nullptr after telling the user why it cannot be.
    ui::ResponseWindowFactory* factory();
    static int windowKey(int order, calc::LadderForm form);

    Form1& form_;
    QHash<const QObject*, int> orderOfControl_;
    std::array<std::optional<calc::DesignInputs>, calc::kHighestOrder + 1> accepted_{};
    std::array<QStringList, calc::kHighestOrder + 1> typed_{};
    QHash<int, QPointer<QWidget>> windows_;
    ui::ResponseWindowFactory* factory_ = nullptr;
};

} // namespace window
