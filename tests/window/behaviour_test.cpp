// The window used as a person uses it: typing, clicking, Tab, Enter, the warnings and quitting.
#include "calc/result_plan.hpp"
#include "form_fixture.hpp"
#include "window/qt_text.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

using namespace window_test;
using window::toQString;

namespace {

const QString kUntouched = QStringLiteral("untouched");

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
        QTest::addColumn<QStringList>("expected");
        // Inputs 100 MHz and 50 ohm; box texts exactly as the user sees them.
        QTest::newRow("order 2") << "Command2" << QStringList{"Text3=.1", "Text4=45."};
        QTest::newRow("order 3") << "Command3"
                                 << QStringList{"Text5=.08", "Text6=.16", "Text7=63.7",
                                                "Text8=32."};
        QTest::newRow("order 4") << "Command4"
                                 << QStringList{"Text9=.06", "Text10=.15", "Text11=58.8",
                                                "Text12=24."};
        QTest::newRow("order 5") << "Command5"
                                 << QStringList{"Text13=.05",  "Text14=.16", "Text15=.05",
                                                "Text16=51.5", "Text17=.13", "Text18=19.7",
                                                "Text19=63.7", "Text20=19.7"};
        QTest::newRow("order 6") << "Command6"
                                 << QStringList{"Text21=.04", "Text22=.15",  "Text23=.11",
                                                "Text24=45.", "Text25=61.5", "Text26=16."};
        QTest::newRow("order 7") << "Command7"
                                 << QStringList{"Text27=.04",  "Text28=.14",  "Text29=.04",
                                                "Text30=.1",   "Text31=.16",  "Text32=.1",
                                                "Text33=39.7", "Text34=63.7", "Text35=39.7",
                                                "Text36=14.2", "Text37=57.",  "Text38=14.2"};
        QTest::newRow("order 8") << "Command8"
                                 << QStringList{"Text39=.03", "Text40=.13",  "Text41=.16",
                                                "Text42=.09", "Text43=35.4", "Text44=62.5",
                                                "Text45=53.", "Text46=12."};
        QTest::newRow("order 9") << "Command9"
                                 << QStringList{
                                        "Text47=.03",  "Text48=.12",  "Text49=.16",  "Text50=.12",
                                        "Text51=.03",  "Text52=.08",  "Text53=.15",  "Text54=.08",
                                        "Text55=31.8", "Text56=59.9", "Text57=31.8", "Text58=11.1",
                                        "Text59=48.8", "Text60=64.",  "Text61=48.8", "Text62=11.1"};
    }

    void computeButtonFillsOnlyItsOrdersBoxes() {
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        typeInputs("100", "50");
        markResultBoxes();

        click(button);

        QStringList shown;
        QStringList expectedBoxes;
        for (const QString& entry : expected) {
            const QString name = entry.section('=', 0, 0);
            expectedBoxes << name;
            shown << name + "=" + textBox(form(), name)->text();
        }
        QCOMPARE(shown, expected);
        QCOMPARE(changedResultBoxes(), expectedBoxes);
        QCOMPARE(textBox(form(), "Text1")->text(), QStringLiteral("100"));
        QCOMPARE(textBox(form(), "Text2")->text(), QStringLiteral("50"));
    }

    void textTypedIntoAResultBoxSurvivesOtherOrders() {
        typeInputs("100", "50");
        QTest::keyClicks(textBox(form(), "Text3"), "mine");
        click("Command3");
        QCOMPARE(textBox(form(), "Text3")->text(), QStringLiteral("mine"));
        click("Command2");
        QCOMPARE(textBox(form(), "Text3")->text(), QStringLiteral(".1"));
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
            QLineEdit* box = textBox(form(), toQString(slot.box));
            box->grab(); // lays the text out as it is painted
            const QString text = box->text();
            const QString what = box->objectName() + " " + text;
            QVERIFY2(!text.isEmpty(), qPrintable(what));
            QVERIFY2(box->cursorPosition() == 0, qPrintable(what));
            QVERIFY2(box->cursorPositionAt(QPoint(0, box->height() / 2)) == 0,
                     qPrintable(what + " does not start at the left edge"));
            const QString unit = slot.kind == calc::ElementKind::Inductor ? QStringLiteral("µH")
                                                                          : QStringLiteral("pF");
            QCOMPARE(box->toolTip(), text + " " + unit);
            wider += QFontMetrics(box->font()).horizontalAdvance(text) > box->width() ? 1 : 0;
        }
        if (order == 8) {
            QCOMPARE(textBox(form(), "Text43")->toolTip(), QStringLiteral("1966.4 pF"));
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
        QCOMPARE(box->toolTip(), QStringLiteral("1966.5 pF"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->toolTip(), QString());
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
        QCOMPARE(entries, (QStringList{"元に戻す", "やり直す", "切り取り", "コピー", "貼り付け",
                                       "削除", "すべてを選択"}));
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
