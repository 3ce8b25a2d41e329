// SPDX-License-Identifier: GPL-3.0-or-later
// 設計を保存… writes what the window shows as a design file that reads back to the same design, and
// a window given that design shows the same conditions; a save that cannot be made says so.
#include "formats/design_file.hpp"
#include "response/response_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Finds one of the window's line edits by its object name.
QLineEdit* edit(QWidget& window, const char* name) {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Any unreadable or invalid file ends the whole test run through qFatal rather than failing a
// single check. On success it returns the parsed DesignFile alternative of the variant.
formats::DesignFile readBack(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    const QByteArray bytes = file.readAll();
    const auto read = formats::readDesignFile(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // readDesignFile returns either a DesignError or a DesignFile. An error is reported with its
    // English message.
    if (const auto* error = std::get_if<formats::DesignError>(&read)) {
        qFatal("%s", formats::englishMessage(*error).c_str());
    }
    return std::get<formats::DesignFile>(read);
}

} // namespace

class DesignSaveTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() { QVERIFY(folder_.isValid()); }

    void savedDesignReadsBackAndReopens() {
        response::ResponseWindow window(5, calc::LadderForm::Pi, {7.1, 50});
        edit(window, "operatingFrequency")->setText(QStringLiteral("7.05"));
        // Full-width digits are accepted: they are saved as 100.0 and shown back as "100".
        edit(window, "power")->setText(QStringLiteral("１００")); // full-width, as typed
        // Exponent notation is accepted and saved as 1000.
        edit(window, "capacitorQ")->setText(QStringLiteral("1e3"));
        // Index 3 of the series box is E24, as the saved file confirms below.
        window.findChild<QComboBox*>(QStringLiteral("capacitorSeries"))->setCurrentIndex(3);
        // Double quotes and non-ASCII text in the note must survive the file's quoting unchanged.
        edit(window, "designNote")->setText(QStringLiteral("40 m, T68-2 \"赤\""));
        const QString path = folder_.filePath(QStringLiteral("lpf5.horomeru"));
        QVERIFY(window.saveDesign(path));

        const formats::DesignFile saved = readBack(path);
        // The frequency text is the calculator's 7.1 the window was built with, not the 7.05
        // operating frequency, which is kept separately in the conditions.
        QCOMPARE(saved.frequencyText, std::string("7.1"));
        QCOMPARE(saved.resistanceText, std::string("50"));
        QCOMPARE(saved.order, 5);
        QVERIFY(saved.form == calc::LadderForm::Pi);
        QCOMPARE(saved.conditions.operatingMHz, std::optional(7.05));
        QCOMPARE(saved.conditions.powerW, std::optional(100.0));
        QCOMPARE(saved.conditions.capacitorQ, std::optional(1000.0));
        // The inductor Q box was never typed in, so no value is saved for it.
        QVERIFY(!saved.conditions.inductorQ);
        QVERIFY(saved.conditions.capacitorSeries == filter::ESeries::E24);
        QCOMPARE(saved.note, std::string("40 m, T68-2 \"赤\""));

        // The reopened window is built with the same order, form and inputs; applyDesign then
        // restores only the conditions and the note.
        response::ResponseWindow reopened(5, calc::LadderForm::Pi, {7.1, 50});
        reopened.applyDesign(saved);
        QCOMPARE(edit(reopened, "operatingFrequency")->text(), QStringLiteral("7.05"));
        QCOMPARE(edit(reopened, "power")->text(), QStringLiteral("100"));
        QCOMPARE(reopened.findChild<QComboBox*>(QStringLiteral("capacitorSeries"))->currentText(),
                 QStringLiteral("E24"));
        QCOMPARE(reopened.request().build.capacitorSeries, window.request().build.capacitorSeries);
        QCOMPARE(reopened.request().operatingMHz, window.request().operatingMHz);
        // A full round trip: the reopened window's design equals what was read from the file.
        QCOMPARE(reopened.design(), saved);
    }

    // The toroid and the tolerance analysis go into the file and come back from it.
    void coreAndTolerancesReadBackAndReopen() {
        // "auto6" is saved as core "auto" with mix 6. "T-50-2" is saved by name with no mix.
        for (const QString& core : {QStringLiteral("auto6"), QStringLiteral("T-50-2")}) {
            response::ResponseWindow window(5, calc::LadderForm::T, {7.1, 50});
            edit(window, "operatingFrequency")->setText(QStringLiteral("7.05"));
            auto* cores = window.findChild<QComboBox*>(QStringLiteral("core"));
            cores->setCurrentIndex(cores->findData(core));
            window.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->setChecked(true);
            // Distribution index 1 is saved as the uniform spread.
            window.findChild<QComboBox*>(QStringLiteral("distribution"))->setCurrentIndex(1);
            edit(window, "capacitorTolerance")->setText(QStringLiteral("2"));
            edit(window, "trials")->setText(QStringLiteral("200"));
            // The largest value a std::uint64_t holds; it must pass through text, file and back
            // without overflow.
            edit(window, "seed")->setText(QStringLiteral("18446744073709551615"));
            edit(window, "min2f0")->setText(QStringLiteral("45"));
            // Both cores use the same path; the second save replaces the first file.
            const QString path = folder_.filePath(QStringLiteral("wound.horomeru"));
            QVERIFY(window.saveDesign(path));

            const formats::DesignFile saved = readBack(path);
            const formats::DesignConditions& c = saved.conditions;
            QCOMPARE(c.core, core == QStringLiteral("T-50-2") ? std::string("T-50-2")
                                                              : std::string("auto"));
            QCOMPARE(c.mix, core == QStringLiteral("T-50-2") ? std::nullopt : std::optional(6));
            QCOMPARE(c.toleranceCPercent, std::optional(2.0));
            // Only the capacitor tolerance was typed, so no inductor tolerance is saved.
            QVERIFY(!c.toleranceLPercent);
            QVERIFY(c.uniformSpread);
            QCOMPARE(c.trials, std::optional(200));
            QCOMPARE(c.seed, std::optional<std::uint64_t>(18446744073709551615u));
            QCOMPARE(c.min2f0Db, std::optional(45.0));

            response::ResponseWindow reopened(5, calc::LadderForm::T, {7.1, 50});
            reopened.applyDesign(saved);
            QCOMPARE(reopened.findChild<QComboBox*>(QStringLiteral("core"))->currentData(),
                     QVariant(core));
            QVERIFY(reopened.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->isChecked());
            QCOMPARE(edit(reopened, "seed")->text(), QStringLiteral("18446744073709551615"));
            // Both the automatic and the named core give the reopened request a winding.
            QVERIFY(reopened.request().winding.has_value());
            QCOMPARE(reopened.design(), saved);
        }
        // A file without them leaves the analysis off.
        response::ResponseWindow window(5, calc::LadderForm::T, {7.1, 50});
        // Monte Carlo is turned on first, so the plain file's lack of tolerance fields is what
        // turns it off again.
        window.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->setChecked(true);
        formats::DesignFile plain;
        plain.frequencyText = "7.1";
        plain.resistanceText = "50";
        window.applyDesign(plain);
        QVERIFY(!window.findChild<QCheckBox*>(QStringLiteral("monteCarlo"))->isChecked());
    }

    // The calculator's texts as typed when they are what the window shows; else the numbers.
    void inputsAreKeptAsTyped() {
        response::ResponseWindow window(3, calc::LadderForm::T, {7.1, 50});
        QStringList typed{QStringLiteral(" 7.10"), QStringLiteral("50 ")};
        // The window asks this callback for the calculator's texts at save time; capturing typed
        // by reference lets the test change them between saves.
        window.setTypedInputs([&typed] { return typed; });
        const QString path = folder_.filePath(QStringLiteral("typed.horomeru"));
        QVERIFY(window.saveDesign(path));
        // " 7.10" and "50 " read as the window's 7.1 and 50, so they are saved exactly as typed,
        // blanks included.
        QCOMPARE(readBack(path).frequencyText, std::string(" 7.10"));
        QCOMPARE(readBack(path).resistanceText, std::string("50 "));
        typed = {QStringLiteral("14"), QStringLiteral("50")}; // typed since, not yet computed
        QVERIFY(window.saveDesign(path));
        // "14" no longer matches the window's computed 7.1, so the number the window shows is
        // saved instead.
        QCOMPARE(readBack(path).frequencyText, std::string("7.1"));
    }

    // Nothing is written while a condition is refused, nor into a folder that is not there;
    // an existing file is left as it was.
    void refusedSavesWriteNothing() {
        // The existing file holds "kept"; both refused saves below must leave it byte for byte as
        // it was.
        response::ResponseWindow window(3, calc::LadderForm::T, {14, 50});
        const QString existing = folder_.filePath(QStringLiteral("kept.horomeru"));
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        // A power the window refuses blocks the save even onto an existing file.
        edit(window, "power")->setText(QStringLiteral("lots"));
        QVERIFY(!window.saveDesign(existing));
        edit(window, "power")->setText(QString());
        // With the power box valid again, the save still fails because the target folder does not
        // exist.
        QVERIFY(!window.saveDesign(folder_.filePath(QStringLiteral("no/such/folder.horomeru"))));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
        // Every message box the refused saves raised must be the save-error box; each one is
        // closed.
        for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
            QCOMPARE(box->objectName(), QStringLiteral("saveError"));
            box->close();
        }
    }

  private:
    // Holds every file this test writes and is removed when the test object goes.
    QTemporaryDir folder_;
};

QTEST_MAIN(DesignSaveTest)
#include "design_save_test.moc"
