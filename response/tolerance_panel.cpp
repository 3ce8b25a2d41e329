// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/tolerance_panel.hpp"

#include "formats/number_output.hpp"
#include "response/number_box.hpp"
#include "response/number_format.hpp"
#include "response/settings.hpp"
#include "response/tolerance_text.hpp"
#include "ui-common/qt_text.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <exception>

namespace response {
namespace {

// The boxes' texts, in the order of TolerancePanel::Field, shared with the web page.
constexpr const auto& kFields = kToleranceFields;

// Progress is shown every this many trials: often enough to move, seldom enough not to flood
// the GUI thread's queue.
constexpr int kProgressStep = 20;

// Each call rebuilds the table from scratch. clear() drops the old items, then one read-only item
// goes into each cell, with the first column left-aligned as a caption and the rest right-aligned
// as figures. A row shorter than the headers leaves its last cells empty. The empty TextTable that
// tables() gives without a result leaves no rows or columns and blanks the note.
void fill(QTableWidget& table, QLabel& note, const TextTable& text) {
    table.clear();
    table.setColumnCount(static_cast<int>(text.headers.size()));
    table.setHorizontalHeaderLabels(text.headers);
    table.setRowCount(static_cast<int>(text.rows.size()));
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount() && column < text.rows[row].size();
             ++column) {
            auto* item = new QTableWidgetItem(text.rows[row][column]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            table.setItem(row, column, item);
        }
    }
    note.setText(text.note);
}

// Tables built here are read-only and select whole rows. They size columns and rows to their
// contents without wrapping. Tab leaves the table instead of stepping through its cells, so
// keyboard focus moves on to the next widget.
QTableWidget* createTable(const QString& objectName, const QString& accessibleName,
                          QWidget* parent) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setWordWrap(false);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setTabKeyNavigation(false);
    return table;
}

} // namespace

// The three builders turn the Qt-free texts of tolerance_text.cpp into Qt tables with qtTable, so
// this panel and any other user of those texts show the same words.
TextTable yieldTable(const filter::MonteCarlo& run) {
    return qtTable(yieldTableText(run));
}

TextTable spreadTable(const filter::MonteCarlo& run) {
    return qtTable(spreadTableText(run));
}

TextTable sensitivityTable(const filter::MonteCarlo& run) {
    return qtTable(sensitivityTableText(run));
}

// Both group boxes are children of the parent widget, not of this QObject. The window places them
// through conditionsWidget and resultsWidget.
TolerancePanel::TolerancePanel(QWidget* parent) : QObject(parent) {
    createConditions(parent);
    createResults(parent);
}

// Cancelling sets the stop flag and joins the worker, so no thread runs on after the panel and its
// widgets are gone. A std::thread still joinable at destruction would end the program with
// std::terminate.
TolerancePanel::~TolerancePanel() {
    cancel();
}

// Row 0 holds the checkbox across three columns and row 1 the distribution. From row 2, each box
// takes two grid rows as addNumberBox lays them out. With the seven fields, the progress bar lands
// on row 16.
void TolerancePanel::createConditions(QWidget* parent) {
    auto* box = new QGroupBox(QString::fromUtf8(kToleranceGroupCaption), parent);
    conditions_ = box;
    box->setObjectName(QStringLiteral("toleranceConditions"));
    auto* grid = new QGridLayout(box);
    enabled_ = new QCheckBox(QString::fromUtf8(kMonteCarloCaption), box);
    enabled_->setObjectName(QStringLiteral("monteCarlo"));
    enabled_->setAccessibleDescription(QString::fromUtf8(kMonteCarloDescription));
    grid->addWidget(enabled_, 0, 0, 1, 3);
    distribution_ = new QComboBox(box);
    distribution_->setObjectName(QStringLiteral("distribution"));
    // The order of the items matters. readBoxes and saveTo treat index 1 as the uniform spread and
    // any other index as Gaussian, and openFrom sets 0 or 1.
    for (const char* choice : kDistributionChoices) {
        distribution_->addItem(QString::fromUtf8(choice));
    }
    auto* distributionLabel = new QLabel(QString::fromUtf8(kDistributionCaption), box);
    distributionLabel->setBuddy(distribution_);
    distribution_->setAccessibleName(QString::fromUtf8(kDistributionCaption));
    grid->addWidget(distributionLabel, 1, 0);
    grid->addWidget(distribution_, 1, 1, 1, 2);
    int row = 2;
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        const ToleranceFieldText& spec = kFields[field];
        const NumberBox number = addNumberBox(
            *grid, *box, row,
            {spec.objectName, spec.caption, spec.unit, spec.placeholder, spec.description});
        // fields_ follows the same Field order as kFields, which readBoxes and saveTo rely on when
        // they index values by ToleranceC, Trials and so on.
        fields_[field] = {number.edit, number.message};
        connect(number.edit, &QLineEdit::textChanged, this, &TolerancePanel::boxChanged);
        row += 2;
    }
    progress_ = new QProgressBar(box);
    progress_->setObjectName(QStringLiteral("monteCarloProgress"));
    progress_->setAccessibleName(QString::fromUtf8(kProgressName));
    progress_->hide();
    grid->addWidget(progress_, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Toggling calls restart directly, not through boxChanged, so turning the analysis on or off
    // emits no boxesChanged. A change of distribution does go through boxChanged.
    connect(enabled_, &QCheckBox::toggled, this, &TolerancePanel::restart);
    connect(distribution_, &QComboBox::currentIndexChanged, this, &TolerancePanel::boxChanged);
}

// While showTexts copies another window's texts in, the textChanged signals it raises are ignored
// here. That way boxesChanged never echoes back, and no run starts before the window gives its
// figures again.
void TolerancePanel::boxChanged() {
    if (showingTexts_) {
        return;
    }
    Q_EMIT boxesChanged();
    restart();
}

QStringList TolerancePanel::boxTexts() const {
    QStringList texts;
    for (const NumberField& field : fields_) {
        texts << field.edit->text();
    }
    return texts;
}

int TolerancePanel::distributionIndex() const {
    return distribution_->currentIndex();
}

// Only boxes whose text differs are set, so unchanged boxes raise no textChanged. Strings past
// FieldCount are dropped, and a distribution index outside the combo's range leaves the choice as
// it is. The flag is cleared only after every box and the combo are set.
void TolerancePanel::showTexts(const QStringList& boxes, int distribution) {
    showingTexts_ = true;
    for (qsizetype field = 0; field < boxes.size() && field < FieldCount; ++field) {
        QLineEdit& edit = *fields_[static_cast<std::size_t>(field)].edit;
        if (edit.text() != boxes[field]) {
            edit.setText(boxes[field]);
        }
    }
    if (distribution >= 0 && distribution < distribution_->count()) {
        distribution_->setCurrentIndex(distribution);
    }
    showingTexts_ = false;
}

// The results box starts hidden; restart shows it only while the analysis is checked. Both tables
// get stretch 1 so they share spare height. The summary is plain text, so its figures are never
// read as markup.
void TolerancePanel::createResults(QWidget* parent) {
    auto* box = new QGroupBox(QString::fromUtf8(kToleranceResultsCaption), parent);
    box->setObjectName(QStringLiteral("toleranceResults"));
    auto* column = new QVBoxLayout(box);
    summary_ = new QLabel(box);
    summary_->setObjectName(QStringLiteral("yieldSummary"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    spreadTable_ = createTable(QStringLiteral("spreadTable"), QStringLiteral("ばらつき"), box);
    sensitivityTable_ =
        createTable(QStringLiteral("sensitivityTable"), QStringLiteral("感度"), box);
    spreadNote_ = new QLabel(box);
    spreadNote_->setWordWrap(true);
    sensitivityNote_ = new QLabel(box);
    sensitivityNote_->setWordWrap(true);
    column->addWidget(summary_);
    column->addWidget(spreadTable_, 1);
    column->addWidget(spreadNote_);
    column->addWidget(sensitivityTable_, 1);
    column->addWidget(sensitivityNote_);
    results_ = box;
    results_->hide();
}

// Every box is read, and its message is shown or hidden, even after an earlier box fails, so all
// errors appear at once. A request comes back only when no box has an error.
std::optional<filter::MonteCarloRequest> TolerancePanel::readBoxes() {
    filter::MonteCarloRequest asked;
    std::array<std::optional<double>, FieldCount> values{};
    bool accepted = true;
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        const ToleranceFieldText& spec = kFields[field];
        const QString text = fields_[field].edit->text().trimmed();
        QString error;
        // A box with a range is read as a number. The box without one is the seed, which readSeed
        // parses as a whole unsigned 64-bit integer. An empty seed box keeps the request's default
        // seed.
        if (spec.range) {
            const TypedNumber read =
                readNumberField(text, *spec.range, QString::fromUtf8(spec.example));
            error = read.error;
            values[field] = read.value;
            // Trials must be whole. 1000 passes, but 1000.5 is refused with kWholeNumberMessage
            // even though it lies within the range.
            if (error.isEmpty() && field == Trials && read.value &&
                *read.value != std::floor(*read.value)) {
                error = QString::fromUtf8(kWholeNumberMessage);
            }
        } else if (!text.isEmpty()) {
            if (const std::optional<std::uint64_t> seed = readSeed(text.toStdString())) {
                asked.seed = *seed;
            } else {
                error = QString::fromUtf8(kSeedMessage);
            }
        }
        fields_[field].message->setText(error);
        fields_[field].message->setVisible(!error.isEmpty());
        accepted = accepted && error.isEmpty();
    }
    if (!accepted) {
        return std::nullopt;
    }
    // The tolerance boxes are in percent and the request wants a fraction, so 5 becomes 0.05. An
    // empty box stays nullopt in the request.
    const auto fraction = [](std::optional<double> pct) {
        return pct ? std::optional<double>(*pct / 100) : std::nullopt;
    };
    asked.tolerances.capacitor = fraction(values[ToleranceC]);
    asked.tolerances.inductor = fraction(values[ToleranceL]);
    asked.tolerances.spread =
        distribution_->currentIndex() == 1 ? filter::Spread::Uniform : filter::Spread::Gaussian;
    // An empty trials box keeps MonteCarloRequest's default count.
    if (values[Trials]) {
        asked.trials = static_cast<int>(*values[Trials]);
    }
    asked.spec.secondHarmonicDb = values[Min2f0];
    asked.spec.thirdHarmonicDb = values[Min3f0];
    asked.spec.returnLossDb = values[MinReturnLoss];
    return asked;
}

// The figures are stored so that later restarts, including those caused by box changes, run
// against the design last shown.
void TolerancePanel::showDesign(const filter::Analysis& analysis,
                                const filter::AnalysisRequest& request, bool computed) {
    analysis_ = analysis;
    request_ = request;
    computed_ = computed;
    restart();
}

// Setting the flag only asks the worker to stop. The join waits until its progress callback sees
// the flag and the thread ends. finished_ is set after the join, so running() reads false once the
// thread is gone.
void TolerancePanel::cancel() {
    if (stop_) {
        stop_->store(true);
    }
    // The run notices between two trials; its last ones are a few milliseconds.
    if (worker_.joinable()) {
        worker_.join();
    }
    finished_ = true;
}

// Each restart first cancels and then bumps generation_, so callbacks queued by the old run no
// longer match and are dropped. An old result is cleared, and each of the three exits emits
// resultChanged only when there was a result to clear.
void TolerancePanel::restart() {
    cancel();
    ++generation_;
    const bool hadResult = result_.has_value();
    result_.reset();
    asked_ = readBoxes();
    const bool on = enabled_->isChecked();
    results_->setVisible(on);
    progress_->hide();
    // Three cases end here. With the analysis off, or with no computed design, the summary is left
    // empty. With the analysis on, a design, and a refused box, the summary shows
    // kToleranceRefused.
    if (!on || !computed_ || !asked_) {
        summary_->setText(on && computed_ ? QString::fromUtf8(kToleranceRefused) : QString());
        showResult();
        if (hadResult) {
            Q_EMIT resultChanged();
        }
        return;
    }
    // A request with any yield limit but no operating frequency is refused before a thread starts.
    if (asked_->spec.any() && !request_.operatingMHz) {
        summary_->setText(QString::fromUtf8(kSpecNeedsOperating));
        showResult();
        if (hadResult) {
            Q_EMIT resultChanged();
        }
        return;
    }
    summary_->setText(QString::fromUtf8(kToleranceRunning));
    showResult();
    if (hadResult) {
        Q_EMIT resultChanged();
    }
    // The progress bar counts trials, and the worker reports every kProgressStep-th one. With 1000
    // trials, the bar moves at 20, 40, 60 and so on.
    progress_->setRange(0, asked_->trials);
    progress_->setValue(0);
    progress_->show();
    // Each run gets a fresh flag. The old worker holds its own flag through its captured
    // shared_ptr, so a new run never clears a stop meant for the old one.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    finished_ = false;
    // The worker captures this, but it reaches members only through queued calls that run on the
    // GUI thread. Each of those calls compares its generation with generation_ before it touches
    // anything.
    const unsigned generation = generation_;
    // The worker gets copies: the window may change its figures while the run goes on.
    worker_ = std::thread([this, generation, stop = stop_, analysis = analysis_, request = request_,
                           asked = *asked_] {
        std::optional<filter::MonteCarlo> result;
        QString failure;
        try {
            result = filter::runMonteCarlo(analysis, request, asked, [&](int done) {
                // Returning false when the flag is set is what lets cancel end a run between two
                // trials.
                if (stop->load()) {
                    return false;
                }
                if (done % kProgressStep == 0) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, generation, done] {
                            // Progress from an earlier run that arrives after a restart fails this
                            // check and is dropped.
                            if (generation == generation_) {
                                progress_->setValue(done);
                            }
                        },
                        Qt::QueuedConnection);
                }
                return true;
            });
        } catch (const filter::MonteCarloCancelled&) {
            return;
        } catch (const std::exception& error) {
            // Any other exception leaves the result empty, and finish appends its text to
            // kToleranceFailed.
            failure = QString::fromUtf8(error.what());
        }
        // The result and the failure are moved into the queued call, so finish runs on the GUI
        // thread. Only that thread writes result_ and the widgets.
        QMetaObject::invokeMethod(
            this,
            [this, generation, result = std::move(result), failure]() mutable {
                finish(generation, std::move(result), failure);
            },
            Qt::QueuedConnection);
    });
}

void TolerancePanel::finish(unsigned generation, std::optional<filter::MonteCarlo> result,
                            QString failure) {
    // A run for figures no longer shown: its result is dropped, never mixed in.
    if (generation != generation_) {
        return;
    }
    // The worker posts finish as its last step, so this join returns as soon as the thread unwinds
    // and does not wait for trials.
    if (worker_.joinable()) {
        worker_.join();
    }
    finished_ = true;
    progress_->hide();
    result_ = std::move(result);
    if (!result_) {
        summary_->setText(QString::fromUtf8(kToleranceFailed) + failure);
    } else {
        summary_->setText(QString::fromStdString(yieldSummary(*result_)));
    }
    showResult();
    Q_EMIT resultChanged();
}

// Only the spread and sensitivity tables have widgets. Index 0, the yield table, is not filled
// here because summary_ carries yieldSummary instead. Without a result, both tables are emptied.
void TolerancePanel::showResult() {
    const std::array tables = this->tables();
    fill(*spreadTable_, *spreadNote_, tables[1]);
    fill(*sensitivityTable_, *sensitivityNote_, tables[2]);
}

// The order is yield, spread, sensitivity, which matches showResult's use of indices 1 and 2.
std::array<TextTable, 3> TolerancePanel::tables() const {
    if (!result_) {
        return {};
    }
    return {yieldTable(*result_), spreadTable(*result_), sensitivityTable(*result_)};
}

// Unlike readBoxes, this shows no messages. A box that fails is simply left out of the file.
// Trials always get at least MonteCarloRequest's default count, even when the box is empty or not
// whole. Because of that, a file saved with the analysis on makes openFrom's any true and reopens
// with the analysis checked.
void TolerancePanel::saveTo(formats::DesignConditions& conditions) const {
    if (!enabled_->isChecked()) {
        return;
    }
    std::array<std::optional<double>, FieldCount> values{};
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        const ToleranceFieldText& spec = kFields[field];
        if (spec.range) {
            const TypedNumber read = readNumberField(fields_[field].edit->text(), *spec.range,
                                                     QString::fromUtf8(spec.example));
            values[field] = read.valid() ? read.value : std::nullopt;
        }
    }
    conditions.toleranceCPercent = values[ToleranceC];
    conditions.toleranceLPercent = values[ToleranceL];
    conditions.uniformSpread = distribution_->currentIndex() == 1;
    conditions.trials = filter::MonteCarloRequest{}.trials;
    if (values[Trials] && *values[Trials] == std::floor(*values[Trials])) {
        conditions.trials = static_cast<int>(*values[Trials]);
    }
    // The seed is kept only when the whole trimmed text parses as an unsigned 64-bit number;
    // otherwise the condition's seed is left as it was.
    const QByteArray digits = fields_[Seed].edit->text().trimmed().toLatin1();
    std::uint64_t seed = 0;
    const auto [end, problem] =
        std::from_chars(digits.constData(), digits.constData() + digits.size(), seed);
    if (!digits.isEmpty() && problem == std::errc() && end == digits.constData() + digits.size()) {
        conditions.seed = seed;
    }
    conditions.min2f0Db = values[Min2f0];
    conditions.min3f0Db = values[Min3f0];
    conditions.minReturnLossDb = values[MinReturnLoss];
}

// Missing values become empty boxes. The checkbox turns on when the file holds any condition at
// all, including only the uniform spread.
void TolerancePanel::openFrom(const formats::DesignConditions& conditions) {
    const auto text = [](const std::optional<double>& value) {
        return value ? QString::fromStdString(formats::shortestForPeople(*value)) : QString();
    };
    std::array<QString, FieldCount> texts{};
    texts[ToleranceC] = text(conditions.toleranceCPercent);
    texts[ToleranceL] = text(conditions.toleranceLPercent);
    texts[Trials] = conditions.trials ? QString::number(*conditions.trials) : QString();
    texts[Seed] = conditions.seed ? QString::number(*conditions.seed) : QString();
    texts[Min2f0] = text(conditions.min2f0Db);
    texts[Min3f0] = text(conditions.min3f0Db);
    texts[MinReturnLoss] = text(conditions.minReturnLossDb);
    const bool any = conditions.toleranceCPercent || conditions.toleranceLPercent ||
                     conditions.uniformSpread || conditions.trials || conditions.seed ||
                     conditions.min2f0Db || conditions.min3f0Db || conditions.minReturnLossDb;
    {
        // One run for the whole set of boxes, not one a box.
        const QSignalBlocker blockEnabled(enabled_);
        const QSignalBlocker blockDistribution(distribution_);
        // Each blocker is held in a unique_ptr inside the vector, so every box stays blocked until
        // all of them and the combo are set.
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (std::size_t field = 0; field < fields_.size(); ++field) {
            blockers.push_back(std::make_unique<QSignalBlocker>(fields_[field].edit));
            fields_[field].edit->setText(texts[field]);
        }
        distribution_->setCurrentIndex(conditions.uniformSpread ? 1 : 0);
        enabled_->setChecked(any);
    }
    // The blockers end with the block, so this single restart reads all boxes together and emits
    // its signals normally.
    restart();
}

} // namespace response
