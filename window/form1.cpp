// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1.hpp"

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "layout/controls.hpp"
#include "ui-common/qt_text.hpp"
#include "window/accessible_form.hpp"
#include "window/accessible_names.hpp"
#include "window/fonts.hpp"
#include "window/order_menus.hpp"
#include "window/result_box_display.hpp"
#include "window/system_colours.hpp"
#include "window/twips.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace window {
namespace {

// The form's own font is the one of most of its controls, the result boxes, so that they inherit
// it instead of each being given it.
layout::FontSpec formFont() {
    return layout::resultBoxes().front().font;
}

void place(QWidget& widget, const layout::ControlSpec& spec) {
    widget.setObjectName(ui::toQString(spec.name));
    widget.setGeometry(toPixels(spec.rect));
    if (spec.font != formFont()) {
        widget.setFont(controlFont(spec.font));
    }
}

// A palette that sets a background role and the text drawn on it, and leaves the rest to be
// inherited from the parent.
QPalette paletteWith(QPalette::ColorRole background, layout::SystemColour backgroundColour,
                     QPalette::ColorRole text, layout::SystemColour textColour) {
    QPalette palette;
    palette.setColor(background, systemColour(backgroundColour));
    palette.setColor(text, systemColour(textColour));
    return palette;
}

layout::SystemColour textBoxBackground(const layout::ControlSpec& spec) {
    return spec.background.value_or(layout::SystemColour::WindowBackground);
}

// The form carries the colours of most of its boxes, the result boxes, so that only the others
// need a palette of their own.
layout::SystemColour formBoxBackground() {
    return textBoxBackground(layout::resultBoxes().front());
}

QLineEdit* createTextBox(const layout::ControlSpec& spec, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    place(*box, spec);
    if (textBoxBackground(spec) != formBoxBackground()) {
        box->setPalette(paletteWith(QPalette::Base, textBoxBackground(spec), QPalette::Text,
                                    layout::kTextBoxText));
    }
    return box;
}

QPushButton* createButton(const layout::ControlSpec& spec, QWidget* parent) {
    auto* button = new QPushButton(ui::toQString(spec.caption), parent);
    place(*button, spec);
    // The window has no default button: Enter in a box must not compute or quit.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(ui::toQString(layout::kFormName));
    setWindowTitle(ui::toQString(layout::kFormCaption));
    setFont(controlFont(formFont()));
    QPalette colours =
        paletteWith(QPalette::Base, formBoxBackground(), QPalette::Text, layout::kTextBoxText);
    colours.setColor(QPalette::Window, systemColour(layout::kFormBackground));
    setPalette(colours);
    setAutoFillBackground(true);
    resize(toPixels(layout::kClientArea).size());

    // Screen readers find the captions the form paints among its children.
    installAccessibleForm();
    // The boxes and buttons lie over the symbols and captions the form paints itself.
    createControls();
    connectButtons();
    naming_ = std::make_unique<ScreenReaderNaming>(*this);
    const auto* menus = new OrderMenus(*this);
    new ResultBoxDisplay(*this, *menus);
    textBox(layout::kFirstFocus).setFocus();
}

void Form1::createControls() {
    // Boxes and buttons are created in keyboard order: Qt's focus chain is the order of creation,
    // and reordering it afterwards walks the chain for every control.
    std::unordered_map<std::string_view, const layout::ControlSpec*> focusable;
    layout::forEachControl([&focusable](const layout::ControlSpec& spec) {
        if (spec.kind != layout::ControlKind::Label) {
            focusable.emplace(spec.name, &spec);
        }
    });
    for (const layout::TabRun& run : layout::tabOrder()) {
        for (int number = run.first; number <= run.last; ++number) {
            const auto found = focusable.find(std::string(run.prefix) + std::to_string(number));
            if (found != focusable.end()) {
                createFocusable(*found->second);
                focusable.erase(found);
            }
        }
    }
    // A control the keyboard order leaves out still exists, after the others.
    layout::forEachControl([this, &focusable](const layout::ControlSpec& spec) {
        if (focusable.contains(spec.name)) {
            createFocusable(spec);
        }
    });
}

void Form1::createFocusable(const layout::ControlSpec& spec) {
    if (spec.kind == layout::ControlKind::TextBox) {
        textBoxes_.emplace(spec.name, createTextBox(spec, this));
    } else {
        buttons_.emplace(spec.name, createButton(spec, this));
    }
}

void Form1::connectButtons() {
    connect(&button(layout::kQuitButton), &QPushButton::clicked, this, &QWidget::close);
    for (const layout::ComputeButton& compute : layout::computeButtons()) {
        connect(&button(compute.control.name), &QPushButton::clicked, this,
                [this, order = compute.order] {
                    if (const auto inputs = calc::CalculationRun(calc::planFor(order), *this)) {
                        Q_EMIT designAccepted(order, *inputs);
                    }
                });
    }
}

QLineEdit& Form1::textBox(std::string_view name) const {
    const auto found = textBoxes_.find(name);
    if (found == textBoxes_.end()) {
        throw std::out_of_range("Form1 has no text box named " + std::string(name));
    }
    return *found->second;
}

QPushButton& Form1::button(std::string_view name) const {
    const auto found = buttons_.find(name);
    if (found == buttons_.end()) {
        throw std::out_of_range("Form1 has no button named " + std::string(name));
    }
    return *found->second;
}

std::string Form1::readText(std::string_view box) {
    return textBox(box).text().toStdString();
}

void Form1::writeText(std::string_view box, std::string_view text) {
    QLineEdit& edit = textBox(box);
    edit.setText(ui::toQString(text));
    // setText leaves the caret at the end, which scrolls a number wider than its box so far that
    // its leading digits are cut off; shown from its start, its magnitude stays in view.
    edit.setCursorPosition(0);
}

void Form1::showWarning(std::string_view text) {
    QMessageBox box(QMessageBox::Warning, ui::toQString(layout::kApplicationTitle),
                    ui::toQString(text), QMessageBox::Ok, this);
    box.setFont(messageFont());
    box.exec();
}

void Form1::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    backdrop_.paint(painter, event->rect());
}

void Form1::closeEvent(QCloseEvent* event) {
    QCoreApplication::exit(0);
    event->accept();
}

} // namespace window
