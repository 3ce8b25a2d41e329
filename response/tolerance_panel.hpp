// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tolerance analysis of a response window: the builder's tolerances, distribution, trials,
// seed and limits, a Monte Carlo run of the ladder as built on a worker thread, and its yield,
// spreads and sensitivities. Every new design or condition cancels the run under way and starts
// one for the new figures; a result is shown only when it belongs to the figures shown, so two
// runs never mix.

#include "filter/monte_carlo.hpp"
#include "formats/design_file.hpp"
#include "response/report_tables.hpp"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;

namespace response {

class TolerancePanel final : public QObject {
    Q_OBJECT

  public:
    explicit TolerancePanel(QWidget* parent);
    ~TolerancePanel() override;
    TolerancePanel(const TolerancePanel&) = delete;
    TolerancePanel& operator=(const TolerancePanel&) = delete;

    // The boxes, for the conditions column, and the results, for the tables row.
    QWidget* conditionsWidget() const { return conditions_; }
    QWidget* resultsWidget() const { return results_; }

    // The figures the window now shows: cancels any run and starts one for them when the
    // analysis is on and every box is accepted. `computed` false: nothing to analyse.
    void showDesign(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                    bool computed);

    // The result for the figures shown, once its run has ended.
    const std::optional<filter::MonteCarlo>& result() const { return result_; }
    bool running() const { return worker_.joinable() && !finished_; }
    // The yield, spread and sensitivity tables as the window shows them (empty without a result).
    std::array<TextTable, 3> tables() const;

    // The texts of the boxes in their order on screen and the distribution's index, as the
    // order's other window shares them; showTexts sets them without starting a run (the window
    // gives the figures again after) and without boxesChanged.
    QStringList boxTexts() const;
    int distributionIndex() const;
    void showTexts(const QStringList& boxes, int distribution);
    // The boxes as a design file keeps them: nothing while the analysis is off, else every
    // accepted box and the trials, so that the file opens with the analysis on. Opening sets the
    // boxes and turns the analysis on when the file holds any of them.
    void saveTo(formats::DesignConditions& conditions) const;
    void openFrom(const formats::DesignConditions& conditions);

  Q_SIGNALS:
    // A run ended with a result for the figures shown, or the result was cleared.
    void resultChanged();
    // The user changed a box or the distribution.
    void boxesChanged();

  private:
    enum Field { ToleranceC, ToleranceL, Trials, Seed, Min2f0, Min3f0, MinReturnLoss, FieldCount };

    struct NumberField {
        QLineEdit* edit;
        QLabel* message;
    };

    void createConditions(QWidget* parent);
    void createResults(QWidget* parent);
    // The request the boxes describe; nullopt (with the messages shown) when a box is refused.
    std::optional<filter::MonteCarloRequest> readBoxes();
    void restart();
    void boxChanged();
    void cancel();
    void finish(unsigned generation, std::optional<filter::MonteCarlo> result, QString failure);
    void showResult();

    QWidget* conditions_ = nullptr;
    QWidget* results_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    QComboBox* distribution_ = nullptr;
    std::array<NumberField, FieldCount> fields_{};
    QProgressBar* progress_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableWidget* spreadTable_ = nullptr;
    QTableWidget* sensitivityTable_ = nullptr;
    QLabel* spreadNote_ = nullptr;
    QLabel* sensitivityNote_ = nullptr;

    filter::Analysis analysis_;
    filter::AnalysisRequest request_;
    bool computed_ = false;
    std::optional<filter::MonteCarlo> result_;
    std::optional<filter::MonteCarloRequest> asked_;

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stop_;
    unsigned generation_ = 0;
    bool finished_ = true;
    bool showingTexts_ = false; // while showTexts sets the boxes
};

// The band of a run as the plot draws it: 5th to 95th percentile of |S21| and return loss.
TextTable yieldTable(const filter::MonteCarlo& run);
TextTable spreadTable(const filter::MonteCarlo& run);
TextTable sensitivityTable(const filter::MonteCarlo& run);

} // namespace response
