// SPDX-License-Identifier: GPL-3.0-or-later
// From the menu action to the response window's first complete paint, in one process of the
// calculator: the first opening, which loads the plugin and Qt Svg, then later openings of a
// fresh window after the previous one was closed.
//
//   response_window_bench [LATER-OPENINGS]      default 10
//
// Prints one line of milliseconds: the first opening, then each later one. The order is 5, π form,
// at 7.1 MHz / 50 ohm. The window counts as painted once the event that synchronised its backing
// store (an expose or an update request, handled after every widget including the plot has
// painted and the result was flushed to the window) has returned.
#include "window/form1.hpp"
#include "window/response_plugin.hpp"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QWindow>
#include <optional>

namespace {

const QString kEntry = QStringLiteral("π形の周波数特性と部品表…");

class TimingApplication final : public QApplication {
  public:
    using QApplication::QApplication;

    // Starts watching for the first complete paint of a window whose plot is `plot`.
    void watch(QWidget* window, QWidget* plot) {
        window_ = window;
        plot_ = plot;
        plotPainted_ = false;
        painted_ = false;
        plot->installEventFilter(this);
    }
    bool painted() const { return painted_; }

    bool notify(QObject* receiver, QEvent* event) override {
        const bool result = QApplication::notify(receiver, event);
        const bool sync = event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
        if (sync && plotPainted_ && !painted_ && window_ != nullptr &&
            (receiver == window_ || receiver == static_cast<QObject*>(window_->windowHandle()))) {
            painted_ = true;
        }
        return result;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == plot_ && event->type() == QEvent::Paint) {
            plotPainted_ = true;
        }
        return false;
    }

  private:
    QPointer<QWidget> window_;
    QPointer<QWidget> plot_;
    bool plotPainted_ = false;
    bool painted_ = false;
};

// The entry of Command5's context menu, as a right click opens it.
QAction* menuEntry(QWidget& button) {
    QContextMenuEvent click(QContextMenuEvent::Mouse, button.rect().center(),
                            button.mapToGlobal(button.rect().center()));
    QApplication::sendEvent(&button, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return nullptr;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == kEntry) {
            // A chosen entry's menu closes before the entry runs.
            menu->hide();
            return action;
        }
    }
    return nullptr;
}

QWidget* topLevelTitled(const QString& prefix) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle().startsWith(prefix)) {
            return widget;
        }
    }
    return nullptr;
}

// One opening; nullopt if the window did not paint within five seconds.
std::optional<double> openOnce(TimingApplication& application, QWidget& button) {
    QAction* entry = menuEntry(button);
    if (entry == nullptr) {
        return std::nullopt;
    }
    QElapsedTimer clock;
    clock.start();
    entry->trigger();
    QWidget* window = topLevelTitled(QStringLiteral("5次 π形"));
    if (window == nullptr) {
        return std::nullopt;
    }
    application.watch(window, window->findChild<QWidget*>(QStringLiteral("plot")));
    while (!application.painted() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const bool painted = application.painted();
    const QPointer<QWidget> closing(window);
    window->close();
    while (closing) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return painted ? std::optional(milliseconds) : std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    TimingApplication application(argc, argv);
    const int later = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    window::setResponsePluginCandidates({QStringLiteral(RESPONSE_PLUGIN)});

    window::Form1 form;
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("7.1"));
    form.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("50"));
    auto* compute = form.findChild<QPushButton*>(QStringLiteral("Command5"));
    compute->click();
    // Let the calculator's own window settle first.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }

    QTextStream out(stdout);
    for (int opening = 0; opening <= later; ++opening) {
        const std::optional<double> milliseconds = openOnce(application, *compute);
        if (!milliseconds) {
            QTextStream(stderr) << "the response window did not open and paint\n";
            return 1;
        }
        out << (opening == 0 ? "" : " ") << QString::number(*milliseconds, 'f', 2);
    }
    out << "\n";
    return 0;
}
