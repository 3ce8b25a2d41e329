// SPDX-License-Identifier: GPL-3.0-or-later
// Measured files in the response window: drawn with the design in colours of their own, a table
// each with the differences and the parts the fit points to; a bad file refused with its name
// and line while everything shown stays; dropped files open as chosen ones do.
#include "filter/analysis.hpp"
#include "filter/winding.hpp"
#include "response/measured_panel.hpp"
#include "response/response_plot.hpp"
#include "response/response_window.hpp"

#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

namespace {

// The 40 m ladder with one part changed, as an analyser saves it (MHz, RI, 50 ohm).
QByteArray benchFile(std::size_t part, double factor) {
    // The design is made for order 5, T form, 7.1 MHz and 50 ohm. These are the same conditions
    // the tests below open their windows with, so every element in the file except the scaled one
    // equals the window's design, and the fit has exactly one deviation to find.
    const filter::AnalysisRequest request =
        filter::windowDesignRequest(5, calc::LadderForm::T, {7.1, 50});
    filter::LadderDesign ladder = filter::analyse(request).design;
    // One element is scaled before the response is computed. With part 2 and factor 1.08, the
    // fitted-parts table later reports "+8.0 %" on its third row, L3. The index must lie within
    // the ladder's elements.
    ladder.elements[part].value *= factor;
    // A leading "!" comment line and CRLF line ends make the panel's reader skip comments and take
    // carriage returns in stride. The option line declares MHz, S-parameters as real and imaginary
    // pairs, and a 50 ohm reference.
    QByteArray text = "! NanoVNA-H4\r\n# MHz S RI R 50\r\n";
    // snprintf writes at most 220 bytes, cutting a longer line short rather than writing past the
    // buffer.
    char line[220];
    // 401 points are spaced logarithmically from 0.71 to 71 MHz, a tenth to ten times the 7.1 MHz
    // cutoff, which is the span the window's plot covers.
    for (const double f : filter::logSpacedMHz(0.71, 71, 401)) {
        const filter::ResponsePoint p = filter::respond(ladder, f);
        // The nine columns follow the two-port order: frequency, S11, S21, S12, S22. S21 is
        // written again for S12 and S11 again for S22, as for a reciprocal, symmetric ladder. The
        // tab after the frequency checks that mixed whitespace is read.
        std::snprintf(line, sizeof line,
                      "%.9g\t%.12g %.12g %.12g %.12g %.12g %.12g %.12g %.12g\r\n", f, p.s11.real(),
                      p.s11.imag(), p.s21.real(), p.s21.imag(), p.s21.real(), p.s21.imag(),
                      p.s11.real(), p.s11.imag());
        text += line;
    }
    return text;
}

// A ladder as an analyser saves it (MHz, RI, 50 ohm).
QByteArray measuredFile(const filter::LadderDesign& ladder) {
    // Unlike benchFile, this file has no comment line, uses LF line ends and spans a fixed 1 to
    // 100 MHz, so its range need not match the plot's.
    QByteArray text = "# MHz S RI R 50\n";
    char line[220];
    for (const double f : filter::logSpacedMHz(1, 100, 401)) {
        const filter::ResponsePoint p = filter::respond(ladder, f);
        std::snprintf(line, sizeof line, "%.9g %.12g %.12g %.12g %.12g %.12g %.12g %.12g %.12g\n",
                      f, p.s11.real(), p.s11.imag(), p.s21.real(), p.s21.imag(), p.s21.real(),
                      p.s21.imag(), p.s11.real(), p.s11.imag());
        text += line;
    }
    return text;
}

// Gives the labels of the plot's curves in the order the plot holds them; the plot is found by its
// object name "plot".
QStringList curveLabels(response::ResponseWindow& window) {
    QStringList labels;
    for (const response::PlotCurve& curve :
         window.findChild<response::ResponsePlot*>(QStringLiteral("plot"))->content().curves) {
        labels << curve.label;
    }
    return labels;
}

// Gives the text of an item the table has already filled.
QString cell(QTableWidget& table, int row, int column) {
    return table.item(row, column)->text();
}

} // namespace

// One temporary folder serves every test function of this class. Files are written under fixed
// names, so a test that reuses a name replaces the earlier file.
class MeasuredPanelTest : public QObject {
    Q_OBJECT

    QString write(const QString& name, const QByteArray& bytes) {
        // Writes the bytes under the shared folder and returns the full path. A failed open or a
        // short write aborts the whole run with qFatal, since nothing after it could be checked.
        const QString path = folder_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

  private Q_SLOTS:
    // initTestCase runs once before the first test, so an unusable temporary folder stops the run
    // before any file is written.
    void initTestCase() { QVERIFY(folder_.isValid()); }

    void filesAreDrawnAndTabulated() {
        response::ResponseWindow window(5, calc::LadderForm::T, {7.1, 50});
        // Setting 7.05 MHz as the operating frequency before any file is added gives each
        // comparison table its f0 row and the harmonic rows after it.
        window.findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))
            ->setText(QStringLiteral("7.05"));
        response::MeasuredPanel& panel = window.measuredPanel();
        const QString l3 = write(QStringLiteral("l3.s2p"), benchFile(2, 1.08));
        const QString c2 = write(QStringLiteral("c2.s2p"), benchFile(1, 0.95));
        // addFile returns an empty string when the file is taken, and the refusal text otherwise.
        QCOMPARE(panel.addFile(l3), QString());
        QCOMPARE(panel.addFile(c2), QString());
        // The design curve stays first; each file's curve follows in the order added, labelled
        // "測定: " plus the file name.
        QCOMPARE(curveLabels(window),
                 (QStringList{QStringLiteral("設計値"), QStringLiteral("測定: l3.s2p"),
                              QStringLiteral("測定: c2.s2p")}));
        const auto& curves =
            window.findChild<response::ResponsePlot*>(QStringLiteral("plot"))->content().curves;
        // Each file gets a colour of its own, different from the design's and from the other
        // file's. Only curves read from files carry the measured flag.
        QVERIFY(curves[1].colour != curves[2].colour && curves[1].colour != curves[0].colour);
        QVERIFY(curves[1].measured && !curves[0].measured);

        // There is one group box per file, in the order added, so boxes[0] belongs to l3.s2p.
        const QList<QGroupBox*> boxes = panel.findChildren<QGroupBox*>();
        QCOMPARE(boxes.size(), 2);
        // The table is looked up inside the file's own box rather than the panel, since every box
        // holds a table of the same object name.
        auto* comparison = boxes[0]->findChild<QTableWidget*>(QStringLiteral("measuredComparison"));
        QCOMPARE(comparison->rowCount(), 7); // -3 dB, f0, fc, 2f0 … 5f0
        QCOMPARE(cell(*comparison, 1, 0), QStringLiteral("f0"));
        QCOMPARE(cell(*comparison, 2, 0), QStringLiteral("カットオフ"));
        auto* parts = boxes[0]->findChild<QTableWidget*>(QStringLiteral("fittedParts"));
        // The table has one row per element of the order-5 ladder, in element order, so element
        // index 2 sits in row 2.
        QCOMPARE(parts->rowCount(), 5);
        // The part the fit blames most carries "◀ 最大". Column 3 gives its deviation: 1.08 − 1
        // shown as "+8.0 %" with one decimal.
        QCOMPARE(cell(*parts, 2, 0), QStringLiteral("L3 ◀ 最大"));
        QCOMPARE(cell(*parts, 2, 3), QStringLiteral("+8.0 %"));
        auto* second = boxes[1]->findChild<QTableWidget*>(QStringLiteral("fittedParts"));
        // For c2.s2p, element 1 was scaled by 0.95, so row 1 reads "−5.0 %", written with a
        // Unicode minus sign rather than a hyphen.
        QCOMPARE(cell(*second, 1, 0), QStringLiteral("C2 ◀ 最大"));
        QCOMPARE(cell(*second, 1, 3), QStringLiteral("−5.0 %"));

        // A new design keeps the files and compares them with it.
        window.showDesign({7.2, 50});
        // showDesign at a new cutoff refits the files against the new design but drops neither a
        // file nor a curve.
        QCOMPARE(panel.fileCount(), 2);
        QCOMPARE(curveLabels(window).size(), 3);

        // clear removes every file together with its curve and its group box, and leaves the
        // design curve alone.
        panel.clear();
        QCOMPARE(curveLabels(window), QStringList{QStringLiteral("設計値")});
        QVERIFY(panel.findChildren<QGroupBox*>().isEmpty());
    }

    // Wound on a toroid, the fitted inductor's deviation is also said in turns; the inductors
    // wound as planned say nothing more.
    void woundInductorsSayTheirTurns() {
        // The window uses a 10 MHz cutoff with an operating frequency of 7.1 MHz.
        response::ResponseWindow window(5, calc::LadderForm::T, {10, 50});
        window.findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))
            ->setText(QStringLiteral("7.1"));
        auto* cores = window.findChild<QComboBox*>(QStringLiteral("core"));
        // Choosing the T-50-2 core in the core list makes the analysis wind its inductors, which
        // fills analysis().wound with one plan per inductor.
        cores->setCurrentIndex(cores->findData(QStringLiteral("T-50-2")));
        QVERIFY(window.analysis().wound.has_value());
        // This is a copy of the ladder the analysis ended with, so changing it leaves the window's
        // own design untouched.
        filter::LadderDesign bench = window.analysis().analysed();
        // at(1) is the second wound inductor; the name check that follows pins it to L3, element
        // index 2 of the T ladder.
        const filter::WoundInductor& l3 = window.analysis().wound->inductors.at(1);
        QCOMPARE(l3.name, std::string("L3"));
        // One turn more: AL (N + 1)^2 / 10^4 uH.
        bench.elements[l3.element].value =
            filter::inductanceOf(l3.plan.turns + 1, l3.plan.core.alMicrohenryPer100Turns) * 1e-6;
        QCOMPARE(
            window.measuredPanel().addFile(write(QStringLiteral("wound.s2p"), measuredFile(bench))),
            QString());
        auto* parts =
            window.measuredPanel().findChild<QTableWidget*>(QStringLiteral("fittedParts"));
        // Row 2 is L3. Its deviation text must end by saying about one turn too many on the named
        // core, "：約1回巻き過ぎ（T-50-2）".
        QVERIFY(cell(*parts, 2, 3).endsWith(QStringLiteral("：約1回巻き過ぎ（T-50-2）")));
        // Rows 0 and 4 hold L1 and L5.
        QVERIFY(!cell(*parts, 0, 3).contains(QStringLiteral("巻き")));
        QVERIFY(!cell(*parts, 4, 3).contains(QStringLiteral("巻き")));
    }

    // Each row gives a file's bytes and a fragment the refusal must contain.
    void badFilesAreRefusedAndNothingIsLost_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line"); // and the reason, in Japanese
        QTest::newRow("not a number")
            << QByteArray("# MHz S RI R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 x 0 1 0 0 0\n")
            << QStringLiteral("3 行目: 「x」 は数値ではありません");
        // The same 1 MHz frequency appears twice, so the message says it occurs twice ("が 2
        // 回あります").
        QTest::newRow("repeated frequency")
            << QByteArray("# MHz S RI R 50\n1 0 0 1 0 1 0 0 0\n1 0 0 1 0 1 0 0 0\n")
            << QStringLiteral("が 2 回あります");
        // nan parses as a number, so the refusal says it is not finite rather than not a number.
        QTest::newRow("NaN") << QByteArray("# MHz S RI R 50\n1 nan 0 1 0 1 0 0 0\n")
                             << QStringLiteral("2 行目: 「nan」 は有限の数値ではありません");
        // The explicit length of 10 keeps the two trailing NUL bytes that a C-string constructor
        // would stop at. The expected message shows the unprintable first byte in escaped form.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                                << QStringLiteral("1 行目: 「\\x89PNG」 は数値ではありません");
    }

    void badFilesAreRefusedAndNothingIsLost() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        response::ResponseWindow window(5, calc::LadderForm::T, {7.1, 50});
        response::MeasuredPanel& panel = window.measuredPanel();
        // A good file goes in first, so the test can see that a refused one takes nothing away.
        QCOMPARE(panel.addFile(write(QStringLiteral("good.s2p"), benchFile(2, 1.08))), QString());
        const QString bad = write(QStringLiteral("bad.s2p"), bytes);
        const QString refusal = panel.addFile(bad);
        // The refusal must name the full path and the line fragment; on failure, the refusal
        // itself is printed.
        QVERIFY2(refusal.contains(bad) && refusal.contains(line), qPrintable(refusal));
        // There is still one file, the design's curve plus one measured curve, and one group box:
        // the refusal added nothing and removed nothing.
        QCOMPARE(panel.fileCount(), 1);
        QCOMPARE(curveLabels(window).size(), 2);
        QCOMPARE(panel.findChildren<QGroupBox*>().size(), 1);
    }

    void droppedFilesOpen() {
        response::ResponseWindow window(5, calc::LadderForm::T, {7.1, 50});
        // This file has element 0 scaled by 1.1.
        const QString path = write(QStringLiteral("dropped.s2p"), benchFile(0, 1.1));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The window must accept the drag-enter, or no drop would be delivered to it at all.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        // The drop carries the same mime data, holding the file's local URL.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QCOMPARE(window.measuredPanel().fileCount(), 1);
        // A dropped file gets the same "測定: " label as one added through addFile.
        QVERIFY(curveLabels(window).contains(QStringLiteral("測定: dropped.s2p")));
    }

    // A one-port file is drawn (its return loss) and says why nothing is fitted.
    void onePortSaysWhy() {
        // The ladder is order 3; the one-port file holds three points in magnitude-and-angle form.
        response::ResponseWindow window(3, calc::LadderForm::T, {7.1, 50});
        const QString path = write(QStringLiteral("antenna.s1p"),
                                   "# MHz S MA R 50\n1 0.1 0\n5 0.2 -30\n10 0.9 -120\n");
        QCOMPARE(window.measuredPanel().addFile(path), QString());
        // The verdict label is found by its object name inside the panel.
        auto* verdict = window.measuredPanel().findChild<QLabel*>(QStringLiteral("fitVerdict"));
        // "1ポート" means one port.
        QVERIFY(verdict->text().contains(QStringLiteral("1ポート")));
    }

  private:
    // QTemporaryDir deletes the folder and everything written in it when the test object is
    // destroyed.
    QTemporaryDir folder_;
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot in
// declaration order, starting with initTestCase.
QTEST_MAIN(MeasuredPanelTest)
#include "measured_panel_test.moc"
