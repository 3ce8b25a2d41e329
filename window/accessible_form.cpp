// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/accessible_form.hpp"

#include "window/form1.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

namespace window {
namespace {

class AccessibleCaption final : public QAccessibleInterface {
  public:
    AccessibleCaption(Form1* form, const PaintedCaption& caption)
        : form_(form), caption_(caption) {}

    bool isValid() const override { return !form_.isNull(); }
    // A painted caption has no object of its own.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return form_ ? form_->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(form_.data());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? caption_.text : QString();
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

    QRect rect() const override {
        if (form_.isNull()) {
            return {};
        }
        return {form_->mapToGlobal(caption_.rect.topLeft()), caption_.rect.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = form_.isNull() || !form_->isVisible();
        return state;
    }

  private:
    QPointer<Form1> form_;
    const PaintedCaption& caption_;
};

// The form as it was with label controls: the captions first, in stacking order, then the
// boxes and buttons.
class AccessibleForm final : public QAccessibleWidget {
  public:
    explicit AccessibleForm(Form1* form)
        : QAccessibleWidget(form, QAccessible::Client), form_(form),
          captionIds_(form->paintedCaptions().size(), QAccessible::Id{0}) {}

    ~AccessibleForm() override {
        for (const QAccessible::Id id : captionIds_) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    int childCount() const override { return captionCount() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0) {
            return nullptr;
        }
        if (index < captionCount()) {
            return caption(index);
        }
        return QAccessibleWidget::child(index - captionCount());
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int index = 0; index < captionCount(); ++index) {
            const QAccessible::Id id = captionIds_[static_cast<std::size_t>(index)];
            if (id != 0 && QAccessible::accessibleInterface(id) == child) {
                return index;
            }
        }
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : captionCount() + widget;
    }

    // Boxes and buttons lie over the captions, and later captions over earlier ones.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = QAccessibleWidget::childCount() - 1; index >= 0; --index) {
            QAccessibleInterface* control = QAccessibleWidget::child(index);
            if (control != nullptr && control->rect().contains(x, y)) {
                return control;
            }
        }
        for (int index = captionCount() - 1; index >= 0; --index) {
            QAccessibleInterface* painted = caption(index);
            if (painted->rect().contains(x, y)) {
                return painted;
            }
        }
        return nullptr;
    }

  private:
    int captionCount() const { return static_cast<int>(captionIds_.size()); }

    QAccessibleInterface* caption(int index) const {
        QAccessible::Id& id = captionIds_[static_cast<std::size_t>(index)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(new AccessibleCaption(
                form_, form_->paintedCaptions()[static_cast<std::size_t>(index)]));
        }
        return QAccessible::accessibleInterface(id);
    }

    Form1* form_;
    mutable std::vector<QAccessible::Id> captionIds_;
};

QAccessibleInterface* accessibleForm(const QString& /*className*/, QObject* object) {
    if (auto* form = qobject_cast<Form1*>(object)) {
        return new AccessibleForm(form);
    }
    return nullptr;
}

} // namespace

void installAccessibleForm() {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&accessibleForm);
        return true;
    }();
}

} // namespace window
