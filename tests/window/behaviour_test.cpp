// SPDX-License-Identifier: GPL-3.0-or-later
// The window used as a person uses it: typing, clicking, Tab, Enter, the warnings and quitting.
#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "form_fixture.hpp"
#include "ui-common/qt_text.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace window_test;
using ui::toQString;

namespace {

const QString kUntouched = QStringLiteral("untouched");

// What a run of the calculation writes for two input texts, box by box.
class TextsOfARun final : public calc::WindowOperations {
  public:
    TextsOfARun(QString frequency, QString resistance)
        : frequency_(std::move(frequency)), resistance_(std::move(resistance)) {}

    std::string readText(std::string_view box) override {
        return (box == calc::kFrequencyInputBox ? frequency_ : resistance_).toStdString();
    }
    void writeText(std::string_view box, std::string_view text) override {
        written[QString::fromUtf8(box.data(), qsizetype(box.size()))] =
            QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    void showWarning(std::string_view /*text*/) override {}

    QMap<QString, QString> written;

  private:
    QString frequency_;
    QString resistance_;
};

QMap<QString, QString> calculatedTexts(int order, const QString& frequency,
                                       const QString& resistance) {
    TextsOfARun run(frequency, resistance);
    calc::CalculationRun(calc::planFor(order), run);
    return run.written;
}

struct ShownWarning {
    QString caption;
    QMessageBox::Icon icon;
    QString text;
    QList<QAbstractButton*>::size_type buttonCount;
    bool okButton;
    bool modal;
    bool parentedToForm;
    bool previousStillOpen;
    bool japaneseFace;
};

// Watches for message boxes while a click runs, notes what each one shows and closes it with OK,
// as the user would.
class WarningCatcher {
  public:
    explicit WarningCatcher(const QWidget& form) : form_(form) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { catchOpenBox(); });
        poll_.start();
    }

    const std::vector<ShownWarning>& warnings() const { return warnings_; }

  private:
    void catchOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        warnings_.push_back({box->windowTitle(), box->icon(), box->text(), box->buttons().size(),
                             box->button(QMessageBox::Ok) != nullptr, box->isModal(),
                             box->parentWidget() == &form_,
                             !previous_.isNull() && previous_->isVisible(),
                             QFontDatabase::writingSystems(QFontInfo(box->font()).family())
                                 .contains(QFontDatabase::Japanese)});
        previous_ = box;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->reject();
        }
    }

    const QWidget& form_;
    QTimer poll_;
    std::vector<ShownWarning> warnings_;
    QPointer<QMessageBox> previous_;
};

// A value with its unit as a tooltip writes it ("24.61", "nH") in henry or farad.
double inBaseUnits(const QString& number, const QString& unit) {
    static const QMap<QString, double> prefixes{{"", 1},     {"m", 1e-3},  {"µ", 1e-6},
                                                {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15}};
    return number.toDouble() * prefixes.value(unit.chopped(1), std::nan(""));
}

int significantDigits(QString number) {
    number.remove('.');
    while (number.startsWith('0')) {
        number.remove(0, 1);
    }
    return static_cast<int>(number.size());
}

// "1966.4 pF", then "計算値 1.966 nF", or below one of the box's unit
// "計算値 0.02461 µH（24.61 nH）": the box's text, and the value to four significant digits in
// a unit that puts one to three digits before the point. The stored prototype values of the
// window's arithmetic stray from the closed form by up to 2.3e-4 (1.1114 for 1.11114), so the
// value may differ from `exact` by that much beyond its rounding.
void checkToolTip(const QString& name, const QString& tip, const QString& text, bool inductor,
                  double exact) {
    const QString what = name + ": " + tip;
    const QString boxUnit = inductor ? QStringLiteral("µH") : QStringLiteral("pF");
    const QStringList lines = tip.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], text + " " + boxUnit);
    static const QRegularExpression form(
        QStringLiteral("^計算値 ([0-9.]+) (\\S+?)(?:（([0-9.]+) (\\S+)）)?$"));
    const QRegularExpressionMatch match = form.match(lines[1]);
    QVERIFY2(match.hasMatch(), qPrintable(what));
    const bool twoUnits = match.hasCaptured(3);
    const QString number = match.captured(twoUnits ? 3 : 1);
    const QString unit = match.captured(twoUnits ? 4 : 2);
    QVERIFY2(unit.endsWith(inductor ? 'H' : 'F'), qPrintable(what));
    QVERIFY2(significantDigits(number) == 4, qPrintable(what));
    QVERIFY2(number.toDouble() >= 1 && number.toDouble() < 1000, qPrintable(what));
    const double shown = inBaseUnits(number, unit);
    const double lastDigit = std::pow(10.0, std::floor(std::log10(number.toDouble())) - 3) *
                             inBaseUnits(QStringLiteral("1"), unit);
    QVERIFY2(std::abs(shown - exact) <= lastDigit / 2 + 2.5e-4 * exact,
             qPrintable(what + QStringLiteral(", closed form %1").arg(exact)));
    if (twoUnits) {
        // The box's own unit first, for a value below one of it.
        QCOMPARE(match.captured(2), boxUnit);
        QVERIFY2(inBaseUnits(match.captured(1), boxUnit) < inBaseUnits("1", boxUnit),
                 qPrintable(what));
        QVERIFY2(significantDigits(match.captured(1)) == 4, qPrintable(what));
        QCOMPARE(inBaseUnits(match.captured(1), boxUnit), shown);
    } else {
        QVERIFY2(unit == boxUnit || shown >= inBaseUnits("1000", boxUnit), qPrintable(what));
    }
}

} // namespace

class BehaviourTest : public QObject, private FormFixture {
    Q_OBJECT

  private:
    // Plain ASCII is typed key by key; anything else arrives as an input method commits it.
    static void type(QLineEdit* box, const QString& text) {
        bool ascii = true;
        for (const QChar character : text) {
            ascii = ascii && character.unicode() < 0x80;
        }
        if (ascii) {
            QTest::keyClicks(box, text);
            return;
        }
        QInputMethodEvent composed;
        composed.setCommitString(text);
        QApplication::sendEvent(box, &composed);
    }

    void typeInputs(const QString& frequency, const QString& resistance) {
        type(textBox(form(), "Text1"), frequency);
        type(textBox(form(), "Text2"), resistance);
    }

    void markResultBoxes() {
        for (const QString& name : resultBoxNames()) {
            textBox(form(), name)->setText(kUntouched);
        }
    }

    void click(const QString& buttonName) {
        QTest::mouseClick(button(form(), buttonName), Qt::LeftButton);
    }

    QStringList changedResultBoxes() {
        QStringList changed;
        for (const QString& name : resultBoxNames()) {
            if (textBox(form(), name)->text() != kUntouched) {
                changed << name;
            }
        }
        return changed;
    }

    QString focusedName() const {
        const QWidget* focused = QApplication::focusWidget();
        return focused == nullptr ? QStringLiteral("(nothing)") : focused->objectName();
    }

    // Runs the program's event loop until something ends it; a guard ends it with 99 if nothing
    // does, so a broken quit fails the test instead of hanging it.
    static int runEventLoop() {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        return QApplication::exec();
    }

  private Q_SLOTS:
    void initTestCase() { prepareApplication(); }
    void init() {
        showForm();
        if (QTest::currentTestFailed()) {
            return;
        }
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }

    void cleanup() { closeFormAndCheckNothingLeftOpen(); }

    void focusStartsInText1() { QCOMPARE(focusedName(), QStringLiteral("Text1")); }

    void tabVisitsBoxesAndButtonsInKeyboardOrder() {
        const QStringList order =
            QStringList{"Text1",    "Text2", "Command1", "Text3", "Text4",
                        "Command2", "Text5", "Text6",    "Text7", "Command3"} +
            numbered("Text", 8, 20) + QStringList{"Command4", "Command5"} +
            numbered("Text", 21, 26) + QStringList{"Command6"} + numbered("Text", 27, 38) +
            QStringList{"Command7"} + numbered("Text", 39, 46) +
            QStringList{"Command8", "Command9"} + numbered("Text", 47, 62);
        QCOMPARE(order.size(), 71);
        QStringList visited{focusedName()};
        for (qsizetype step = 1; step < order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusedName();
        }
        QCOMPARE(visited, order);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Text1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("Text62"));
    }

    void computeButtonFillsOnlyItsOrdersBoxes_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("resistance");
        // The inputs users type most, spread over the buttons.
        QTest::newRow("order 2 at 1.8 MHz") << "Command2" << 2 << "1.8"
                                            << "50";
        QTest::newRow("order 3 at 7.1 MHz") << "Command3" << 3 << "7.1"
                                            << "50";
        QTest::newRow("order 4 at 144 MHz") << "Command4" << 4 << "144"
                                            << "50";
        QTest::newRow("order 5 at 7.1 MHz, 75 ohm") << "Command5" << 5 << "7.1"
                                                    << "75";
        QTest::newRow("order 6 at 100 MHz") << "Command6" << 6 << "100"
                                            << "50";
        QTest::newRow("order 7 at 1.8 MHz") << "Command7" << 7 << "1.8"
                                            << "50";
        QTest::newRow("order 8 at 1.8 MHz") << "Command8" << 8 << "1.8"
                                            << "50";
        QTest::newRow("order 9 at 28 MHz, 300 ohm") << "Command9" << 9 << "28"
                                                    << "300";
    }

    // The calculation's own texts are tested against the worked examples in the calculation's
    // tests; here only the wiring: each button writes exactly its order's boxes, with what the
    // calculation gives for the typed inputs, and leaves the inputs as typed.
    void computeButtonFillsOnlyItsOrdersBoxes() {
        QFETCH(QString, button);
        QFETCH(int, order);
        QFETCH(QString, frequency);
        QFETCH(QString, resistance);
        typeInputs(frequency, resistance);
        markResultBoxes();

        click(button);

        const QMap<QString, QString> expected = calculatedTexts(order, frequency, resistance);
        QMap<QString, QString> shown;
        for (const QString& name : expected.keys()) {
            shown[name] = textBox(form(), name)->text();
        }
        QCOMPARE(shown, expected);
        QStringList changed = changedResultBoxes();
        QStringList expectedBoxes = expected.keys();
        changed.sort();
        expectedBoxes.sort();
        QCOMPARE(changed, expectedBoxes);
        QCOMPARE(textBox(form(), "Text1")->text(), frequency);
        QCOMPARE(textBox(form(), "Text2")->text(), resistance);
    }

    void textTypedIntoAResultBoxSurvivesOtherOrders() {
        typeInputs("100", "50");
        QTest::keyClicks(textBox(form(), "Text3"), "mine");
        click("Command3");
        QCOMPARE(textBox(form(), "Text3")->text(), QStringLiteral("mine"));
        click("Command2");
        QCOMPARE(textBox(form(), "Text3")->text(), calculatedTexts(2, "100", "50").value("Text3"));
    }

    // At 1.8 MHz most capacitances are wider than their boxes (order 8's Text43 holds 1966.4): a
    // box scrolled to the end of such a number would hide its leading digit. Every box must show
    // its text from the first character and keep the whole of it, with its unit, as its tooltip.
    void resultsShowTheirLeadingDigits_data() {
        QTest::addColumn<int>("order");
        for (const calc::ResultPlan& plan : calc::allPlans()) {
            QTest::addRow("order %d", plan.order) << plan.order;
        }
    }

    void resultsShowTheirLeadingDigits() {
        QFETCH(int, order);
        typeInputs("1.8", "50");

        click(QStringLiteral("Command%1").arg(order));

        int wider = 0;
        for (const calc::ResultSlot& slot : calc::planFor(order).resultSlots) {
            QLineEdit* box = textBox(form(), ui::toQString(slot.box));
            box->grab(); // lays the text out as it is painted
            const QString text = box->text();
            const QString what = box->objectName() + " " + text;
            QVERIFY2(!text.isEmpty(), qPrintable(what));
            QVERIFY2(box->cursorPosition() == 0, qPrintable(what));
            QVERIFY2(box->cursorPositionAt(QPoint(0, box->height() / 2)) == 0,
                     qPrintable(what + " does not start at the left edge"));
            const QString unit = slot.kind == calc::ElementKind::Inductor ? QStringLiteral("µH")
                                                                          : QStringLiteral("pF");
            QCOMPARE(box->toolTip().section('\n', 0, 0), text + " " + unit);
            wider += QFontMetrics(box->font()).horizontalAdvance(text) > box->width() ? 1 : 0;
        }
        if (order == 8) {
            // 1.1114 / (50 x 1.8 / (1 / 6.28)) x 10^6 = 1966.37 pF
            QCOMPARE(textBox(form(), "Text43")->toolTip(),
                     QStringLiteral("1966.4 pF\n計算値 1.966 nF"));
            QVERIFY2(wider >= 3, "1.8 MHz no longer overflows order 8's capacitance boxes");
        }
    }

    // The caret at the start after a write must not get in the way of typing.
    void typingIntoAResultBoxStillWorks() {
        typeInputs("1.8", "50");
        click("Command8");
        QLineEdit* box = textBox(form(), "Text43");
        box->setFocus();

        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "5");

        QCOMPARE(box->text(), QStringLiteral("1966.5"));
        QCOMPARE(box->cursorPosition(), 6);
        // The user's own number: the tooltip says what the box holds and claims no computed value.
        QCOMPARE(box->toolTip(), QStringLiteral("1966.5 pF"));
        // Typed back to what the run wrote, the box shows the computed value again.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "4");
        QCOMPARE(box->toolTip(), QStringLiteral("1966.4 pF\n計算値 1.966 nF"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->toolTip(), QString());
    }

    // Tab selects a box's whole text and so scrolls it to its end; once the focus has moved on,
    // the box must show its first digits again, however the focus came and went.
    void focusPassingThroughLeavesTheFirstDigitsInView_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Tab in, Tab out") << "tab";
        QTest::newRow("Shift+Tab in, Shift+Tab out") << "backtab";
        QTest::newRow("click in, End, Tab out") << "click";
        QTest::newRow("Tab in, another window takes the focus") << "other window";
    }

    void focusPassingThroughLeavesTheFirstDigitsInView() {
        QFETCH(QString, how);
        typeInputs("1.8", "50");
        click("Command8");
        QLineEdit* box = textBox(form(), "Text43");
        QVERIFY2(QFontMetrics(box->font()).horizontalAdvance(box->text()) > box->width(),
                 "the number no longer overflows its box");
        const auto startsAtLeftEdge = [box] {
            box->grab(); // lays the text out as it is painted
            return box->cursorPosition() == 0 &&
                   box->cursorPositionAt(QPoint(0, box->height() / 2)) == 0;
        };

        const bool backwards = how == QStringLiteral("backtab");
        textBox(form(), backwards ? "Text44" : "Text42")->setFocus();
        if (how == QStringLiteral("click")) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            QTest::keyClick(box, Qt::Key_End);
        } else {
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        }
        QCOMPARE(focusedName(), QStringLiteral("Text43"));
        QVERIFY2(!startsAtLeftEdge(), "while it has the focus the box should follow its caret");

        if (how == QStringLiteral("other window")) {
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QTRY_VERIFY(!box->hasFocus());
            QVERIFY2(startsAtLeftEdge(), qPrintable(box->text()));
            // Back in the window, the box has its caret and selection as they were.
            other.close();
            form().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form()));
            QTRY_VERIFY(box->hasFocus());
            QCOMPARE(box->selectedText(), box->text());
            QCOMPARE(box->cursorPosition(), box->text().size());
            return;
        }
        QTest::keyClick(box, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        QCOMPARE(focusedName(), backwards ? QStringLiteral("Text42") : QStringLiteral("Text44"));
        QVERIFY2(startsAtLeftEdge(), qPrintable(box->text()));
    }

    // Each result box's tooltip gives its element's value to four significant digits in a unit
    // that fits, checked against the closed form of the Butterworth prototype,
    // g_k = 2 sin((2k - 1) pi / 2n), scaled with the window's omega = f / (1 / 6.28).
    void toolTipsGiveTheValueInAFittingUnit_data() {
        QTest::addColumn<QString>("frequency");
        QTest::newRow("160 m, 1.8 MHz") << "1.8";
        QTest::newRow("40 m, 7.1 MHz") << "7.1";
        QTest::newRow("20 m, 14.2 MHz") << "14.2";
        QTest::newRow("2 m, 144 MHz") << "144";
        QTest::newRow("70 cm, 430 MHz") << "430";
    }

    void toolTipsGiveTheValueInAFittingUnit() {
        QFETCH(QString, frequency);
        const double resistance = 50;
        typeInputs(frequency, QString::number(resistance));
        const double omega = frequency.toDouble() / (1 / 6.28) * 1e6;
        for (const calc::ResultPlan& plan : calc::allPlans()) {
            click(QStringLiteral("Command%1").arg(plan.order));
            for (const calc::ResultSlot& slot : plan.resultSlots) {
                const QLineEdit* box = textBox(form(), toQString(slot.box));
                const int k = toQString(slot.element).mid(1).toInt();
                const double g = 2 * std::sin((2 * k - 1) * std::numbers::pi / (2 * plan.order));
                const bool inductor = slot.kind == calc::ElementKind::Inductor;
                const double exact = inductor ? g * resistance / omega : g / (resistance * omega);
                checkToolTip(box->objectName(), box->toolTip(), box->text(), inductor, exact);
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
        }
    }

    // Qt's own texts follow the rest of the window into Japanese, whatever the locale.
    void editMenuOfABoxIsJapanese() {
        QLineEdit* box = textBox(form(), "Text43");
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(10, 10),
                                     box->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(box, &rightClick);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());

        QStringList entries;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                // "元に戻す(&U)\tCtrl+Z": the entry without its mnemonic and shortcut.
                entries << action->text().section(QLatin1Char('\t'), 0, 0).section('(', 0, 0);
            }
        }
        const bool japaneseFace = QFontDatabase::writingSystems(QFontInfo(menu->font()).family())
                                      .contains(QFontDatabase::Japanese);
        menu->close();
        QVERIFY2(japaneseFace, "the menu is not set in a Japanese face");
        // Qt's standard entries come first; the order's own entries follow them.
        const QStringList standard{"元に戻す", "やり直す", "切り取り",    "コピー",
                                   "貼り付け", "削除",     "すべてを選択"};
        QCOMPARE(entries.first(standard.size()), standard);
    }

    void programStartsWithoutQtsTranslation() {
        const QTemporaryDir empty;
        QVERIFY(!window::installQtJapanese(*QCoreApplication::instance(), empty.path()));
    }

    void rejectedInputWarnsTwiceAndChangesNothing_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("resistance");
        QTest::addColumn<QString>("button");
        QTest::newRow("frequency below 1 MHz, order 2") << "0.5"
                                                        << "50"
                                                        << "Command2";
        QTest::newRow("resistance not a number, order 3") << "10"
                                                          << "abc"
                                                          << "Command3";
        QTest::newRow("full-width digits, order 5") << "５０"
                                                    << "50"
                                                    << "Command5";
        QTest::newRow("negative frequency, order 7") << "-10"
                                                     << "50"
                                                     << "Command7";
        QTest::newRow("resistance just below 1 ohm, order 8") << "100"
                                                              << "0.99"
                                                              << "Command8";
        QTest::newRow("both empty, order 9") << ""
                                             << ""
                                             << "Command9";
    }

    void rejectedInputWarnsTwiceAndChangesNothing() {
        QFETCH(QString, frequency);
        QFETCH(QString, resistance);
        QFETCH(QString, button);
        typeInputs(frequency, resistance);
        markResultBoxes();
        WarningCatcher catcher(form());

        click(button);

        QTRY_COMPARE(catcher.warnings().size(), std::size_t{2});
        const QStringList texts{QStringLiteral("１ＭＨｚ以上再入力"),
                                QStringLiteral("１Ω以上再入力")};
        for (std::size_t i = 0; i < 2; ++i) {
            const ShownWarning& warning = catcher.warnings()[i];
            QCOMPARE(warning.text, texts[qsizetype(i)]);
            QCOMPARE(warning.caption, QStringLiteral("ホロメル"));
            QCOMPARE(warning.icon, QMessageBox::Warning);
            QCOMPARE(warning.buttonCount, 1);
            QVERIFY(warning.okButton);
            QVERIFY2(warning.modal && warning.parentedToForm, "not modal to Form1");
            QVERIFY2(!warning.previousStillOpen, "opened before the first one was closed");
            QVERIFY2(warning.japaneseFace, "the text is not set in a Japanese face");
        }
        QCOMPARE(changedResultBoxes(), QStringList{});
        QCOMPARE(textBox(form(), "Text1")->text(), frequency);
        QCOMPARE(textBox(form(), "Text2")->text(), resistance);
    }

    void keysInABoxStartNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Return in the frequency box") << "Text1" << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in the resistance box") << "Text2" << int(Qt::Key_Enter);
        QTest::newRow("Escape in the frequency box") << "Text1" << int(Qt::Key_Escape);
        QTest::newRow("Return in a result box") << "Text30" << int(Qt::Key_Return);
        QTest::newRow("Escape in a result box") << "Text62" << int(Qt::Key_Escape);
    }

    void keysInABoxStartNothing() {
        QFETCH(QString, box);
        QFETCH(int, key);
        typeInputs("100", "50");
        markResultBoxes();
        WarningCatcher catcher(form());
        textBox(form(), box)->setFocus();

        QTest::keyClick(textBox(form(), box), Qt::Key(key));
        QTest::qWait(50);

        QCOMPARE(changedResultBoxes(), QStringList{});
        QCOMPARE(catcher.warnings().size(), std::size_t{0});
        QVERIFY(form().isVisible());
        QCOMPARE(focusedName(), box);
    }

    void quitButtonEndsTheProgram() {
        typeInputs("100", "50");
        click("Command9");
        QTimer::singleShot(0, &form(), [this] { click("Command1"); });

        QCOMPARE(runEventLoop(), 0);
        QVERIFY(!form().isVisible());
    }

    void closingTheFrameEndsTheProgram() {
        QTimer::singleShot(0, &form(), [this] { form().close(); });

        QCOMPARE(runEventLoop(), 0);
        QVERIFY(!form().isVisible());
    }
};

QTEST_MAIN(BehaviourTest)
#include "behaviour_test.moc"
