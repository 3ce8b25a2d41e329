// SPDX-License-Identifier: GPL-3.0-or-later
// PDF… writes one A4 page whose text (as poppler's pdftotext reads it) holds every value of the
// parts table, the harmonics, the inputs and the date, with every font embedded.
#include "response/build_sheet.hpp"
#include "response/report_tables.hpp"
#include "response/response_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts the program and waits up to 30 s for it. On a timeout or a nonzero exit it prints the
// program's stderr and returns an empty string, so the contains checks that follow fail and show
// what went wrong.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Without blanks: pdftotext lays text out by position, and may split or join them.
QString squeezed(QString text) {
    // Drops every whitespace character. The PDF's text and each expected cell are squeezed the
    // same way, so a cell still matches when pdftotext splits it across positions or joins it to
    // its neighbour.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

// Each data row builds a response window, saves its build sheet as a PDF, and reads the file back
// with poppler's pdfinfo, pdffonts and pdftotext.
class BuildSheetTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Only pdftotext is looked for here. pdfinfo and pdffonts are run later through run, and
        // an empty output from either fails the checks on that output.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing (poppler-utils; scripts/test.sh installs it)");
    }

    void pdfHoldsEveryValue_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("pi");
        QTest::addColumn<double>("cutoff");
        QTest::addColumn<int>("series"); // index in the capacitor series box
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("inductorQ");
        // The core key is looked up as item data in the window's core box, and the wound check
        // below ties an empty key to no winding.
        QTest::addColumn<QString>("core"); // the toroid box's key; empty: not wound
        QTest::newRow("5 T, E12, 100 W") << 5 << false << 7.1 << 2 << false << "100"
                                         << ""
                                         << "";
        QTest::newRow("9 pi, E24 pairs, 1.5 kW, Q 200") << 9 << true << 1.9 << 3 << true << "1500"
                                                        << "200"
                                                        << "";
        // Order 2 at 144 MHz with series index 0 and an empty power box covers a sheet that has no
        // power-derived ratings.
        QTest::newRow("2, as computed, no power") << 2 << false << 144.0 << 0 << false << ""
                                                  << ""
                                                  << "";
        QTest::newRow("7 T, E12, wound on T-50-2, 100 W")
            << 7 << false << 10.0 << 2 << false << "100"
            << ""
            << "T-50-2";
        // An "auto" key leaves the choice of core to the window, so below only the core's name on
        // the sheet is checked, not which core it is.
        QTest::newRow("5 pi, wound on the smallest mix-6 core")
            << 5 << true << 21.0 << 0 << false << ""
            << ""
            << "auto6";
    }

    void pdfHoldsEveryValue() {
        QFETCH(int, order);
        QFETCH(bool, pi);
        QFETCH(double, cutoff);
        QFETCH(int, series);
        QFETCH(bool, pairs);
        QFETCH(QString, power);
        QFETCH(QString, inductorQ);
        QFETCH(QString, core);
        response::ResponseWindow window(order, pi ? calc::LadderForm::Pi : calc::LadderForm::T,
                                        {cutoff, 50});
        // Gives the window a named font face. The pdffonts check then requires every face the
        // sheet uses to be embedded.
        window.setFont(QFont(QStringLiteral("IPAGothic")));
        window.findChild<QLineEdit*>(QStringLiteral("operatingFrequency"))
            ->setText(QString::number(cutoff * 0.98));
        window.findChild<QLineEdit*>(QStringLiteral("power"))->setText(power);
        window.findChild<QLineEdit*>(QStringLiteral("inductorQ"))->setText(inductorQ);
        window.findChild<QComboBox*>(QStringLiteral("capacitorSeries"))->setCurrentIndex(series);
        window.findChild<QCheckBox*>(QStringLiteral("parallelPairs"))->setChecked(pairs);
        auto* cores = window.findChild<QComboBox*>(QStringLiteral("core"));
        cores->setCurrentIndex(cores->findData(core));
        window.findChild<QLineEdit*>(QStringLiteral("designNote"))
            ->setText(QStringLiteral("T68-2、巻き直し済み"));
        // The sheet is only saved once the window has computed its analysis from these inputs.
        QVERIFY(window.computed());

        // HOROMERU_SHEET_OUT keeps the sheets in a folder of one's own, to look at them.
        const QString kept = qEnvironmentVariable("HOROMERU_SHEET_OUT");
        // Both order-5 rows write the same file name, sheet-order5.pdf. Each row writes its own
        // file and reads it back before the next row runs.
        const QString path = QDir(kept.isEmpty() ? folder_.path() : kept)
                                 .filePath(QStringLiteral("sheet-order%1.pdf").arg(order));
        QVERIFY(window.saveBuildSheetPdf(path));
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        // pdfinfo prints a "Pages:" line; anchoring the line end rejects counts like 10.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
        const QString fonts = run(QStringLiteral("pdffonts"), {path});
        // The first two lines of pdffonts are its column titles and a rule, so mid(2, -1) keeps
        // only the font lines.
        for (const QString& line : fonts.split('\n').mid(2, -1)) {
            if (!line.trimmed().isEmpty()) {
                // Columns: name type encoding emb sub uni …; the face is embedded.
                QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\byes\\b"))),
                         qPrintable(fonts));
            }
        }

        const QString text =
            squeezed(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
        QVERIFY(!text.isEmpty());
        // Builds the parts table from the same analysis and request the sheet was made from, so
        // the expected cells are the sheet's own texts.
        const response::TextTable parts = response::partsTable(window.analysis(), window.request());
        // One row per element, and one more per capacitor of a pair.
        QVERIFY(parts.rows.size() >= order);
        for (const QStringList& row : parts.rows) {
            for (const QString& cell : row) {
                QVERIFY2(text.contains(squeezed(cell)), qPrintable(cell + " in " + text));
            }
        }
        for (const QStringList& row :
             response::harmonicsTable(window.analysis(), window.request()).rows) {
            for (const QString& cell : row) {
                QVERIFY2(text.contains(squeezed(cell)), qPrintable(cell));
            }
        }
        // Wound: the drawing names each inductor's turns, and the conditions and the table's note
        // the core it is wound on.
        QCOMPARE(window.analysis().wound.has_value(), !core.isEmpty());
        if (window.analysis().wound) {
            const filter::WoundLadder& wound = *window.analysis().wound;
            const QString coreName = QString::fromStdString(filter::coreName(wound.core));
            // An explicit key must name the core exactly. An "auto" key only needs a core that the
            // window picked itself.
            QVERIFY(core.startsWith(QStringLiteral("auto")) || coreName == core);
            QVERIFY2(text.contains(squeezed(coreName + QStringLiteral(" に整数回巻く"))),
                     qPrintable(text));
            QVERIFY2(text.contains(squeezed(parts.note)), qPrintable(parts.note + " in " + text));
            for (const filter::WoundInductor& inductor : wound.inductors) {
                // Builds each inductor's label, for example "L1 12回", as it is expected to appear
                // on the drawing.
                const QString label = QStringLiteral("%1 %2回")
                                          .arg(QString::fromStdString(inductor.name))
                                          .arg(inductor.plan.turns);
                QVERIFY2(text.contains(squeezed(label)), qPrintable(label + " in " + text));
            }
            QVERIFY(parts.headers.contains(QStringLiteral("巻数")));
            QVERIFY(parts.headers.contains(QStringLiteral("線材")));
        }
        // The date is today's in ISO form (yyyy-MM-dd). The note typed above must come back
        // verbatim, and the termination text is matched with its blanks squeezed out.
        for (const QString& part :
             {QStringLiteral("製作シート"), QDate::currentDate().toString(Qt::ISODate),
              QStringLiteral("T68-2、巻き直し済み"), QStringLiteral("終端抵抗50Ω")}) {
            QVERIFY2(text.contains(squeezed(part)), qPrintable(part + " in " + text));
        }
    }

  private:
    // Holds the sheets for the run and is removed afterwards; HOROMERU_SHEET_OUT is the way to
    // keep them.
    QTemporaryDir folder_;
};

QTEST_MAIN(BuildSheetTest)
#include "build_sheet_test.moc"
