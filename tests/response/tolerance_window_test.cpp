// SPDX-License-Identifier: GPL-3.0-or-later
// The response window's windings and tolerance analysis: a core chosen gives turns, wire and cut
// length in the parts table; the Monte Carlo run goes on while the window's event loop turns, a
// change of conditions during a run leaves only the new run's result (the same as a run of the
// engine on the figures shown), and the band, the tables and the clipboard carry it.

#include "filter/monte_carlo.hpp"
#include "response/response_plot.hpp"
#include "response/response_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using response::ResponseWindow;

namespace {

void type(const ResponseWindow& window, const char* name, const QString& text) {
    window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
}

void choose(const ResponseWindow& window, const char* name, const QString& text) {
    auto* combo = window.findChild<QComboBox*>(QString::fromLatin1(name));
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

int column(const QTableWidget& table, const QString& header) {
    for (int c = 0; c < table.columnCount(); ++c) {
        if (table.horizontalHeaderItem(c)->text() == header) {
            return c;
        }
    }
    return -1;
}

bool finished(const ResponseWindow& window) {
    return window.tablesText().contains(QStringLiteral("感度（素子の値 +1 %あたり）"));
}

} // namespace

class ToleranceWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aCoreGivesTurnsWireAndCutLength() {
        ResponseWindow window(7, calc::LadderForm::T, calc::DesignInputs{10, 50});
        type(window, "operatingFrequency", QStringLiteral("7.1"));
        type(window, "power", QStringLiteral("100"));
        choose(window, "capacitorSeries", QStringLiteral("E12"));
        choose(window, "core", QStringLiteral("T-50-2"));
        QVERIFY(!window.findChild<QComboBox*>(QStringLiteral("inductorSeries"))->isEnabled());
        QVERIFY(window.analysis().wound.has_value());
        const auto* parts = window.findChild<QTableWidget*>(QStringLiteral("partsTable"));
        const int turns = column(*parts, QStringLiteral("巻数"));
        const int wire = column(*parts, QStringLiteral("線材"));
        QVERIFY(turns >= 0 && wire >= 0 && column(*parts, QStringLiteral("線長 (mm)")) >= 0);
        // L1 of 0.354 µH on AL 49: 100·√(0.354/49) = 8.5, nine turns.
        QCOMPARE(parts->item(0, turns)->text(), QStringLiteral("9"));
        QVERIFY(parts->item(0, wire)->text().startsWith(QStringLiteral("AWG ")));
        QCOMPARE(parts->item(1, turns)->text(), QStringLiteral("—")); // C2 has none
        // The as-built ladder is the wound one, and the plot's built curve says so.
        QCOMPARE(window.analysis().analysed().elements[0].value, 49.0 * 81 / 1e4 * 1e-6);
        const auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        QVERIFY(plot->content().curves.at(1).label.contains(QStringLiteral("T-50-2")));
        // Auto: the smallest core of mix 6 is named in the note.
        choose(window, "core", QStringLiteral("自動（ミックス6で1層に収まる最小）"));
        QVERIFY(window.analysis().wound->chosenBySize);
        QCOMPARE(window.analysis().wound->core.mix, 6);
    }

    // 1,000 trials of an order-9 ladder on 401 points: the event loop keeps turning (a timer
    // fires, the progress moves) while the run goes on, and the result arrives by itself.
    void theRunLeavesTheEventLoopFree() {
        ResponseWindow window(9, calc::LadderForm::T, calc::DesignInputs{10, 50});
        type(window, "operatingFrequency", QStringLiteral("7.1"));
        type(window, "power", QStringLiteral("100"));
        choose(window, "core", QStringLiteral("T-50-2"));
        window.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->setChecked(true);
        auto* progress = window.findChild<QProgressBar*>(QStringLiteral("monteCarloProgress"));
        QVERIFY(!finished(window));
        bool timerFired = false;
        QTimer::singleShot(0, this, [&timerFired] { timerFired = true; });
        QTRY_VERIFY_WITH_TIMEOUT(timerFired, 1000);
        QVERIFY(!finished(window)); // the run was still going when the timer fired
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(finished(window), 120000);
        QVERIFY(!progress->isVisible());
        const auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        QVERIFY(plot->content().band.has_value());
        const response::PlotBand& band = *plot->content().band;
        QCOMPARE(band.frequenciesMHz.size(), window.analysis().response.size());
        for (std::size_t i = 0; i < band.frequenciesMHz.size(); ++i) {
            QVERIFY(band.s21LowDb[i] <= band.s21HighDb[i]);
        }
    }

    // The tolerance boxes belong to the order's conditions: typed into its T window they show in
    // its π window, opened later or open, and its run uses them; a refused text shows in both and
    // neither runs from it. Whether a run is on stays each window's own.
    void formsOfAnOrderShareTheirTolerances() {
        response::SharedConditions shared;
        ResponseWindow t(5, calc::LadderForm::T, calc::DesignInputs{14, 50}, &shared);
        type(t, "operatingFrequency", QStringLiteral("10"));
        choose(t, "capacitorSeries", QStringLiteral("E24"));
        type(t, "capacitorTolerance", QStringLiteral("2"));
        type(t, "trials", QStringLiteral("300"));
        type(t, "seed", QStringLiteral("9"));
        type(t, "minReturnLoss", QStringLiteral("14"));
        choose(t, "distribution", QStringLiteral("一様分布"));

        ResponseWindow pi(5, calc::LadderForm::Pi, calc::DesignInputs{14, 50}, &shared);
        const auto text = [](const ResponseWindow& window, const char* name) {
            return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        };
        for (const char* name : {"capacitorTolerance", "trials", "seed", "minReturnLoss"}) {
            QCOMPARE(text(pi, name), text(t, name));
        }
        QCOMPARE(pi.findChild<QComboBox*>(QStringLiteral("distribution"))->currentIndex(), 1);
        pi.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->setChecked(true);
        QVERIFY(!t.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(finished(pi), 120000);
        QVERIFY(pi.tablesText().contains(QStringLiteral("種 9")));
        QVERIFY(pi.tablesText().contains(QStringLiteral(" / 300")));

        // Typed into the open T window: the π window's run starts again from it.
        type(t, "trials", QStringLiteral("200"));
        QCOMPARE(text(pi, "trials"), QStringLiteral("200"));
        QTRY_VERIFY_WITH_TIMEOUT(finished(pi), 120000);
        filter::MonteCarloRequest asked;
        asked.trials = 200;
        asked.seed = 9;
        asked.tolerances.capacitor = 0.02;
        asked.tolerances.spread = filter::Spread::Uniform;
        asked.spec.returnLossDb = 14;
        const filter::MonteCarlo expected =
            filter::runMonteCarlo(pi.analysis(), pi.request(), asked);
        QVERIFY2(pi.tablesText().contains(QStringLiteral("%1 / 200").arg(expected.yield->passed)),
                 qPrintable(pi.tablesText()));

        // Refused in one, shown in both, run in neither.
        type(pi, "seed", QStringLiteral("abc"));
        QCOMPARE(text(t, "seed"), QStringLiteral("abc"));
        QVERIFY(!finished(pi));
        QVERIFY(!pi.findChild<QLabel*>(QStringLiteral("seedMessage"))->text().isEmpty());
    }

    // A change during a run: what shows is the run of the new figures, exactly as the engine
    // gives it for them.
    void aChangeCancelsTheRunAndResultsNeverMix() {
        ResponseWindow window(5, calc::LadderForm::Pi, calc::DesignInputs{14, 50});
        type(window, "operatingFrequency", QStringLiteral("10"));
        choose(window, "capacitorSeries", QStringLiteral("E24"));
        type(window, "trials", QStringLiteral("400"));
        type(window, "seed", QStringLiteral("77"));
        type(window, "minReturnLoss", QStringLiteral("14"));
        window.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->setChecked(true);
        type(window, "operatingFrequency", QStringLiteral("11"));
        QTRY_VERIFY_WITH_TIMEOUT(finished(window), 120000);

        filter::MonteCarloRequest asked;
        asked.trials = 400;
        asked.seed = 77;
        asked.spec.returnLossDb = 14;
        const filter::MonteCarlo expected =
            filter::runMonteCarlo(window.analysis(), window.request(), asked);
        const QString text = window.tablesText();
        const QString passed = QStringLiteral("%1 / 400").arg(expected.yield->passed);
        QVERIFY2(text.contains(passed), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("種 77")));

        // The clipboard carries the tolerance tables too.
        window.findChild<QPushButton*>(QStringLiteral("copyTables"))->click();
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("歩留まり")));

        // A refused box clears the result and starts nothing.
        type(window, "trials", QStringLiteral("5"));
        QVERIFY(!finished(window));
        const auto* message = window.findChild<QLabel*>(QStringLiteral("trialsMessage"));
        QVERIFY(message->isVisibleTo(&window));
        QVERIFY(message->text().contains(QStringLiteral("10")));
    }
};

QTEST_MAIN(ToleranceWindowTest)
#include "tolerance_window_test.moc"
