// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/order_menus.hpp"

#include "formats/number_output.hpp"
#include "layout/order_panels.hpp"
#include "ui-common/ladder_names.hpp"
#include "ui-common/response_window_factory.hpp"
#include "window/fonts.hpp"
#include "window/form1.hpp"
#include "window/order_clipboard.hpp"
#include "window/response_plugin.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <exception>

namespace window {
namespace {

const QString kRunFirst = QStringLiteral("（先に計算してください）");
const QString kOpensWindow = QStringLiteral("…");

const QString kComputeButtonTip =
    QStringLiteral("右クリックで、周波数特性と部品表のウィンドウを開けます"
                   "（値やSPICEネットリストのコピーも）");

// An entry for one form of an order: the form's name comes first when the order has two.
QString formEntry(const QString& what, calc::LadderForm form, bool severalForms) {
    return severalForms ? ui::ladderFormName(form) + QStringLiteral("の") + what : what;
}

// An entry that cannot be used yet says what to do instead; an entry that opens a window ends
// in an ellipsis only while it can.
QAction* addEntry(QMenu& menu, const QString& text, bool opensWindow, bool ready) {
    QAction* action =
        menu.addAction(ready ? (opensWindow ? text + kOpensWindow : text) : text + kRunFirst);
    action->setEnabled(ready);
    return action;
}

} // namespace

OrderMenus::OrderMenus(Form1& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("orderMenus"));
    watchControls();
    connect(&form_, &Form1::designAccepted, this, &OrderMenus::recordRun);
    form_.installEventFilter(this);
}

OrderMenus::~OrderMenus() {
    for (const QPointer<QWidget>& window : std::as_const(windows_)) {
        delete window.data();
    }
}

void OrderMenus::watchControls() {
    auto watch = [this](QWidget& control, int order) {
        orderOfControl_.insert(&control, order);
        control.setContextMenuPolicy(Qt::CustomContextMenu);
        control.installEventFilter(this);
        connect(&control, &QWidget::customContextMenuRequested, this,
                [this, &control](const QPoint& at) { showMenu(control, at); });
    };
    for (const layout::ComputeButton& button : layout::computeButtons()) {
        QPushButton& widget = form_.button(button.control.name);
        widget.setToolTip(kComputeButtonTip);
        watch(widget, button.order);
    }
    for (const calc::ResultPlan& plan : calc::allPlans()) {
        for (const calc::ResultSlot& slot : plan.resultSlots) {
            watch(form_.textBox(slot.box), plan.order);
        }
    }
}

std::optional<calc::DesignInputs> OrderMenus::lastAccepted(int order) const {
    return accepted_.at(static_cast<std::size_t>(order));
}

int OrderMenus::windowKey(int order, calc::LadderForm form) {
    return order * 2 + (form == calc::LadderForm::Pi ? 1 : 0);
}

QWidget* OrderMenus::responseWindow(int order, calc::LadderForm form) const {
    return windows_.value(windowKey(order, form)).data();
}

void OrderMenus::recordRun(int order, calc::DesignInputs inputs) {
    accepted_.at(static_cast<std::size_t>(order)) = inputs;
    // Read as the run read them: it has just ended, and nothing typed since.
    typed_.at(static_cast<std::size_t>(order)) = {form_.textBox(calc::kFrequencyInputBox).text(),
                                                  form_.textBox(calc::kResistanceInputBox).text()};
    for (const calc::LadderForm form : ui::orderForms(order)) {
        if (QWidget* window = responseWindow(order, form)) {
            factory_->showDesign(*window, inputs);
        }
    }
}

// A design from the band panel, entered as a user would: the frequency and termination typed into
// their boxes, then the order's compute button clicked.
void OrderMenus::applyDesign(double cutoffMHz, double resistance, int order) {
    form_.textBox(calc::kFrequencyInputBox)
        .setText(QString::fromStdString(formats::compactNumber(cutoffMHz, 6)));
    form_.textBox(calc::kResistanceInputBox)
        .setText(QString::fromStdString(formats::compactNumber(resistance, 6)));
    for (const layout::ComputeButton& button : layout::computeButtons()) {
        if (button.order == order) {
            form_.button(button.control.name).click();
        }
    }
    form_.raise();
    form_.activateWindow();
}

QWidget* OrderMenus::openResponse(int order, calc::LadderForm form) {
    const std::optional<calc::DesignInputs> inputs = lastAccepted(order);
    if (!inputs) {
        return nullptr;
    }
    if (QWidget* open = responseWindow(order, form)) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    if (factory() == nullptr) {
        return nullptr;
    }
    QWidget* window = factory_->createResponseWindow(order, form, *inputs, messageFont());
    windows_.insert(windowKey(order, form), window);
    window->show();
    // Asked for by the user, so it takes the keyboard at once: its first box is the one to type.
    window->activateWindow();
    return window;
}

ui::ResponseWindowFactory* OrderMenus::factory() {
    if (factory_ == nullptr) {
        QString whyNot;
        factory_ = loadResponsePlugin(whyNot);
        if (factory_ == nullptr) {
            form_.showWarning(
                QStringLiteral("周波数特性と部品表のウィンドウを開けません。"
                               "この機能の部品 (プラグイン) を読み込めませんでした。\n%1")
                    .arg(whyNot)
                    .toStdString());
            return nullptr;
        }
        factory_->setCalculatorInput([this](double cutoffMHz, double resistance, int ofOrder) {
            applyDesign(cutoffMHz, resistance, ofOrder);
        });
        factory_->setDesignHost(this);
    }
    return factory_;
}

QWidget* OrderMenus::computeAndOpen(const QString& frequencyText, const QString& resistanceText,
                                    int order, calc::LadderForm form) {
    form_.textBox(calc::kFrequencyInputBox).setText(frequencyText);
    form_.textBox(calc::kResistanceInputBox).setText(resistanceText);
    for (const layout::ComputeButton& button : layout::computeButtons()) {
        if (button.order == order) {
            form_.button(button.control.name).click();
        }
    }
    return openResponse(order, form);
}

QStringList OrderMenus::typedInputs(int order) const {
    return typed_.at(static_cast<std::size_t>(order));
}

bool OrderMenus::openDesignFile(const QString& path) {
    if (factory() == nullptr) {
        return false;
    }
    const QString refusal = factory_->openDesignFile(path);
    if (!refusal.isEmpty()) {
        form_.showWarning(refusal.toStdString());
    }
    return refusal.isEmpty();
}

void OrderMenus::addOrderEntries(QMenu& menu, int order) {
    const bool ready = lastAccepted(order).has_value();
    const std::vector<calc::LadderForm> forms = ui::orderForms(order);
    const bool severalForms = forms.size() > 1;
    for (const calc::LadderForm form : forms) {
        QAction* open = addEntry(
            menu, formEntry(QStringLiteral("周波数特性と部品表"), form, severalForms), true, ready);
        connect(open, &QAction::triggered, this,
                [this, order, form] { openResponse(order, form); });
    }
    QAction* values = addEntry(menu, QStringLiteral("値をコピー"), false, ready);
    connect(values, &QAction::triggered, this, [this, order] {
        copyText([order](calc::DesignInputs inputs) { return orderValuesTable(order, inputs); },
                 order);
    });
    for (const calc::LadderForm form : forms) {
        QAction* netlist = addEntry(
            menu, formEntry(QStringLiteral("SPICEネットリストをコピー"), form, severalForms), false,
            ready);
        connect(netlist, &QAction::triggered, this, [this, order, form] {
            copyText(
                [order, form](calc::DesignInputs inputs) {
                    return orderSpiceNetlist(order, form, inputs);
                },
                order);
        });
    }
}

// The calculator's boxes take inputs beyond the engine's ranges (a cutoff of 1e300 MHz); the user
// is told which ranges the copies need, in Japanese, instead of the program ending.
void OrderMenus::copyText(const std::function<QString(calc::DesignInputs)>& text, int order) {
    const std::optional<calc::DesignInputs> inputs = lastAccepted(order);
    if (!inputs) {
        return;
    }
    if (!designInRange(*inputs)) {
        form_.showWarning(designRangeWarning().toStdString());
        return;
    }
    try {
        QApplication::clipboard()->setText(text(*inputs));
    } catch (const std::exception&) {
        // Within the ranges nothing throws; should it, the user still hears it in Japanese.
        form_.showWarning(designRangeWarning().toStdString());
    }
}

// A result box keeps the usual editing entries above the order's own.
void OrderMenus::showMenu(QWidget& control, QPoint at) {
    QMenu* menu = nullptr;
    if (auto* box = qobject_cast<QLineEdit*>(&control)) {
        menu = box->createStandardContextMenu();
        menu->addSeparator();
    } else {
        menu = new QMenu(&control);
    }
    menu->setObjectName(QStringLiteral("orderMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addOrderEntries(*menu, orderOfControl_.value(&control));
    menu->popup(control.mapToGlobal(at));
}

bool OrderMenus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form_) {
        if (event->type() == QEvent::Close) {
            closeResponseWindows();
        }
        return false;
    }
    // Shift+F10 is the other keyboard way to a context menu; X11 does not turn it into one.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
        if (shiftF10 || key->key() == Qt::Key_Menu) {
            auto* control = static_cast<QWidget*>(watched);
            showMenu(*control, control->rect().center());
            return true;
        }
    }
    return false;
}

void OrderMenus::closeResponseWindows() {
    for (const QPointer<QWidget>& window : std::as_const(windows_)) {
        if (window) {
            window->close();
        }
    }
}

} // namespace window
