// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QLineEdit;

namespace window {

class Form1;
class OrderMenus;

// A result box's tooltip. The first line is the box's own text with its unit ("1966.4 pF"). While
// the box shows the text its order's last accepted run wrote, a second line gives that element's
// value to four significant digits in a fitting unit ("計算値 3.540 nF"; below 1 µH or 1 pF also in
// the box's unit first, "計算値 0.02461 µH（24.61 nH）"), because the box's pattern rounds it and
// may show no more than "."; `value` is in henry or farad. Without a value (the user's own text)
// the tooltip is the first line alone. Empty for an empty box.
QString resultToolTip(const QString& boxText, calc::ElementKind kind, std::optional<double> value);

// How the result boxes read when they are not being edited: each shows its first digits whenever
// it does not have the focus (a Tab into a box selects its text and scrolls to the end, which
// would cut off the leading digits after the focus has moved on), and its tooltip follows the rule
// of resultToolTip. The computed values come from the order menus' last accepted inputs, so the
// window keeps no figures of its own. A child of the form.
class ResultBoxDisplay final : public QObject {
    Q_OBJECT

  public:
    ResultBoxDisplay(Form1& form, const OrderMenus& menus);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showOrder(int order);
    void updateToolTip(QLineEdit& box, int order, const calc::ResultSlot& slot);
    void leaveBox(QLineEdit& box, bool windowDeactivated);
    void returnToBox(QLineEdit& box);

    Form1& form_;
    const OrderMenus& menus_;
    // The caret and selection of the box that had the focus when the window lost it: shown from
    // its start meanwhile, the box gets them back when the window is active again.
    struct SavedCaret {
        QPointer<QLineEdit> box;
        int anchor = 0;
        int cursor = 0;
    };
    SavedCaret saved_;
};

} // namespace window
