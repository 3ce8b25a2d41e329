// SPDX-License-Identifier: GPL-3.0-or-later
// The response and parts window on its own: what it shows for a design and the conditions typed
// into it, how it follows a new design, how it refuses bad input, and what it saves.
#include "filter/analysis.hpp"
#include "formats/csv_report.hpp"
#include "formats/number_output.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/touchstone_writer.hpp"
#include "response/plot_image.hpp"
#include "response/response_plot.hpp"
#include "response/response_window.hpp"
#include "response/settings.hpp"
#include "tests/support/contrast.hpp"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <memory>
#include <numbers>
#include <sys/resource.h>

using response::ExportKind;
using response::ResponseWindow;
using test_support::contrast;

namespace {

// This is the cutoff and termination most tests open their windows with. The plot then spans a
// tenth to ten times the cutoff: 0.71 to 71 MHz.
constexpr calc::DesignInputs k71MHz{7.1, 50};

// What a user sets in the conditions panel; empty texts leave a box empty.
struct Conditions {
    // Several tests fill this struct by position, so the field order matters: operating, power,
    // capacitorSeries, inductorSeries, pairs, retune, inductorQ, capacitorQ.
    QString operating;
    QString power;
    // The series defaults are the text of the list item that keeps computed values. choose() looks
    // items up by text, so a text missing from the list fails the test.
    QString capacitorSeries = QStringLiteral("なし（計算値のまま）");
    QString inductorSeries = QStringLiteral("なし（計算値のまま）");
    // pairs sets the "parallelPairs" check box.
    bool pairs = false;
    // retune sets the "retune" check box, which the window ignores when inductors come from a
    // series.
    bool retune = false;
    // An empty Q leaves that kind of part lossless.
    QString inductorQ;
    QString capacitorQ;
};

// Finds a box by object name; the result is null if there is no such box.
QLineEdit* edit(const ResponseWindow& window, const char* name) {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QTableWidget* table(const ResponseWindow& window, const char* name) {
    return window.findChild<QTableWidget*>(QString::fromLatin1(name));
}

// Selects a list item by its shown text. findText gives -1 for a missing text, and QVERIFY2 then
// records a failure with the text printed. A failure inside this helper returns only from the
// helper, but the test is still marked failed.
void choose(const ResponseWindow& window, const char* name, const QString& text) {
    auto* combo = window.findChild<QComboBox*>(QString::fromLatin1(name));
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Sets every box in a fixed order. The window reacts to each edit as it is made (see the
// recomputed counts in the tests below), so the conditions take effect one box at a time.
void setConditions(const ResponseWindow& window, const Conditions& conditions) {
    edit(window, "operatingFrequency")->setText(conditions.operating);
    edit(window, "power")->setText(conditions.power);
    choose(window, "capacitorSeries", conditions.capacitorSeries);
    choose(window, "inductorSeries", conditions.inductorSeries);
    window.findChild<QCheckBox*>(QStringLiteral("parallelPairs"))->setChecked(conditions.pairs);
    window.findChild<QCheckBox*>(QStringLiteral("retune"))->setChecked(conditions.retune);
    edit(window, "inductorQ")->setText(conditions.inductorQ);
    edit(window, "capacitorQ")->setText(conditions.capacitorQ);
}

// The number a cell starts with: "277.2 pF" gives 277.2, "−3.0" gives -3.
double leadingNumber(const QString& cell) {
    QString text = cell;
    text.replace(QStringLiteral("−"), QStringLiteral("-"));
    const qsizetype end = text.indexOf(QLatin1Char(' '));
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok ? value : std::nan("");
}

// The tolerance is relative, with a 1e-12 absolute floor so that an expected 0 still matches a
// shown 0. For example, expected 100 with relative 5e-4 accepts 99.95 to 100.05.
bool closeTo(double shown, double expected, double relative) {
    return std::abs(shown - expected) <= relative * std::abs(expected) + 1e-12;
}

// Gives an empty string for a cell with no item instead of dereferencing null.
QString cell(const QTableWidget* widget, int row, int column) {
    const QTableWidgetItem* item = widget->item(row, column);
    return item == nullptr ? QString() : item->text();
}

// The unit the window shows element values in.
double displayed(double value, calc::ElementKind kind) {
    // Inductors are shown in µH (× 1e6) and every other kind in pF (× 1e12). For example, 2.2e-6 H
    // shows as 2.2 and 2.772e-10 F as 277.2.
    return kind == calc::ElementKind::Inductor ? value * 1e6 : value * 1e12;
}

// An unreadable file gives a marker text rather than an empty array, so it never equals an
// expected empty content.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Returns true only if the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One frequency of a Touchstone file: MHz and S21 in dB and degrees.
struct TouchstonePoint {
    // mhz is the frequency column as written.
    double mhz;
    // s21Db is S21's magnitude in dB.
    double s21Db;
    // s21Degrees is S21's angle in degrees.
    double s21Degrees;
};

// Reads a "# MHz S DB R <ohm>" two-port file as a Touchstone reader would: comments after "!",
// one option line, nine numbers a frequency.
std::vector<TouchstonePoint> readTouchstone(const QByteArray& text, double* resistance) {
    // Any line this reader cannot take makes it return an empty vector, which then fails the
    // caller's size comparison. resistance is written only when an option line is seen, so the
    // caller initialises it.
    std::vector<TouchstonePoint> points;
    for (QByteArray line : text.split('\n')) {
        // Everything from "!" on is a comment, so whole comment lines come out empty.
        if (const qsizetype bang = line.indexOf('!'); bang >= 0) {
            line.truncate(bang);
        }
        // simplified collapses runs of spaces and tabs into single spaces, so split(' ') gives one
        // token per field.
        line = line.simplified();
        if (line.isEmpty()) {
            continue;
        }
        if (line.startsWith('#')) {
            const QList<QByteArray> options = line.toUpper().split(' ');
            // The list being compared takes its sixth entry from the line itself, so any
            // resistance passes. The other five tokens must match exactly, and a line with fewer
            // or more than six tokens differs in size and is refused.
            if (options != QList<QByteArray>{"#", "MHZ", "S", "DB", "R", options.value(5)}) {
                return {};
            }
            *resistance = options.value(5).toDouble();
            continue;
        }
        // The frequency comes first, then S11, S21, S12 and S22 as dB and angle pairs. Indexes 3
        // and 4 are therefore S21's dB and degrees: "7.1 -30 20 -0.1 -45 …" gives 7.1, -0.1 and
        // -45.
        const QList<QByteArray> numbers = line.split(' ');
        if (numbers.size() != 9) {
            return {};
        }
        points.push_back({numbers[0].toDouble(), numbers[3].toDouble(), numbers[4].toDouble()});
    }
    return points;
}

// V(out) of an ngspice ASCII raw file: the frequency in Hz and the complex voltage.
struct SpicePoint {
    // hertz is the real part of the frequency variable.
    double hertz;
    // out is the complex value of v(out) at that frequency.
    std::complex<double> out;
};

// The header is scanned for the variable count, the position of v(out) and the start of the
// values. Points are then read in blocks of `variables` lines. The first line of a block carries
// the frequency, and each value is the last whitespace-separated field, split at the comma into
// real and imaginary parts.
std::vector<SpicePoint> readAsciiRaw(const QByteArray& raw) {
    const QList<QByteArray> lines = raw.split('\n');
    int variables = 0;
    int outIndex = -1;
    qsizetype line = 0;
    for (; line < lines.size(); ++line) {
        const QByteArray text = lines[line].trimmed();
        if (text.startsWith("No. Variables:")) {
            // "No. Variables:" is 14 characters long, so mid(14) starts at the count.
            variables = text.mid(14).trimmed().toInt();
        } else if (text.startsWith("Variables:")) {
            // Each line after "Variables:" reads "index name type", so fields[1] is the name. This
            // needs the count from the earlier header line; with none read, no variable is
            // scanned.
            for (int index = 0; index < variables; ++index) {
                const QList<QByteArray> fields = lines[line + 1 + index].simplified().split(' ');
                if (fields.value(1) == "v(out)") {
                    outIndex = index;
                }
            }
        } else if (text.startsWith("Values:")) {
            // The values start on the line after "Values:".
            ++line;
            break;
        }
    }
    std::vector<SpicePoint> points;
    // Without v(out), the result is empty and the caller's check for at least 300 points fails.
    if (outIndex < 0) {
        return points;
    }
    // Each value line ends in "real,imaginary"; an index before it is skipped by taking the last
    // field.
    auto complexOf = [](QByteArray field) {
        const QList<QByteArray> parts = field.simplified().split(' ').last().split(',');
        return std::complex<double>(parts.value(0).toDouble(), parts.value(1).toDouble());
    };
    // Reading stops at a blank line, or when fewer lines remain than one point needs.
    for (; line + variables <= lines.size(); line += variables) {
        if (lines[line].trimmed().isEmpty()) {
            break;
        }
        // Variable 0 is the frequency, whose real part is in Hz.
        points.push_back({complexOf(lines[line]).real(), complexOf(lines[line + outIndex])});
    }
    return points;
}

// A word of Latin letters: an English word in what should be a Japanese message.
const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]{2,}"));

// The reason line of a save error: "理由: …".
QString reasonIn(const QString& message) {
    // "理由: " is four characters, two kanji, a colon and a space, hence mid(at + 4). Only the rest
    // of that line is the reason. Without the label, the result is empty, which the callers count
    // as a failure.
    const qsizetype at = message.indexOf(QStringLiteral("理由: "));
    return at < 0 ? QString() : message.mid(at + 4).section(QLatin1Char('\n'), 0, 0);
}

// Every cell of the three tables as the window shows them.
QStringList tableCells(const ResponseWindow& window) {
    // Collects cells row by row from each of the three tables in turn; a cell with no item counts
    // as empty.
    QStringList cells;
    for (const char* name : {"partsTable", "harmonicsTable", "passbandTable"}) {
        const QTableWidget* shown = window.findChild<QTableWidget*>(QString::fromLatin1(name));
        for (int row = 0; row < shown->rowCount(); ++row) {
            for (int column = 0; column < shown->columnCount(); ++column) {
                const QTableWidgetItem* item = shown->item(row, column);
                cells << (item == nullptr ? QString() : item->text());
            }
        }
    }
    return cells;
}

// One turn of the wheel as the window system delivers it, in eighths of a degree.
void wheel(QWidget* widget, QPoint at, int eighths, Qt::KeyboardModifiers modifiers) {
    // The angle delta is vertical, in eighths of a degree, so 120 is one ordinary 15° notch.
    // Positive values turn away from the user, which the zoom tests treat as zooming in. The pixel
    // delta is empty, there is no scroll phase, and the direction is not inverted.
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, eighths),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Every text a window shows or tells a screen reader, one per line.
QString everyText(const QWidget& window) {
    // Each widget adds its accessible name, accessible description and tooltip, then the text that
    // belongs to its kind. The casts form an else-if chain, so a widget adds only the text of the
    // first kind it matches.
    QStringList texts{window.windowTitle()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        texts << widget->accessibleName() << widget->accessibleDescription() << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            texts << line->placeholderText();
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            texts << group->title();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int index = 0; index < combo->count(); ++index) {
                texts << combo->itemText(index);
            }
        } else if (const auto* grid = qobject_cast<const QTableWidget*>(widget)) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                // Each column adds its header text and then all of its cells.
                texts << grid->horizontalHeaderItem(column)->text();
                for (int row = 0; row < grid->rowCount(); ++row) {
                    texts << cell(grid, row, column);
                }
            }
        } else if (const auto* plot = qobject_cast<const response::ResponsePlot*>(widget)) {
            // The plot adds its curves' names and the pointer readout.
            for (const response::PlotCurve& curve : plot->content().curves) {
                texts << curve.label;
            }
            texts << plot->readout();
        }
    }
    return texts.join(QLatin1Char('\n'));
}

QPalette darkPalette() {
    // Only six colour roles are set; every other role keeps the default palette's colour. Base is
    // the dark background the contrast checks use.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return palette;
}

} // namespace

// These declarations let the types serve as test data columns through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Conditions)
Q_DECLARE_METATYPE(response::Settings)
Q_DECLARE_METATYPE(ExportKind)
Q_DECLARE_METATYPE(calc::LadderForm)

class ResponseWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ResponseWindow> window_;
    // A new folder is made for each test function in init, so tests that compare the folder's
    // listing start from an empty folder.
    std::unique_ptr<QTemporaryDir> folder_;

    ResponseWindow& open(int order, calc::LadderForm form, calc::DesignInputs inputs) {
        // Opening a second window in the same test destroys the first. The returned reference
        // stays valid until the next open or cleanup.
        window_ = std::make_unique<ResponseWindow>(order, form, inputs);
        window_->show();
        return *window_;
    }

    // Returns the first visible message box among the window's children. Save errors are looked up
    // here after save has returned, so the box must be shown without blocking.
    QMessageBox* saveError() const {
        for (QMessageBox* box : window_->findChildren<QMessageBox*>()) {
            if (box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }

  private Q_SLOTS:
    void init() {
        // init runs before every test function and every data row, so each gets a folder of its
        // own.
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    void cleanup() {
        // The folder is removed first, then the window is closed and destroyed. QTRY_VERIFY2 then
        // waits for every top-level widget to be hidden, which catches a dialog a test left open.
        folder_.reset();
        if (window_ != nullptr) {
            window_->close();
            window_.reset();
        }
        QTRY_VERIFY2(QApplication::topLevelWidgets().isEmpty() ||
                         std::none_of(QApplication::topLevelWidgets().cbegin(),
                                      QApplication::topLevelWidgets().cend(),
                                      [](const QWidget* w) { return w->isVisible(); }),
                     "a window was left open");
    }

    void titleNamesOrderFormCutoffAndTermination_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<calc::LadderForm>("form");
        QTest::addColumn<double>("cutoff");
        QTest::addColumn<double>("resistance");
        QTest::addColumn<QString>("title");
        // Cutoff and termination appear in their shortest form: 100.0 prints as "100" and 1.8325
        // keeps all its digits.
        QTest::newRow("5 pi") << 5 << calc::LadderForm::Pi << 7.1 << 50.0
                              << QStringLiteral("5次 π形 — 7.1 MHz, 50 Ω");
        QTest::newRow("2 T, whole numbers") << 2 << calc::LadderForm::T << 100.0 << 75.0
                                            << QStringLiteral("2次 T形 — 100 MHz, 75 Ω");
        QTest::newRow("9 T, fractions") << 9 << calc::LadderForm::T << 1.8325 << 12.5
                                        << QStringLiteral("9次 T形 — 1.8325 MHz, 12.5 Ω");
    }

    void titleNamesOrderFormCutoffAndTermination() {
        QFETCH(int, order);
        QFETCH(calc::LadderForm, form);
        QFETCH(double, cutoff);
        QFETCH(double, resistance);
        QFETCH(QString, title);
        // The title is fixed by the constructor alone, before any conditions are typed.
        QCOMPARE(open(order, form, {cutoff, resistance}).windowTitle(), title);
    }

    // The conditions reach the analysis as typed, and every table shows the library's figures
    // for it, to the digits shown.
    void tablesShowTheLibrarysFigures_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<calc::LadderForm>("form");
        QTest::addColumn<Conditions>("conditions");
        QTest::addColumn<response::Settings>("expected");

        // A default Settings stands for nothing typed; each row's expected Settings is turned into
        // a request with analysisRequest and compared with the window's own.
        response::Settings bare;
        QTest::newRow("2 T, nothing set") << 2 << calc::LadderForm::T << Conditions{} << bare;

        response::Settings operatingOnly;
        operatingOnly.operatingMHz = 5;
        Conditions typedOperating;
        typedOperating.operating = QStringLiteral("5");
        // Only the operating frequency is set: no power, no series and no Q, so the tables have no
        // ratings and no values as built.
        QTest::newRow("3 pi, operating frequency only")
            << 3 << calc::LadderForm::Pi << typedOperating << operatingOnly;

        response::Settings built;
        built.operatingMHz = 7.1;
        built.powerW = 100;
        built.build.capacitorSeries = filter::ESeries::E12;
        built.losses.inductorQ = 150;
        Conditions typedBuilt;
        typedBuilt.operating = QStringLiteral("7.1");
        typedBuilt.power = QStringLiteral("100");
        typedBuilt.capacitorSeries = QStringLiteral("E12");
        typedBuilt.inductorQ = QStringLiteral("150");
        // Only a capacitor series is chosen, so the built values exist while the inductors keep
        // their calculated ones.
        QTest::newRow("5 pi, E12 capacitors, 100 W, inductor Q")
            << 5 << calc::LadderForm::Pi << typedBuilt << built;

        response::Settings everything;
        everything.operatingMHz = 3.6;
        everything.powerW = 50;
        everything.build.capacitorSeries = filter::ESeries::E6;
        everything.build.parallelPairs = true;
        everything.build.retuneInductors = true;
        everything.losses.inductorQ = 80;
        everything.losses.capacitorQ = 500;
        Conditions typedEverything;
        typedEverything.operating = QStringLiteral("3.6");
        typedEverything.power = QStringLiteral("50");
        typedEverything.capacitorSeries = QStringLiteral("E6");
        typedEverything.pairs = true;
        typedEverything.retune = true;
        typedEverything.inductorQ = QStringLiteral("80");
        typedEverything.capacitorQ = QStringLiteral("500");
        // This row is the only one with parallel pairs, so it alone has extra rows for the
        // capacitors of a pair.
        QTest::newRow("7 T, E6 pairs, re-tuned, both Q")
            << 7 << calc::LadderForm::T << typedEverything << everything;

        // Re-tuning is for wound inductors: with standard inductors the box is ignored.
        response::Settings bothSeries;
        bothSeries.operatingMHz = 14.2;
        bothSeries.powerW = 1000;
        bothSeries.build.capacitorSeries = filter::ESeries::E24;
        bothSeries.build.inductorSeries = filter::ESeries::E24;
        Conditions typedBoth;
        typedBoth.operating = QStringLiteral("14.2");
        typedBoth.power = QStringLiteral("1000");
        typedBoth.capacitorSeries = QStringLiteral("E24");
        typedBoth.inductorSeries = QStringLiteral("E24");
        // retune is ticked in the boxes but left false in the expected settings.
        typedBoth.retune = true;
        QTest::newRow("9 pi, E24 for both, re-tune ignored")
            << 9 << calc::LadderForm::Pi << typedBoth << bothSeries;
    }

    // The window's request must equal the one analysisRequest builds from the expected settings,
    // field by field. The test then runs the library's analyse on that request itself and checks
    // every table against its figures.
    void tablesShowTheLibrarysFigures() {
        QFETCH(int, order);
        QFETCH(calc::LadderForm, form);
        QFETCH(Conditions, conditions);
        QFETCH(response::Settings, expected);
        ResponseWindow& window = open(order, form, k71MHz);
        setConditions(window, conditions);
        QVERIFY(window.inputsAccepted());

        const filter::AnalysisRequest request =
            response::analysisRequest(order, form, k71MHz, expected);
        const filter::AnalysisRequest& used = window.request();
        QCOMPARE(used.operatingMHz, request.operatingMHz);
        QCOMPARE(used.powerW, request.powerW);
        QCOMPARE(used.build.capacitorSeries, request.build.capacitorSeries);
        QCOMPARE(used.build.inductorSeries, request.build.inductorSeries);
        QCOMPARE(used.build.parallelPairs, request.build.parallelPairs);
        QCOMPARE(used.build.retuneInductors, request.build.retuneInductors);
        QCOMPARE(used.losses.inductorQ, request.losses.inductorQ);
        QCOMPARE(used.losses.capacitorQ, request.losses.capacitorQ);
        // The window always analyses with the Window arithmetic, in which the half-power point
        // lands at cutoff × 6.28 / 2π.
        QCOMPARE(used.arithmetic, filter::Arithmetic::Window);
        const filter::Analysis analysis = filter::analyse(request);

        const QTableWidget* parts = table(window, "partsTable");
        // Each capacitor of a pair has a row of its own under its pair's.
        QCOMPARE(parts->rowCount(), order + static_cast<int>(analysis.pairRatings.size()));
        // partsRow follows element k through the table: one row per element, plus two more after
        // every element built as a pair. For example, with only C2 paired, C2 is row 1, its two
        // capacitors are rows 2 and 3, and L3 is row 4.
        int partsRow = -1;
        for (int k = 0; k < order; ++k) {
            const auto index = static_cast<std::size_t>(k);
            ++partsRow;
            if (index > 0 && analysis.built && analysis.built->parts[index - 1].pair) {
                partsRow += 2;
            }
            const filter::LadderElement& element = analysis.design.elements[index];
            QCOMPARE(cell(parts, partsRow, 0), QString::fromStdString(element.name));
            // A relative 5e-4 matches the four or so significant digits the cells show.
            QVERIFY2(closeTo(leadingNumber(cell(parts, partsRow, 1)),
                             displayed(element.value, element.kind), 5e-4),
                     qPrintable(cell(parts, partsRow, 1)));
            if (analysis.built) {
                // A pair reads "47 + 8.2 pF": its first value leads.
                const filter::BuiltPart& part = analysis.built->parts[index];
                // A single part shows its built value; a pair shows its first capacitor first.
                const double built = part.pair ? part.pair->first : part.builtValue;
                QVERIFY2(closeTo(leadingNumber(cell(parts, partsRow, 2)),
                                 displayed(built, element.kind), 5e-4),
                         qPrintable(cell(parts, partsRow, 2)));
            } else {
                QCOMPARE(cell(parts, partsRow, 2), QStringLiteral("—"));
            }
            // Without a power there are no ratings, and the rating cells show a dash.
            if (analysis.ratings.empty()) {
                QCOMPARE(cell(parts, partsRow, 3), QStringLiteral("—"));
            } else {
                // Columns 3, 4 and 5 give the worst case RMS voltage, peak voltage and RMS
                // current. The tolerance is 5e-3 relative, as these are shown to fewer digits.
                const filter::ElementStress& worst = analysis.ratings[index].worst;
                QVERIFY(closeTo(leadingNumber(cell(parts, partsRow, 3)), worst.vRms, 5e-3));
                QVERIFY(closeTo(leadingNumber(cell(parts, partsRow, 4)), worst.vPeak, 5e-3));
                QVERIFY(closeTo(leadingNumber(cell(parts, partsRow, 5)), worst.iRms, 5e-3));
            }
        }

        const QTableWidget* harmonics = table(window, "harmonicsTable");
        // There is one row per harmonic the analysis lists.
        QCOMPARE(harmonics->rowCount(), static_cast<int>(analysis.harmonics.size()));
        for (int row = 0; row < harmonics->rowCount(); ++row) {
            const filter::HarmonicAttenuation& harmonic =
                analysis.harmonics[static_cast<std::size_t>(row)];
            QCOMPARE(cell(harmonics, row, 0), QStringLiteral("%1 × f0").arg(harmonic.multiple));
            // The harmonic's frequency is shown nearly in full, so the tolerance is a relative
            // 1e-5.
            QVERIFY(closeTo(leadingNumber(cell(harmonics, row, 1)), harmonic.frequencyMHz, 1e-5));
            // Attenuation is shown to one decimal, so a shown value may be up to 0.05 dB off.
            QVERIFY(std::abs(leadingNumber(cell(harmonics, row, 2)) - harmonic.attenuationDb) <=
                    0.05);
            // Below the carrier, as a negative dBc.
            QVERIFY(std::abs(leadingNumber(cell(harmonics, row, 3)) + harmonic.belowCarrierDb) <=
                    0.05);
        }

        const QTableWidget* passband = table(window, "passbandTable");
        // Row 0 gives the half-power frequency.
        QVERIFY(closeTo(leadingNumber(cell(passband, 0, 1)), analysis.halfPowerMHz.value(), 1e-5));
        // The half-power frequency; with an operating frequency the match and the insertion loss.
        QCOMPARE(passband->rowCount(), analysis.passband ? 5 : 1);
        if (analysis.passband) {
            // The insertion loss in row 4 is shown to two decimals, so it may be up to 0.005 dB
            // off.
            QVERIFY(std::abs(leadingNumber(cell(passband, 4, 1)) -
                             analysis.insertionLossDb.value()) <= 0.005);
            // The smallest return loss in row 1 is shown to one decimal.
            QVERIFY(std::abs(leadingNumber(cell(passband, 1, 1)) -
                             analysis.passband->worstReturnLossDb.value()) <= 0.05);
            // Three decimals near a match, four significant digits far from it.
            const double vswr = analysis.passband->worstVswr;
            // For example, a VSWR of 1.05 allows 0.0005, and a VSWR of 25 allows 0.0125.
            QVERIFY(std::abs(leadingNumber(cell(passband, 2, 1)) - vswr) <=
                    std::max(0.0005, 5e-4 * vswr));
        }

        // One curve per ladder that differs: the design, as built, with losses.
        const response::PlotContent& plot =
            window.findChild<response::ResponsePlot*>(QStringLiteral("plot"))->content();
        // For example, "5 pi, E12 capacitors, 100 W, inductor Q" draws the design, the built
        // ladder and the lossy one: 3 curves. "2 T, nothing set" draws only the design.
        const std::size_t curves =
            1 + (analysis.built ? 1U : 0U) + (request.losses.lossless() ? 0U : 1U);
        QCOMPARE(plot.curves.size(), curves);
        // The plot runs from a tenth to ten times the 7.1 MHz cutoff.
        QCOMPARE(plot.fromMHz, 0.71);
        QCOMPARE(plot.toMHz, 71.0);
        // Markers appear only with an operating frequency.
        QCOMPARE(plot.markers.size(), request.operatingMHz ? std::size_t{5} : std::size_t{0});
    }

    // The heat in each part, where the closed form is plain: a hundredth of the cutoff, where the
    // ladder is nearly a through line, every series inductor carries sqrt(P / R) and every shunt
    // capacitor stands at sqrt(P R), so an inductor dissipates (P / R) omega L / QL and a
    // capacitor P R omega C / QC (a part of constant Q: its loss resistance omega L / Q, its loss
    // conductance omega C / Q); a part without a Q dissipates nothing.
    void partsDissipateAsTheirQSays_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<calc::LadderForm>("form");
        QTest::addColumn<QString>("inductorQ");
        QTest::addColumn<QString>("capacitorQ");
        // An empty Q means that kind of part is lossless and must show no heat.
        QTest::newRow("3 T, inductors of Q 50") << 3 << calc::LadderForm::T << "50"
                                                << "";
        QTest::newRow("5 pi, both") << 5 << calc::LadderForm::Pi << "120"
                                    << "400";
        QTest::newRow("7 T, capacitors of Q 1000") << 7 << calc::LadderForm::T << ""
                                                   << "1000";
    }

    // An operating frequency of 0.1 MHz under a 10 MHz cutoff is the hundredth of the cutoff where
    // the closed form holds.
    void partsDissipateAsTheirQSays() {
        QFETCH(int, order);
        QFETCH(calc::LadderForm, form);
        QFETCH(QString, inductorQ);
        QFETCH(QString, capacitorQ);
        constexpr double kPowerW = 100;
        constexpr double kOhm = 50;
        constexpr double kOperatingMHz = 0.1;
        ResponseWindow& window = open(order, form, calc::DesignInputs{10, kOhm});
        Conditions conditions;
        conditions.operating = QStringLiteral("0.1");
        conditions.power = QStringLiteral("100");
        conditions.inductorQ = inductorQ;
        conditions.capacitorQ = capacitorQ;
        setConditions(window, conditions);
        QVERIFY(window.inputsAccepted());
        const QTableWidget* parts = table(window, "partsTable");
        // No series is chosen, so there are no pair rows and each element has exactly one row.
        QCOMPARE(parts->rowCount(), order);
        int heat = -1;
        // The heat column is found by its header, "損失電力 (W)" (power dissipated). It stays -1 if
        // the header is absent, and the last match wins.
        for (int column = 0; column < parts->columnCount(); ++column) {
            if (parts->horizontalHeaderItem(column)->text() == QStringLiteral("損失電力 (W)")) {
                heat = column;
            }
        }
        QVERIFY(heat >= 0);
        // omega = 2π × 1e5 ≈ 628 319 rad/s.
        const double omega = 2 * std::numbers::pi * kOperatingMHz * 1e6;
        for (int row = 0; row < order; ++row) {
            // Rows named with "L" are inductors; every other row is a capacitor.
            const bool inductor = cell(parts, row, 0).startsWith(QLatin1Char('L'));
            const QString& q = inductor ? inductorQ : capacitorQ;
            // The calculated value, in µH or pF as shown.
            const double value = leadingNumber(cell(parts, row, 1)) * (inductor ? 1e-6 : 1e-12);
            // For example, a 1.5 µH inductor of Q 50 gives 100 / 50 × 628 319 × 1.5e-6 / 50 ≈
            // 0.0377 W. A 300 pF capacitor of Q 1000 gives 100 × 50 × 628 319 × 3e-10 / 1000 ≈
            // 0.00094 W.
            const double expected = q.isEmpty() ? 0
                                    : inductor  ? kPowerW / kOhm * omega * value / q.toDouble()
                                                : kPowerW * kOhm * omega * value / q.toDouble();
            QVERIFY2(closeTo(leadingNumber(cell(parts, row, heat)), expected, 0.01),
                     qPrintable(cell(parts, row, 0) + QLatin1Char(' ') + cell(parts, row, heat) +
                                QStringLiteral(" vs ") + QString::number(expected)));
        }
        // Lossless, no such column.
        conditions.inductorQ.clear();
        // Once both Q boxes are empty the analysis is lossless. parts still points to the same
        // table widget, which has rebuilt its columns.
        conditions.capacitorQ.clear();
        setConditions(window, conditions);
        for (int column = 0; column < parts->columnCount(); ++column) {
            QVERIFY(parts->horizontalHeaderItem(column)->text() != QStringLiteral("損失電力 (W)"));
        }
    }

    // Independent of the library: a lossless Butterworth ladder passes 1 / (1 + (f / fh)^2n) of
    // the power, where the window's arithmetic puts the half-power point fh at f * 6.28 / 2 pi.
    void lossless_harmonics_follow_the_butterworth_magnitude_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<calc::LadderForm>("form");
        // Every supported order is checked in T form, and order 5 once more in π form, since the
        // magnitude does not depend on the form.
        for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
            QTest::addRow("order %d T", order) << order << calc::LadderForm::T;
        }
        QTest::newRow("order 5 pi") << 5 << calc::LadderForm::Pi;
    }

    void lossless_harmonics_follow_the_butterworth_magnitude() {
        QFETCH(int, order);
        QFETCH(calc::LadderForm, form);
        ResponseWindow& window = open(order, form, k71MHz);
        // At 4 MHz the harmonic rows are 8, 12, 16 and 20 MHz.
        edit(window, "operatingFrequency")->setText(QStringLiteral("4"));
        // 7.1 × 6.28 / 2π ≈ 7.0964 MHz.
        const double halfPower = 7.1 * 6.28 / (2 * std::numbers::pi);
        const QTableWidget* harmonics = table(window, "harmonicsTable");
        QCOMPARE(harmonics->rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            // For example, with row 0 and order 5, the ratio is 8 / 7.0964 ≈ 1.1273, and 10
            // log10(1 + 1.1273^10) ≈ 6.35 dB.
            const double ratio = (row + 2) * 4 / halfPower;
            const double expected = 10 * std::log10(1 + std::pow(ratio, 2 * order));
            const double shown = leadingNumber(cell(harmonics, row, 2));
            // 0.06 dB covers rounding to one decimal plus a small margin.
            QVERIFY2(std::abs(shown - expected) <= 0.06,
                     qPrintable(QStringLiteral("%1 × f0: shown %2, expected %3")
                                    .arg(row + 2)
                                    .arg(shown)
                                    .arg(expected)));
        }
        // The passband table's first row must show the same half-power frequency.
        QVERIFY(
            closeTo(leadingNumber(cell(table(window, "passbandTable"), 0, 1)), halfPower, 1e-4));
    }

    // A new run of the order brings a new design; what the user typed stays.
    void followsANewDesignKeepingTheConditions() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        // The conditions are typed before the spy exists, so only the new design's recomputation
        // is counted.
        edit(window, "operatingFrequency")->setText(QStringLiteral("7.1"));
        choose(window, "capacitorSeries", QStringLiteral("E12"));
        QSignalSpy recomputed(&window, &ResponseWindow::recomputed);

        window.showDesign({14.2, 75});
        // A new design recomputes exactly once.
        QCOMPARE(recomputed.size(), 1);
        QCOMPARE(window.windowTitle(), QStringLiteral("5次 π形 — 14.2 MHz, 75 Ω"));
        QCOMPARE(window.request().cutoffMHz, 14.2);
        QCOMPARE(window.request().resistance, 75.0);
        // Both the operating frequency and the capacitor series typed earlier survive the new
        // design.
        QCOMPARE(window.request().operatingMHz, std::optional<double>(7.1));
        QCOMPARE(window.request().build.capacitorSeries, std::optional(filter::ESeries::E12));
        // The window's elements must equal a ladder designed directly with the same order, form,
        // cutoff, termination and arithmetic. QCOMPARE on doubles uses Qt's fuzzy comparison.
        const filter::LadderDesign design =
            filter::designLadder(5, calc::LadderForm::Pi, 14.2, 75, filter::Arithmetic::Window);
        QCOMPARE(window.analysis().design.elements.size(), design.elements.size());
        for (std::size_t index = 0; index < design.elements.size(); ++index) {
            QCOMPARE(window.analysis().design.elements[index].value, design.elements[index].value);
        }
        const response::PlotContent& plot =
            window.findChild<response::ResponsePlot*>(QStringLiteral("plot"))->content();
        // The plot span follows the new cutoff: a tenth to ten times 14.2 MHz.
        QCOMPARE(plot.fromMHz, 1.42);
        QCOMPARE(plot.toMHz, 142.0);
    }

    // A text that is not an accepted number is named beside its box; nothing is computed until
    // it is put right, and nothing can be saved from figures that do not match the boxes.
    void invalidInputIsNamedAndComputesNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The example in the message matches the box: 7.1 for a frequency, 100 for a power.
        const QString notANumber = QStringLiteral("数値を入力してください（例: 7.1）");
        const QString powerRange = QStringLiteral("1e-6〜1e5 W の範囲で入力してください");
        const QString qRange = QStringLiteral("1〜1e6 の範囲で入力してください");
        QTest::newRow("letters for the frequency") << "operatingFrequency"
                                                   << "abc" << notANumber;
        // A unit after the number is refused as not a number.
        QTest::newRow("a unit after the frequency") << "operatingFrequency"
                                                    << "7.1MHz" << notANumber;
        QTest::newRow("zero power") << "power"
                                    << "0" << powerRange;
        QTest::newRow("negative inductor Q") << "inductorQ"
                                             << "-100" << qRange;
        // "1e999" overflows to infinity while parsing and gets the range message, whereas a typed
        // "inf" gets the not-a-number message.
        QTest::newRow("overflowing capacitor Q") << "capacitorQ"
                                                 << "1e999" << qRange;
        QTest::newRow("infinity, a power as the example")
            << "power"
            << "inf" << QStringLiteral("数値を入力してください（例: 100）");
        QTest::newRow("letters for the power")
            << "power"
            << "100W" << QStringLiteral("数値を入力してください（例: 100）");
        // A decimal comma is not read as a point.
        QTest::newRow("a comma for the point") << "operatingFrequency"
                                               << "7,1" << notANumber;
    }

    void invalidInputIsNamedAndComputesNothing() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ResponseWindow& window = open(5, calc::LadderForm::T, k71MHz);
        // A valid 7 MHz goes in first, so that the request held before the bad text has an
        // operating frequency to keep.
        edit(window, "operatingFrequency")->setText(QStringLiteral("7"));
        const filter::AnalysisRequest before = window.request();
        QSignalSpy recomputed(&window, &ResponseWindow::recomputed);

        auto* field = window.findChild<QLineEdit*>(box);
        field->setText(text);
        // Each box's message label is named after the box plus "Message".
        auto* shown = window.findChild<QLabel*>(box + QStringLiteral("Message"));
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), message);
        // The same text is the box's accessible description, so a screen reader hears it.
        QCOMPARE(field->accessibleDescription(), message);
        QVERIFY(!window.inputsAccepted());
        QVERIFY(window.findChild<QLabel*>(QStringLiteral("status"))->isVisible());
        QCOMPARE(recomputed.size(), 0);
        // The refused text leaves the previous request in place.
        QCOMPARE(window.request().operatingMHz, before.operatingMHz);
        QCOMPARE(window.request().powerW, before.powerW);
        // Every export button is disabled while any box is refused.
        for (const response::ExportFormat& format : response::exportFormats()) {
            QVERIFY(!window.findChild<QPushButton*>(QString::fromLatin1(format.objectName))
                         ->isEnabled());
        }

        // An empty box is accepted as unset, which brings exactly one recomputation.
        field->clear();
        QVERIFY(!shown->isVisible());
        QVERIFY(window.inputsAccepted());
        QCOMPARE(recomputed.size(), 1);
        QVERIFY(window.findChild<QPushButton*>(QStringLiteral("saveSpice"))->isEnabled());
    }

    // Escape closes the window from wherever the keyboard is, as it closes a dialog.
    void escapeCloses_data() {
        QTest::addColumn<QString>("focused");
        QTest::newRow("operating frequency box") << "operatingFrequency";
        QTest::newRow("series list, closed") << "capacitorSeries";
        QTest::newRow("plot without a pointer") << "plot";
        QTest::newRow("parts table") << "partsTable";
        QTest::newRow("copy button") << "copyTables";
    }

    void escapeCloses() {
        QFETCH(QString, focused);
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        // Keys reach the focused widget only while the window is active, so activation is awaited
        // first.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* widget = window.findChild<QWidget*>(focused);
        widget->setFocus();
        // Focus is set asynchronously, so the check retries until it takes.
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QTest::keyClick(widget, Qt::Key_Escape);
        // Closing may complete only after the event loop runs, hence the retrying check.
        QTRY_VERIFY(!window.isVisible());
    }

    // The plot's pointer goes first: one Escape hides it, the next closes the window.
    void escapeHidesThePlotsPointerFirst() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        plot->setFocus();
        // Home puts the plot's pointer at the lowest frequency shown.
        QTest::keyClick(plot, Qt::Key_Home);
        QVERIFY(plot->pointerFrequency().has_value());
        QTest::keyClick(plot, Qt::Key_Escape);
        // The first Escape only hides the pointer; the window stays open.
        QVERIFY(!plot->pointerFrequency().has_value());
        QVERIFY(window.isVisible());
        QTest::keyClick(plot, Qt::Key_Escape);
        QTRY_VERIFY(!window.isVisible());
    }

    // Every header and cell fits its column on first opening, also when the window is given
    // the calculator's face after it was built (as the plugin does) or a larger one while open:
    // no number is wrapped ("7." over "09639") or cut short.
    void columnsFitTheirTexts_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<Conditions>("conditions");
        QTest::addColumn<int>("pointSize");
        // Conditions with a built column, ratings and a passband fill every table with its widest
        // texts.
        Conditions builtAt100W;
        builtAt100W.operating = QStringLiteral("7.1");
        builtAt100W.power = QStringLiteral("100");
        builtAt100W.capacitorSeries = QStringLiteral("E12");
        Conditions pairsAndRetuned = builtAt100W;
        pairsAndRetuned.capacitorSeries = QStringLiteral("E6");
        pairsAndRetuned.pairs = true;
        pairsAndRetuned.retune = true;
        pairsAndRetuned.inductorQ = QStringLiteral("80");
        QTest::newRow("5 pi, 7.1 MHz 100 W E12, calculator's face") << 5 << builtAt100W << 13;
        QTest::newRow("9 pi, E6 pairs re-tuned, calculator's face") << 9 << pairsAndRetuned << 13;
        QTest::newRow("5 pi, 7.1 MHz 100 W E12, larger face") << 5 << builtAt100W << 20;
    }

    void columnsFitTheirTexts() {
        QFETCH(int, order);
        QFETCH(Conditions, conditions);
        QFETCH(int, pointSize);
        // The window is built without open() so that conditions and a font can be set before it is
        // shown; window_ owns it, so cleanup still closes it.
        window_ = std::make_unique<ResponseWindow>(order, calc::LadderForm::Pi, k71MHz);
        ResponseWindow& window = *window_;
        setConditions(window, conditions);
        window.setFont(QFont(QStringLiteral("IPAPGothic"), 13));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The second font is applied after the window is exposed. In the last row it is larger
        // than the first, so the columns must widen while the window is open.
        window.setFont(QFont(QStringLiteral("IPAPGothic"), pointSize));
        for (const char* name : {"partsTable", "harmonicsTable", "passbandTable"}) {
            const QTableWidget* shown = table(window, name);
            const QFontMetrics metrics = shown->fontMetrics();
            // The item text padding is taken from the style's focus frame margin plus one pixel on
            // each side, as the style pads item text.
            const int cellMargin =
                2 * (shown->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown) + 1);
            // A header pads its text by the header margin on each side.
            const int headerMargin =
                2 * shown->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, shown);
            QTRY_VERIFY(shown->columnCount() > 0);
            // Without word wrap, a column that is too narrow would cut its text short instead of
            // wrapping it.
            QVERIFY(!shown->wordWrap());
            for (int column = 0; column < shown->columnCount(); ++column) {
                const int width = shown->columnWidth(column);
                const QString header = shown->horizontalHeaderItem(column)->text();
                const QString what = QStringLiteral("%1 column %2 (%3 px): ")
                                         .arg(QString::fromLatin1(name))
                                         .arg(column)
                                         .arg(width);
                // The header keeps a face of its own where the platform gives headers one.
                QTRY_VERIFY2(shown->horizontalHeader()->fontMetrics().horizontalAdvance(header) +
                                     headerMargin <=
                                 width,
                             qPrintable(what + header));
                for (int row = 0; row < shown->rowCount(); ++row) {
                    const QString text = cell(shown, row, column);
                    QVERIFY2(metrics.horizontalAdvance(text) + cellMargin <= width,
                             qPrintable(what + text));
                }
            }
        }
    }

    // An order's T and π windows share its conditions: what is typed into one shows in the
    // other, open or opened later, and both compute from it.
    void formsOfAnOrderShareTheirConditions() {
        // Both windows take the same SharedConditions, which carries what is typed from one to the
        // other.
        response::SharedConditions shared;
        window_ = std::make_unique<ResponseWindow>(5, calc::LadderForm::T, k71MHz, &shared);
        ResponseWindow& t = *window_;
        t.show();
        Conditions typed;
        typed.operating = QStringLiteral("7.1");
        typed.power = QStringLiteral("100");
        typed.capacitorSeries = QStringLiteral("E12");
        typed.pairs = true;
        typed.inductorQ = QStringLiteral("150");
        setConditions(t, typed);

        // Opened later: it starts from what was typed.
        ResponseWindow pi(5, calc::LadderForm::Pi, k71MHz, &shared);
        pi.show();
        for (const ResponseWindow* window : {&t, &pi}) {
            QVERIFY(window->inputsAccepted());
            QCOMPARE(window->request().operatingMHz, std::optional<double>(7.1));
            QCOMPARE(window->request().powerW, std::optional<double>(100));
            QCOMPARE(window->request().build.capacitorSeries, std::optional(filter::ESeries::E12));
            QVERIFY(window->request().build.parallelPairs);
            QCOMPARE(window->request().losses.inductorQ, 150.0);
            QVERIFY(window->analysis().built.has_value());
            // Both windows have ratings for all five elements, since both have the power.
            QCOMPARE(window->analysis().ratings.size(), std::size_t{5});
        }
        QCOMPARE(edit(pi, "inductorQ")->text(), QStringLiteral("150"));

        // Typed into the π window while both are open: the T window follows at once.
        QSignalSpy recomputed(&t, &ResponseWindow::recomputed);
        // setText leaves the cursor at the end, so Backspace turns "100" into "10".
        QTest::keyClick(edit(pi, "power"), Qt::Key_Backspace);
        QCOMPARE(edit(t, "power")->text(), QStringLiteral("10"));
        QCOMPARE(t.request().powerW, std::optional<double>(10));
        // The T window recomputed exactly once, from the change typed into the π window.
        QCOMPARE(recomputed.size(), 1);
        choose(pi, "inductorSeries", QStringLiteral("E24"));
        QCOMPARE(t.request().build.inductorSeries, std::optional(filter::ESeries::E24));

        // A text that is not accepted shows in both, and neither computes from it.
        edit(t, "operatingFrequency")->setText(QStringLiteral("abc"));
        QCOMPARE(edit(pi, "operatingFrequency")->text(), QStringLiteral("abc"));
        QVERIFY(!t.inputsAccepted());
        QVERIFY(!pi.inputsAccepted());
        // The π window's request keeps the last accepted frequency.
        QCOMPARE(pi.request().operatingMHz, std::optional<double>(7.1));
        pi.close();
    }

    // The words the window uses are the ones hams use; none of the old ones is left anywhere in
    // the window: captions, boxes' hints, tables, notes, the curves' names, what a screen reader
    // hears.
    void wordingReadsAsHamsSayIt_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("now");
        // Each row pairs an old wording that must be gone with the current one that must appear
        // somewhere.
        QTest::newRow("operating frequency") << "使用周波数"
                                             << "運用周波数";
        QTest::newRow("transmitter power") << "電力"
                                           << "送信電力";
        QTest::newRow("value as built") << "製作値"
                                        << "実装値";
        QTest::newRow("parts as built, curve") << "部品値"
                                               << "実装値（C: E12）";
        QTest::newRow("inductance recomputed") << "インダクタを再調整する"
                                               << "インダクタンスを再計算";
        QTest::newRow("re-tuned part") << "（再調整）"
                                       << "（再計算）";
        QTest::newRow("capacitor series") << "コンデンサの系列"
                                          << "コンデンサのE系列";
        QTest::newRow("inductor series") << "インダクタの系列"
                                         << "インダクタのE系列";
        QTest::newRow("standard series") << "標準系列"
                                         << "コンデンサのE系列";
        QTest::newRow("smallest return loss") << "最悪リターンロス"
                                              << "最小リターンロス";
        QTest::newRow("largest VSWR") << "最悪VSWR"
                                      << "最大VSWR";
    }

    void wordingReadsAsHamsSayIt() {
        QFETCH(QString, before);
        QFETCH(QString, now);
        ResponseWindow& window = open(5, calc::LadderForm::T, k71MHz);
        // Texts are collected before and after conditions are set, since some words appear only
        // with conditions, such as the built curve's name with its series.
        const QString withoutConditions = everyText(window);
        // By position: 7.1 MHz, 100 W, E12 capacitors, no inductor series, no pairs, re-tune on,
        // no Q.
        setConditions(window,
                      {QStringLiteral("7.1"), QStringLiteral("100"), QStringLiteral("E12"),
                       QStringLiteral("なし（計算値のまま）"), false, true, QString(), QString()});
        const QString texts = withoutConditions + everyText(window);
        QVERIFY2(texts.contains(now), qPrintable(now));
        // "電力" stays inside "送信電力" only.
        QString rest = texts;
        // Every occurrence of the current word is removed first, so an old word found only inside
        // it is not counted.
        rest.remove(now);
        QVERIFY2(!rest.contains(before), qPrintable(before));
    }

    // What a Japanese input method types: full-width digits and point.
    void fullWidthNumbersAreRead() {
        ResponseWindow& window = open(5, calc::LadderForm::T, k71MHz);
        // Full-width digits and a full-width point, as a Japanese input method types them, must
        // read as 7.1.
        edit(window, "operatingFrequency")->setText(QStringLiteral("７．１"));
        QVERIFY(window.inputsAccepted());
        QCOMPARE(window.request().operatingMHz, std::optional<double>(7.1));
    }

    // A saved text file holds exactly what the library writes for the figures on screen.
    void savedFilesHoldTheLibrarysExport_data() {
        QTest::addColumn<ExportKind>("kind");
        QTest::newRow("SPICE") << ExportKind::Spice;
        QTest::newRow("Touchstone") << ExportKind::Touchstone;
        QTest::newRow("CSV") << ExportKind::Csv;
    }

    void savedFilesHoldTheLibrarysExport() {
        QFETCH(ExportKind, kind);
        ResponseWindow& window = open(7, calc::LadderForm::Pi, k71MHz);
        // By position: 7.1 MHz, 100 W, E12 capacitors, no inductor series, no pairs, no re-tune,
        // inductor Q 150, no capacitor Q.
        setConditions(window, {QStringLiteral("7.1"), QStringLiteral("100"), QStringLiteral("E12"),
                               QStringLiteral("なし（計算値のまま）"), false, false,
                               QStringLiteral("150"), QString()});
        const QString path = folder_->filePath(QStringLiteral("export"));
        QVERIFY(window.save(kind, path));
        // The expected bytes come from the same writer the library offers, given the window's own
        // analysis and request.
        const std::string expected =
            kind == ExportKind::Spice ? formats::spiceNetlist(window.analysis(), window.request())
            : kind == ExportKind::Touchstone
                ? formats::touchstone(window.analysis(), window.request())
                : formats::csvReport(window.analysis(), window.request());
        QCOMPARE(fileBytes(path), QByteArray::fromStdString(expected));
    }

    // The saved netlist, run by ngspice, gives the window's own response: V(out) is S21.
    void savedNetlistRunsInNgspice() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        // Both Q values are set, so the netlist carries both kinds of loss, and the comparison
        // below uses the request's losses.
        setConditions(window, {QStringLiteral("7.1"), QString(), QStringLiteral("E12"),
                               QStringLiteral("なし（計算値のまま）"), false, false,
                               QStringLiteral("150"), QStringLiteral("1000")});
        const QString netlist = folder_->filePath(QStringLiteral("lpf.cir"));
        const QString raw = folder_->filePath(QStringLiteral("lpf.raw"));
        QVERIFY(window.save(ExportKind::Spice, netlist));

        QProcess ngspice;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The environment variable makes ngspice write an ASCII raw file, the form readAsciiRaw
        // reads; -b runs in batch mode and -r names the raw file.
        environment.insert(QStringLiteral("SPICE_ASCIIRAWFILE"), QStringLiteral("1"));
        ngspice.setProcessEnvironment(environment);
        ngspice.start(QStringLiteral("ngspice"),
                      {QStringLiteral("-b"), QStringLiteral("-r"), raw, netlist});
        // Waits up to 30 seconds for ngspice to finish.
        QVERIFY2(ngspice.waitForFinished(30000), "ngspice did not run (is it installed?)");
        QCOMPARE(ngspice.exitCode(), 0);

        const std::vector<SpicePoint> points = readAsciiRaw(fileBytes(raw));
        QVERIFY2(points.size() >= 300, qPrintable(QString::number(points.size())));
        const filter::LadderDesign& ladder = window.analysis().analysed();
        for (const SpicePoint& point : points) {
            // The magnitude of V(out) in dB is compared with the window's S21 in dB at the same
            // frequency.
            const double spiceDb = 20 * std::log10(std::abs(point.out));
            const double ours =
                filter::respond(ladder, point.hertz / 1e6, window.request().losses).s21Db();
            // The tolerance is 1e-3 dB down to −20 dB and scales with depth beyond that: at −80 dB
            // it allows 4e-3 dB.
            QVERIFY2(std::abs(spiceDb - ours) <= 1e-3 * std::max(1.0, std::abs(ours) / 20),
                     qPrintable(QStringLiteral("%1 Hz: ngspice %2 dB, window %3 dB")
                                    .arg(point.hertz)
                                    .arg(spiceDb)
                                    .arg(ours)));
        }
    }

    // The saved .s2p, read back as a Touchstone file, is the window's S21 at every frequency.
    void savedTouchstoneReadsBackToTheSameS21() {
        ResponseWindow& window = open(9, calc::LadderForm::T, {14.2, 75});
        // By position: no operating frequency, no power, E24 for both kinds of part, inductor Q
        // 200.
        setConditions(window, {QString(), QString(), QStringLiteral("E24"), QStringLiteral("E24"),
                               false, false, QStringLiteral("200"), QString()});
        const QString path = folder_->filePath(QStringLiteral("lpf.s2p"));
        QVERIFY(window.save(ExportKind::Touchstone, path));
        double resistance = 0;
        const std::vector<TouchstonePoint> points = readTouchstone(fileBytes(path), &resistance);
        // The option line must carry the window's 75 ohm.
        QCOMPARE(resistance, 75.0);
        const std::vector<filter::ResponsePoint>& response = window.analysis().response;
        QCOMPARE(points.size(), response.size());
        for (std::size_t index = 0; index < points.size(); ++index) {
            // QCOMPARE on doubles is fuzzy, so the file's printed digits need to agree only to
            // about twelve significant digits.
            QCOMPARE(points[index].mhz, response[index].frequencyMHz);
            QCOMPARE(points[index].s21Db, response[index].s21Db());
            QCOMPARE(points[index].s21Degrees, response[index].s21Degrees());
        }
    }

    // The |S21| axis holds every curve and not much more: from 0 dB to the deepest point, at
    // 10 x the cutoff, which the Butterworth closed form puts at 10 log10(1 + (f / fh)^2n) below
    // (fh = f x 6.28 / 2 pi in the window's arithmetic); the return loss keeps 0 to 60 dB.
    void transmissionAxisFitsTheData_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("inductorQ");
        QTest::newRow("order 2") << 2 << QString();
        QTest::newRow("order 5") << 5 << QString();
        QTest::newRow("order 9, deeper than 160 dB") << 9 << QString();
        QTest::newRow("order 5, inductor Q 30") << 5 << QStringLiteral("30");
    }

    void transmissionAxisFitsTheData() {
        QFETCH(int, order);
        QFETCH(QString, inductorQ);
        ResponseWindow& window = open(order, calc::LadderForm::T, k71MHz);
        edit(window, "inductorQ")->setText(inductorQ);
        const auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        const response::PlotView view = plot->view();

        // 7.1 × 6.28 / 2π ≈ 7.0964 MHz.
        const double halfPower = 7.1 * 6.28 / (2 * std::numbers::pi);
        // At 71 MHz the ratio is about 10.005, so order 5 lies near −100 dB and order 9 near −180
        // dB.
        const double deepest = -10 * std::log10(1 + std::pow(71 / halfPower, 2 * order));
        // lowest starts at the closed form and is lowered by any point of any curve, including a
        // lossy one.
        double lowest = deepest;
        for (const response::PlotCurve& curve : plot->content().curves) {
            for (const filter::ResponsePoint& point : curve.points) {
                lowest = std::min(lowest, point.s21Db());
            }
        }
        const QString what = QStringLiteral("axis %1 to %2 dB, data down to %3 dB")
                                 .arg(view.transmissionDb.high)
                                 .arg(view.transmissionDb.low)
                                 .arg(lowest);
        QCOMPARE(view.transmissionDb.high, 0.0);
        QVERIFY2(view.transmissionDb.low <= lowest, qPrintable(what));
        // The axis may reach no more than a quarter deeper than the data: data down to −100 dB
        // allows a bottom between −125 and −100 dB.
        QVERIFY2(view.transmissionDb.low >= lowest + 0.25 * lowest, qPrintable(what));
        QCOMPARE(view.returnLossDb, (response::Span{0, 60}));
        QCOMPARE(view.fromMHz, 0.71);
        QCOMPARE(view.toMHz, 71.0);
        QVERIFY(!plot->zoomed());
    }

    // The wheel zooms about the point under the pointer, which stays put: one notch shows
    // 1 / 1.25 of the range on the axes it acts on (Shift: frequency only, Ctrl: decibels only);
    // zoomed out past everything it shows everything; a double click shows everything again.
    void wheelZoomsAboutThePointerAndDoubleClickShowsAll_data() {
        // A height share of 0.2 falls in the |S21| pane and 0.75 in the return loss pane.
        QTest::addColumn<double>("heightShare"); // where in the plot's height the wheel turns
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("notches");
        QTest::addColumn<bool>("frequency");
        QTest::addColumn<bool>("transmission");
        QTest::addColumn<bool>("returnLoss");
        QTest::newRow("over |S21|") << 0.2 << 0 << 1 << true << true << false;
        QTest::newRow("over |S21|, Shift: frequency only")
            << 0.2 << int(Qt::ShiftModifier) << 1 << true << false << false;
        QTest::newRow("over |S21|, Ctrl: decibels only")
            << 0.2 << int(Qt::ControlModifier) << 1 << false << true << false;
        QTest::newRow("over the return loss") << 0.75 << 0 << 1 << true << false << true;
        QTest::newRow("three notches at once") << 0.2 << 0 << 3 << true << true << false;
    }

    void wheelZoomsAboutThePointerAndDoubleClickShowsAll() {
        QFETCH(double, heightShare);
        QFETCH(int, modifiers);
        QFETCH(int, notches);
        QFETCH(bool, frequency);
        QFETCH(bool, transmission);
        QFETCH(bool, returnLoss);
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        // A fixed size gives the panes a known layout for the chosen positions.
        window.resize(1100, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        const response::PlotView before = plot->view();
        // The pointer sits at 30 % of the plot's width.
        const QPoint at(plot->width() * 3 / 10, static_cast<int>(plot->height() * heightShare));
        // From elsewhere first: the last test may have left the pointer on this very spot.
        QTest::mouseMove(plot, at + QPoint(7, 3));
        QTest::mouseMove(plot, at);
        QTRY_VERIFY(plot->pointerFrequency().has_value());
        // The frequency under the pointer before the zoom, which must stay under it.
        const double underPointer = *plot->pointerFrequency();
        QSignalSpy viewChanged(plot, &response::ResponsePlot::viewChanged);

        // All the notches are sent in one event, so three notches must shrink the range three
        // times.
        wheel(plot, at, 120 * notches, Qt::KeyboardModifiers(modifiers));

        QVERIFY(plot->zoomed());
        QCOMPARE(viewChanged.size(), 1);
        const response::PlotView after = plot->view();
        // For example, three notches shrink the range by 1.25³ = 1.953125.
        const double narrower = std::pow(1.25, notches);
        const auto shrank = [narrower](double wide, double narrow) {
            return std::abs(wide / narrow - narrower) < 1e-9;
        };
        // The frequency axis is logarithmic, so its span is measured in decades: 0.71 to 71 MHz is
        // 2 decades, and one notch leaves 1.6.
        QCOMPARE(shrank(std::log10(before.toMHz / before.fromMHz),
                        std::log10(after.toMHz / after.fromMHz)),
                 frequency);
        QCOMPARE(shrank(before.transmissionDb.size(), after.transmissionDb.size()), transmission);
        QCOMPARE(shrank(before.returnLossDb.size(), after.returnLossDb.size()), returnLoss);
        // The frequency under the pointer is still under it.
        QTest::mouseMove(plot, at + QPoint(5, 0));
        QTest::mouseMove(plot, at);
        QTRY_VERIFY(closeTo(*plot->pointerFrequency(), underPointer, 1e-9));

        // Sent as the event itself: QTest's double click leaves the button down for the next
        // test's pointer.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at),
                                QPointF(plot->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(plot, &doubleClick);
        QVERIFY(!plot->zoomed());
        // The double click restores the full view exactly.
        QCOMPARE(plot->view(), before);
        QCOMPARE(viewChanged.size(), 2);
        // The second viewChanged carries false as its first argument: no longer zoomed.
        QCOMPARE(viewChanged.last().first().toBool(), false);
    }

    // However far the wheel turns, the view stays within the data: never narrower than a
    // hundredth of a decade and a tenth of a decibel, never wider than everything.
    void zoomStaysWithinItsLimits() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.resize(1100, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        const response::PlotView all = plot->view();
        const QPoint at(plot->width() * 3 / 10, plot->height() / 5);
        // 40 notches would shrink by 1.25^40 ≈ 7500, far beyond what the limits allow, so the
        // narrowest view is surely reached.
        for (int turn = 0; turn < 40; ++turn) {
            wheel(plot, at, 120, {});
        }
        const response::PlotView deepest = plot->view();
        // The narrowest view spans exactly the library's least decades and least decibels.
        QVERIFY(closeTo(std::log10(deepest.toMHz / deepest.fromMHz), response::kNarrowestDecades,
                        1e-9));
        QVERIFY(closeTo(deepest.transmissionDb.size(), response::kNarrowestDb, 1e-9));
        // Even at its narrowest, the view lies within the full range.
        QVERIFY(deepest.fromMHz >= all.fromMHz && deepest.toMHz <= all.toMHz);
        // 40 notches the other way pass the full view, which must then show exactly everything.
        for (int turn = 0; turn < 40; ++turn) {
            wheel(plot, at, -120, {});
        }
        QVERIFY(!plot->zoomed());
        QCOMPARE(plot->view(), all);
    }

    // A drag moves the zoomed view with the pointer, span kept; the keyboard does what the
    // mouse does: + and − zoom, Ctrl+arrows move, 0 shows everything.
    void dragAndKeysMoveAndZoomTheView() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.resize(1100, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        const response::PlotView all = plot->view();
        plot->setFocus();
        // Two presses of + act like two notches: 1.25² = 2.25 on both axes.
        QTest::keyClick(plot, Qt::Key_Plus);
        QTest::keyClick(plot, Qt::Key_Plus);
        const response::PlotView zoomed = plot->view();
        QVERIFY(
            closeTo(std::log10(all.toMHz / all.fromMHz) / std::log10(zoomed.toMHz / zoomed.fromMHz),
                    2.25, 1e-9));
        QVERIFY(closeTo(all.transmissionDb.size() / zoomed.transmissionDb.size(), 2.25, 1e-9));

        // Dragged right and down: lower frequencies and higher levels come into view.
        const QPoint from(plot->width() * 3 / 10, plot->height() / 5);
        QTest::mousePress(plot, Qt::LeftButton, {}, from);
        // The move is sent as an event with the left button held in its buttons, so the plot
        // treats it as a drag.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(60, 40), plot->mapToGlobal(from),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QTest::mouseRelease(plot, Qt::LeftButton, {}, from + QPoint(60, 40));
        const response::PlotView dragged = plot->view();
        QVERIFY(dragged.fromMHz < zoomed.fromMHz);
        // Dragging keeps the span: the ratio of the ends stays the same.
        QVERIFY(closeTo(dragged.toMHz / dragged.fromMHz, zoomed.toMHz / zoomed.fromMHz, 1e-9));
        QVERIFY(dragged.transmissionDb.low > zoomed.transmissionDb.low);
        QVERIFY(closeTo(dragged.transmissionDb.size(), zoomed.transmissionDb.size(), 1e-9));

        // Ctrl+Right moves by a tenth of the visible decades. For example, a span of 2 / 2.25 ≈
        // 0.889 decades moves by about 0.0889.
        QTest::keyClick(plot, Qt::Key_Right, Qt::ControlModifier);
        const response::PlotView moved = plot->view();
        QVERIFY(closeTo(std::log10(moved.fromMHz / dragged.fromMHz),
                        0.1 * std::log10(dragged.toMHz / dragged.fromMHz), 1e-9));
        QTest::keyClick(plot, Qt::Key_Minus);
        // One − press leaves 2.25 / 1.25 = 1.8 times zoomed, so the view is still zoomed.
        QVERIFY(plot->zoomed());
        QTest::keyClick(plot, Qt::Key_0);
        QVERIFY(!plot->zoomed());
        QCOMPARE(plot->view(), all);
    }

    // New conditions for the same design keep the zoom; a new design shows everything.
    void zoomOutlivesNewConditionsButNotANewDesign() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.resize(1100, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        plot->setFocus();
        QTest::keyClick(plot, Qt::Key_Plus);
        const response::PlotView zoomed = plot->view();
        // Changing the capacitor series recomputes for the same design.
        choose(window, "capacitorSeries", QStringLiteral("E12"));
        QVERIFY(plot->zoomed());
        QCOMPARE(plot->view().fromMHz, zoomed.fromMHz);
        window.showDesign({14.2, 50});
        QVERIFY(!plot->zoomed());
        // The new design shows everything: a tenth of 14.2 MHz at the low end.
        QCOMPARE(plot->view().fromMHz, 1.42);
    }

    // A saved picture shows what the window shows, zoomed or not.
    void savedPlotShowsTheViewOnScreen() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.resize(1100, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        const QString png = folder_->filePath(QStringLiteral("plot.png"));
        // Draws the plot as plotPng renders it with the window's palette, font and title, for a
        // given view.
        const auto drawn = [&](const response::PlotView& view) {
            return response::plotPng(plot->content(), view, window.palette(), window.font(),
                                     window.windowTitle());
        };
        const QByteArray whole = drawn(response::fullView(plot->content()));
        QVERIFY(window.save(ExportKind::Png, png));
        // The saved file must match the full view's drawing byte for byte.
        QCOMPARE(fileBytes(png), whole);

        plot->setFocus();
        QTest::keyClick(plot, Qt::Key_Plus);
        QVERIFY(window.save(ExportKind::Png, png));
        // Once zoomed, the saved file must match the zoomed view and differ from the full one.
        QCOMPARE(fileBytes(png), drawn(plot->view()));
        QVERIFY(fileBytes(png) != whole);
    }

    // The plot files: a PNG twice the drawing size in the window's colours, a valid SVG.
    void savedPlotImagesOpen() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        // The dark palette checks that the PNG takes the window's colours.
        window.setPalette(darkPalette());
        const QString png = folder_->filePath(QStringLiteral("plot.png"));
        const QString svg = folder_->filePath(QStringLiteral("plot.svg"));
        QVERIFY(window.save(ExportKind::Png, png));
        QVERIFY(window.save(ExportKind::Svg, svg));

        const QImage image(png);
        // The PNG has twice the drawing size in pixels.
        QCOMPARE(image.size(), response::kSavedPlotSize * 2);
        // The top-left corner is background, in the palette's base colour.
        QCOMPARE(image.pixelColor(2, 2), darkPalette().color(QPalette::Base));
        const QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        // The SVG's view box is the drawing size itself.
        QCOMPARE(renderer.viewBox().size(), response::kSavedPlotSize);
    }

    // A failed write says so and leaves whatever was there: a full disk (a file size limit,
    // which binds root too), a folder standing where the file would go, a place that takes no
    // files at all.
    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("disk full") << "size limit";
        QTest::newRow("folder in the way") << "folder";
        QTest::newRow("no files allowed") << "proc";
        QTest::newRow("no permission") << "sys";
    }

    void failedWriteKeepsTheOldFile() {
        QFETCH(QString, how);
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        // The window's font is set so the error box can be checked against it below.
        window.setFont(QFont(QStringLiteral("IPAPGothic"), 13));
        const QByteArray old = "* the netlist saved last week\n";
        QString path = folder_->filePath(QStringLiteral("kept.cir"));
        // A folder named like the file stands in its place, with a file inside it that must
        // survive.
        if (how == QStringLiteral("folder")) {
            QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("kept.cir")));
            QVERIFY(writeFile(path + QStringLiteral("/inside.txt"), old));
        } else if (how == QStringLiteral("proc")) {
            path = QStringLiteral("/proc/horomeru-test.cir");
        } else if (how == QStringLiteral("sys")) {
            path = QStringLiteral("/sys/horomeru-test.cir");
        } else {
            QVERIFY(writeFile(path, old));
        }
        // Listing the folder before the save shows later whether anything was left behind.
        const QStringList filesBefore = QDir(folder_->path()).entryList(QDir::AllEntries);

        bool saved = true;
        if (how == QStringLiteral("size limit")) {
            // The soft file size limit drops to 16 bytes, below any netlist. Writing past it
            // raises SIGXFSZ, which by default ends the process, so the signal is ignored and the
            // write fails instead. Both the limit and the signal's handling are restored right
            // after the save, whatever it returns.
            rlimit limit{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
            const rlimit original = limit;
            limit.rlim_cur = 16;
            auto* previous = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
            saved = window.save(ExportKind::Spice, path);
            setrlimit(RLIMIT_FSIZE, &original);
            std::signal(SIGXFSZ, previous);
        } else {
            saved = window.save(ExportKind::Spice, path);
        }

        QVERIFY(!saved);
        QMessageBox* box = saveError();
        QVERIFY2(box != nullptr, "no error was shown");
        QVERIFY2(box->text().contains(path), qPrintable(box->text()));
        QVERIFY(box->text().contains(QStringLiteral("保存できませんでした")));
        // The reason is Japanese too, not the C library's English.
        const QString reason = reasonIn(box->text());
        // The reason must be present and contain no English word.
        QVERIFY2(!reason.isEmpty() && !reason.contains(kLatinWord), qPrintable(box->text()));
        QCOMPARE(box->font(), window.font()); // the calculator's Japanese face, not the desktop's
        box->close();
        if (how == QStringLiteral("folder")) {
            QCOMPARE(fileBytes(path + QStringLiteral("/inside.txt")), old);
        } else if (how == QStringLiteral("size limit")) {
            // Under the size limit, the old file must be unchanged, and the message must say that
            // the original file was not changed.
            QCOMPARE(fileBytes(path), old);
            QVERIFY(box->text().contains(QStringLiteral("元のファイルは変更されていません")));
        }
        // No temporary file is left behind either.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries), filesBefore);
    }

    // Each save button asks with a name that says what the file holds, in the folder used last.
    void saveButtonsSuggestATellingName() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        // By position: 7.1 MHz, no power, E12 capacitors, E24 inductors, no pairs, no re-tune, no
        // Q.
        setConditions(window, {QStringLiteral("7.1"), QString(), QStringLiteral("E12"),
                               QStringLiteral("E24"), false, false, QString(), QString()});
        QStringList asked;
        QString answer = folder_->filePath(QStringLiteral("chosen.s2p"));
        // The chooser replaces the file dialog. It records the title, the suggested path and the
        // filter, and returns answer, where an empty answer stands for a cancelled dialog.
        window.setFileChooser(
            [&](QWidget*, const QString& title, const QString& suggested, const QString& filter) {
                asked << title << suggested << filter;
                return answer;
            });
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("saveTouchstone")),
                          Qt::LeftButton);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[0], QStringLiteral("Touchstoneファイルを保存"));
        // The name is built from the order, form, operating frequency, termination and both
        // series.
        QCOMPARE(QFileInfo(asked[1]).fileName(),
                 QStringLiteral("lpf5_pi_7.1MHz_50ohm_C-E12_L-E24.s2p"));
        QVERIFY(asked[2].contains(QStringLiteral("*.s2p")));
        // The chosen file was really written.
        QVERIFY(QFileInfo::exists(answer));

        // The next dialog starts where the last file went; cancelling writes nothing.
        asked.clear();
        answer.clear();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("saveSvg")),
                          Qt::LeftButton);
        // The second suggestion lies in the folder the first file went to.
        QCOMPARE(QFileInfo(asked[1]).absolutePath(), QFileInfo(folder_->path()).absoluteFilePath());
        QCOMPARE(QFileInfo(asked[1]).fileName(),
                 QStringLiteral("lpf5_pi_7.1MHz_50ohm_C-E12_L-E24.svg"));
        // The cancelled SVG save wrote nothing, so only the first file is there.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{"chosen.s2p"});
    }

    // "表をコピー" copies what the three tables show, as tab-separated lines.
    void copiedTablesMatchTheScreen() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        setConditions(window,
                      {QStringLiteral("7.1"), QStringLiteral("100"), QStringLiteral("E12"),
                       QStringLiteral("なし（計算値のまま）"), false, false, QString(), QString()});
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("copyTables")),
                          Qt::LeftButton);
        // The clipboard text is split into lines; each table's header line is then located by its
        // exact tab-joined text.
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        const std::pair<const char*, QString> tables[] = {
            {"partsTable", QStringLiteral("部品表")},
            {"harmonicsTable", QStringLiteral("高調波")},
            {"passbandTable", QStringLiteral("通過域")}};
        for (const auto& [name, title] : tables) {
            const QTableWidget* shown = table(window, name);
            QStringList header;
            for (int column = 0; column < shown->columnCount(); ++column) {
                header << shown->horizontalHeaderItem(column)->text();
            }
            const qsizetype at = copied.indexOf(header.join(QLatin1Char('\t')));
            // at > 0 guarantees a line above the header for the title check.
            QVERIFY2(at > 0, name);
            QCOMPARE(copied[at - 1], title);
            for (int row = 0; row < shown->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < shown->columnCount(); ++column) {
                    cells << cell(shown, row, column);
                }
                // The rows follow their header line in order; value() gives an empty string past
                // the end, so a missing line fails the comparison instead of crashing.
                QCOMPARE(copied.value(at + 1 + row), cells.join(QLatin1Char('\t')));
            }
        }
    }

    // The readout gives every curve's figures at the pointer, computed at that very frequency;
    // the arrow keys move it when the plot has the focus.
    void readoutFollowsPointerAndKeys() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.resize(1100, 800);
        // An inductor Q of 100 adds a lossy curve for the readout to report.
        edit(window, "inductorQ")->setText(QStringLiteral("100"));
        auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
        auto* readout = window.findChild<QLabel*>(QStringLiteral("readout"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseMove(plot, QPoint(plot->width() / 2, plot->height() / 3));
        QTRY_VERIFY(plot->pointerFrequency().has_value());
        const double middle = *plot->pointerFrequency();
        QVERIFY(middle > 0.71 && middle < 71);
        // The readout shows exactly what readoutAt computes for the pointer's frequency.
        QCOMPARE(readout->text(), response::readoutAt(plot->content(), middle));

        plot->setFocus();
        QTest::keyClick(plot, Qt::Key_Home);
        // Home goes to the lowest frequency shown, exactly 0.71 MHz.
        QCOMPARE(plot->pointerFrequency(), std::optional<double>(0.71));
        QTest::keyClick(plot, Qt::Key_PageUp);
        // PageUp moves a tenth of a decade up: 0.71 × 10^0.1 ≈ 0.89384 MHz, shown as "0.8938 MHz".
        QVERIFY(closeTo(*plot->pointerFrequency(), 0.71 * std::pow(10.0, 0.1), 1e-12));
        const QString text = readout->text();
        QVERIFY2(text.startsWith(QStringLiteral("0.8938 MHz")), qPrintable(text));
        // What the keyboard user's screen reader gets from the focused plot.
        QCOMPARE(plot->accessibleDescription(), text);
        // Lossy curve at that frequency, to the two decimals shown.
        const filter::ResponsePoint lossy =
            filter::respond(window.analysis().analysed(), *plot->pointerFrequency(), {100, 0});
        // The lossy figure is the negated dB to two decimals, written after a Unicode minus sign.
        QVERIFY2(text.contains(QStringLiteral("損失あり（QL 100）: |S21| −%1 dB")
                                   .arg(QString::number(-lossy.s21Db(), 'f', 2))),
                 qPrintable(text));
    }

    // Everything that takes the keyboard has a Japanese name, and Tab reaches all of it.
    void everyControlNamedAndReachableByTab() {
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QList<QWidget*> focusable;
        // A widget counts as focusable if Tab can reach it by its policy, and it is visible within
        // the window and enabled.
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->isVisibleTo(&window) &&
                widget->isEnabled()) {
                focusable << widget;
            }
        }
        QVERIFY(focusable.size() >= 16);
        for (QWidget* widget : focusable) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(face != nullptr);
            const QString name = face->text(QAccessible::Name);
            // The accessible name must hold a character at or above U+3040, where hiragana begins,
            // so kana or kanji are there.
            QVERIFY2(std::any_of(name.cbegin(), name.cend(),
                                 [](QChar c) { return c.unicode() >= 0x3040; }),
                     qPrintable(widget->objectName() + QStringLiteral(": ") + name));
        }

        QSet<QWidget*> visited;
        QWidget* start = QApplication::focusWidget();
        // The first focus rests on the operating frequency box.
        QCOMPARE(start, edit(window, "operatingFrequency"));
        // Tab is pressed at most once per focusable widget plus one, stopping early when focus
        // comes back to the start; every focusable widget must have been reached along the way.
        for (qsizetype step = 0; step < focusable.size() + 1; ++step) {
            visited.insert(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start) {
                break;
            }
        }
        for (QWidget* widget : focusable) {
            QVERIFY2(visited.contains(widget), qPrintable(widget->objectName()));
        }
    }

    // What a hostile user types into every box: subnormals, zeros of either sign, NaN, infinity,
    // the largest doubles, 300-digit numbers, two signs, and each box's own range ends. Each is
    // refused beside its box with a Japanese message (and nothing is computed), or accepted with
    // every figure finite and short; none may hang the window (a hang shows as the test's
    // timeout).
    void hostileValuesInEveryBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        // A "1" followed by 300 zeros, that is 1e300.
        const QString threeHundredDigits = QStringLiteral("1") + QString(300, QLatin1Char('0'));
        struct Box {
            const char* name;
            filter::Input input;
            const char* example;
        };
        for (const Box& box : {Box{"operatingFrequency", filter::Input::OperatingMHz, "7.1"},
                               Box{"power", filter::Input::PowerW, "100"},
                               Box{"inductorQ", filter::Input::Quality, "200"},
                               Box{"capacitorQ", filter::Input::Quality, "1000"}}) {
            // Each box's not-a-number message carries its own example value.
            const QString notANumber =
                QStringLiteral("数値を入力してください（例: %1）").arg(QLatin1String(box.example));
            const QString range = response::rangeMessage(box.input);
            const filter::InputRange& ends = filter::inputRange(box.input);
            const auto row = [&](const char* what, const QString& text, const QString& message) {
                QTest::addRow("%s %s", box.name, what) << box.name << text << message;
            };
            row("smallest subnormal", QStringLiteral("4.9e-324"), range);
            row("subnormal", QStringLiteral("1e-310"), range);
            row("tiny", QStringLiteral("1e-300"), range);
            row("minus zero", QStringLiteral("-0"), range);
            row("huge", QStringLiteral("1e308"), range);
            // 1.8e308 is beyond the largest double, so it parses as infinity and gets the range
            // message.
            row("beyond doubles", QStringLiteral("1.8e308"), range);
            row("300 digits", threeHundredDigits, range);
            row("1e100", QStringLiteral("1e100"), range);
            row("nan", QStringLiteral("nan"), notANumber);
            row("inf", QStringLiteral("inf"), notANumber);
            // "+-5" has two signs and is not a number.
            row("two signs", QStringLiteral("+-5"), notANumber);
            // Both range ends, written in their shortest form, must be accepted, so the range
            // includes its ends.
            row("least", QString::fromStdString(formats::shortestNumber(ends.least)), QString());
            row("greatest", QString::fromStdString(formats::shortestNumber(ends.greatest)),
                QString());
        }
    }

    void hostileValuesInEveryBox() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The window is order 9 T at a 1 MHz cutoff.
        ResponseWindow& window = open(9, calc::LadderForm::T, {1, 50});
        // With an operating frequency and a power, every table has figures to show.
        edit(window, "operatingFrequency")->setText(QStringLiteral("1"));
        edit(window, "power")->setText(QStringLiteral("100"));
        QSignalSpy recomputed(&window, &ResponseWindow::recomputed);

        window.findChild<QLineEdit*>(box)->setText(text);
        auto* shown = window.findChild<QLabel*>(box + QStringLiteral("Message"));
        // A refused text shows its message, leaves the inputs refused and computes nothing; that
        // ends the check.
        if (!message.isEmpty()) {
            QVERIFY(shown->isVisible());
            QCOMPARE(shown->text(), message);
            QVERIFY(!window.inputsAccepted());
            QCOMPARE(recomputed.size(), 0);
            return;
        }
        // An accepted text hides the message and brings exactly one recomputation.
        QVERIFY2(!shown->isVisible(), qPrintable(shown->text()));
        QVERIFY(window.inputsAccepted() && window.computed());
        QCOMPARE(recomputed.size(), 1);
        // Every cell must be free of nan and inf and at most 24 characters long.
        for (const QString& cell : tableCells(window)) {
            QVERIFY2(!cell.contains(QStringLiteral("nan")) && !cell.contains(QStringLiteral("inf")),
                     qPrintable(cell));
            QVERIFY2(cell.size() <= 24, qPrintable(cell));
        }
    }

    // The edges of every range at once, where the figures are largest and smallest (a VSWR of
    // 10^100 at a 1 MHz ladder's operating frequency of 1 THz): every text stays short, so no
    // table and no window grows with a number.
    void extremeConditionsKeepTheLayout_data() {
        QTest::addColumn<Conditions>("conditions");
        // Lossless, the ladder reflects nearly all at 1 THz: a VSWR of about 10^100.
        QTest::newRow("highest, lossless") << Conditions{QStringLiteral("1e6"),
                                                         QStringLiteral("1e5"),
                                                         QStringLiteral("E6"),
                                                         QStringLiteral("E6"),
                                                         false,
                                                         false,
                                                         QString(),
                                                         QString()};
        QTest::newRow("highest, lossy") << Conditions{QStringLiteral("1e6"),
                                                      QStringLiteral("1e5"),
                                                      QStringLiteral("E6"),
                                                      QStringLiteral("E6"),
                                                      false,
                                                      false,
                                                      QStringLiteral("1"),
                                                      QStringLiteral("1")};
        // The other end: 0.001 MHz, 1e-6 W, E6 pairs re-tuned, and Q of 1e6 for both kinds of
        // part.
        QTest::newRow("lowest") << Conditions{QStringLiteral("0.001"),
                                              QStringLiteral("1e-6"),
                                              QStringLiteral("E6"),
                                              QStringLiteral("なし（計算値のまま）"),
                                              true,
                                              true,
                                              QStringLiteral("1e6"),
                                              QStringLiteral("1e6")};
    }

    void extremeConditionsKeepTheLayout() {
        QFETCH(Conditions, conditions);
        ResponseWindow& window = open(9, calc::LadderForm::T, {1, 50});
        window.setFont(QFont(QStringLiteral("IPAPGothic"), 13));
        // Ordinary conditions first give a width to compare against.
        setConditions(window, {QStringLiteral("7"), QStringLiteral("100"), QStringLiteral("E12"),
                               QStringLiteral("なし（計算値のまま）"), false, false,
                               QStringLiteral("100"), QStringLiteral("1000")});
        const int ordinaryWidth = window.minimumSizeHint().width();

        setConditions(window, conditions);
        QVERIFY(window.inputsAccepted() && window.computed());
        for (const QString& cell : tableCells(window)) {
            QVERIFY2(cell.size() <= 24, qPrintable(cell));
        }
        // The copied text of the tables must also stay finite.
        const QString copied = window.tablesText();
        QVERIFY2(!copied.contains(QStringLiteral("nan")) && !copied.contains(QStringLiteral("inf")),
                 qPrintable(copied));
        // A few characters more in a cell, never hundreds.
        QVERIFY2(window.minimumSizeHint().width() <= ordinaryWidth + 120,
                 qPrintable(QStringLiteral("%1 px, ordinarily %2 px")
                                .arg(window.minimumSizeHint().width())
                                .arg(ordinaryWidth)));
    }

    // Every reason a save can fail for is given in Japanese, whatever language the C library
    // speaks; the ones a user meets most have a reason of their own.
    void saveErrorReasonsAreJapanese_data() {
        // Each row names a C library error code and the words the Japanese reason must contain.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("read-only file system") << EROFS << QStringLiteral("読み取り専用");
        QTest::newRow("disk full") << ENOSPC << QStringLiteral("空き");
        QTest::newRow("quota") << EDQUOT << QStringLiteral("上限");
        QTest::newRow("no permission") << EACCES << QStringLiteral("権限");
        QTest::newRow("no folder") << ENOENT << QStringLiteral("フォルダがありません");
        QTest::newRow("a folder in the way") << EISDIR << QStringLiteral("フォルダがあります");
        QTest::newRow("name too long") << ENAMETOOLONG << QStringLiteral("長すぎ");
        QTest::newRow("input/output") << EIO << QStringLiteral("装置");
        // With empty words the containment check always passes, so this row only checks that a
        // reason is given without English.
        QTest::newRow("not named: out of streams") << ENOSR << QString();
    }

    void saveErrorReasonsAreJapanese() {
        QFETCH(int, code);
        QFETCH(QString, words);
        // qt_error_string gives the C library's own text for the code, which saveErrorReason must
        // put into Japanese.
        const QString reason =
            response::saveErrorReason(QFileDevice::OpenError, qt_error_string(code));
        QVERIFY2(!reason.isEmpty() && !reason.contains(kLatinWord), qPrintable(reason));
        QVERIFY2(reason.contains(words), qPrintable(reason));
    }

    // Lines keep 3:1 against white and near-black; messages keep 4.5:1 on either window colour.
    void coloursReadableInLightAndDark_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("least");
        const QColor light = Qt::white;
        const QColor dark = darkPalette().color(QPalette::Base);
        // Each curve colour is checked against white and against the dark palette's base, each
        // needing at least 3:1.
        QTest::newRow("design curve, light") << response::designCurveStyle().colour << light << 3.0;
        QTest::newRow("design curve, dark") << response::designCurveStyle().colour << dark << 3.0;
        QTest::newRow("built curve, light") << response::builtCurveStyle().colour << light << 3.0;
        QTest::newRow("built curve, dark") << response::builtCurveStyle().colour << dark << 3.0;
        QTest::newRow("lossy curve, light") << response::lossyCurveStyle().colour << light << 3.0;
        QTest::newRow("lossy curve, dark") << response::lossyCurveStyle().colour << dark << 3.0;
    }

    void coloursReadableInLightAndDark() {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(double, least);
        // contrast comes from the test support code; the ratio is printed on failure.
        QVERIFY2(contrast(colour, background) >= least,
                 qPrintable(QString::number(contrast(colour, background))));
    }

    void messagesAndHintsReadableInLightAndDark_data() {
        QTest::addColumn<QPalette>("palette");
        // QPalette(Qt::white) builds a palette from white.
        QTest::newRow("light") << QPalette(Qt::white);
        QTest::newRow("dark") << darkPalette();
    }

    void messagesAndHintsReadableInLightAndDark() {
        QFETCH(QPalette, palette);
        ResponseWindow& window = open(5, calc::LadderForm::Pi, k71MHz);
        window.setPalette(palette);
        // An "x" in the power box shows the power message.
        edit(window, "power")->setText(QStringLiteral("x"));
        auto* message = window.findChild<QLabel*>(QStringLiteral("powerMessage"));
        // The message's text colour against the window colour must reach 4.5:1.
        const double ratio = contrast(message->palette().color(QPalette::WindowText),
                                      message->palette().color(QPalette::Window));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        // The hint in an empty Q box says what leaving it empty means.
        const QPalette hint = edit(window, "inductorQ")->palette();
        // The placeholder colour against the box's base must also reach 4.5:1.
        const double hintRatio =
            contrast(hint.color(QPalette::PlaceholderText), hint.color(QPalette::Base));
        QVERIFY2(hintRatio >= 4.5, qPrintable(QString::number(hintRatio)));
    }
};

// QTEST_MAIN creates the application the windows need and runs each private slot in declaration
// order, calling init before and cleanup after every one.
QTEST_MAIN(ResponseWindowTest)
#include "response_window_test.moc"
