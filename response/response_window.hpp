// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calculation_run.hpp"
#include "filter/analysis.hpp"
#include "formats/design_file.hpp"
#include "response/file_export.hpp"
#include "response/report_tables.hpp"
#include "response/settings.hpp"
#include "response/shared_conditions.hpp"
#include "response/tolerance_panel.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace response {

class MeasuredPanel;
struct BuildSheet;
class ResponsePlot;

// The response and parts of one ladder of an order: the plot, the conditions the user sets, the
// parts, harmonics and passband tables, and saving. It follows its order: showDesign() is
// called with the inputs of every accepted run of that order. Its conditions are `shared` with
// the order's other window when one is given, and its own otherwise.
class ResponseWindow final : public QWidget {
    Q_OBJECT

  public:
    // Asks where to save; an empty answer cancels. The window's default opens a file dialog.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title,
                                              const QString& suggestedPath, const QString& filter)>;

    ResponseWindow(int order, calc::LadderForm form, calc::DesignInputs inputs,
                   SharedConditions* shared = nullptr, QWidget* parent = nullptr);
    // A window of its own for one given design (a Chebyshev or elliptic ladder, say): the same
    // figures and conditions, with a drawing of its ladder; it follows no order.
    explicit ResponseWindow(const filter::LadderDesign& design,
                            const ConditionTexts& conditions = {}, QWidget* parent = nullptr);

    void showDesign(calc::DesignInputs inputs);

    int order() const { return order_; }
    calc::LadderForm form() const { return form_; }
    // What the tables, the plot and the saved files show.
    const filter::AnalysisRequest& request() const { return request_; }
    const filter::Analysis& analysis() const { return analysis_; }
    // True when every typed condition is accepted and the figures follow them.
    bool inputsAccepted() const { return inputsAccepted_; }
    // True when the figures shown are computed; false while the design lies outside the engine's
    // ranges, and then nothing is shown or saved.
    bool computed() const { return computed_; }

    // Writes one export of what the window shows; on failure shows why and returns false.
    bool save(ExportKind kind, const QString& path);
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // Handed to the band panels this window opens (BandPanel::setCalculatorInput).
    void setCalculatorInput(std::function<void(double, double, int)> apply) {
        calculatorInput_ = std::move(apply);
    }
    // All three tables as tab-separated text, as "表をコピー" puts them on the clipboard.
    QString tablesText() const;

    // The design this window shows as a design file holds it: the inputs the calculator read, the
    // order and form, the accepted conditions and the note.
    formats::DesignFile design() const;
    // Sets the conditions and the note from a design file; its inputs, order and form are the
    // caller's to show (the calculator computes them).
    void applyDesign(const formats::DesignFile& design);
    // Writes the design file atomically; on failure shows why and returns false.
    bool saveDesign(const QString& path);
    // What 設計を開く… does with the chosen file: an empty string, or why it was refused. Without
    // one the button is hidden.
    using DesignOpener = std::function<QString(const QString& path)>;
    void setDesignOpener(DesignOpener opener);
    // Asks which file to open; an empty answer cancels. The default opens a file dialog.
    using OpenChooser =
        std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;
    void setOpenChooser(OpenChooser chooser) { chooseOpen_ = std::move(chooser); }
    // The build sheet of what the window shows (印刷… and PDF… print it), dated today.
    BuildSheet buildSheet() const;
    // Writes the build sheet as a PDF atomically; on failure shows why and returns false.
    bool saveBuildSheetPdf(const QString& path);
    // Where design() finds the calculator's input texts as typed (frequency, resistance); without
    // them, or when they no longer read as the shown inputs, it writes the numbers.
    void setTypedInputs(std::function<QStringList()> typed) { typedInputs_ = std::move(typed); }
    // The measured files shown with the design.
    MeasuredPanel& measuredPanel() { return *measured_; }

  Q_SIGNALS:
    // The figures were computed again (new design or new conditions).
    void recomputed();

  protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The typed numbers, in the order of the conditions panel.
    enum Field { Operating, Power, InductorQ, CapacitorQ, FieldCount };

    struct NumberField {
        QLineEdit* edit;
        QLabel* message;
    };

    QWidget* createConditions();
    QWidget* createPlotArea();
    QWidget* createTables();
    QWidget* createButtons();
    QTableWidget* createTable(const QString& objectName, const QString& accessibleName);
    void connectConditions();
    ConditionTexts conditionTexts() const;
    void showConditionTexts(const ConditionTexts& texts);
    void setConditionTexts(const ConditionTexts& texts);
    void colourMessages();
    void updateTitle();
    void conditionsChanged();
    // Reads every condition, marks the ones not accepted; nullopt if any is not.
    std::optional<Settings> readConditions();
    void recompute();
    void showFigures();
    void updateExportButtons();
    void askAndSave(ExportKind kind);
    QByteArray exportBytes(ExportKind kind) const;
    void showSaveError(const QString& path, const QString& reason, bool existed);
    QWidget* createDesignRow();
    void askAndSaveDesign();
    void askAndOpenDesign();

    int order_;
    calc::LadderForm form_;
    calc::DesignInputs inputs_;
    Settings applied_;
    filter::AnalysisRequest request_;
    filter::Analysis analysis_;
    bool inputsAccepted_ = true;
    bool computed_ = false;
    FileChooser chooseFile_;
    QPointer<SharedConditions> shared_;
    bool showingShared_ = false; // while the boxes are set from the shared conditions

    std::array<NumberField, FieldCount> fields_{};
    QComboBox* capacitorSeries_ = nullptr;
    QComboBox* inductorSeries_ = nullptr;
    QCheckBox* parallelPairs_ = nullptr;
    QCheckBox* retune_ = nullptr;
    ResponsePlot* plot_ = nullptr;
    QLabel* readout_ = nullptr;
    QTableWidget* partsTable_ = nullptr;
    QTableWidget* harmonicsTable_ = nullptr;
    QTableWidget* passbandTable_ = nullptr;
    QLabel* partsNote_ = nullptr;
    QLabel* harmonicsNote_ = nullptr;
    QLabel* passbandNote_ = nullptr;
    QLabel* status_ = nullptr;
    QList<QPushButton*> exportButtons_;
    // Beside the passband figures: where the match fails below the operating frequency.
    QLabel* matchWarning_ = nullptr;
    // A window of a given design analyses it rather than the order's Butterworth ladder.
    std::optional<filter::LadderDesign> givenDesign_;
    void buildWindow();
    std::function<void(double, double, int)> calculatorInput_;
    QComboBox* core_ = nullptr;
    TolerancePanel* tolerance_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* openDesignButton_ = nullptr;
    DesignOpener openDesign_;
    OpenChooser chooseOpen_;
    MeasuredPanel* measured_ = nullptr;
    std::function<QStringList()> typedInputs_;
};

} // namespace response
