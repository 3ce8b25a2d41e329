// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/band_panel.hpp"

#include "response/band_text.hpp"
#include "response/number_format.hpp"
#include "response/response_window.hpp"
#include "response/settings.hpp"
#include "ui-common/ladder_names.hpp"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace response {
namespace {

// The boxes are indexed by position throughout: fields_[k] and messages_[k] follow kBandFields,
// and compare() reads them through the Field enum, so the order of kBandFields must match Low,
// High, Power, Harmonics, ReturnLoss, Resistance.
const auto& kFields = kBandFields;

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

// Converts the UTF-8 name from familyTitleText, so the desktop and the text helpers always agree
// on the family's name.
QString familyTitle(filter::Family family) {
    return text(familyTitleText(family));
}

BandPanel::BandPanel(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("BandPanel"));
    setWindowTitle(QString::fromUtf8(kBandPanelTexts.title));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);

    auto* conditions = new QGroupBox(QString::fromUtf8(kBandPanelTexts.conditions), this);
    auto* grid = new QGridLayout(conditions);
    grid->addWidget(new QLabel(QString::fromUtf8(kBandPanelTexts.preset), conditions), 0, 0);
    preset_ = new QComboBox(conditions);
    preset_->setObjectName(QStringLiteral("bandPreset"));
    preset_->setAccessibleName(QString::fromUtf8(kBandPanelTexts.preset));
    // Item 0 is the free band, so preset item i stands for kBandPresets[i - 1]; presetChosen
    // relies on this offset.
    preset_->addItem(QString::fromUtf8(kBandPanelTexts.anyBand));
    for (const filter::BandPreset& preset : filter::kBandPresets) {
        preset_->addItem(text(bandPresetLabel(preset)));
    }
    grid->addWidget(preset_, 0, 1, 1, 2);
    // Each box takes two grid rows, its own row and the hidden message row below it, which is why
    // row advances by two and the form chooser lands after the last message row.
    int row = 1;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const BandFieldText& spec = kFields[k];
        const QString caption = QString::fromUtf8(spec.caption);
        auto* edit = new QLineEdit(QString::fromUtf8(spec.initial), conditions);
        edit->setObjectName(QString::fromUtf8(spec.name));
        edit->setAccessibleName(
            QStringLiteral("%1 (%2)").arg(caption, QString::fromUtf8(spec.unit)));
        edit->setAccessibleDescription(QString::fromUtf8(spec.description));
        edit->setToolTip(QString::fromUtf8(spec.description));
        auto* message = new QLabel(conditions);
        message->setObjectName(edit->objectName() + QStringLiteral("Message"));
        message->setTextFormat(Qt::PlainText);
        message->hide();
        grid->addWidget(new QLabel(caption, conditions), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(spec.unit), conditions), row, 2);
        grid->addWidget(message, row + 1, 1, 1, 2);
        fields_[k] = edit;
        messages_[k] = message;
        row += 2;
    }
    grid->addWidget(new QLabel(QString::fromUtf8(kBandPanelTexts.form), conditions), row, 0);
    form_ = new QComboBox(conditions);
    form_->setObjectName(QStringLiteral("bandForm"));
    form_->setAccessibleName(QString::fromUtf8(kBandPanelTexts.form));
    form_->addItem(ui::ladderFormName(calc::LadderForm::T));
    form_->addItem(ui::ladderFormName(calc::LadderForm::Pi));
    grid->addWidget(form_, row, 1);
    layout->addWidget(conditions);

    // Twelve columns, matching the twelve headers of bandTableHeaders and the twelve cells
    // bandCandidateCells gives each candidate.
    table_ = new QTableWidget(0, 12, this);
    table_->setObjectName(QStringLiteral("bandComparison"));
    table_->setAccessibleName(QString::fromUtf8(kBandPanelTexts.table));
    QStringList headers;
    for (const std::string& header : bandTableHeaders()) {
        headers << text(header);
    }
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_, 1);

    verdict_ = new QLabel(this);
    verdict_->setObjectName(QStringLiteral("bandVerdict"));
    verdict_->setWordWrap(true);
    verdict_->setTextFormat(Qt::PlainText);
    layout->addWidget(verdict_);
    auto* note = new QLabel(QString::fromUtf8(kBandPanelTexts.note), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(QString::fromUtf8(kBandPanelTexts.open), this);
    open_->setObjectName(QStringLiteral("openRecommended"));
    open_->setAutoDefault(false);
    // openRecommended returns null without a recommendation; the button is disabled in that case
    // anyway, so the check only guards a click that races a recomputation.
    connect(open_, &QPushButton::clicked, this, [this] {
        if (ResponseWindow* window = openRecommended()) {
            window->show();
        }
    });
    buttons->addWidget(open_);
    apply_ = new QPushButton(QString::fromUtf8(kBandPanelTexts.apply), this);
    apply_->setObjectName(QStringLiteral("applyToCalculator"));
    apply_->setAccessibleDescription(QString::fromUtf8(kBandPanelTexts.applyDescription));
    apply_->setAutoDefault(false);
    // Stays hidden until updateApply finds both a calculator function and a Butterworth
    // recommendation.
    apply_->hide();
    connect(apply_, &QPushButton::clicked, this, &BandPanel::applyToCalculator);
    buttons->addWidget(apply_);
    buttons->addStretch(1);
    auto* close = new QPushButton(QString::fromUtf8(kBandPanelTexts.close), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Connected before the initial setCurrentIndex below, so that call runs presetChosen and fills
    // the edges; the combo's first addItem had already made index 0 current with nothing
    // connected.
    connect(preset_, &QComboBox::currentIndexChanged, this, &BandPanel::presetChosen);
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        // Edges typed by hand are a band of one's own; the other boxes keep the band chosen.
        const bool edge = k == Low || k == High;
        connect(fields_[k], &QLineEdit::textChanged, this, [this, edge](const QString&) {
            // While presetChosen is writing the edges, settingPreset_ keeps this handler from
            // switching the chooser back to the free band.
            if (edge && !settingPreset_) {
                preset_->setCurrentIndex(0);
            }
            compare();
        });
    }
    connect(form_, &QComboBox::currentIndexChanged, this, &BandPanel::compare);
    // With kInitialBandPreset 3 this selects item 4, and the resulting currentIndexChanged fills
    // the edges through presetChosen before the explicit compare below.
    preset_->setCurrentIndex(kInitialBandPreset + 1); // after 任意の帯域
    resize(980, 580);
    compare();
}

// Index 0 (free band) and -1 (no selection) leave the typed edges alone. Each setText fires
// textChanged, which already calls compare(), so after the low edge is set compare may briefly see
// the new low with the old high and flag the pair; the final compare() here runs with both edges
// in place and repairs that.
void BandPanel::presetChosen(int index) {
    if (index <= 0) {
        return;
    }
    const filter::BandPreset& preset = filter::kBandPresets[static_cast<std::size_t>(index - 1)];
    settingPreset_ = true;
    fields_[Low]->setText(megahertz(preset.lowMHz));
    fields_[High]->setText(megahertz(preset.highMHz));
    settingPreset_ = false;
    compare();
}

// Recomputes everything from the boxes' text: every box is validated and its message shown or
// hidden, the edges are checked as a pair, and only when all pass is compareFamilies run.
// compared() is emitted on both paths, so listeners always see the current state.
void BandPanel::compare() {
    std::array<std::optional<double>, FieldCount> values;
    bool accepted = true;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const TypedNumber read = readNumberField(fields_[k]->text(), kFields[k].input,
                                                 QString::fromUtf8(kFields[k].example));
        QString error = read.error;
        // Every box but the power is needed.
        if (error.isEmpty() && !read.value && k != Power) {
            error = QString::fromUtf8(kBandPanelTexts.required);
        }
        messages_[k]->setText(error);
        messages_[k]->setVisible(!error.isEmpty());
        accepted = accepted && error.isEmpty();
        values[k] = read.value;
    }
    // r is filled only when every box was accepted, so each dereferenced optional below holds a
    // value.
    filter::BandRequirements r;
    if (accepted) {
        r.lowMHz = *values[Low];
        r.highMHz = *values[High];
        r.harmonicDbc = *values[Harmonics];
        r.returnLossDb = *values[ReturnLoss];
        r.resistance = *values[Resistance];
        r.form = form_->currentIndex() == 0 ? calc::LadderForm::T : calc::LadderForm::Pi;
        // Both edges passed their own ranges yet may be wrong together, for example low 7 and high
        // 14 fails because the high edge must stay below twice the low edge; the message goes
        // under the high box.
        if (const std::string problem = bandEdgeProblem(r.lowMHz, r.highMHz); !problem.empty()) {
            messages_[High]->setText(text(problem));
            messages_[High]->show();
            accepted = false;
        }
    }
    // Cleared before either branch so comparison() is empty and the table blank whenever a box is
    // rejected.
    comparison_.reset();
    table_->setRowCount(0);
    if (!accepted) {
        verdict_->setText(QString::fromUtf8(kBandPanelTexts.notCompared));
        open_->setEnabled(false);
        updateApply();
        Q_EMIT compared();
        return;
    }
    // powerW_ is updated only alongside a fresh comparison, so openRecommended always pairs the
    // power with the comparison it was typed for.
    powerW_ = values[Power];
    comparison_ = filter::compareFamilies(r);
    table_->setRowCount(static_cast<int>(comparison_->candidates.size()));
    int row = 0;
    for (const filter::FamilyCandidate& c : comparison_->candidates) {
        QStringList cells;
        for (const std::string& cell : bandCandidateCells(c)) {
            cells << text(cell);
        }
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The family name in the first column reads left-aligned; every figure is
            // right-aligned so digits line up.
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, column, item);
        }
        ++row;
    }
    verdict_->setText(text(bandVerdict(*comparison_)));
    open_->setEnabled(comparison_->recommended.has_value());
    updateApply();
    Q_EMIT compared();
}

// The window is built but not shown; the caller shows it. It takes the high band edge as its
// operating frequency and, when given, the power, so it can report what each part must bear.
ResponseWindow* BandPanel::openRecommended() {
    if (!comparison_ || !comparison_->recommended) {
        return nullptr;
    }
    const filter::FamilyCandidate& c = comparison_->candidates[*comparison_->recommended];
    ConditionTexts conditions;
    conditions.operating = megahertz(comparison_->requirements.highMHz);
    if (powerW_) {
        conditions.power = compactNumber(*powerW_, 6);
    }
    auto* window = new ResponseWindow(c.design, conditions);
    window->setFont(font());
    // The window deletes itself on closing, so the panel keeps no pointer to it and the caller
    // must not keep one past its closing.
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

// Updates the button at once, since a recommendation may already be on screen.
void BandPanel::setCalculatorInput(std::function<void(double, double, int)> apply) {
    calculatorInput_ = std::move(apply);
    updateApply();
}

// Only a Butterworth ladder is the calculator's to compute.
void BandPanel::updateApply() {
    // Needs a comparison, a recommendation and that candidate to be Butterworth; any missing link
    // leaves the button hidden.
    const bool butterworth =
        comparison_ && comparison_->recommended &&
        comparison_->candidates[*comparison_->recommended].family == filter::Family::Butterworth;
    apply_->setVisible(calculatorInput_ && butterworth);
}

// Repeats updateApply's checks, so a call while the button is hidden changes nothing and returns
// false.
bool BandPanel::applyToCalculator() {
    if (!calculatorInput_ || !comparison_ || !comparison_->recommended) {
        return false;
    }
    const filter::FamilyCandidate& c = comparison_->candidates[*comparison_->recommended];
    if (c.family != filter::Family::Butterworth) {
        return false;
    }
    // The cutoff is scaled by calculatorCutoffMHz to suit the calculator's 6.28 for 2 pi; the
    // resistance is the recommended design's termination.
    calculatorInput_(calculatorCutoffMHz(c), c.design.resistance, c.order);
    return true;
}

// Escape closes the panel, as it closes a dialog.
void BandPanel::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes; with modifiers the key goes on to QWidget's default handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace response
