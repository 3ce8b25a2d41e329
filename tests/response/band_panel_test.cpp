// SPDX-License-Identifier: GPL-3.0-or-later
// The band panel: the comparison it shows for a band, what it refuses, the recommended design in
// a window of its own; and the warning beside the passband figures of a response window whose
// match fails below the operating frequency, just inside and just outside.
#include "filter/analysis.hpp"
#include "response/band_panel.hpp"
#include "response/response_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>

using response::BandPanel;
using response::ResponseWindow;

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
    }

    // Built with pairs, each capacitor of a pair is named under the parts table with its own share
    // of the current, the two adding up to the pair's (they share its voltage).
    void namesEachCapacitorOfAPairWithItsCurrent_data() {
        QTest::addColumn<int>("series"); // index in the list: 1 E6 … 6 E192
        QTest::newRow("E12") << 2;
        QTest::newRow("E6") << 1;
    }

    void namesEachCapacitorOfAPairWithItsCurrent() {
        QFETCH(int, series);
        ResponseWindow window(5, calc::LadderForm::Pi, calc::DesignInputs{11.3, 50});
        window.show();
        box(window, "operatingFrequency")->setText(QStringLiteral("7.1"));
        box(window, "power")->setText(QStringLiteral("100"));
        window.findChild<QComboBox*>(QStringLiteral("capacitorSeries"))->setCurrentIndex(series);
        window.findChild<QCheckBox*>(QStringLiteral("parallelPairs"))->setChecked(true);
        const filter::Analysis& analysis = window.analysis();
        QVERIFY(analysis.built.has_value());
        QVERIFY(!analysis.pairRatings.empty());
        const QString note = window.findChild<QTableWidget*>(QStringLiteral("partsTable"))
                                 ->parentWidget()
                                 ->findChildren<QLabel*>()
                                 .front()
                                 ->text();
        for (std::size_t k = 0; k < analysis.built->parts.size(); ++k) {
            if (!analysis.built->parts[k].pair) {
                continue;
            }
            const QString name = QString::fromStdString(analysis.built->parts[k].name);
            QVERIFY2(note.contains(name + QStringLiteral("a ")) &&
                         note.contains(name + QStringLiteral("b ")),
                     qPrintable(note));
            double sum = 0;
            for (const filter::PartRating& part : analysis.pairRatings) {
                if (QString::fromStdString(part.name).startsWith(name)) {
                    sum += part.worst.iRms;
                }
            }
            QVERIFY(std::abs(sum / analysis.ratings[k].worst.iRms - 1) < 1e-12);
        }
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
