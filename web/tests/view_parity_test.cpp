// SPDX-License-Identifier: GPL-3.0-or-later
// The page's response view against the desktop's response window: for the same design and the
// same texts typed into the conditions, the same title, messages, tables, notes, match warning,
// status and file names. The view is written without Qt for the browser; this holds it to the
// window, so that the two cannot drift apart.
#include "formats/json_reader.hpp"
#include "response/band_panel.hpp"
#include "response/file_export.hpp"
#include "response/response_plot.hpp"
#include "response/response_window.hpp"
#include "web/band_view.hpp"
#include "web/response_view.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>
#include <array>
#include <memory>

namespace {

// One data row. The name labels the row. Order, form and inputs are the design both sides build,
// and conditions are the texts typed into the window's boxes and handed to the view unchanged.
struct Case {
    const char* name;
    int order;
    calc::LadderForm form;
    calc::DesignInputs inputs;
    web::ConditionTexts conditions;
};

constexpr auto T = calc::LadderForm::T;
constexpr auto Pi = calc::LadderForm::Pi;
// None is -1 so that the +1 applied when choosing a combo item lands on item 0.
constexpr int E6 = 0, E12 = 1, E24 = 2, E96 = 4, E192 = 5, None = -1;

// clang-format off
const std::array kCases{
    Case{"a plain design", 5, T, {7.1, 50}, {}},
    Case{"E12 capacitors at 100 W", 5, Pi, {7.1, 50}, {"7.1", "100", "", "", E12, None, false, false}},
    Case{"pairs and re-tuning", 3, T, {1.8, 50}, {"1.9", "400", "", "", E6, None, true, true}},
    Case{"both series and losses, re-tuning refused", 7, T, {14, 50},
         {"14.2", "1500", "200", "1000", E24, E12, true, true}},
    Case{"inductors from a series alone", 4, Pi, {28, 75}, {"28.5", "", "150", "", None, E96, true, true}},
    Case{"full-width digits and blanks", 6, T, {3.5, 50}, {"３．５", " 100 ", "２００", "", None, None, false, false}},
    Case{"texts that are no numbers", 5, T, {7.1, 50}, {"7,1", "100W", "abc", "-", None, None, false, false}},
    Case{"numbers outside the ranges", 9, Pi, {7.1, 50}, {"0", "1e9", "0.5", "inf", None, None, false, false}},
    Case{"the ranges' ends", 2, T, {1, 1}, {"0.001", "1e-6", "1", "1e6", None, None, false, false}},
    Case{"a power without an operating frequency", 8, T, {21, 50}, {"", "100", "", "", None, None, false, false}},
    Case{"the engine's largest design", 9, T, {1e6, 1e6}, {"1e6", "1e5", "", "", E192, None, false, false}},
    Case{"a design beyond the engine's ranges", 5, T, {2e6, 0.5}, {"7.1", "", "", "", None, None, false, false}},
};
// clang-format on

QString q(const std::string& text) {
    // std::string to QString, the form both sides are compared in.
    return QString::fromStdString(text);
}

// The window's tables as tab-separated text (its "表をコピー"), and the view's in the same form.
QString viewTablesText(const std::vector<web::TextTable>& tables) {
    // Each table becomes its title, then the headers, then one line per row, with cells joined by
    // tabs. Tables are separated by a blank line, and the result ends with a newline, since
    // QCOMPARE needs the window's text exactly. For example, table "T" with headers a, b and row
    // 1, 2 gives "T\na\tb\n1\t2\n".
    QStringList blocks;
    for (const web::TextTable& table : tables) {
        QStringList lines{q(table.title)};
        QStringList headers;
        for (const std::string& header : table.headers) {
            headers << q(header);
        }
        lines << headers.join(QLatin1Char('\t'));
        for (const std::vector<std::string>& row : table.rows) {
            QStringList cells;
            for (const std::string& cell : row) {
                cells << q(cell);
            }
            lines << cells.join(QLatin1Char('\t'));
        }
        blocks << lines.join(QLatin1Char('\n'));
    }
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

} // namespace

class ViewParityTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void sameTextsAsTheDesktopWindow_data();
    void sameTextsAsTheDesktopWindow();
    void theBandPanelsDesignAsTheDesktopOpensIt_data();
    void theBandPanelsDesignAsTheDesktopOpensIt();
};

void ViewParityTest::sameTextsAsTheDesktopWindow_data() {
    QTest::addColumn<int>("index");
    // One row per case, named by the case and carrying its index into kCases.
    for (std::size_t index = 0; index < kCases.size(); ++index) {
        QTest::newRow(kCases[index].name) << static_cast<int>(index);
    }
}

void ViewParityTest::sameTextsAsTheDesktopWindow() {
    QFETCH(int, index);
    const Case& one = kCases[static_cast<std::size_t>(index)];
    const web::ConditionTexts& c = one.conditions;

    response::ResponseWindow window(one.order, one.form, one.inputs);
    // The boxes' object names, in the same order as the typed texts beside them and as the view's
    // fieldErrors. Reordering one list without the others would compare the wrong boxes.
    const std::array<const char*, 4> boxes{"operatingFrequency", "power", "inductorQ",
                                           "capacitorQ"};
    const std::array<const std::string*, 4> typed{&c.operating, &c.power, &c.inductorQ,
                                                  &c.capacitorQ};
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        // A box whose object name is missing makes findChild return null, and the test crashes
        // there rather than failing.
        window.findChild<QLineEdit*>(QLatin1String(boxes[box]))->setText(q(*typed[box]));
    }
    // Item 0 of a series choice is "none", then E6 … E192.
    window.findChild<QComboBox*>(QStringLiteral("capacitorSeries"))
        ->setCurrentIndex(c.capacitorSeries + 1);
    window.findChild<QComboBox*>(QStringLiteral("inductorSeries"))
        ->setCurrentIndex(c.inductorSeries + 1);
    window.findChild<QCheckBox*>(QStringLiteral("parallelPairs"))->setChecked(c.parallelPairs);
    window.findChild<QCheckBox*>(QStringLiteral("retune"))->setChecked(c.retune);

    const web::ViewTexts view = web::viewTexts(one.order, one.form, one.inputs, c);
    QCOMPARE(q(view.title), window.windowTitle());
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        const auto* message =
            window.findChild<QLabel*>(QLatin1String(boxes[box]) + QStringLiteral("Message"));
        // A hidden message label counts as empty, whatever text it still holds, since the view
        // carries only the text.
        QCOMPARE(q(view.fieldErrors[box]), message->isHidden() ? QString() : message->text());
    }
    QCOMPARE(view.accepted, window.inputsAccepted());
    const auto* status = window.findChild<QLabel*>(QStringLiteral("status"));
    // The status is compared only for accepted inputs.
    if (view.accepted) {
        QCOMPARE(q(view.status), status->isHidden() ? QString() : status->text());
    }
    // The view has tables exactly when the window accepted the inputs and computed a response.
    // Otherwise the case ends here, before tables, plot and file names.
    QCOMPARE(!view.tables.empty(), window.inputsAccepted() && window.computed());
    if (view.tables.empty()) {
        return;
    }
    QCOMPARE(viewTablesText(view.tables), window.tablesText());
    QCOMPARE(q(view.matchWarning),
             window.findChild<QLabel*>(QStringLiteral("matchWarning"))->text());
    for (const web::TextTable& table : view.tables) {
        // Each table's id is the object name of the window's QTableWidget. Its note is the first
        // QLabel under the table's parent widget.
        const auto* shown = window.findChild<QTableWidget*>(q(table.id));
        QVERIFY2(shown != nullptr, table.id.c_str());
        QCOMPARE(q(table.note), shown->parentWidget()->findChild<QLabel*>()->text());
    }
    // The plot's readout at the pointer: at the cutoff, between grid lines, at the sweep's ends.
    auto* plot = window.findChild<response::ResponsePlot*>(QStringLiteral("plot"));
    // Three pointer frequencies: the design's f, a point 1.37 times higher, and a tenth of f.
    for (const double mhz : {one.inputs.f, one.inputs.f * 1.37, one.inputs.f / 10}) {
        plot->setPointerFrequency(mhz);
        const std::string json = web::readoutJson(one.order, one.form, one.inputs, c, mhz, 0);
        // The readout starts after the 8 characters of "text":" and runs to two characters before
        // the end. That relies on the text being the last member of the JSON, closed by its quote
        // and the object's brace.
        const std::size_t text = json.find("\"text\":\"") + 8;
        QCOMPARE(q(json.substr(text, json.size() - text - 2)), plot->readout());
    }
    // view.fileNames holds the suggestions in this order: Spice, Touchstone, Csv.
    const std::array kinds{response::ExportKind::Spice, response::ExportKind::Touchstone,
                           response::ExportKind::Csv};
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        QCOMPARE(q(view.fileNames[kind]),
                 response::suggestedFileName(window.request(), kinds[kind]));
    }
}

// The band panel's recommendation, opened by the desktop's panel in a window of its own and by the
// page in its view from the conditions the panel's answer carries: the same title, tables and
// file names; and the same comparison and verdict in both panels.
void ViewParityTest::theBandPanelsDesignAsTheDesktopOpensIt_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("harmonics");
    QTest::addColumn<QString>("returnLoss");
    // Form 0 is T and 1 is pi, both in the panel's combo box and in the "t"/"pi" sent to the page.
    // The harmonic and return-loss texts go to both sides as typed.
    QTest::newRow("40 m elliptic, T") << 0 << "50"
                                      << "20";
    QTest::newRow("40 m elliptic, pi") << 1 << "50"
                                       << "20";
    QTest::newRow("40 m Chebyshev at 35 dBc, 14 dB") << 0 << "35"
                                                     << "14";
    QTest::newRow("40 m Butterworth, pi") << 1 << "10"
                                          << "6";
}

void ViewParityTest::theBandPanelsDesignAsTheDesktopOpensIt() {
    QFETCH(int, form);
    QFETCH(QString, harmonics);
    QFETCH(QString, returnLoss);
    response::BandPanel panel;
    panel.findChild<QComboBox*>(QStringLiteral("bandForm"))->setCurrentIndex(form);
    panel.findChild<QLineEdit*>(QStringLiteral("bandPower"))->setText(QStringLiteral("100"));
    panel.findChild<QLineEdit*>(QStringLiteral("bandHarmonics"))->setText(harmonics);
    panel.findChild<QLineEdit*>(QStringLiteral("bandReturnLoss"))->setText(returnLoss);
    // The window is owned here. A null one, meaning no recommendation, fails the QVERIFY.
    std::unique_ptr<response::ResponseWindow> window(panel.openRecommended());
    QVERIFY(window);

    // The page's request carries the same 7.0 to 7.2 band, 100 W and 50 ohms as the panel's boxes.
    // The two typed texts are spliced in unescaped, which only works for plain numbers like these.
    const std::string answer = web::bandJson(
        R"({"bandLow": "7.0", "bandHigh": "7.2", "bandPower": "100", "bandHarmonics": ")" +
        harmonics.toStdString() + R"(", "bandReturnLoss": ")" + returnLoss.toStdString() +
        R"(", "bandResistance": "50", "bandForm": ")" + (form == 0 ? "t" : "pi") + "\"}");
    const auto read = formats::readJson(answer);
    // std::get throws bad_variant_access if the answer did not parse.
    const formats::JsonValue& json = std::get<formats::JsonValue>(read);
    QCOMPARE(q(*json.member("verdict")->string()),
             panel.findChild<QLabel*>(QStringLiteral("bandVerdict"))->text());
    const auto* table = panel.findChild<QTableWidget*>(QStringLiteral("bandComparison"));
    const formats::JsonArray& rows = *json.member("rows")->array();
    QCOMPARE(static_cast<int>(rows.size()), table->rowCount());
    // The comparison table is checked cell by cell, with both row counts already equal.
    for (int row = 0; row < table->rowCount(); ++row) {
        const formats::JsonArray& cells = *rows[static_cast<std::size_t>(row)].array();
        for (int column = 0; column < table->columnCount(); ++column) {
            QCOMPARE(q(*cells[static_cast<std::size_t>(column)].string()),
                     table->item(row, column)->text());
        }
    }
    // The conditions as the page keeps them, and sends them back for the view.
    const formats::JsonValue& open = *json.member("open");
    // The conditions are rebuilt as an object of string members, as the page stores them. A comma
    // is added only once the text holds more than the opening brace, so the first member gets
    // none.
    std::string conditions = "{";
    for (const formats::JsonMember& member : *open.member("conditions")->object()) {
        conditions += conditions.size() == 1 ? "" : ",";
        web::appendJsonString(conditions, member.first);
        conditions += ':';
        web::appendJsonString(conditions, *member.second.string());
    }
    const web::ConditionTexts texts = web::conditionsFromJson(conditions + "}");
    // The order arrives as a JSON number and is truncated to an int.
    const auto order = static_cast<int>(*open.member("order")->number());
    const calc::LadderForm shape =
        *open.member("form")->string() == "pi" ? calc::LadderForm::Pi : calc::LadderForm::T;
    // The texts must give a design's inputs. Without them there is nothing to open the view for.
    const std::optional<calc::DesignInputs> inputs = web::givenInputs(texts);
    QVERIFY(inputs);
    const web::ViewTexts view = web::viewTexts(order, shape, *inputs, texts);
    QCOMPARE(q(view.title), window->windowTitle());
    QVERIFY(view.status.empty());
    QCOMPARE(viewTablesText(view.tables), window->tablesText());
    QCOMPARE(q(view.matchWarning),
             window->findChild<QLabel*>(QStringLiteral("matchWarning"))->text());
    const std::array kinds{response::ExportKind::Spice, response::ExportKind::Touchstone,
                           response::ExportKind::Csv};
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
        QCOMPARE(q(view.fileNames[kind]),
                 response::suggestedFileName(window->request(), kinds[kind]));
    }
}

QTEST_MAIN(ViewParityTest)
#include "view_parity_test.moc"
