// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/band_panel.hpp"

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
#include <numbers>

namespace response {
namespace {

struct FieldSpec {
    const char* caption;
    const char* unit;
    const char* objectName;
    filter::Input input;
    const char* example; // what a refusal suggests
    const char* initial; // the default text; empty: nothing
    const char* description;
};

// The boxes of the panel, in its order. Defaults: filter::BandRequirements.
// clang-format off
constexpr std::array<FieldSpec, 6> kFields{{
    {"下端",       "MHz", "bandLow",     filter::Input::BandEdgeMHz,   "7.0",  "7.0",
     "運用する帯域の下端の周波数"},
    {"上端",       "MHz", "bandHigh",    filter::Input::BandEdgeMHz,   "7.2",  "7.2",
     "運用する帯域の上端の周波数"},
    {"送信電力",   "W",   "bandPower",   filter::Input::PowerW,        "100",  "",
     "入力すると、推奨設計の各部品にかかる電圧と電流を計算します"},
    {"高調波の抑圧", "dBc", "bandHarmonics", filter::Input::AttenuationDb, "50",   "50",
     "下端の第2・第3高調波を搬送波より何dB下げるか"},
    {"反射損失",   "dB",  "bandReturnLoss", filter::Input::ReturnLossDb, "20",  "20",
     "帯域内で保つ反射損失の最小値（20 dB は SWR 1.22）"},
    {"終端抵抗",   "Ω",   "bandResistance", filter::Input::ResistanceOhm, "50", "50",
     "入出力のインピーダンス"},
}};
// clang-format on

QString marginText(double margin) {
    return (margin >= 0 ? QStringLiteral("+") : QString()) +
           fixedDecimals(std::abs(margin) < 0.005 ? 0.0 : margin, 2);
}

} // namespace

QString familyTitle(filter::Family family) {
    switch (family) {
    case filter::Family::Chebyshev:
        return QStringLiteral("チェビシェフ");
    case filter::Family::Elliptic:
        return QStringLiteral("楕円関数");
    case filter::Family::Butterworth:
        break;
    }
    return QStringLiteral("バタワース");
}

BandPanel::BandPanel(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("BandPanel"));
    setWindowTitle(QStringLiteral("帯域から設計"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);

    auto* conditions = new QGroupBox(QStringLiteral("条件"), this);
    auto* grid = new QGridLayout(conditions);
    grid->addWidget(new QLabel(QStringLiteral("バンド"), conditions), 0, 0);
    preset_ = new QComboBox(conditions);
    preset_->setObjectName(QStringLiteral("bandPreset"));
    preset_->setAccessibleName(QStringLiteral("バンド"));
    preset_->addItem(QStringLiteral("任意の帯域"));
    for (const filter::BandPreset& preset : filter::kBandPresets) {
        preset_->addItem(QStringLiteral("%1 (%2〜%3 MHz)")
                             .arg(QString::fromUtf8(preset.name.data(),
                                                    static_cast<qsizetype>(preset.name.size())),
                                  megahertz(preset.lowMHz), megahertz(preset.highMHz)));
    }
    grid->addWidget(preset_, 0, 1, 1, 2);
    int row = 1;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const FieldSpec& spec = kFields[k];
        const QString caption = QString::fromUtf8(spec.caption);
        auto* edit = new QLineEdit(QString::fromUtf8(spec.initial), conditions);
        edit->setObjectName(QString::fromUtf8(spec.objectName));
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
    grid->addWidget(new QLabel(QStringLiteral("形式"), conditions), row, 0);
    form_ = new QComboBox(conditions);
    form_->setObjectName(QStringLiteral("bandForm"));
    form_->setAccessibleName(QStringLiteral("形式"));
    form_->addItem(ui::ladderFormName(calc::LadderForm::T));
    form_->addItem(ui::ladderFormName(calc::LadderForm::Pi));
    grid->addWidget(form_, row, 1);
    layout->addWidget(conditions);

    table_ = new QTableWidget(0, 12, this);
    table_->setObjectName(QStringLiteral("bandComparison"));
    table_->setAccessibleName(QStringLiteral("方式ごとの比較"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("方式"), QStringLiteral("次数"), QStringLiteral("部品数"),
         QStringLiteral("遮断周波数 MHz"), QStringLiteral("リップル dB"),
         QStringLiteral("第2高調波 dBc"), QStringLiteral("第3高調波 dBc"),
         QStringLiteral("帯域内の反射損失 dB"), QStringLiteral("余裕 第2 dB"),
         QStringLiteral("余裕 第3 dB"), QStringLiteral("余裕 反射損失 dB"),
         QStringLiteral("適合")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_, 1);

    verdict_ = new QLabel(this);
    verdict_->setObjectName(QStringLiteral("bandVerdict"));
    verdict_->setWordWrap(true);
    verdict_->setTextFormat(Qt::PlainText);
    layout->addWidget(verdict_);
    auto* note = new QLabel(
        QStringLiteral("遮断周波数は、バタワースでは −3 dB の点、チェビシェフと楕円関数では"
                       "リップルの端（通過域端）です。損失のない回路で計算しています。"),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(QStringLiteral("推奨設計を開く…"), this);
    open_->setObjectName(QStringLiteral("openRecommended"));
    open_->setAutoDefault(false);
    connect(open_, &QPushButton::clicked, this, [this] {
        if (ResponseWindow* window = openRecommended()) {
            window->show();
        }
    });
    buttons->addWidget(open_);
    apply_ = new QPushButton(QStringLiteral("計算機に適用"), this);
    apply_->setObjectName(QStringLiteral("applyToCalculator"));
    apply_->setAccessibleDescription(QStringLiteral(
        "推奨のバタワース設計の遮断周波数と終端抵抗を計算機に入力し、その次数を計算します"));
    apply_->setAutoDefault(false);
    apply_->hide();
    connect(apply_, &QPushButton::clicked, this, &BandPanel::applyToCalculator);
    buttons->addWidget(apply_);
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(preset_, &QComboBox::currentIndexChanged, this, &BandPanel::presetChosen);
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        // Edges typed by hand are a band of one's own; the other boxes keep the band chosen.
        const bool edge = k == Low || k == High;
        connect(fields_[k], &QLineEdit::textChanged, this, [this, edge](const QString&) {
            if (edge && !settingPreset_) {
                preset_->setCurrentIndex(0);
            }
            compare();
        });
    }
    connect(form_, &QComboBox::currentIndexChanged, this, &BandPanel::compare);
    preset_->setCurrentIndex(4); // 40m, the edges typed above
    resize(980, 580);
    compare();
}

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

void BandPanel::compare() {
    std::array<std::optional<double>, FieldCount> values;
    bool accepted = true;
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const TypedNumber read = readNumberField(fields_[k]->text(), kFields[k].input,
                                                 QString::fromUtf8(kFields[k].example));
        QString error = read.error;
        // Every box but the power is needed.
        if (error.isEmpty() && !read.value && k != Power) {
            error = QStringLiteral("入力してください");
        }
        messages_[k]->setText(error);
        messages_[k]->setVisible(!error.isEmpty());
        accepted = accepted && error.isEmpty();
        values[k] = read.value;
    }
    filter::BandRequirements r;
    if (accepted) {
        r.lowMHz = *values[Low];
        r.highMHz = *values[High];
        r.harmonicDbc = *values[Harmonics];
        r.returnLossDb = *values[ReturnLoss];
        r.resistance = *values[Resistance];
        r.form = form_->currentIndex() == 0 ? calc::LadderForm::T : calc::LadderForm::Pi;
        if (!(r.highMHz > r.lowMHz)) {
            messages_[High]->setText(QStringLiteral("下端より高い周波数を入力してください"));
            messages_[High]->show();
            accepted = false;
        } else if (!(r.highMHz < 2 * r.lowMHz)) {
            messages_[High]->setText(
                QStringLiteral("下端の2倍未満にしてください（第2高調波が帯域に入ります）"));
            messages_[High]->show();
            accepted = false;
        }
    }
    comparison_.reset();
    table_->setRowCount(0);
    if (!accepted) {
        verdict_->setText(QStringLiteral("条件を直すと比較します。"));
        open_->setEnabled(false);
        updateApply();
        Q_EMIT compared();
        return;
    }
    powerW_ = values[Power];
    comparison_ = filter::compareFamilies(r);
    table_->setRowCount(static_cast<int>(comparison_->candidates.size()));
    int row = 0;
    for (const filter::FamilyCandidate& c : comparison_->candidates) {
        const QStringList cells{familyTitle(c.family),
                                QString::number(c.order),
                                QString::number(c.parts),
                                compactNumber(c.cutoffMHz, 6),
                                c.family == filter::Family::Butterworth
                                    ? QStringLiteral("—")
                                    : compactNumber(c.rippleDb, 3),
                                fixedDecimals(c.secondHarmonicDbc, 2),
                                fixedDecimals(c.thirdHarmonicDbc, 2),
                                fixedDecimals(c.worstReturnLossDb, 2),
                                marginText(c.secondMarginDb),
                                marginText(c.thirdMarginDb),
                                marginText(c.returnLossMarginDb),
                                c.meets ? QStringLiteral("○") : QStringLiteral("×")};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, column, item);
        }
        ++row;
    }
    if (comparison_->recommended) {
        const filter::FamilyCandidate& c = comparison_->candidates[*comparison_->recommended];
        verdict_->setText(QStringLiteral("推奨: %1 %2次（部品 %3 個）、遮断周波数 %4 MHz")
                              .arg(familyTitle(c.family))
                              .arg(c.order)
                              .arg(c.parts)
                              .arg(compactNumber(c.cutoffMHz, 6)));
    } else {
        QStringList lines{QStringLiteral("9次までどの方式も条件を満たしません:")};
        for (const filter::FamilyCandidate& c : comparison_->candidates) {
            QStringList shorts;
            if (c.secondMarginDb < 0) {
                shorts << QStringLiteral("第2高調波が %1 dB 不足")
                              .arg(fixedDecimals(-c.secondMarginDb, 2));
            }
            if (c.thirdMarginDb < 0) {
                shorts << QStringLiteral("第3高調波が %1 dB 不足")
                              .arg(fixedDecimals(-c.thirdMarginDb, 2));
            }
            if (c.returnLossMarginDb < -0.005) {
                shorts << QStringLiteral("反射損失が %1 dB 不足")
                              .arg(fixedDecimals(-c.returnLossMarginDb, 2));
            }
            lines << QStringLiteral("%1 %2次: %3")
                         .arg(familyTitle(c.family))
                         .arg(c.order)
                         .arg(shorts.join(QStringLiteral("、")));
        }
        verdict_->setText(lines.join(QLatin1Char('\n')));
    }
    open_->setEnabled(comparison_->recommended.has_value());
    updateApply();
    Q_EMIT compared();
}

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
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void BandPanel::setCalculatorInput(std::function<void(double, double, int)> apply) {
    calculatorInput_ = std::move(apply);
    updateApply();
}

// Only a Butterworth ladder is the calculator's to compute.
void BandPanel::updateApply() {
    const bool butterworth =
        comparison_ && comparison_->recommended &&
        comparison_->candidates[*comparison_->recommended].family == filter::Family::Butterworth;
    apply_->setVisible(calculatorInput_ && butterworth);
}

bool BandPanel::applyToCalculator() {
    if (!calculatorInput_ || !comparison_ || !comparison_->recommended) {
        return false;
    }
    const filter::FamilyCandidate& c = comparison_->candidates[*comparison_->recommended];
    if (c.family != filter::Family::Butterworth) {
        return false;
    }
    // The calculator takes 2 pi as 6.28 (omega = f / (1 / 6.28)): the frequency it is given is
    // scaled so that its ladder has the exact cutoff the comparison chose.
    calculatorInput_(c.cutoffMHz * 2 * std::numbers::pi / 6.28, c.design.resistance, c.order);
    return true;
}

// Escape closes the panel, as it closes a dialog.
void BandPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace response
