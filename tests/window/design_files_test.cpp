// SPDX-License-Identifier: GPL-3.0-or-later
// Design files opened through the real plugin, as `horomeru FILE` and 設計を開く… open them: the
// calculator's inputs are typed and its order computed as a click would, the response window
// opens with the file's conditions; a refused file says why and changes nothing.
#include "form_fixture.hpp"
#include "window/order_menus.hpp"
#include "window/response_plugin.hpp"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace window_test;

namespace {

class ModalCatcher {
  public:
    ModalCatcher() {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts_ << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        poll_.start();
    }
    const QStringList& texts() const { return texts_; }

  private:
    QTimer poll_;
    QStringList texts_;
};

const char* const kSeventhOrderPi = R"({
  "format": "horomeru-design",
  "version": 1,
  "inputs": {"frequency": "14.2", "resistance": "50"},
  "order": 7,
  "form": "pi",
  "conditions": {"operatingMHz": 14.05, "powerW": 100, "capacitorSeries": "E12",
                 "inductorSeries": null, "parallelPairs": false, "retune": true,
                 "inductorQ": 200, "capacitorQ": null},
  "note": "20 m, T50-6"
}
)";

} // namespace

class DesignFilesTest : public QObject, private FormFixture {
    Q_OBJECT

    window::OrderMenus& menus() { return *form().findChild<window::OrderMenus*>(); }

    QString writeFile(const QString& name, const QByteArray& text) {
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

    QString boxText(const char* name) { return textBox(form(), QString::fromLatin1(name))->text(); }

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        window::setResponsePluginCandidates({QStringLiteral(RESPONSE_PLUGIN)});
    }
    void init() { showForm(); }
    void cleanup() { closeFormAndCheckNothingLeftOpen(); }

    void opensAsAClickAndSetsTheConditions() {
        const QString path = writeFile(QStringLiteral("lpf7.horomeru"), kSeventhOrderPi);
        QVERIFY(menus().openDesignFile(path));
        QCOMPARE(boxText("Text1"), QStringLiteral("14.2"));
        QCOMPARE(boxText("Text2"), QStringLiteral("50"));
        QVERIFY(menus().lastAccepted(7).has_value());
        QWidget* window = menus().responseWindow(7, calc::LadderForm::Pi);
        QVERIFY(window != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))->text(),
                 QStringLiteral("14.05"));
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("power"))->text(),
                 QStringLiteral("100"));
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("inductorQ"))->text(),
                 QStringLiteral("200"));
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("capacitorQ"))->text(), QString());
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("capacitorSeries"))->currentText(),
                 QStringLiteral("E12"));
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("designNote"))->text(),
                 QStringLiteral("20 m, T50-6"));
        // The parts table shows the E12 capacitors of the 14.2 MHz ladder, not the window's last.
        auto* parts = window->findChild<QTableWidget*>(QStringLiteral("partsTable"));
        QCOMPARE(parts->rowCount(), 7);
        // The window offers to open another design from itself.
        QVERIFY(window->findChild<QWidget*>(QStringLiteral("openDesign"))->isVisible());
    }

    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("said");
        QByteArray newer(kSeventhOrderPi);
        newer.replace("\"version\": 1", "\"version\": 2");
        QTest::newRow("newer version") << newer << QStringLiteral("version 2");
        QByteArray unknown(kSeventhOrderPi);
        unknown.replace("\"retune\": true,", "\"retune\": true, \"cores\": \"T50-6\",");
        QTest::newRow("unknown member") << unknown << QStringLiteral("conditions.cores");
        QByteArray power(kSeventhOrderPi);
        power.replace("\"powerW\": 100", "\"powerW\": -1");
        QTest::newRow("power out of range") << power << QStringLiteral("conditions.powerW");
        QByteArray form(kSeventhOrderPi);
        form.replace("\"order\": 7", "\"order\": 4");
        QTest::newRow("form the order lacks") << form << QStringLiteral("4次にはπ形がありません");
        QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n") << QStringLiteral("JSON");
        // The calculator computes Butterworth ladders; another family would open as another filter.
        QByteArray chebyshev(kSeventhOrderPi);
        chebyshev.replace(
            "\"note\": \"20 m, T50-6\"",
            "\"note\": \"\", \"family\": {\"name\": \"chebyshev\", \"rippleDb\": 0.1}");
        QTest::newRow("a Chebyshev design") << chebyshev << QStringLiteral("チェビシェフ型の設計");
    }

    void refusedFilesChangeNothing() {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        textBox(form(), QStringLiteral("Text1"))->setText(QStringLiteral("7.1"));
        textBox(form(), QStringLiteral("Text2"))->setText(QStringLiteral("75"));
        const QString path = writeFile(QStringLiteral("bad.horomeru"), text);
        ModalCatcher catcher;
        QVERIFY(!menus().openDesignFile(path));
        QCOMPARE(catcher.texts().size(), 1);
        QVERIFY2(catcher.texts()[0].contains(said) && catcher.texts()[0].contains(path),
                 qPrintable(catcher.texts()[0]));
        QCOMPARE(boxText("Text1"), QStringLiteral("7.1"));
        QCOMPARE(boxText("Text2"), QStringLiteral("75"));
        for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
            QVERIFY(!menus().lastAccepted(order).has_value());
        }
        QVERIFY(menus().responseWindow(7, calc::LadderForm::Pi) == nullptr);
    }

  private:
    QTemporaryDir folder_;
};

QTEST_MAIN(DesignFilesTest)
#include "design_files_test.moc"
