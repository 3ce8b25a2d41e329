// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/accessible_names.hpp"

#include "naming/form_names.hpp"
#include "ui-common/qt_text.hpp"
#include "window/form1.hpp"

#include <QLineEdit>
#include <QPushButton>

namespace window {
namespace {

// The names say "Text…" for boxes and "Command…" for buttons.
QWidget& control(Form1& form, std::string_view name) {
    if (name.starts_with("Command")) {
        return form.button(name);
    }
    return form.textBox(name);
}

} // namespace

QString resultBoxAccessibleName(int order, const calc::ResultSlot& slot) {
    return ui::toQString(naming::resultBoxAccessibleName(order, slot));
}

void nameControlsForScreenReaders(Form1& form) {
    form.setAccessibleName(ui::toQString(naming::formAccessibleName()));
    for (const naming::ControlNames& names : naming::formControlNames()) {
        QWidget& widget = control(form, names.control);
        widget.setAccessibleName(ui::toQString(names.name));
        widget.setAccessibleDescription(ui::toQString(names.description));
    }
}

ScreenReaderNaming::ScreenReaderNaming(Form1& form) : form_(form) {
    QAccessible::installActivationObserver(this);
    accessibilityActiveChanged(QAccessible::isActive());
}

ScreenReaderNaming::~ScreenReaderNaming() {
    QAccessible::removeActivationObserver(this);
}

void ScreenReaderNaming::accessibilityActiveChanged(bool active) {
    if (active && !named_) {
        nameControlsForScreenReaders(form_);
        named_ = true;
    }
}

} // namespace window
