// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/application_setup.hpp"
#include "window/form1.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace window_test {

inline QLineEdit* textBox(const QWidget& form, const QString& name) {
    return form.findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly);
}

inline QPushButton* button(const QWidget& form, const QString& name) {
    return form.findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

// "Text" 3 5 -> Text3, Text4, Text5.
inline QStringList numbered(const QString& prefix, int first, int last) {
    QStringList names;
    for (int number = first; number <= last; ++number) {
        names << prefix + QString::number(number);
    }
    return names;
}

inline QStringList resultBoxNames() {
    return numbered(QStringLiteral("Text"), 3, 62);
}

// A shown Form1 for each test, and the check that a test leaves no window or message box open.
class FormFixture {
  protected:
    // What the program's main sets up before it builds the window.
    static void prepareApplication() {
        window::prepareApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
    }

    void showForm() {
        form_ = std::make_unique<window::Form1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void closeFormAndCheckNothingLeftOpen() {
        form_.reset();
        QTRY_VERIFY2(QApplication::activeModalWidget() == nullptr, "a modal box was left open");
        QTRY_VERIFY2(visibleTopLevelWindows().isEmpty(),
                     qPrintable("left open: " + visibleTopLevelWindows().join(", ")));
    }

    window::Form1& form() { return *form_; }

  private:
    static QStringList visibleTopLevelWindows() {
        QStringList open;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                open << widget->metaObject()->className() + QStringLiteral(" ") +
                            widget->windowTitle();
            }
        }
        return open;
    }

    std::unique_ptr<window::Form1> form_;
};

} // namespace window_test
