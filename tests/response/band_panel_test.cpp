// SPDX-License-Identifier: GPL-3.0-or-later
// The band panel: the comparison it shows for a band, what it refuses, the recommended design in
// a window of its own; and the warning beside the passband figures of a response window whose
// match fails below the operating frequency, just inside and just outside.
#include "filter/analysis.hpp"
#include "response/band_panel.hpp"
#include "response/response_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

using response::BandPanel;
using response::ResponseWindow;

Q_DECLARE_METATYPE(calc::LadderForm)

class BandPanelTest : public QObject {
    Q_OBJECT

  private:
    static QLineEdit* box(QWidget& widget, const char* name) {
        return widget.findChild<QLineEdit*>(QString::fromLatin1(name));
    }

  private Q_SLOTS:
    // Each preset band's comparison: three families, and the recommendation named under them.
    // 40 m and 80 m at 50 dBc: elliptic of orders 5 and 7 (the Butterworth ladder fails up to
    // order 9, about 32 dB at 14 MHz by |S21|^2 = 1 / (1 + (f/fc)^2n)); a requirement of 150 dBc
    // that nothing meets leaves the button disabled and says by how much each falls short.
    void showsTheComparisonAndTheRecommendation_data() {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QString>("harmonics");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<bool>("recommended");
        QTest::newRow("40m") << 4 << "50"
                             << "推奨: 楕円関数 5次" << true;
        QTest::newRow("80m") << 2 << "50"
                             << "推奨: 楕円関数 7次" << true;
        QTest::newRow("40m at 30 dBc") << 4 << "30"
                                       << "推奨: " << true;
        QTest::newRow("40m at 150 dBc") << 4 << "150"
                                        << "第2高調波が" << false;
    }

    void showsTheComparisonAndTheRecommendation() {
        QFETCH(int, preset);
        QFETCH(QString, harmonics);
        QFETCH(QString, verdict);
        QFETCH(bool, recommended);
        BandPanel panel;
        panel.findChild<QComboBox*>(QStringLiteral("bandPreset"))->setCurrentIndex(preset);
        box(panel, "bandHarmonics")->setText(harmonics);
        QVERIFY(panel.comparison().has_value());
        auto* table = panel.findChild<QTableWidget*>(QStringLiteral("bandComparison"));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("バタワース"));
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("楕円関数"));
        const QString shown = panel.findChild<QLabel*>(QStringLiteral("bandVerdict"))->text();
        QVERIFY2(shown.contains(verdict), qPrintable(shown));
        QCOMPARE(panel.findChild<QPushButton*>(QStringLiteral("openRecommended"))->isEnabled(),
                 recommended);
        // The table's figures are the comparison's.
        for (int row = 0; row < 3; ++row) {
            const filter::FamilyCandidate& c =
                panel.comparison()->candidates[static_cast<std::size_t>(row)];
            QCOMPARE(table->item(row, 1)->text().toInt(), c.order);
            QCOMPARE(table->item(row, 2)->text().toInt(), c.parts);
            QVERIFY(std::abs(table->item(row, 5)->text().toDouble() - c.secondHarmonicDbc) < 0.006);
        }
    }

    // A box not accepted says why beside it, and nothing is compared.
    void refusesAndComparesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("low edge no number") << "bandLow"
                                            << "abc"
                                            << "数値を入力してください";
        QTest::newRow("low edge below 1 MHz") << "bandLow"
                                              << "0.47"
                                              << "の範囲で入力してください";
        QTest::newRow("high below low") << "bandHigh"
                                        << "6.9"
                                        << "下端より高い周波数";
        QTest::newRow("high past the octave") << "bandHigh"
                                              << "14.5"
                                              << "下端の2倍未満";
        QTest::newRow("harmonics 5 dBc") << "bandHarmonics"
                                         << "5"
                                         << "の範囲で入力してください";
        QTest::newRow("return loss empty") << "bandReturnLoss"
                                           << ""
                                           << "入力してください";
        QTest::newRow("power negative") << "bandPower"
                                        << "-1"
                                        << "の範囲で入力してください";
    }

    void refusesAndComparesNothing() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        BandPanel panel;
        QVERIFY(panel.comparison().has_value());
        auto* edit = panel.findChild<QLineEdit*>(field);
        edit->setText(text);
        auto* shown = panel.findChild<QLabel*>(field + QStringLiteral("Message"));
        QVERIFY2(shown->text().contains(message), qPrintable(shown->text()));
        QVERIFY(!panel.comparison().has_value());
        QCOMPARE(panel.findChild<QTableWidget*>(QStringLiteral("bandComparison"))->rowCount(), 0);
        QVERIFY(!panel.findChild<QPushButton*>(QStringLiteral("openRecommended"))->isEnabled());
        QCOMPARE(panel.openRecommended(), nullptr);
    }

    // The recommended design opens in a window of its own: its family in the title, every part in
    // the parts table, the band's top edge and the power as its conditions, and no warning (the
    // design keeps its match across the band).
    void opensTheRecommendedDesign_data() {
        QTest::addColumn<int>("form");
        QTest::newRow("T") << 0;
        QTest::newRow("pi") << 1;
    }

    void opensTheRecommendedDesign() {
        QFETCH(int, form);
        BandPanel panel;
        panel.findChild<QComboBox*>(QStringLiteral("bandForm"))->setCurrentIndex(form);
        box(panel, "bandPower")->setText(QStringLiteral("100"));
        std::unique_ptr<ResponseWindow> window(panel.openRecommended());
        QVERIFY(window);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QVERIFY2(window->windowTitle().startsWith(QStringLiteral("楕円関数 5次")),
                 qPrintable(window->windowTitle()));
        QCOMPARE(window->analysis().design.family, filter::Family::Elliptic);
        QCOMPARE(window->analysis().design.elements.size(), 7U);
        QCOMPARE(window->analysis().ratings.size(), 7U);
        QCOMPARE(window->request().operatingMHz, std::optional<double>(7.2));
        QCOMPARE(window->request().powerW, std::optional<double>(100));
        QCOMPARE(window->findChild<QTableWidget*>(QStringLiteral("partsTable"))->rowCount(), 7);
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("matchWarning"))->isVisible());
        // A design file stands for the calculator's inputs: this ladder would reopen as another.
        QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("saveDesign"))->isEnabled());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("band.horomeru"));
        QVERIFY(!window->saveDesign(path));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Built with pairs, each capacitor of a pair has a row of its own under its pair's: the pair's
    // voltage, and the current and heat split as the capacitances (two admittances j omega C in
    // parallel with the same Q: I_a = I Ca / (Ca + Cb), and (s I)^2 / (omega s C Q) = s P), read
    // back from the table's own texts.
    void ratesEachCapacitorOfAPairInItsOwnRow_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<calc::LadderForm>("form");
        QTest::addColumn<int>("series"); // index in the list: 1 E6 … 6 E192
        QTest::newRow("5 pi, E12") << 5 << calc::LadderForm::Pi << 2;
        QTest::newRow("5 pi, E6") << 5 << calc::LadderForm::Pi << 1;
        QTest::newRow("7 T, E6") << 7 << calc::LadderForm::T << 1;
    }

    void ratesEachCapacitorOfAPairInItsOwnRow() {
        QFETCH(int, order);
        QFETCH(calc::LadderForm, form);
        QFETCH(int, series);
        ResponseWindow window(order, form, calc::DesignInputs{11.3, 50});
        window.show();
        box(window, "operatingFrequency")->setText(QStringLiteral("7.1"));
        box(window, "power")->setText(QStringLiteral("100"));
        box(window, "capacitorQ")->setText(QStringLiteral("500"));
        window.findChild<QComboBox*>(QStringLiteral("capacitorSeries"))->setCurrentIndex(series);
        window.findChild<QCheckBox*>(QStringLiteral("parallelPairs"))->setChecked(true);
        const auto* parts = window.findChild<QTableWidget*>(QStringLiteral("partsTable"));
        int heat = -1;
        for (int column = 0; column < parts->columnCount(); ++column) {
            if (parts->horizontalHeaderItem(column)->text() == QStringLiteral("損失電力 (W)")) {
                heat = column;
            }
        }
        QVERIFY(heat >= 0);
        const auto number = [parts](int row, int column) {
            return parts->item(row, column)->text().section(QLatin1Char(' '), 0, 0).toDouble();
        };
        int pairs = 0;
        for (int row = 0; row + 2 < parts->rowCount(); ++row) {
            const QString name = parts->item(row, 0)->text();
            if (parts->item(row + 1, 0)->text() != name + QLatin1Char('a')) {
                continue;
            }
            ++pairs;
            QCOMPARE(parts->item(row + 2, 0)->text(), name + QLatin1Char('b'));
            // "680 + 47 pF" above "680 pF" and "47 pF".
            const double ca = number(row + 1, 2);
            const double cb = number(row + 2, 2);
            QCOMPARE(parts->item(row, 2)->text(),
                     parts->item(row + 1, 2)->text().section(QLatin1Char(' '), 0, 0) +
                         QStringLiteral(" + ") + parts->item(row + 2, 2)->text());
            QVERIFY(ca >= cb);
            for (const auto& [at, value] : {std::pair{row + 1, ca}, std::pair{row + 2, cb}}) {
                const double share = value / (ca + cb);
                QCOMPARE(parts->item(at, 3)->text(), parts->item(row, 3)->text()); // V RMS
                QCOMPARE(parts->item(at, 4)->text(), parts->item(row, 4)->text()); // V peak
                // Three significant digits each way: within 1 %.
                QVERIFY2(std::abs(number(at, 5) / (number(row, 5) * share) - 1) < 0.01,
                         qPrintable(parts->item(at, 5)->text()));
                QVERIFY2(std::abs(number(at, heat) / (number(row, heat) * share) - 1) < 0.01,
                         qPrintable(parts->item(at, heat)->text()));
            }
        }
        QVERIFY(pairs > 0);
        QCOMPARE(parts->rowCount(), order + 2 * pairs);
    }

    // The window's ladder typed as 7.1 MHz has its -3 dB point at 7.1 x 6.28 / (2 pi) (its 6.28
    // for 2 pi), so its return loss of order 5 falls through 20 dB at that over 99^(1/10)
    // (|S11|^2 = x^10 / (1 + x^10)); an operating frequency a ten-thousandth below is served, a
    // ten-thousandth above is warned of, beside the passband figures, which are still shown.
    void warnsBesideThePassbandJustOutside_data() {
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("warned");
        QTest::newRow("just inside") << 1 - 1e-4 << false;
        QTest::newRow("just outside") << 1 + 1e-4 << true;
        QTest::newRow("at the cutoff") << 1.58 << true;
    }

    void warnsBesideThePassbandJustOutside() {
        QFETCH(double, share);
        QFETCH(bool, warned);
        ResponseWindow window(5, calc::LadderForm::T, calc::DesignInputs{7.1, 50});
        window.show();
        const double limit = 7.1 * 6.28 / (2 * std::numbers::pi) / std::pow(99.0, 0.1);
        box(window, "operatingFrequency")->setText(QString::number(limit * share, 'g', 17));
        QVERIFY(window.computed());
        auto* warning = window.findChild<QLabel*>(QStringLiteral("matchWarning"));
        QCOMPARE(warning->isVisible(), warned);
        QVERIFY(window.analysis().passband.has_value());
        if (warned) {
            QVERIFY2(warning->text().contains(QStringLiteral("遮断周波数を")),
                     qPrintable(warning->text()));
            QVERIFY2(warning->text().contains(QStringLiteral("20 dB を下回り")),
                     qPrintable(warning->text()));
        }
    }
};

QTEST_MAIN(BandPanelTest)
#include "band_panel_test.moc"
