// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/tolerance_panel.hpp"

#include "formats/number_output.hpp"
#include "response/number_box.hpp"
#include "response/number_format.hpp"
#include "response/settings.hpp"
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

struct FieldSpec {
    const char* objectName;
    const char* caption;
    const char* unit;
    const char* placeholder;
    const char* example;
    const char* description;
    std::optional<filter::Input> range; // unset: the seed, read as a 64-bit whole number
};

// In the order of TolerancePanel::Field.
// clang-format off
constexpr std::array<FieldSpec, 7> kFields{{
    {"capacitorTolerance", "コンデンサの許容差", "±%", "空欄ならE系列から", "5",
     "コンデンサの値のばらつき。空欄なら E6 ±20 %、E12 ±10 %、E24 ±5 %、E48 ±2 %、E96 ±1 %、"
     "E192 ±0.5 %、E系列なしは ±5 %", filter::Input::TolerancePercent},
    {"inductorTolerance", "インダクタの許容差", "±%", "空欄ならコアから", "8",
     "インダクタの値のばらつき。空欄ならトロイダルコアのAL値の許容差 ±8 %（Micrometals）、"
     "コアに巻かないときは ±10 %", filter::Input::TolerancePercent},
    {"trials", "試行回数", "回", "空欄なら1000", "1000",
     "モンテカルロ解析で部品の値を振って計算する回数", filter::Input::Trials},
    {"seed", "乱数の種", "", "空欄なら1", "1",
     "同じ種なら、どの環境でも同じ試行になります（0〜18446744073709551615）", std::nullopt},
    {"min2f0", "2f0の最小減衰量", "dB", "例: 40", "40",
     "歩留まりの条件: 2倍高調波の減衰量がこの値以上", filter::Input::SpecDb},
    {"min3f0", "3f0の最小減衰量", "dB", "例: 50", "50",
     "歩留まりの条件: 3倍高調波の減衰量がこの値以上", filter::Input::SpecDb},
    {"minReturnLoss", "通過域の最小リターンロス", "dB", "例: 15", "15",
     "歩留まりの条件: 0〜運用周波数のリターンロスがこの値以上", filter::Input::SpecDb},
}};
// clang-format on

// Progress is shown every this many trials: often enough to move, seldom enough not to flood
// the GUI thread's queue.
constexpr int kProgressStep = 20;

QString percentText(double share) {
    return compactNumber(share * 100, 4) + QStringLiteral(" %");
}

QString figureText(double value, int decimals) {
    return std::isfinite(value) ? fixedDecimals(value, decimals) : noFigure();
}

QString specCaption(filter::SpecFigure figure) {
    switch (figure) {
    case filter::SpecFigure::SecondHarmonic:
        return QStringLiteral("2f0の減衰量");
    case filter::SpecFigure::ThirdHarmonic:
        return QStringLiteral("3f0の減衰量");
    case filter::SpecFigure::ReturnLoss:
        break;
    }
    return QStringLiteral("通過域のリターンロス");
}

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

TextTable yieldTable(const filter::MonteCarlo& run) {
    TextTable table{QStringLiteral("歩留まり"),
                    {QStringLiteral("条件"), QStringLiteral("歩留まり"), QStringLiteral("標準誤差"),
                     QStringLiteral("合格数")},
                    {},
                    {}};
    if (!run.yield) {
        table.note = QStringLiteral("歩留まりは、条件（最小減衰量、最小リターンロス）を入れると"
                                    "表示されます");
        return table;
    }
    const auto row = [&](const QString& name, const filter::YieldEstimate& estimate) {
        table.rows << QStringList{
            name, percentText(estimate.share), percentText(estimate.standardError),
            QStringLiteral("%1 / %2").arg(estimate.passed).arg(estimate.trials)};
    };
    row(QStringLiteral("すべての条件"), *run.yield);
    for (const filter::LimitYield& limit : run.limitYields) {
        row(QStringLiteral("%1 ≥ %2 dB")
                .arg(specCaption(limit.figure), compactNumber(limit.limitDb, 6)),
            limit.estimate);
    }
    if (!run.nominalMeetsSpec) {
        table.note = QStringLiteral("実装値そのままの回路でも条件を満たしません");
    }
    return table;
}

TextTable spreadTable(const filter::MonteCarlo& run) {
    TextTable table{QStringLiteral("ばらつき"),
                    {QStringLiteral("項目"), QStringLiteral("最小"), QStringLiteral("5 %"),
                     QStringLiteral("中央値"), QStringLiteral("95 %"), QStringLiteral("最大")},
                    {},
                    {}};
    const auto row = [&](const QString& name, const filter::FigureSpread& s, bool frequency) {
        const auto cell = [frequency](double v) {
            return frequency ? megahertz(v) : figureText(v, 1);
        };
        table.rows << QStringList{name,           cell(s.lowest), cell(s.p5),
                                  cell(s.median), cell(s.p95),    cell(s.highest)};
    };
    table.title = QStringLiteral("ばらつき（%1回、種 %2、%3、コンデンサ ±%4、インダクタ ±%5）")
                      .arg(run.trials)
                      .arg(QString::number(run.seed),
                           run.spread == filter::Spread::Gaussian ? QStringLiteral("正規分布")
                                                                  : QStringLiteral("一様分布"),
                           percentText(run.capacitorTolerance), percentText(run.inductorTolerance));
    if (run.halfPowerMHz) {
        row(QStringLiteral("−3 dB周波数 (MHz)"), *run.halfPowerMHz, true);
    }
    if (run.worstReturnLossDb) {
        row(QStringLiteral("通過域の最悪リターンロス (dB)"), *run.worstReturnLossDb, false);
    }
    for (std::size_t k = 0; k < run.harmonicAttenuationDb.size(); ++k) {
        row(QStringLiteral("%1f0の減衰量 (dB)").arg(k + 2), run.harmonicAttenuationDb[k], false);
    }
    table.note =
        QStringLiteral("%1回の試行、種 %2、%3。コンデンサ ±%4、インダクタ ±%5")
            .arg(run.trials)
            .arg(QString::number(run.seed),
                 run.spread == filter::Spread::Gaussian ? QStringLiteral("正規分布（σ = 許容差/3）")
                                                        : QStringLiteral("一様分布"),
                 percentText(run.capacitorTolerance), percentText(run.inductorTolerance));
    return table;
}

TextTable sensitivityTable(const filter::MonteCarlo& run) {
    TextTable table{QStringLiteral("感度（素子の値 +1 %あたり）"),
                    {QStringLiteral("素子"), QStringLiteral("−3 dB周波数 (MHz)")},
                    {},
                    {}};
    const bool operating = !run.sensitivities.empty() && run.sensitivities[0].worstReturnLossDb;
    const std::size_t harmonics =
        run.sensitivities.empty() ? 0 : run.sensitivities[0].harmonicAttenuationDb.size();
    if (operating) {
        table.headers << QStringLiteral("リターンロス (dB)");
    }
    for (std::size_t k = 0; k < harmonics && k < 2; ++k) {
        table.headers << QStringLiteral("%1f0 (dB)").arg(k + 2);
    }
    const auto value = [](std::optional<double> v) {
        return v && std::isfinite(*v) ? compactNumber(*v, 3) : noFigure();
    };
    for (const filter::PartSensitivity& part : run.sensitivities) {
        QStringList row{ui::toQString(part.name), value(part.halfPowerMHz)};
        if (operating) {
            row << value(part.worstReturnLossDb);
        }
        for (std::size_t k = 0; k < harmonics && k < 2; ++k) {
            row << value(part.harmonicAttenuationDb[k]);
        }
        table.rows << row;
    }
    if (operating && !run.sensitivities.empty()) {
        const auto order =
            filter::rankSensitivities(run.sensitivities, [](const filter::PartSensitivity& p) {
                return p.worstReturnLossDb;
            });
        table.note = QStringLiteral("リターンロスを最も大きく動かす素子: %1（選別・調整の候補）")
                         .arg(ui::toQString(run.sensitivities[order.front()].name));
    }
    return table;
}

TolerancePanel::TolerancePanel(QWidget* parent) : QObject(parent) {
    createConditions(parent);
    createResults(parent);
}

TolerancePanel::~TolerancePanel() {
    cancel();
}

void TolerancePanel::createConditions(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("許容差と歩留まり"), parent);
    conditions_ = box;
    box->setObjectName(QStringLiteral("toleranceConditions"));
    auto* grid = new QGridLayout(box);
    enabled_ = new QCheckBox(QStringLiteral("モンテカルロ解析をする"), box);
    enabled_->setObjectName(QStringLiteral("monteCarlo"));
    enabled_->setAccessibleDescription(
        QStringLiteral("部品の値を許容差の範囲で振って何度も計算し、ばらつきと歩留まりを"
                       "求めます。計算は裏で行い、条件を変えるとやり直します"));
    grid->addWidget(enabled_, 0, 0, 1, 3);
    distribution_ = new QComboBox(box);
    distribution_->setObjectName(QStringLiteral("distribution"));
    distribution_->addItem(QStringLiteral("正規分布（σ = 許容差/3）"));
    distribution_->addItem(QStringLiteral("一様分布"));
    auto* distributionLabel = new QLabel(QStringLiteral("分布"), box);
    distributionLabel->setBuddy(distribution_);
    distribution_->setAccessibleName(QStringLiteral("分布"));
    grid->addWidget(distributionLabel, 1, 0);
    grid->addWidget(distribution_, 1, 1, 1, 2);
    int row = 2;
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        const FieldSpec& spec = kFields[field];
        const NumberBox number = addNumberBox(
            *grid, *box, row,
            {spec.objectName, spec.caption, spec.unit, spec.placeholder, spec.description});
        fields_[field] = {number.edit, number.message};
        connect(number.edit, &QLineEdit::textChanged, this, &TolerancePanel::boxChanged);
        row += 2;
    }
    progress_ = new QProgressBar(box);
    progress_->setObjectName(QStringLiteral("monteCarloProgress"));
    progress_->setAccessibleName(QStringLiteral("モンテカルロ解析の進み具合"));
    progress_->hide();
    grid->addWidget(progress_, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    connect(enabled_, &QCheckBox::toggled, this, &TolerancePanel::restart);
    connect(distribution_, &QComboBox::currentIndexChanged, this, &TolerancePanel::boxChanged);
}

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

void TolerancePanel::createResults(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("許容差解析"), parent);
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

std::optional<filter::MonteCarloRequest> TolerancePanel::readBoxes() {
    filter::MonteCarloRequest asked;
    std::array<std::optional<double>, FieldCount> values{};
    bool accepted = true;
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        const FieldSpec& spec = kFields[field];
        const QString text = fields_[field].edit->text().trimmed();
        QString error;
        if (spec.range) {
            const TypedNumber read =
                readNumberField(text, *spec.range, QString::fromUtf8(spec.example));
            error = read.error;
            values[field] = read.value;
            if (error.isEmpty() && field == Trials && read.value &&
                *read.value != std::floor(*read.value)) {
                error = QStringLiteral("整数で入力してください（例: 1000）");
            }
        } else if (!text.isEmpty()) {
            const QByteArray digits = text.toLatin1();
            std::uint64_t seed = 0;
            const auto [end, problem] =
                std::from_chars(digits.constData(), digits.constData() + digits.size(), seed);
            if (problem != std::errc() || end != digits.constData() + digits.size()) {
                error = QStringLiteral("0〜18446744073709551615 の整数で入力してください");
            } else {
                asked.seed = seed;
            }
        }
        fields_[field].message->setText(error);
        fields_[field].message->setVisible(!error.isEmpty());
        accepted = accepted && error.isEmpty();
    }
    if (!accepted) {
        return std::nullopt;
    }
    const auto fraction = [](std::optional<double> pct) {
        return pct ? std::optional<double>(*pct / 100) : std::nullopt;
    };
    asked.tolerances.capacitor = fraction(values[ToleranceC]);
    asked.tolerances.inductor = fraction(values[ToleranceL]);
    asked.tolerances.spread =
        distribution_->currentIndex() == 1 ? filter::Spread::Uniform : filter::Spread::Gaussian;
    if (values[Trials]) {
        asked.trials = static_cast<int>(*values[Trials]);
    }
    asked.spec.secondHarmonicDb = values[Min2f0];
    asked.spec.thirdHarmonicDb = values[Min3f0];
    asked.spec.returnLossDb = values[MinReturnLoss];
    return asked;
}

void TolerancePanel::showDesign(const filter::Analysis& analysis,
                                const filter::AnalysisRequest& request, bool computed) {
    analysis_ = analysis;
    request_ = request;
    computed_ = computed;
    restart();
}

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

void TolerancePanel::restart() {
    cancel();
    ++generation_;
    const bool hadResult = result_.has_value();
    result_.reset();
    asked_ = readBoxes();
    const bool on = enabled_->isChecked();
    results_->setVisible(on);
    progress_->hide();
    if (!on || !computed_ || !asked_) {
        summary_->setText(on && computed_ ? QStringLiteral("入力に誤りがあります。") : QString());
        showResult();
        if (hadResult) {
            Q_EMIT resultChanged();
        }
        return;
    }
    if (asked_->spec.any() && !request_.operatingMHz) {
        summary_->setText(QStringLiteral("歩留まりの条件には運用周波数が必要です。"));
        showResult();
        if (hadResult) {
            Q_EMIT resultChanged();
        }
        return;
    }
    summary_->setText(QStringLiteral("計算中…"));
    showResult();
    if (hadResult) {
        Q_EMIT resultChanged();
    }
    progress_->setRange(0, asked_->trials);
    progress_->setValue(0);
    progress_->show();
    stop_ = std::make_shared<std::atomic<bool>>(false);
    finished_ = false;
    const unsigned generation = generation_;
    // The worker gets copies: the window may change its figures while the run goes on.
    worker_ = std::thread([this, generation, stop = stop_, analysis = analysis_, request = request_,
                           asked = *asked_] {
        std::optional<filter::MonteCarlo> result;
        QString failure;
        try {
            result = filter::runMonteCarlo(analysis, request, asked, [&](int done) {
                if (stop->load()) {
                    return false;
                }
                if (done % kProgressStep == 0) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, generation, done] {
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
            failure = QString::fromUtf8(error.what());
        }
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
    if (worker_.joinable()) {
        worker_.join();
    }
    finished_ = true;
    progress_->hide();
    result_ = std::move(result);
    if (!result_) {
        summary_->setText(QStringLiteral("計算できませんでした: ") + failure);
    } else if (result_->yield) {
        summary_->setText(
            QStringLiteral("歩留まり %1（±%2、%3 / %4 回）")
                .arg(percentText(result_->yield->share), percentText(result_->yield->standardError))
                .arg(result_->yield->passed)
                .arg(result_->yield->trials));
    } else {
        summary_->setText(QStringLiteral("歩留まりは、最小減衰量や最小リターンロスを入れると"
                                         "表示されます。"));
    }
    showResult();
    Q_EMIT resultChanged();
}

void TolerancePanel::showResult() {
    const std::array tables = this->tables();
    fill(*spreadTable_, *spreadNote_, tables[1]);
    fill(*sensitivityTable_, *sensitivityNote_, tables[2]);
}

std::array<TextTable, 3> TolerancePanel::tables() const {
    if (!result_) {
        return {};
    }
    return {yieldTable(*result_), spreadTable(*result_), sensitivityTable(*result_)};
}

void TolerancePanel::saveTo(formats::DesignConditions& conditions) const {
    if (!enabled_->isChecked()) {
        return;
    }
    std::array<std::optional<double>, FieldCount> values{};
    for (std::size_t field = 0; field < kFields.size(); ++field) {
        const FieldSpec& spec = kFields[field];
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
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (std::size_t field = 0; field < fields_.size(); ++field) {
            blockers.push_back(std::make_unique<QSignalBlocker>(fields_[field].edit));
            fields_[field].edit->setText(texts[field]);
        }
        distribution_->setCurrentIndex(conditions.uniformSpread ? 1 : 0);
        enabled_->setChecked(any);
    }
    restart();
}

} // namespace response
