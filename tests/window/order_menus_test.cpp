// SPDX-License-Identifier: GPL-3.0-or-later
// The context menus of the orders and the response windows they open, used from the calculator's
// window as a person uses them: right click or keyboard, then an entry.
#include "calc/result_plan.hpp"
#include "form_fixture.hpp"
#include "layout/order_panels.hpp"
#include "window/order_menus.hpp"
#include "window/response_plugin.hpp"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>

using namespace window_test;

namespace {

// What the order's own entries say, before and after its first accepted run.
QStringList orderEntries(int order, bool ready) {
    // This suffix is appended to every entry while the order has no accepted run. The ready lists
    // drop it, and the response entries end in an ellipsis instead, so a test can match exact
    // texts in either state.
    const QString later = QStringLiteral("（先に計算してください）");
    // Even orders give three entries that name no form. Odd orders give five: a T and a π variant
    // of each response and netlist entry, plus one shared copy-values entry.
    if (order % 2 == 0) {
        return ready ? QStringList{"周波数特性と部品表…", "値をコピー", "SPICEネットリストをコピー"}
                     : QStringList{"周波数特性と部品表" + later, "値をコピー" + later,
                                   "SPICEネットリストをコピー" + later};
    }
    return ready ? QStringList{"T形の周波数特性と部品表…", "π形の周波数特性と部品表…", "値をコピー",
                               "T形のSPICEネットリストをコピー", "π形のSPICEネットリストをコピー"}
                 : QStringList{"T形の周波数特性と部品表" + later, "π形の周波数特性と部品表" + later,
                               "値をコピー" + later, "T形のSPICEネットリストをコピー" + later,
                               "π形のSPICEネットリストをコピー" + later};
}

// The compute button and every result box of an order.
QStringList controlsOf(int order) {
    // Names are collected in a fixed order: the compute buttons whose order matches come first,
    // then each result slot's box from calc::planFor(order). The menu test therefore opens the
    // button's menu before the boxes' menus.
    QStringList names;
    for (const layout::ComputeButton& button : layout::computeButtons()) {
        if (button.order == order) {
            // The layout holds the name as data() plus size(), so the conversion passes the length
            // explicitly instead of relying on a terminator.
            names << QString::fromUtf8(button.control.name.data(),
                                       static_cast<qsizetype>(button.control.name.size()));
        }
    }
    for (const calc::ResultSlot& slot : calc::planFor(order).resultSlots) {
        names << QString::fromUtf8(slot.box.data(), static_cast<qsizetype>(slot.box.size()));
    }
    return names;
}

// Separators are skipped so that comparisons see only the entries a user reads. For example, a
// separator between Qt's entries and the order's entries adds nothing to the list.
QStringList texts(const QList<QAction*>& actions) {
    QStringList found;
    for (const QAction* action : actions) {
        if (!action->isSeparator()) {
            found << action->text();
        }
    }
    return found;
}

// The entries Qt gives a text box's menu of its own.
QStringList standardEditEntries() {
    // A throwaway line edit supplies the reference list. The caller owns the menu that
    // createStandardContextMenu returns, so the unique_ptr deletes it when the function returns.
    QLineEdit plain;
    const std::unique_ptr<QMenu> menu(plain.createStandardContextMenu());
    return texts(menu->actions());
}

// The multi-argument arg fills %2, %3 and %4 in one pass. For example, titleOf(5, "π形", "7.1",
// "50") gives "5次 π形 — 7.1 MHz, 50 Ω".
QString titleOf(int order, const QString& form, const QString& cutoff, const QString& ohm) {
    return QStringLiteral("%1次 %2 — %3 MHz, %4 Ω").arg(order).arg(form, cutoff, ohm);
}

// Notes the text of each modal box that opens and closes it as the user would.
class ModalCatcher {
  public:
    // The timer fires only while an event loop runs. That includes a message box's own exec and
    // the waits inside QTRY macros, which is how it reaches a box that blocks the calling test.
    ModalCatcher() {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            // Only QMessageBox is caught, and other modal widgets are left alone. done(Ok) ends
            // the box's loop, so the call that opened it can return.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_ << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        poll_.start();
    }
    // Texts accumulate in the order the boxes opened, for as long as the catcher lives. The timer
    // dies with the catcher, which is why the tests scope it in a block.
    const QStringList& texts() const { return texts_; }

  private:
    QTimer poll_;
    QStringList texts_;
};

} // namespace

// Drives the calculator form that FormFixture shows and reads the OrderMenus object found among
// the form's children. Each test starts from a newly shown form, and cleanup checks that nothing
// is left open.
class OrderMenusTest : public QObject, private FormFixture {
    Q_OBJECT

    window::OrderMenus& menus() { return *form().findChild<window::OrderMenus*>(); }

    // Fills both input boxes and clicks the order's compute button, for example Command5 for order
    // 5. Whether the run is accepted depends on the values typed.
    void compute(int order, const QString& frequency, const QString& resistance) {
        textBox(form(), QStringLiteral("Text1"))->setText(frequency);
        textBox(form(), QStringLiteral("Text2"))->setText(resistance);
        QTest::mouseClick(button(form(), QStringLiteral("Command%1").arg(order)), Qt::LeftButton);
    }

    // A right click as the window system delivers it, through the form's window.
    QMenu* rightClick(QWidget* control) {
        // The click goes to the form's window handle at the control's centre, mapped into form
        // coordinates. Qt's own routing then picks the widget that gets the context event, as it
        // would for a real click.
        QTest::mouseClick(form().windowHandle(), Qt::RightButton, Qt::NoModifier,
                          control->mapTo(&form(), control->rect().center()));
        return openMenu();
    }

    // The popup menu once it is open; nullptr if none opens.
    static QMenu* openMenu() {
        // The wait lasts up to 2000 ms. On timeout the function returns nullptr, so the caller can
        // report which control opened no menu.
        const bool opened = QTest::qWaitFor(
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            2000);
        return opened ? qobject_cast<QMenu*>(QApplication::activePopupWidget()) : nullptr;
    }

    static void closeMenu(QMenu* menu) {
        // The QPointer turns null only when the menu object is destroyed. Waiting for that, rather
        // than only calling close(), ensures no popup carries over to the next control or test.
        const QPointer<QMenu> watched(menu);
        menu->close();
        QTRY_VERIFY(watched.isNull());
    }

    // Right-clicks a control and chooses the entry with this text from the keyboard.
    void choose(const QString& control, const QString& entry) {
        QMenu* menu = rightClick(form().findChild<QWidget*>(control));
        QVERIFY(menu != nullptr);
        // Every entry is scanned, so if two entries share a text, the last one is chosen.
        QAction* wanted = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                wanted = action;
            }
        }
        // On failure, the message shows the entry sought and every entry present, joined by "|".
        QVERIFY2(wanted != nullptr, qPrintable(entry + " in " + texts(menu->actions()).join("|")));
        const QPointer<QMenu> watched(menu);
        // The entry is activated from the keyboard: it is made current and then Return is pressed.
        // The wait for the menu's destruction keeps the next step from starting while a popup is
        // still up.
        menu->setActiveAction(wanted);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(watched.isNull());
    }

    // Asks the menus object which window it holds for this order and form. The tests read nullptr
    // as no window open.
    QWidget* responseWindow(int order, calc::LadderForm form) {
        return menus().responseWindow(order, form);
    }

  private Q_SLOTS:
    // Points the response-window loader at the built plugin once for the whole run.
    // missingPluginIsExplained swaps it for a missing path and then restores it.
    void initTestCase() { window::setResponsePluginCandidates({QStringLiteral(RESPONSE_PLUGIN)}); }

    void init() { showForm(); }
    void cleanup() { closeFormAndCheckNothingLeftOpen(); }

    // Every order's button and boxes: a box keeps Qt's edit entries first; the order's own follow,
    // disabled and saying what to do until the order has run.
    void entriesOnEveryControlOfAnOrder_data() {
        // There are two rows for each order from kLowestOrder to kHighestOrder: one before a run
        // and one after.
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("ran");
        for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
            QTest::addRow("order %d before a run", order) << order << false;
            QTest::addRow("order %d after a run", order) << order << true;
        }
    }

    void entriesOnEveryControlOfAnOrder() {
        QFETCH(int, order);
        QFETCH(bool, ran);
        if (ran) {
            // 100 MHz and 50 Ω lie inside the accepted ranges, so this run enables the order's
            // entries.
            compute(order, QStringLiteral("100"), QStringLiteral("50"));
        }
        const QStringList expected = orderEntries(order, ran);
        for (const QString& name : controlsOf(order)) {
            QMenu* menu = rightClick(form().findChild<QWidget*>(name));
            QVERIFY2(menu != nullptr, qPrintable(name));
            const QList<QAction*> actions = menu->actions();
            // The order's entries are taken as the last expected.size() actions, because result
            // boxes carry Qt's entries ahead of them. A box of order 3, for example, has its final
            // five actions compared.
            const QList<QAction*> own = actions.mid(actions.size() - expected.size());
            QCOMPARE(texts(own), expected);
            for (const QAction* action : own) {
                QCOMPARE(action->isEnabled(), ran);
            }
            // Names starting with Text are result boxes. Their leading actions must be exactly
            // Qt's standard edit entries, followed by a separator. Buttons must hold only the
            // order's own entries.
            if (name.startsWith(QStringLiteral("Text"))) {
                const QList<QAction*> above = actions.mid(0, actions.size() - expected.size());
                QCOMPARE(texts(above), standardEditEntries());
                QVERIFY(above.last()->isSeparator());
            } else {
                QCOMPARE(actions.size(), expected.size());
            }
            // Each menu is closed before the next right click, so that openMenu finds the new
            // popup and not the previous one.
            closeMenu(menu);
        }
    }

    // Without a mouse: the menu key or Shift+F10 on the focused control.
    void keyboardOpensTheMenu_data() {
        // Each row names a control, a key and modifiers, stored as ints. The rows cover both
        // result boxes and a compute button, and both the menu key and Shift+F10.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift+F10 on a result box")
            << "Text17" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key on a result box") << "Text60" << int(Qt::Key_Menu) << 0;
        QTest::newRow("Shift+F10 on a compute button")
            << "Command4" << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void keyboardOpensTheMenu() {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Keys reach the focused widget only while the form is the active window. That is why
        // activation and its wait come before setFocus.
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        QWidget* widget = form().findChild<QWidget*>(control);
        widget->setFocus();
        QTest::keyClick(form().windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu* menu = openMenu();
        QVERIFY(menu != nullptr);
        // No run happened in this test, so the copy entry must still carry the run-first suffix.
        // This also shows the menu is the order's own and not only Qt's.
        QVERIFY(
            texts(menu->actions()).contains(QStringLiteral("値をコピー（先に計算してください）")));
        closeMenu(menu);
    }

    // Every compute button's tooltip must mention both the right click and the response entry.
    void computeButtonsSayWhatTheRightButtonDoes() {
        for (const layout::ComputeButton& compute : layout::computeButtons()) {
            const QString tip =
                button(form(),
                       QString::fromUtf8(compute.control.name.data(),
                                         static_cast<qsizetype>(compute.control.name.size())))
                    ->toolTip();
            QVERIFY2(tip.contains(QStringLiteral("右クリック")) &&
                         tip.contains(QStringLiteral("周波数特性と部品表")),
                     qPrintable(tip));
        }
    }

    // Values worked by hand: omega = 100 / (1 / 6.28) = 628 (10^6 rad/s), g = 1.41421,
    // L1 = g R / omega = 0.112596 µH, C2 = g / (R omega) = 45.0385 pF.
    void copiedValuesAreATableWithNamesAndUnits() {
        // Order 2 is copied from its result box Text3. The text is tab-separated, with a header
        // row, then the two inputs, then one row per element with its unit.
        compute(2, QStringLiteral("100"), QStringLiteral("50"));
        choose(QStringLiteral("Text3"), QStringLiteral("値をコピー"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("項目\t値\t単位\n"
                                                                   "遮断周波数\t100\tMHz\n"
                                                                   "終端抵抗\t50\tΩ\n"
                                                                   "T形 L1\t0.112596\tµH\n"
                                                                   "T形 C2\t45.0385\tpF\n"));

        // Orders with both forms list every element of each, T first.
        compute(3, QStringLiteral("100"), QStringLiteral("50"));
        choose(QStringLiteral("Command3"), QStringLiteral("値をコピー"));
        QStringList names;
        // mid(3) skips the header and the two input rows. The trailing newline leaves an empty
        // last line, which appears as "/" at the end of the expected list.
        for (const QString& line : QApplication::clipboard()->text().split('\n').mid(3)) {
            names << line.section('\t', 0, 0) + "/" + line.section('\t', 2, 2);
        }
        QCOMPARE(names, QStringList({"T形 L1/µH", "T形 C2/pF", "T形 L3/µH", "π形 C1/pF",
                                     "π形 L2/µH", "π形 C3/pF", "/"}));
    }

    void copiedNetlistIsTheChosenForm_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("firstElement");
        QTest::addColumn<QString>("formWord");
        // Each row pairs an entry with text that only its own netlist contains. The T netlist has
        // an L1 line starting at node in; the π netlist has a C1 line from in to node 0.
        QTest::newRow("T") << "T形のSPICEネットリストをコピー"
                           << "L1 in "
                           << "T form";
        QTest::newRow("pi") << "π形のSPICEネットリストをコピー"
                            << "C1 in 0 "
                            << "Pi form";
    }

    void copiedNetlistIsTheChosenForm() {
        QFETCH(QString, entry);
        QFETCH(QString, firstElement);
        QFETCH(QString, formWord);
        // 7.1 MHz and 50 Ω are accepted. Whichever form is chosen, the netlist must hold the RL
        // line loading out with 50 Ω to node 0, and the .end line.
        compute(5, QStringLiteral("7.1"), QStringLiteral("50"));
        choose(QStringLiteral("Text13"), entry);
        const QString netlist = QApplication::clipboard()->text();
        QVERIFY2(netlist.contains(formWord) && netlist.contains("\n" + firstElement) &&
                     netlist.contains(QStringLiteral("\nRL out 0 50\n")) &&
                     netlist.contains(QStringLiteral("\n.end")),
                 qPrintable(netlist));
    }

    // One window per order and form, titled with what it shows; asking again raises it.
    void oneWindowPerOrderAndForm() {
        // Windows are recorded in the order they open, so each index maps to an order and form, as
        // the comment on the later index shows.
        QList<QWidget*> opened;
        for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
            compute(order, QStringLiteral("100"), QStringLiteral("50"));
            const QStringList entries = orderEntries(order, true);
            // Only the response entries are chosen: one for each even order and two for each odd
            // order. Their total over the order range is the 12 checked below.
            for (const QString& entry : entries.filter(QStringLiteral("周波数特性"))) {
                choose(QStringLiteral("Command%1").arg(order), entry);
                const bool pi = entry.startsWith(QStringLiteral("π"));
                QWidget* window =
                    responseWindow(order, pi ? calc::LadderForm::Pi : calc::LadderForm::T);
                QVERIFY(window != nullptr);
                QVERIFY(QTest::qWaitForWindowExposed(window));
                QCOMPARE(window->windowTitle(),
                         titleOf(order, pi ? QStringLiteral("π形") : QStringLiteral("T形"),
                                 QStringLiteral("100"), QStringLiteral("50")));
                // A pointer that is already listed would mean two orders or forms share one
                // window.
                QVERIFY(!opened.contains(window));
                opened << window;
            }
        }
        QCOMPARE(opened.size(), 12);

        // Order 5's π window is asked for again, this time from a result box and not the button.
        // It must be the window already at index 5, not a new one.
        choose(QStringLiteral("Text19"), QStringLiteral("π形の周波数特性と部品表…"));
        QCOMPARE(responseWindow(5, calc::LadderForm::Pi), opened[5]); // 2, 3 T, 3 π, 4, 5 T, 5 π
        qsizetype visible = 0;
        // Counts the visible top-level widgets other than the form. A duplicate window or a
        // leftover popup would push the count past 12.
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            visible += widget->isVisible() && widget != &form() ? 1 : 0;
        }
        QCOMPARE(visible, 12);
    }

    // A new accepted run of the order redraws its open windows; another order's run does not.
    void openWindowFollowsItsOrder() {
        // Order 5 is odd, so its π entry exists. The check reads row 0, column 1 of the window's
        // parts table as the first part's value.
        compute(5, QStringLiteral("100"), QStringLiteral("50"));
        choose(QStringLiteral("Command5"), QStringLiteral("π形の周波数特性と部品表…"));
        QWidget* window = responseWindow(5, calc::LadderForm::Pi);
        QVERIFY(window != nullptr);
        auto* parts = window->findChild<QTableWidget*>(QStringLiteral("partsTable"));
        const QString before = parts->item(0, 1)->text();
        QCOMPARE(before, QStringLiteral("19.68 pF")); // 0.61803 / (50 x 628) x 10^6

        // A second accepted run of the same order must update the title and table in the open
        // window without reopening it. For example, 19.68 pF becomes 277.2 pF.
        compute(5, QStringLiteral("7.1"), QStringLiteral("50"));
        QCOMPARE(window->windowTitle(),
                 titleOf(5, QStringLiteral("π形"), QStringLiteral("7.1"), QStringLiteral("50")));
        QCOMPARE(parts->item(0, 1)->text(),
                 QStringLiteral("277.2 pF")); // 0.61803 / (50 x 44.588) x 10^6

        // A run of order 3 must leave the title of order 5's window unchanged.
        compute(3, QStringLiteral("14"), QStringLiteral("75"));
        QCOMPARE(window->windowTitle(),
                 titleOf(5, QStringLiteral("π形"), QStringLiteral("7.1"), QStringLiteral("50")));
    }

    // Through the real plugin: the conditions typed into an order's T window are in its π
    // window, opened later, and stay with the order after both are closed; another order has
    // its own.
    void formsOfAnOrderShareTheirConditions() {
        // Both orders get accepted runs so that their response entries are enabled.
        compute(5, QStringLiteral("7.1"), QStringLiteral("50"));
        compute(3, QStringLiteral("7.1"), QStringLiteral("50"));
        choose(QStringLiteral("Command5"), QStringLiteral("T形の周波数特性と部品表…"));
        QWidget* t = responseWindow(5, calc::LadderForm::T);
        QVERIFY(t != nullptr);
        // The conditions are typed into order 5's T window only. The π window opened next must
        // show the same power.
        t->findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))
            ->setText(QStringLiteral("7.1"));
        t->findChild<QLineEdit*>(QStringLiteral("power"))->setText(QStringLiteral("100"));

        choose(QStringLiteral("Command5"), QStringLiteral("π形の周波数特性と部品表…"));
        QWidget* pi = responseWindow(5, calc::LadderForm::Pi);
        QVERIFY(pi != nullptr);
        QCOMPARE(pi->findChild<QLineEdit*>(QStringLiteral("power"))->text(), QStringLiteral("100"));
        // Its ratings table is filled from them: 5 parts, a voltage in every row.
        auto* parts = pi->findChild<QTableWidget*>(QStringLiteral("partsTable"));
        QCOMPARE(parts->rowCount(), 5);
        // "—" marks a part row that has no voltage. Once power is set, row 0 must have a voltage.
        QVERIFY(parts->item(0, 3)->text() != QStringLiteral("—"));

        choose(QStringLiteral("Command3"), QStringLiteral("T形の周波数特性と部品表…"));
        QWidget* third = responseWindow(3, calc::LadderForm::T);
        QVERIFY(third != nullptr);
        // Order 3's window starts with an empty power box, so the conditions are kept separately
        // for each order.
        QCOMPARE(third->findChild<QLineEdit*>(QStringLiteral("power"))->text(), QString());

        // The QPointers confirm that both windows are destroyed, not just hidden. The π window
        // that opens next is therefore new, and its frequency must come from what order 5 kept.
        const QPointer<QWidget> closedT(t);
        const QPointer<QWidget> closedPi(pi);
        t->close();
        pi->close();
        QTRY_VERIFY(closedT.isNull() && closedPi.isNull());
        choose(QStringLiteral("Command5"), QStringLiteral("π形の周波数特性と部品表…"));
        QCOMPARE(responseWindow(5, calc::LadderForm::Pi)
                     ->findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))
                     ->text(),
                 QStringLiteral("7.1"));
    }

    // Closing the calculator closes its response windows, and the program ends with 0.
    void closingTheFormClosesResponseWindowsAndEndsWith0() {
        // Order 7 gets an accepted run and both of its windows are opened before the form is
        // closed.
        compute(7, QStringLiteral("100"), QStringLiteral("50"));
        choose(QStringLiteral("Command7"), QStringLiteral("T形の周波数特性と部品表…"));
        choose(QStringLiteral("Command7"), QStringLiteral("π形の周波数特性と部品表…"));
        const QPointer<QWidget> t = responseWindow(7, calc::LadderForm::T);
        const QPointer<QWidget> pi = responseWindow(7, calc::LadderForm::Pi);
        QVERIFY(t && pi && t->isVisible() && pi->isVisible());

        // The close is queued with singleShot(0), so it runs inside the loop that exec starts
        // below. Closing the form must end that loop with 0.
        QTimer::singleShot(0, &form(), [this] { form().close(); });
        QTimer guard;
        guard.setSingleShot(true);
        // After 10 s the guard exits with 99. A loop that never ends then fails the comparison
        // instead of hanging the run.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        // Each window may be deleted or only hidden; either outcome passes.
        QVERIFY(t.isNull() || !t->isVisible());
        QVERIFY(pi.isNull() || !pi->isVisible());
    }

    // The calculator's boxes take cutoffs far beyond the engine's range (up to the largest double);
    // its copies and its response window then say so in Japanese, and compute nothing.
    void designsBeyondTheEnginesRangesAreRefusedInJapanese_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("resistance");
        // The rows are 10,000,000 MHz, a 301-digit cutoff, and a 10,000,000 Ω resistance. Each
        // lies outside the 1 to 1e6 ranges that the warning must name.
        QTest::newRow("10 THz") << QStringLiteral("10000000") << QStringLiteral("50");
        QTest::newRow("300 digits")
            << QStringLiteral("1") + QString(300, QLatin1Char('0')) << QStringLiteral("50");
        QTest::newRow("10 Mohm") << QStringLiteral("7.1") << QStringLiteral("10000000");
    }

    void designsBeyondTheEnginesRangesAreRefusedInJapanese() {
        QFETCH(QString, frequency);
        QFETCH(QString, resistance);
        // The run goes through the calculator's boxes, and the refusal checked below comes from
        // the copy entry and the response window.
        compute(5, frequency, resistance);
        // A marker placed in the clipboard shows afterwards that the refused copy wrote nothing.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        {
            // The catcher answers the warning box that the copy opens. QTRY waits until exactly
            // one box has been seen.
            ModalCatcher catcher;
            choose(QStringLiteral("Command5"), QStringLiteral("値をコピー"));
            QTRY_COMPARE(catcher.texts().size(), 1);
            const QString warning = catcher.texts()[0];
            QVERIFY2(warning.contains(QStringLiteral("遮断周波数 1〜1e6 MHz")) &&
                         warning.contains(QStringLiteral("終端抵抗 1〜1e6 Ω")),
                     qPrintable(warning));
            // Japanese throughout: no word of the engine's English message.
            QVERIFY2(!warning.contains(QRegularExpression(QStringLiteral("[a-z]{3,}"))),
                     qPrintable(warning));
        }
        // The clipboard must still hold the marker.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

        // The window still opens, but it shows a visible status naming the range, an empty parts
        // table, and a disabled CSV save button.
        choose(QStringLiteral("Command5"), QStringLiteral("T形の周波数特性と部品表…"));
        QWidget* window = responseWindow(5, calc::LadderForm::T);
        QVERIFY(window != nullptr);
        const auto* status = window->findChild<QLabel*>(QStringLiteral("status"));
        QVERIFY2(status->isVisible() && status->text().contains(QStringLiteral("1〜1e6")),
                 qPrintable(status->text()));
        QCOMPARE(window->findChild<QTableWidget*>(QStringLiteral("partsTable"))->rowCount(), 0);
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("saveCsv"))->isEnabled());

        // A run within the ranges brings the figures back.
        compute(5, QStringLiteral("7.1"), QStringLiteral("50"));
        // A valid run of order 5 must hide the status, fill 5 rows and re-enable saving in the
        // same window.
        QVERIFY(!status->isVisible());
        QCOMPARE(window->findChild<QTableWidget*>(QStringLiteral("partsTable"))->rowCount(), 5);
        QVERIFY(window->findChild<QPushButton*>(QStringLiteral("saveCsv"))->isEnabled());
    }

    // The band panel of a response window hands a Butterworth recommendation to the calculator:
    // typed into its boxes and computed as a click would. 40 m with 10 dBc and 6 dB of return loss
    // is met by Butterworth of order 3 with fc = 7.2 (10^0.6 - 1)^(1/6) MHz; the calculator,
    // taking 2 pi as 6.28, is given fc 2 pi / 6.28.
    void bandPanelAppliesAButterworthDesignToTheCalculator() {
        // The run at 10 MHz, 50 Ω enables order 5's entries so that its T window can be opened
        // from Text13.
        compute(5, QStringLiteral("10"), QStringLiteral("50"));
        choose(QStringLiteral("Text13"), QStringLiteral("T形の周波数特性と部品表…"));
        QWidget* window = responseWindow(5, calc::LadderForm::T);
        QVERIFY(window != nullptr);
        // designForBand opens a separate top-level panel. It is looked up by its object name
        // BandPanel among the visible top-level widgets, and polled because it may appear only
        // after events are processed.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("designForBand")),
                          Qt::LeftButton);
        QWidget* panel = nullptr;
        QTRY_VERIFY((panel = [] {
                        for (QWidget* top : QApplication::topLevelWidgets()) {
                            if (top->objectName() == QStringLiteral("BandPanel") &&
                                top->isVisible()) {
                                return top;
                            }
                        }
                        return static_cast<QWidget*>(nullptr);
                    }()) != nullptr);
        auto* apply = panel->findChild<QPushButton*>(QStringLiteral("applyToCalculator"));
        // The apply button must be hidden at first. It has to appear once the harmonic and
        // return-loss boxes hold 10 and 6.
        QVERIFY(!apply->isVisible()); // 50 dBc: elliptic, not the calculator's
        panel->findChild<QLineEdit*>(QStringLiteral("bandHarmonics"))
            ->setText(QStringLiteral("10"));
        panel->findChild<QLineEdit*>(QStringLiteral("bandReturnLoss"))
            ->setText(QStringLiteral("6"));
        QVERIFY(apply->isVisible());
        QTest::mouseClick(apply, Qt::LeftButton);
        // Worked through: 10^0.6 is about 3.98107, minus 1 gives 2.98107, and the sixth root is
        // about 1.19968. So fc is about 8.6377 MHz, and multiplying by 2π/6.28 (about 1.000507)
        // makes typed about 8.6420.
        const double fc = 7.2 * std::pow(std::pow(10.0, 0.6) - 1, 1.0 / 6);
        const double typed = fc * 2 * std::numbers::pi / 6.28;
        // A relative tolerance of 5e-6 allows for the rounding of the digits written into Text1.
        QVERIFY2(std::abs(textBox(form(), QStringLiteral("Text1"))->text().toDouble() / typed - 1) <
                     5e-6,
                 qPrintable(textBox(form(), QStringLiteral("Text1"))->text()));
        // lastAccepted(3) must hold the run that the apply made. That shows order 3 was computed
        // and accepted with the typed cutoff and 50 Ω.
        const std::optional<calc::DesignInputs> accepted = menus().lastAccepted(3);
        QVERIFY(accepted.has_value());
        QVERIFY(std::abs(accepted->f / typed - 1) < 5e-6);
        QCOMPARE(accepted->R, 50.0);
        panel->close();
    }

    // Without the plugin the entry explains itself instead of failing.
    void missingPluginIsExplained() {
        // A path that does not exist makes loading fail, so the entry's explanation is what is
        // checked.
        window::setResponsePluginCandidates({QStringLiteral("/nonexistent/horomeru_response.so")});
        compute(5, QStringLiteral("100"), QStringLiteral("50"));
        {
            ModalCatcher catcher;
            choose(QStringLiteral("Text13"), QStringLiteral("T形の周波数特性と部品表…"));
            // A plain QCOMPARE is used because the box must already have been caught while choose
            // ran. The message must say it cannot open the path and must name it.
            QCOMPARE(catcher.texts().size(), 1);
            QVERIFY2(catcher.texts()[0].contains(QStringLiteral("開けません")) &&
                         catcher.texts()[0].contains(QStringLiteral("/nonexistent")),
                     qPrintable(catcher.texts()[0]));
        }
        // After the failure, no window is recorded for order 5's T form.
        QVERIFY(responseWindow(5, calc::LadderForm::T) == nullptr);
        // Puts the real plugin back for the tests that follow.
        window::setResponsePluginCandidates({QStringLiteral(RESPONSE_PLUGIN)});
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before it and
// cleanup after it.
QTEST_MAIN(OrderMenusTest)
#include "order_menus_test.moc"
