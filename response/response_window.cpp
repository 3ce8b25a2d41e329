// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/response_window.hpp"

#include "formats/csv_report.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/touchstone_writer.hpp"
#include "response/band_panel.hpp"
#include "response/band_text.hpp"
#include "response/ladder_drawing.hpp"
#include "response/match_warning.hpp"
#include "response/measured_panel.hpp"
#include "response/number_box.hpp"
#include "response/number_format.hpp"
#include "response/plot_image.hpp"
#include "response/response_plot.hpp"
#include "response/tolerance_text.hpp"
#include "ui-common/application.hpp"
#include "ui-common/ladder_names.hpp"
#include "ui-common/qt_text.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

namespace response {
namespace {

struct NumberFieldSpec {
    const char* objectName;
    const char* caption;
    const char* unit;
    const char* placeholder;
    const char* example; // a typical value of this box, for the message beside a bad text
    const char* description;
    filter::Input range; // the engine's range for the number
};

// In the order of ResponseWindow::Field.
// clang-format off
constexpr std::array<NumberFieldSpec, 4> kNumberFields{{
    {"operatingFrequency", "運用周波数", "MHz", "例: 7.1", "7.1",
     "送信する周波数 f0。高調波の減衰量、通過域の整合、部品にかかる電圧と流れる電流の計算に使います",
     filter::Input::OperatingMHz},
    {"power", "送信電力", "W", "例: 100", "100",
     "送信機の出力。運用周波数と合わせて、部品にかかる電圧と流れる電流を求めます",
     filter::Input::PowerW},
    {"inductorQ", "インダクタのQ", "", "空欄なら損失なし", "200",
     "インダクタの損失を表すQ。入力すると、損失を含めた特性も計算します", filter::Input::Quality},
    {"capacitorQ", "コンデンサのQ", "", "空欄なら損失なし", "1000",
     "コンデンサの損失を表すQ。入力すると、損失を含めた特性も計算します", filter::Input::Quality},
}};
// clang-format on

constexpr std::array kSeries{filter::ESeries::E6,  filter::ESeries::E12, filter::ESeries::E24,
                             filter::ESeries::E48, filter::ESeries::E96, filter::ESeries::E192};

QString seriesText(filter::ESeries series) {
    const std::string_view name = filter::seriesName(series);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QComboBox* createSeriesChoice(const QString& objectName, const QString& accessibleName,
                              QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setAccessibleName(accessibleName);
    combo->addItem(QStringLiteral("なし（計算値のまま）"), -1);
    for (std::size_t index = 0; index < kSeries.size(); ++index) {
        combo->addItem(seriesText(kSeries[index]), static_cast<int>(index));
    }
    return combo;
}

std::optional<filter::ESeries> chosenSeries(const QComboBox& combo) {
    const int index = combo.currentData().toInt();
    if (index < 0) {
        return std::nullopt;
    }
    return kSeries[static_cast<std::size_t>(index)];
}

void chooseSeries(QComboBox& combo, std::optional<filter::ESeries> series) {
    int data = -1;
    for (std::size_t index = 0; index < kSeries.size(); ++index) {
        if (series == kSeries[index]) {
            data = static_cast<int>(index);
        }
    }
    combo.setCurrentIndex(combo.findData(data));
}

// Setting a box's own text again would move its caret to the end.
void showText(QLineEdit& edit, const QString& text) {
    if (edit.text() != text) {
        edit.setText(text);
    }
}

// A colour for error messages with enough contrast on the palette's window colour, light or dark.
QColor messageColour(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(0xff, 0x8a, 0x80)
                                                             : QColor(0xb0, 0x00, 0x20);
}

// A hint in an empty box, readable on the box's own background (about 5:1 or more in light and
// dark schemes): some desktop schemes give no placeholder colour, and Qt's fallback is faint.
QColor placeholderColour(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    const auto mix = [](int a, int b) { return (a * 3 + b * 2) / 5; };
    return QColor(mix(text.red(), base.red()), mix(text.green(), base.green()),
                  mix(text.blue(), base.blue()));
}

const QString kPlotName = QStringLiteral(
    "周波数特性のグラフ（左上: |S21|、左下: リターンロス、右上: 通過域の|S21|の詳細）");

// Room for the plot and all three tables without scrolling, where the screen has it.
QSize initialSize() {
    QSize size(1280, 940);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    }
    return size;
}

QString& lastDirectory() {
    static QString directory;
    return directory;
}

QString startDirectory() {
    if (!lastDirectory().isEmpty()) {
        return lastDirectory();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Qt's file dialog keeps its history, last folder and layout in the user's QtProject.conf each
// time one is destroyed, with no option to stop it (QFileDialogPrivate::saveSettings, Qt 6.4).
// The program writes nothing behind the user's back, so Qt's user-scope settings are sent where
// no file can ever be made: below /dev/null, which is no folder. They are then neither read nor
// written; the program keeps no settings of its own.
void keepQtSettingsOffDisk() {
    static const bool redirected = [] {
        const QString nowhere = QStringLiteral("/dev/null/horomeru-keeps-no-settings");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, nowhere);
        }
        return true;
    }();
    Q_UNUSED(redirected);
}

// Qt's dialog reads a name typed with double quotes as a list of names ("a" "b") and would save
// under one of them; a name with a quote is refused instead, and the user is told.
bool typedNameHasQuote(const QFileDialog& dialog) {
    const auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return typed != nullptr && typed->text().contains(QLatin1Char('"'));
}

void refuseQuotedName(QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Warning, ui::applicationTitle(),
                                QStringLiteral("ファイル名に二重引用符（\"）は使えません。"
                                               "別の名前で保存し直してください。"),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("nameRefused"));
    if (parent != nullptr) {
        box->setFont(parent->font());
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Qt's own dialog rather than the desktop's: its texts are Qt's Japanese, and what was typed
// into it can be checked.
QString askWithDialog(QWidget* parent, const QString& title, const QString& suggestedPath,
                      const QString& filter) {
    keepQtSettingsOffDisk();
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    if (typedNameHasQuote(dialog)) {
        refuseQuotedName(parent);
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

void fillTable(QTableWidget& table, QLabel& note, const TextTable& text) {
    table.clear();
    table.setColumnCount(static_cast<int>(text.headers.size()));
    table.setHorizontalHeaderLabels(text.headers);
    table.setRowCount(static_cast<int>(text.rows.size()));
    for (int row = 0; row < table.rowCount(); ++row) {
        const QStringList& cells = text.rows[row];
        for (int column = 0; column < table.columnCount() && column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Names on the left; figures line up on their right edge.
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            table.setItem(row, column, item);
        }
    }
    note.setText(text.note);
}

QString curveLabelForBuild(const filter::BuildOptions& build,
                           const std::optional<filter::WoundLadder>& wound) {
    return QString::fromStdString(builtCurveLabel(build, wound));
}

QString curveLabelForLosses(const filter::Losses& losses) {
    QStringList parts;
    if (losses.inductorQ > 0) {
        parts << QStringLiteral("QL %1").arg(compactNumber(losses.inductorQ, 6));
    }
    if (losses.capacitorQ > 0) {
        parts << QStringLiteral("QC %1").arg(compactNumber(losses.capacitorQ, 6));
    }
    return QStringLiteral("損失あり（%1）").arg(parts.join(QStringLiteral(", ")));
}

// The design as computed, the ladder as built when a series is chosen, and the analysed ladder
// with its losses when a Q is given; each drawn only when it differs from the ones before.
PlotContent plotContent(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                        const std::optional<filter::MonteCarlo>& monteCarlo) {
    PlotContent content;
    content.fromMHz = request.sweep->fromMHz;
    content.toMHz = request.sweep->toMHz;
    const bool lossy = !request.losses.lossless();
    const filter::Losses lossless{};
    std::vector<double> frequencies;
    for (const filter::ResponsePoint& point : analysis.response) {
        frequencies.push_back(point.frequencyMHz);
    }
    auto curve = [&](QString label, CurveStyle style, const filter::LadderDesign& ladder,
                     const filter::Losses& losses, bool isAnalysed) {
        return PlotCurve{
            std::move(label),
            style.colour,
            style.style,
            ladder,
            losses,
            isAnalysed ? analysis.response : filter::sweep(ladder, frequencies, losses)};
    };
    content.curves.push_back(curve(QStringLiteral("設計値"), designCurveStyle(), analysis.design,
                                   lossless, !analysis.built && !lossy));
    if (analysis.built) {
        content.curves.push_back(curve(curveLabelForBuild(request.build, analysis.wound),
                                       builtCurveStyle(), analysis.built->ladder, lossless,
                                       !lossy));
    }
    if (lossy) {
        content.curves.push_back(curve(curveLabelForLosses(request.losses), lossyCurveStyle(),
                                       analysis.analysed(), request.losses, true));
    }
    if (monteCarlo && monteCarlo->frequenciesMHz.size() == analysis.response.size()) {
        content.band = PlotBand{QString::fromUtf8(kToleranceBandLabel),
                                monteCarlo->frequenciesMHz,
                                monteCarlo->s21Db.p5,
                                monteCarlo->s21Db.p95,
                                monteCarlo->returnLossDb.p5,
                                monteCarlo->returnLossDb.p95};
    }
    if (request.operatingMHz) {
        content.markers.push_back({*request.operatingMHz, QStringLiteral("f0")});
        for (const filter::HarmonicAttenuation& harmonic : analysis.harmonics) {
            content.markers.push_back(
                {harmonic.frequencyMHz, QStringLiteral("%1f0").arg(harmonic.multiple)});
        }
    }
    return content;
}

} // namespace

ResponseWindow::ResponseWindow(int order, calc::LadderForm form, calc::DesignInputs inputs,
                               SharedConditions* shared, QWidget* parent)
    : QWidget(parent, Qt::Window), order_(order), form_(form), inputs_(inputs),
      chooseFile_(askWithDialog), shared_(shared != nullptr ? shared : new SharedConditions(this)) {
    buildWindow();
}

ResponseWindow::ResponseWindow(const filter::LadderDesign& design, const ConditionTexts& conditions,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), order_(design.order),
      form_(design.form), inputs_{design.cutoffMHz, design.resistance}, chooseFile_(askWithDialog),
      shared_(new SharedConditions(this)), givenDesign_(design) {
    shared_->setTexts(conditions);
    buildWindow();
}

void ResponseWindow::buildWindow() {
    setObjectName(QStringLiteral("ResponseWindow"));
    auto* layout = new QGridLayout(this);
    // Created in the order Tab visits them: conditions, plot, tables, buttons.
    auto* conditionsColumn = new QWidget(this);
    auto* conditionsLayout = new QVBoxLayout(conditionsColumn);
    conditionsLayout->setContentsMargins(0, 0, 0, 0);
    conditionsLayout->addWidget(createConditions(), 1);
    tolerance_ = new TolerancePanel(this);
    conditionsLayout->addWidget(tolerance_->conditionsWidget());
    layout->addWidget(conditionsColumn, 0, 1);
    // The tolerance results beside the plot when the analysis is on, so that the parts table keeps
    // the width of its turns, wire and cut length.
    auto* plotRow = new QWidget(this);
    auto* plotLayout = new QHBoxLayout(plotRow);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addWidget(createPlotArea(), 1);
    plotLayout->addWidget(tolerance_->resultsWidget());
    layout->addWidget(plotRow, 0, 0);
    int row = 1;
    if (givenDesign_) {
        // A design of its own is drawn: a Chebyshev or elliptic ladder has no boxes to show it.
        auto* drawing = new LadderDrawing(*givenDesign_, this);
        layout->addWidget(drawing, row++, 0, 1, 2, Qt::AlignLeft);
    }
    auto* tables = createTables();
    layout->addWidget(tables, row++, 0, 1, 2);
    layout->addWidget(createButtons(), row++, 0, 1, 2);
    measured_ = new MeasuredPanel(*this);
    connect(measured_, &MeasuredPanel::filesChanged, this, &ResponseWindow::showFigures);
    layout->addWidget(measured_, row, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);
    connectConditions();
    colourMessages();
    resize(initialSize());
    fields_[Operating].edit->setFocus();
}

QWidget* ResponseWindow::createConditions() {
    auto* box = new QGroupBox(QStringLiteral("条件"), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (int field = 0; field < FieldCount; ++field) {
        const NumberFieldSpec& spec = kNumberFields[static_cast<std::size_t>(field)];
        const NumberBox number = addNumberBox(
            *grid, *box, row,
            {spec.objectName, spec.caption, spec.unit, spec.placeholder, spec.description});
        fields_[static_cast<std::size_t>(field)] = {number.edit, number.message};
        row += 2;
        if (field == Power) {
            // The parts one can buy sit between the rating inputs and the losses.
            capacitorSeries_ = createSeriesChoice(QStringLiteral("capacitorSeries"),
                                                  QStringLiteral("コンデンサのE系列"), box);
            inductorSeries_ = createSeriesChoice(QStringLiteral("inductorSeries"),
                                                 QStringLiteral("インダクタのE系列"), box);
            auto* capacitorLabel = new QLabel(QStringLiteral("コンデンサのE系列"), box);
            capacitorLabel->setBuddy(capacitorSeries_);
            auto* inductorLabel = new QLabel(QStringLiteral("インダクタのE系列"), box);
            inductorLabel->setBuddy(inductorSeries_);
            parallelPairs_ =
                new QCheckBox(QStringLiteral("コンデンサを2個並列にして値を合わせる"), box);
            parallelPairs_->setObjectName(QStringLiteral("parallelPairs"));
            parallelPairs_->setAccessibleDescription(
                QStringLiteral("各コンデンサをE系列の値2個の並列にして、計算値に近づけます"));
            retune_ = new QCheckBox(QStringLiteral("インダクタンスを再計算"), box);
            retune_->setObjectName(QStringLiteral("retune"));
            retune_->setAccessibleDescription(
                QStringLiteral("コンデンサをE系列の値にしたあと、その値に合わせて、"
                               "巻いて作るインダクタのインダクタンスを計算し直します"));
            grid->addWidget(capacitorLabel, row, 0);
            grid->addWidget(capacitorSeries_, row, 1, 1, 2);
            grid->addWidget(parallelPairs_, row + 1, 0, 1, 3);
            grid->addWidget(inductorLabel, row + 2, 0);
            grid->addWidget(inductorSeries_, row + 2, 1, 1, 2);
            grid->addWidget(retune_, row + 3, 0, 1, 3);
            row += 4;
            core_ = new QComboBox(box);
            core_->setObjectName(QStringLiteral("core"));
            core_->setAccessibleName(QString::fromUtf8(kCoreCaption));
            core_->setAccessibleDescription(QString::fromUtf8(kCoreDescription));
            for (const CoreChoice& choice : coreChoices()) {
                core_->addItem(QString::fromStdString(choice.text),
                               QString::fromStdString(choice.key));
            }
            auto* coreLabel = new QLabel(QString::fromUtf8(kCoreCaption), box);
            coreLabel->setBuddy(core_);
            grid->addWidget(coreLabel, row, 0);
            grid->addWidget(core_, row, 1, 1, 2);
            row += 1;
        }
    }
    // Said in words as well: a dark colour scheme may show the boxes' hints faintly.
    auto* hint =
        new QLabel(QStringLiteral("空欄の項目は計算に使いません（Qが空欄なら損失なし）"), box);
    hint->setWordWrap(true);
    grid->addWidget(hint, row, 0, 1, 3);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* ResponseWindow::createPlotArea() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    plot_ = new ResponsePlot(area);
    plot_->setObjectName(QStringLiteral("plot"));
    plot_->setAccessibleName(kPlotName);
    connect(plot_, &ResponsePlot::viewChanged, plot_, [this](bool zoomed) {
        plot_->setAccessibleName(zoomed ? kPlotName + QStringLiteral("、拡大表示中") : kPlotName);
    });
    readout_ = new QLabel(area);
    readout_->setObjectName(QStringLiteral("readout"));
    readout_->setWordWrap(true);
    readout_->setTextFormat(Qt::PlainText);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The readout's own text is its accessible name, so a screen reader hears the figures; the
    // plot carries them as its description, for whoever moves the pointer with the arrow keys
    // (with no pointer yet, the text says how).
    readout_->setAccessibleDescription(QStringLiteral("グラフのポインタ位置の値"));
    connect(plot_, &ResponsePlot::readoutChanged, this, [this](const QString& text) {
        readout_->setText(text);
        plot_->setAccessibleDescription(text);
    });
    readout_->setText(plot_->readout());
    // How to zoom and move, said where it is done.
    auto* hint = new QLabel(
        QStringLiteral("ホイールで拡大・縮小（Shift: 周波数のみ、Ctrl: dBのみ）、ドラッグで移動、"
                       "ダブルクリックで全体表示。キーボードでは + − で拡大・縮小、Ctrl+矢印で"
                       "移動、0 で全体表示"),
        area);
    hint->setObjectName(QStringLiteral("plotHint"));
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::PlainText);
    column->addWidget(plot_, 1);
    column->addWidget(readout_);
    column->addWidget(hint);
    return area;
}

QTableWidget* ResponseWindow::createTable(const QString& objectName,
                                          const QString& accessibleName) {
    auto* table = new QTableWidget(this);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    // Rows as high and columns as wide as their text, in whatever font the window is given
    // later (the plugin sets the calculator's face after building the window); a number never
    // breaks across lines.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setWordWrap(false);
    // As wide and high as the figures: a stretched last column would feed its own width back
    // into the size the layout grants it.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setTabKeyNavigation(false);
    return table;
}

// The three tables side by side under the plot, each as wide as its figures need.
QWidget* ResponseWindow::createTables() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    auto group = [area](const QString& title, QTableWidget* table, QLabel*& note) {
        auto* box = new QGroupBox(title, area);
        auto* column = new QVBoxLayout(box);
        note = new QLabel(box);
        note->setWordWrap(true);
        note->setTextFormat(Qt::PlainText);
        column->addWidget(table, 1);
        column->addWidget(note);
        return box;
    };
    partsTable_ = createTable(QStringLiteral("partsTable"), QStringLiteral("部品表"));
    harmonicsTable_ =
        createTable(QStringLiteral("harmonicsTable"), QStringLiteral("高調波の減衰量"));
    passbandTable_ = createTable(QStringLiteral("passbandTable"), QStringLiteral("通過域の特性"));
    // The small tables keep the width of their figures; the parts table takes the rest.
    row->addWidget(group(QStringLiteral("部品表"), partsTable_, partsNote_), 1);
    row->addWidget(group(QStringLiteral("高調波"), harmonicsTable_, harmonicsNote_));
    QWidget* passband = group(QStringLiteral("通過域"), passbandTable_, passbandNote_);
    matchWarning_ = new QLabel(passband);
    matchWarning_->setObjectName(QStringLiteral("matchWarning"));
    matchWarning_->setWordWrap(true);
    matchWarning_->setTextFormat(Qt::PlainText);
    matchWarning_->setMaximumWidth(320);
    matchWarning_->hide();
    passband->layout()->addWidget(matchWarning_);
    row->addWidget(passband);
    return area;
}

QWidget* ResponseWindow::createButtons() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(area);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->hide();
    column->addWidget(status_);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("保存:"), area));
    for (const ExportFormat& format : exportFormats()) {
        auto* button = new QPushButton(QString::fromUtf8(format.buttonText), area);
        button->setObjectName(QString::fromLatin1(format.objectName));
        button->setAccessibleName(QString::fromUtf8(format.dialogTitle));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, kind = format.kind] { askAndSave(kind); });
        exportButtons_ << button;
        row->addWidget(button);
    }
    row->addStretch(1);
    auto* band = new QPushButton(QString::fromUtf8(kBandPanelTexts.designForBand), area);
    band->setObjectName(QStringLiteral("designForBand"));
    band->setAccessibleDescription(QString::fromUtf8(kBandPanelTexts.designForBandDescription));
    band->setAutoDefault(false);
    connect(band, &QPushButton::clicked, this, [this] {
        auto* panel = new BandPanel;
        panel->setCalculatorInput(calculatorInput_);
        panel->setFont(font());
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->show();
    });
    row->addWidget(band);
    auto* copy = new QPushButton(QStringLiteral("表をコピー"), area);
    copy->setObjectName(QStringLiteral("copyTables"));
    copy->setAccessibleDescription(
        QStringLiteral("部品表、高調波、通過域の表をタブ区切りでクリップボードにコピーします"));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(tablesText()); });
    row->addWidget(copy);
    auto* close = new QPushButton(QStringLiteral("閉じる"), area);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(close);
    column->addLayout(row);
    column->addWidget(createDesignRow());
    return area;
}

// Conditions take effect as they are typed; the first call computes the window's figures.
void ResponseWindow::colourMessages() {
    if (matchWarning_ != nullptr) {
        QPalette palette = matchWarning_->palette();
        palette.setColor(QPalette::WindowText, messageColour(this->palette()));
        matchWarning_->setPalette(palette);
    }
    std::vector<NumberField> fields(fields_.begin(), fields_.end());
    if (tolerance_ != nullptr) {
        for (QLineEdit* edit : tolerance_->conditionsWidget()->findChildren<QLineEdit*>()) {
            auto* message = tolerance_->conditionsWidget()->findChild<QLabel*>(
                edit->objectName() + QStringLiteral("Message"));
            if (message != nullptr) {
                fields.push_back({edit, message});
            }
        }
    }
    for (const NumberField& field : fields) {
        QPalette palette = field.message->palette();
        palette.setColor(QPalette::WindowText, messageColour(this->palette()));
        field.message->setPalette(palette);
        QPalette editPalette = field.edit->palette();
        editPalette.setColor(QPalette::PlaceholderText, placeholderColour(this->palette()));
        field.edit->setPalette(editPalette);
    }
}

// Escape closes the window, as it closes a dialog; a control that uses the key (the plot hiding
// its pointer, an open list) takes it first.
void ResponseWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A change between light and dark colours recolours the messages and hints to stay readable.
void ResponseWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        colourMessages();
    }
}

void ResponseWindow::connectConditions() {
    // The order's conditions as its other window left them.
    setConditionTexts(shared_->texts());
    connect(shared_, &SharedConditions::changed, this,
            [this] { showConditionTexts(shared_->texts()); });
    for (const NumberField& field : fields_) {
        connect(field.edit, &QLineEdit::textChanged, this, &ResponseWindow::conditionsChanged);
    }
    for (QComboBox* combo : {capacitorSeries_, inductorSeries_}) {
        connect(combo, &QComboBox::currentIndexChanged, this, &ResponseWindow::conditionsChanged);
    }
    for (QCheckBox* box : {parallelPairs_, retune_}) {
        connect(box, &QCheckBox::toggled, this, &ResponseWindow::conditionsChanged);
    }
    connect(core_, &QComboBox::currentIndexChanged, this, &ResponseWindow::conditionsChanged);
    // The tolerance boxes start their own run; the other window only hears of them.
    connect(tolerance_, &TolerancePanel::boxesChanged, this, [this] {
        if (shared_) {
            shared_->setTexts(conditionTexts());
        }
    });
    connect(tolerance_, &TolerancePanel::resultChanged, this, [this] {
        plot_->setContent(computed_ ? plotContent(analysis_, request_, tolerance_->result())
                                    : PlotContent{});
    });
    conditionsChanged();
}

void ResponseWindow::showDesign(calc::DesignInputs inputs) {
    inputs_ = inputs;
    recompute();
}

void ResponseWindow::updateTitle() {
    const QString title = givenDesign_ && givenDesign_->family != filter::Family::Butterworth
                              ? QString::fromStdString(familyDesignTitle(
                                    givenDesign_->family, order_,
                                    ui::ladderFormName(form_).toStdString(), inputs_.f, inputs_.R))
                              : QStringLiteral("%1次 %2 — %3 MHz, %4 Ω")
                                    .arg(order_)
                                    .arg(ui::ladderFormName(form_), megahertz(inputs_.f),
                                         compactNumber(inputs_.R, 6));
    setWindowTitle(title);
    setAccessibleName(title);
}

std::optional<Settings> ResponseWindow::readConditions() {
    std::array<TypedNumber, FieldCount> read;
    bool allAccepted = true;
    for (std::size_t field = 0; field < fields_.size(); ++field) {
        read[field] = readNumberField(fields_[field].edit->text(), kNumberFields[field].range,
                                      QString::fromUtf8(kNumberFields[field].example));
        QLabel& message = *fields_[field].message;
        message.setText(read[field].error);
        message.setVisible(!read[field].valid());
        fields_[field].edit->setAccessibleDescription(
            read[field].valid() ? QString::fromUtf8(kNumberFields[field].description)
                                : read[field].error);
        allAccepted = allAccepted && read[field].valid();
    }

    // Pairs only for capacitors taken from a series; re-tuning only for inductors that are wound.
    const std::optional<filter::ESeries> capacitors = chosenSeries(*capacitorSeries_);
    const QString coreKey = core_->currentData().toString();
    // Wound inductors take no series.
    inductorSeries_->setEnabled(coreKey.isEmpty());
    const std::optional<filter::ESeries> inductors =
        coreKey.isEmpty() ? chosenSeries(*inductorSeries_) : std::nullopt;
    parallelPairs_->setEnabled(capacitors.has_value());
    retune_->setEnabled(capacitors.has_value() && !inductors);
    if (!allAccepted) {
        return std::nullopt;
    }
    Settings settings;
    settings.operatingMHz = read[Operating].value;
    settings.powerW = read[Power].value;
    settings.build.capacitorSeries = capacitors;
    settings.build.inductorSeries = inductors;
    settings.build.parallelPairs = parallelPairs_->isEnabled() && parallelPairs_->isChecked();
    settings.build.retuneInductors = retune_->isEnabled() && retune_->isChecked();
    settings.losses.inductorQ = read[InductorQ].value.value_or(0);
    settings.losses.capacitorQ = read[CapacitorQ].value.value_or(0);
    settings.winding = coreRequest(coreKey.toStdString());
    return settings;
}

ConditionTexts ResponseWindow::conditionTexts() const {
    return {fields_[Operating].edit->text(), fields_[Power].edit->text(),
            fields_[InductorQ].edit->text(), fields_[CapacitorQ].edit->text(),
            chosenSeries(*capacitorSeries_), chosenSeries(*inductorSeries_),
            parallelPairs_->isChecked(),     retune_->isChecked(),
            core_->currentData().toString(), tolerance_->boxTexts(),
            tolerance_->distributionIndex()};
}

// What the order's other window has just been given.
void ResponseWindow::showConditionTexts(const ConditionTexts& texts) {
    if (texts == conditionTexts()) {
        return;
    }
    setConditionTexts(texts);
    conditionsChanged();
}

void ResponseWindow::setConditionTexts(const ConditionTexts& texts) {
    showingShared_ = true;
    showText(*fields_[Operating].edit, texts.operating);
    showText(*fields_[Power].edit, texts.power);
    showText(*fields_[InductorQ].edit, texts.inductorQ);
    showText(*fields_[CapacitorQ].edit, texts.capacitorQ);
    chooseSeries(*capacitorSeries_, texts.capacitorSeries);
    chooseSeries(*inductorSeries_, texts.inductorSeries);
    parallelPairs_->setChecked(texts.parallelPairs);
    retune_->setChecked(texts.retune);
    core_->setCurrentIndex(std::max(0, core_->findData(texts.core)));
    tolerance_->showTexts(texts.toleranceBoxes, texts.distribution);
    showingShared_ = false;
}

void ResponseWindow::updateExportButtons() {
    for (QPushButton* button : exportButtons_) {
        button->setEnabled(inputsAccepted_ && computed_);
    }
}

void ResponseWindow::conditionsChanged() {
    // Once, after every box shows the shared conditions, not with each box on the way.
    if (showingShared_) {
        return;
    }
    if (shared_) {
        shared_->setTexts(conditionTexts());
    }
    const std::optional<Settings> settings = readConditions();
    inputsAccepted_ = settings.has_value();
    updateExportButtons();
    if (!inputsAccepted_) {
        status_->setText(QStringLiteral("入力に誤りがあります。正しい値にすると計算し直します。"
                                        "表とグラフは前の条件のままです。"));
        status_->show();
        return;
    }
    status_->hide();
    applied_ = *settings;
    recompute();
}

// A design the calculator accepted may still lie outside the engine's ranges (its boxes take a
// cutoff of 1e300 MHz); then the window says so and shows no figure at all.
void ResponseWindow::recompute() {
    updateTitle();
    request_ = analysisRequest(order_, form_, inputs_, applied_);
    QString problem = designProblem(inputs_);
    computed_ = false;
    if (problem.isEmpty()) {
        try {
            analysis_ =
                givenDesign_ ? filter::analyse(*givenDesign_, request_) : filter::analyse(request_);
            computed_ = true;
        } catch (const std::exception&) {
            // Within the ranges checked before nothing throws; should it, no figure is shown.
            problem = QStringLiteral("この条件では計算できませんでした。");
        }
    }
    updateExportButtons();
    if (!computed_) {
        analysis_ = filter::Analysis{};
        status_->setText(problem);
        status_->show();
        showFigures();
        tolerance_->showDesign(analysis_, request_, computed_);
        return;
    }
    if (inputsAccepted_) {
        status_->hide();
    }
    showFigures();
    tolerance_->showDesign(analysis_, request_, computed_);
    Q_EMIT recomputed();
}

void ResponseWindow::showFigures() {
    // A band of the figures before is no band of these: it comes back with the run for them.
    PlotContent content =
        computed_ ? plotContent(analysis_, request_, std::nullopt) : PlotContent{};
    if (measured_ != nullptr) {
        measured_->refresh(analysis_, request_, computed_);
        if (computed_) {
            measured_->addCurves(content);
        }
    }
    plot_->setContent(std::move(content));
    fillTable(*partsTable_, *partsNote_, partsTable(analysis_, request_));
    fillTable(*harmonicsTable_, *harmonicsNote_, harmonicsTable(analysis_, request_));
    fillTable(*passbandTable_, *passbandNote_, passbandTable(analysis_, request_));
    const QString warning = computed_ ? matchWarning(analysis_, request_) : QString();
    matchWarning_->setText(warning);
    matchWarning_->setVisible(!warning.isEmpty());
}

QString ResponseWindow::tablesText() const {
    std::vector<TextTable> tables{partsTable(analysis_, request_),
                                  harmonicsTable(analysis_, request_),
                                  passbandTable(analysis_, request_)};
    if (tolerance_->result()) {
        for (const TextTable& table : tolerance_->tables()) {
            tables.push_back(table);
        }
    }
    return tabSeparated(tables);
}

QByteArray ResponseWindow::exportBytes(ExportKind kind) const {
    switch (kind) {
    case ExportKind::Spice:
        return QByteArray::fromStdString(formats::spiceNetlist(analysis_, request_));
    case ExportKind::Touchstone:
        return QByteArray::fromStdString(formats::touchstone(analysis_, request_));
    case ExportKind::Csv:
        return QByteArray::fromStdString(formats::csvReport(
            analysis_, request_, tolerance_->result() ? &*tolerance_->result() : nullptr));
    case ExportKind::Png:
        return plotPng(plot_->content(), plot_->view(), palette(), font(), windowTitle());
    case ExportKind::Svg:
        return plotSvg(plot_->content(), plot_->view(), palette(), font(), windowTitle());
    }
    return {};
}

void ResponseWindow::askAndSave(ExportKind kind) {
    const ExportFormat& format = exportFormat(kind);
    const QString suggested = QDir(startDirectory()).filePath(suggestedFileName(request_, kind));
    const QString path = chooseFile_(this, QString::fromUtf8(format.dialogTitle), suggested,
                                     QString::fromUtf8(format.filter));
    if (path.isEmpty()) {
        return;
    }
    if (save(kind, path)) {
        lastDirectory() = QFileInfo(path).absolutePath();
    }
}

bool ResponseWindow::save(ExportKind kind, const QString& path) {
    const bool existed = QFileInfo::exists(path);
    if (!computed_) {
        showSaveError(path, QStringLiteral("表示できる計算結果がありません"), existed);
        return false;
    }
    QByteArray bytes;
    try {
        bytes = exportBytes(kind);
    } catch (const formats::UnwritableFigure& figure) {
        showSaveError(
            path,
            QStringLiteral("%1 が %2 MHz でちょうど 0 になり、Touchstone の dB では"
                           "書けません")
                .arg(QString::fromStdString(figure.parameter()), megahertz(figure.frequencyMHz())),
            existed);
        return false;
    }
    const QString reason = writeAtomically(path, bytes);
    if (reason.isEmpty()) {
        return true;
    }
    showSaveError(path, reason, existed);
    return false;
}

// Window-modal but not blocking: the user reads it, and the rest of the program goes on.
void ResponseWindow::showSaveError(const QString& path, const QString& reason, bool existed) {
    QString text = QStringLiteral("「%1」を保存できませんでした。\n理由: %2")
                       .arg(QDir::toNativeSeparators(path), reason);
    if (existed) {
        text += QStringLiteral("\n元のファイルは変更されていません。");
    }
    auto* box =
        new QMessageBox(QMessageBox::Warning, ui::applicationTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("saveError"));
    // A dialog is a window of its own and does not inherit the Japanese face.
    box->setFont(font());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace response
