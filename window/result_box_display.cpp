// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/result_box_display.hpp"

#include "calc/calculation_run.hpp"
#include "calc/display_pattern.hpp"
#include "filter/ladder_design.hpp"
#include "ui-common/element_units.hpp"
#include "ui-common/qt_text.hpp"
#include "window/form1.hpp"
#include "window/order_menus.hpp"

#include <QFocusEvent>
#include <QLineEdit>
#include <array>
#include <exception>

namespace window {
namespace {

constexpr int kDigits = 4;

// SI prefixes by power of ten, for the unit a value reads best in (BIPM, The International System
// of Units, 9th edition, table 7).
struct Prefix {
    int exponent;
    const char* symbol;
};
constexpr std::array<Prefix, 6> kPrefixes{
    {{-15, "f"}, {-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""}}};

// A value to four significant digits: the digits "2461" and the power of ten of the first, so
// that 2.461e-08 is {"2461", -8}. Qt's exponent form rounds correctly, carry included.
struct Rounded {
    QString digits;
    int exponent;
};

Rounded rounded(double value) {
    const QString text = QString::number(value, 'e', kDigits - 1);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    return {text.left(1) + text.mid(2, e - 2), text.mid(e + 1).toInt()};
}

// The rounded value divided by 10^shift, as a plain decimal: every digit kept, zeros padded.
QString decimal(const Rounded& value, int shift) {
    const int integerDigits = value.exponent - shift + 1;
    if (integerDigits >= value.digits.size()) {
        return value.digits + QString(integerDigits - value.digits.size(), QLatin1Char('0'));
    }
    if (integerDigits > 0) {
        return value.digits.left(integerDigits) + QLatin1Char('.') +
               value.digits.mid(integerDigits);
    }
    return QStringLiteral("0.") + QString(-integerDigits, QLatin1Char('0')) + value.digits;
}

// The prefix that puts one to three digits before the point, within the table.
const Prefix& fittingPrefix(int exponent) {
    const Prefix* chosen = &kPrefixes.front();
    for (const Prefix& prefix : kPrefixes) {
        if (prefix.exponent <= exponent) {
            chosen = &prefix;
        }
    }
    return *chosen;
}

QString withUnit(const QString& number, const Prefix& prefix, calc::ElementKind kind) {
    return number + QLatin1Char(' ') + QString::fromUtf8(prefix.symbol) +
           (kind == calc::ElementKind::Inductor ? QLatin1Char('H') : QLatin1Char('F'));
}

// The power of ten of the unit the boxes show: µH or pF.
int shownUnitExponent(calc::ElementKind kind) {
    return kind == calc::ElementKind::Inductor ? -6 : -12;
}

QString computedValueText(double value, calc::ElementKind kind) {
    const Rounded digits = rounded(value);
    const Prefix& fitting = fittingPrefix(digits.exponent);
    const QString fitted = withUnit(decimal(digits, fitting.exponent), fitting, kind);
    const int shown = shownUnitExponent(kind);
    if (fitting.exponent == shown || digits.exponent >= shown) {
        return fitted;
    }
    // Below one of the box's unit, the box shows few digits or none: the same unit first, so
    // that ".02" meets 0.02461.
    const QString inShownUnit = decimal(digits, shown) + QLatin1Char(' ') + ui::elementUnit(kind);
    return QStringLiteral("%1（%2）").arg(inShownUnit, fitted);
}

// The text a run with these inputs writes into the slot's box.
QString textOfRun(const calc::ResultSlot& slot, const calc::DesignInputs& inputs) {
    const double value = calc::elementValue(slot, inputs, calc::omega(inputs.f));
    return ui::toQString(calc::formatWithPattern(value, slot.pattern));
}

// The element's value at full precision, from the same design the response window analyses.
std::optional<double> elementValue(int order, const calc::ResultSlot& slot,
                                   const calc::DesignInputs& inputs) {
    try {
        const filter::LadderDesign design = filter::designLadder(
            order, slot.ladder, inputs.f, inputs.R, filter::Arithmetic::Window);
        for (const filter::LadderElement& element : design.elements) {
            if (element.name == slot.element) {
                return element.value;
            }
        }
    } catch (const std::exception&) {
        // Inputs the boxes accept can still be too extreme for a ladder of doubles.
    }
    return std::nullopt;
}

} // namespace

QString resultToolTip(const QString& boxText, calc::ElementKind kind, std::optional<double> value) {
    if (boxText.isEmpty()) {
        return {};
    }
    QString tip = boxText + QLatin1Char(' ') + ui::elementUnit(kind);
    if (value) {
        tip += QStringLiteral("\n計算値 ") + computedValueText(*value, kind);
    }
    return tip;
}

ResultBoxDisplay::ResultBoxDisplay(Form1& form, const OrderMenus& menus)
    : QObject(&form), form_(form), menus_(menus) {
    setObjectName(QStringLiteral("resultBoxDisplay"));
    for (const calc::ResultPlan& plan : calc::allPlans()) {
        for (const calc::ResultSlot& slot : plan.resultSlots) {
            QLineEdit& box = form_.textBox(slot.box);
            box.installEventFilter(this);
            // Typed or written, the tooltip keeps telling what the box holds.
            connect(&box, &QLineEdit::textChanged, this,
                    [this, &box, order = plan.order, &slot] { updateToolTip(box, order, slot); });
        }
    }
    // The menus record the run before this: they were connected first.
    connect(&form_, &Form1::designAccepted, this, [this](int order) { showOrder(order); });
}

void ResultBoxDisplay::showOrder(int order) {
    for (const calc::ResultSlot& slot : calc::planFor(order).resultSlots) {
        updateToolTip(form_.textBox(slot.box), order, slot);
    }
}

void ResultBoxDisplay::updateToolTip(QLineEdit& box, int order, const calc::ResultSlot& slot) {
    const std::optional<calc::DesignInputs> inputs = menus_.lastAccepted(order);
    const QString text = box.text();
    std::optional<double> value;
    if (inputs && text == textOfRun(slot, *inputs)) {
        value = elementValue(order, slot, *inputs);
    }
    box.setToolTip(resultToolTip(text, slot.kind, value));
}

bool ResultBoxDisplay::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusOut && type != QEvent::FocusIn) {
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (box == nullptr) {
        return false;
    }
    if (type == QEvent::FocusOut && reason != Qt::PopupFocusReason) {
        // Its own context menu leaves the box in use: the selection stays for 切り取り and コピー.
        leaveBox(*box, reason == Qt::ActiveWindowFocusReason);
    } else if (type == QEvent::FocusIn && reason == Qt::ActiveWindowFocusReason) {
        returnToBox(*box);
    }
    return false;
}

void ResultBoxDisplay::leaveBox(QLineEdit& box, bool windowDeactivated) {
    if (windowDeactivated) {
        const int cursor = box.cursorPosition();
        int anchor = cursor;
        if (box.hasSelectedText()) {
            const int start = box.selectionStart();
            anchor = cursor == start ? start + box.selectionLength() : start;
        }
        saved_ = {&box, anchor, cursor};
    }
    box.setCursorPosition(0);
}

void ResultBoxDisplay::returnToBox(QLineEdit& box) {
    const int length = static_cast<int>(box.text().size());
    if (saved_.box != &box || saved_.anchor > length || saved_.cursor > length) {
        return;
    }
    box.setSelection(saved_.anchor, saved_.cursor - saved_.anchor);
    saved_ = {};
}

} // namespace window
