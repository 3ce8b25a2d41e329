// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/measured_panel.hpp"

#include "formats/number_output.hpp"
#include "response/number_format.hpp"
#include "ui-common/application.hpp"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <cstdlib>

namespace response {
namespace {

// The measured curves' colours, one per file in turn: each keeps at least 3:1 contrast against
// both a white and a near-black background (as the design's curves do), and a dotted pen tells
// them from the design's solid and dashed ones.
constexpr std::array<QRgb, 4> kMeasuredColours{0xd0409a, 0x1a9e9e, 0x9b6bd6, 0xb8860b};

QColor measuredColour(std::size_t index) {
    return QColor::fromRgb(kMeasuredColours[index % kMeasuredColours.size()]);
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString decibels(std::optional<double> value) {
    if (!value) {
        return QStringLiteral("—");
    }
    const QString text = QString::fromStdString(formats::fixedNumber(std::fabs(*value), 2));
    return (*value < 0 && text != QStringLiteral("0.00") ? QStringLiteral("−") : QString()) + text +
           QStringLiteral(" dB");
}

QString signedDecibels(std::optional<double> value) {
    if (!value) {
        return QStringLiteral("—");
    }
    const QString text = QString::fromStdString(formats::fixedNumber(std::fabs(*value), 2));
    return (*value < 0 ? QStringLiteral("−") : QStringLiteral("+")) + text + QStringLiteral(" dB");
}

// A wound inductor's deviation in turns, after its percentage; empty under half a turn.
QString turnsText(const filter::FittedPart& part) {
    if (!part.turnsOff) {
        return {};
    }
    return QStringLiteral("：約%1回巻き%2（%3）")
        .arg(std::abs(*part.turnsOff))
        .arg(*part.turnsOff > 0 ? QStringLiteral("過ぎ") : QStringLiteral("足りない"))
        .arg(QString::fromStdString(part.core));
}

QString deviationText(double deviation) {
    const double percent = std::fabs(deviation) < 5e-4 ? 0.0 : 100 * deviation;
    return (percent < 0 ? QStringLiteral("−") : QStringLiteral("+")) +
           QString::fromStdString(formats::fixedNumber(std::fabs(percent), 1)) +
           QStringLiteral(" %");
}

QString valueText(const filter::FittedPart& part, double value) {
    return QString::fromStdString(
        formats::withPrefix(value, part.kind == filter::ElementKind::Inductor ? "H" : "F", 4));
}

QString verdictText(const filter::MeasuredFit& fit) {
    switch (fit.verdict) {
    case filter::FitVerdict::Trusted:
        return QStringLiteral("部品値の推定（残差 %1、実装値のままでは %2）")
            .arg(QString::fromStdString(formats::significantNumber(fit.residualAfter, 2)),
                 QString::fromStdString(formats::significantNumber(fit.residualBefore, 2)));
    case filter::FitVerdict::OnePort:
        return QStringLiteral("1ポートのファイルには S21 がないため、部品値は推定しません。");
    case filter::FitVerdict::TooFewPoints:
        return QStringLiteral(
                   "カットオフの 1/4〜2.5 倍にある測定点が %1 点しかなく、部品値は推定しません。")
            .arg(fit.pointsInBand);
    case filter::FitVerdict::PoorResidual:
        return QStringLiteral("推定は信頼できません: 最良の値でも測定と合いません（残差 %1）。"
                              "部品値以外の原因（配線、接続、校正）を疑ってください。")
            .arg(QString::fromStdString(formats::significantNumber(fit.residualAfter, 2)));
    case filter::FitVerdict::AtLimit:
        return QStringLiteral("推定は信頼できません: 部品値を半分から 2 倍の範囲で動かしても"
                              "合いません。別のフィルタの測定ではありませんか。");
    }
    return {};
}

QTableWidget* newTable(QWidget* parent, const QString& objectName, const QStringList& headers) {
    auto* table = new QTableWidget(parent);
    table->setObjectName(objectName);
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

void addRow(QTableWidget& table, const QStringList& cells) {
    const int row = table.rowCount();
    table.insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                           : Qt::AlignRight | Qt::AlignVCenter);
        table.setItem(row, column, item);
    }
}

// Tall enough for every row, so that the window's own layout scrolls, not each table.
void fitHeight(QTableWidget& table) {
    int height = table.horizontalHeader()->sizeHint().height() + 2 * table.frameWidth();
    for (int row = 0; row < table.rowCount(); ++row) {
        height += table.rowHeight(row);
    }
    table.setFixedHeight(height);
}

QString subjectOf(const formats::TouchstoneError& e) {
    return QStringLiteral("「%1」").arg(QString::fromStdString(e.subject));
}

QString hertz(double value) {
    return QString::fromStdString(formats::shortestForPeople(value)) + QStringLiteral(" Hz");
}

// Why a file was refused, in Japanese: the reader's reasons, one for each kind.
QString touchstoneReason(const formats::TouchstoneError& e) {
    using Kind = formats::TouchstoneErrorKind;
    const QString subject = subjectOf(e);
    const QString found = QString::number(e.found);
    const QString expected = QString::number(e.expected);
    switch (e.kind) {
    case Kind::CannotOpen:
        return QStringLiteral("ファイルを開けません");
    case Kind::TooLarge:
        return QStringLiteral("%1 バイト以上あります。64 MiB を超えるファイルは読みません")
            .arg(found);
    case Kind::Empty:
        return QStringLiteral("ファイルが空です");
    case Kind::NoData:
        return QStringLiteral("周波数ごとのデータがありません");
    case Kind::OutOfMemory:
        return QStringLiteral("読み込むメモリが足りません");
    case Kind::NotText:
        return QStringLiteral("制御文字があります。テキストファイルではありません");
    case Kind::BadOptionLine:
        return QStringLiteral(
                   "%1 はオプション行 (# Hz/kHz/MHz/GHz S RI/MA/DB R 抵抗) の項目ではありません")
            .arg(subject);
    case Kind::UnsupportedParameter:
        return QStringLiteral("%1 パラメータのファイルです。読めるのは S パラメータだけです")
            .arg(subject);
    case Kind::BadReference:
        return QStringLiteral("基準抵抗 %1 が正の数ではありません").arg(subject);
    case Kind::UnequalReferences:
        return QStringLiteral("ポートごとに基準抵抗が違います (%1 Ω と %2 Ω)")
            .arg(compactNumber(e.previous, 6), compactNumber(e.value, 6));
    case Kind::NotANumber:
        return QStringLiteral("%1 は数値ではありません").arg(subject);
    case Kind::NotFinite:
        return QStringLiteral("%1 は有限の数値ではありません").arg(subject);
    case Kind::ValueOutOfRange:
        return QStringLiteral("値 %1 は扱える範囲を超えます").arg(compactNumber(e.value, 6));
    case Kind::WrongValueCount:
        return e.expected == 0 ? QStringLiteral("%1 個の数値では周波数の行になりません").arg(found)
                               : QStringLiteral("1 周波数に %1 個の数値があります (%2 個のはず)")
                                     .arg(found, expected);
    case Kind::Truncated:
        return QStringLiteral("最後の周波数のデータの途中で終わっています (%1 / %2 個)")
            .arg(found, expected);
    case Kind::CannotTellPortCount:
        return QStringLiteral("最初の周波数の数値が %1 個で、1ポート (3個) とも2ポート (9個) とも"
                              "決められません")
            .arg(found);
    case Kind::UnsupportedPortCount:
        return QStringLiteral("%1 ポートのファイルです。読めるのは 1、2 ポートだけです").arg(found);
    case Kind::NegativeFrequency:
        return QStringLiteral("周波数 %1 が負です").arg(hertz(e.value));
    case Kind::RepeatedFrequency:
        return QStringLiteral("周波数 %1 が 2 回あります").arg(hertz(e.value));
    case Kind::UnsortedFrequency:
        return QStringLiteral("周波数 %1 が %2 の後にあります。周波数は昇順でなければなりません")
            .arg(hertz(e.value), hertz(e.previous));
    case Kind::UnsupportedVersion:
        return QStringLiteral("[Version] %1 は読めません (1、2.0、2.1 のみ)").arg(subject);
    case Kind::UnknownKeyword:
        return QStringLiteral("知らないキーワード %1 があります").arg(subject);
    case Kind::MisplacedKeyword:
        return QStringLiteral("%1 の位置が正しくありません").arg(subject);
    case Kind::MissingKeyword:
        return QStringLiteral("データの前に %1 がありません").arg(subject);
    case Kind::BadKeywordValue:
        return QStringLiteral("%1 の値が正しくありません").arg(subject);
    case Kind::UnexpectedText:
        return QStringLiteral("%1 はどのキーワードにも属しません").arg(subject);
    case Kind::FrequencyCountMismatch:
        return QStringLiteral("周波数が %1 個あります ([Number of Frequencies] は %2)")
            .arg(found, expected);
    case Kind::MixedModeUnsupported:
        return QStringLiteral("ミックスドモードのパラメータは読めません");
    case Kind::NoiseDataUnsupported:
        return QStringLiteral("雑音パラメータは読めません");
    case Kind::BadTargetReference:
        return QStringLiteral("%1 Ω には換算できません").arg(compactNumber(e.value, 6));
    case Kind::RenormalisationSingular:
        return QStringLiteral("%1 の S パラメータは基準抵抗を換算できません").arg(hertz(e.value));
    }
    return QStringLiteral("読めません");
}

// The file in the design's reference resistance. A passive network always renormalises; should a
// measurement that is not one fail to, it is shown as measured.
formats::TouchstoneData inReference(const formats::TouchstoneData& measured, double ohm) {
    if (measured.referenceOhm == ohm) {
        return measured;
    }
    formats::TouchstoneResult renormalised = formats::renormalise(measured, ohm);
    if (auto* ok = std::get_if<formats::TouchstoneData>(&renormalised)) {
        return std::move(*ok);
    }
    return measured;
}

QStringList askWithDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QStringLiteral("測定データを開く"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(
        QStringLiteral("Touchstone (*.s1p *.s2p *.S1P *.S2P *.ts);;すべてのファイル (*)"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

MeasuredPanel::MeasuredPanel(QWidget& window) : QWidget(&window), choose_(askWithDialog) {
    setObjectName(QStringLiteral("measuredPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("測定データを開く…"), this);
    open->setObjectName(QStringLiteral("openMeasured"));
    open->setAccessibleDescription(QStringLiteral(
        "NanoVNA などで測った Touchstone ファイル (.s1p, .s2p) を設計と重ねて表示し、"
        "ずれている部品を推定します"));
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &MeasuredPanel::askAndOpen);
    row->addWidget(open);
    clear_ = new QPushButton(QStringLiteral("測定データを消す"), this);
    clear_->setObjectName(QStringLiteral("clearMeasured"));
    clear_->setAutoDefault(false);
    clear_->setEnabled(false);
    connect(clear_, &QPushButton::clicked, this, &MeasuredPanel::clear);
    row->addWidget(clear_);
    hint_ = new QLabel(QStringLiteral("ファイルをこのウィンドウにドロップしても開けます"), this);
    row->addWidget(hint_);
    row->addStretch(1);
    column->addLayout(row);
    tables_ = new QVBoxLayout;
    column->addLayout(tables_);
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

formats::MeasuredResult MeasuredPanel::measure(const File& file) const {
    formats::MeasuredResult result;
    result.file = file.path.toStdString();
    result.ports = file.data.ports;
    result.points = file.data.frequenciesHz.size();
    result.referenceOhm = request_.resistance;
    if (!computed_) {
        return result;
    }
    const formats::TouchstoneData inDesign = inReference(file.data, request_.resistance);
    result.renormalisedFromOhm = inDesign.renormalisedFromOhm;
    const filter::Measurement measurement = formats::measurementOf(inDesign);
    result.comparison = filter::compareMeasured(analysis_, request_, measurement);
    result.fit = filter::fitMeasured(analysis_, request_, measurement);
    return result;
}

QString MeasuredPanel::addFile(const QString& path) {
    const formats::TouchstoneResult read = formats::readTouchstoneFile(path.toStdString());
    if (const auto* error = std::get_if<formats::TouchstoneError>(&read)) {
        const QString where =
            error->line > 0 ? QStringLiteral("%1 行目: ").arg(error->line) : QString();
        return QStringLiteral(
                   "「%1」を測定データとして読めません。表示中のものはそのままです。\n%2%3")
            .arg(QDir::toNativeSeparators(path), where, touchstoneReason(*error));
    }
    File file{path, std::get<formats::TouchstoneData>(read), {}};
    file.result = measure(file);
    files_.push_back(std::move(file));
    rebuildTables();
    Q_EMIT filesChanged();
    return {};
}

void MeasuredPanel::clear() {
    files_.clear();
    rebuildTables();
    Q_EMIT filesChanged();
}

void MeasuredPanel::refresh(const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request, bool computed) {
    analysis_ = analysis;
    request_ = request;
    computed_ = computed;
    if (files_.empty()) {
        return;
    }
    for (File& file : files_) {
        file.result = measure(file);
    }
    rebuildTables();
}

void MeasuredPanel::addCurves(PlotContent& content) const {
    for (std::size_t index = 0; index < files_.size(); ++index) {
        const File& file = files_[index];
        PlotCurve curve;
        curve.label = QStringLiteral("測定: %1").arg(fileName(file.path));
        curve.colour = measuredColour(index);
        curve.style = Qt::DotLine;
        curve.measured = true;
        const formats::TouchstoneData inDesign = inReference(file.data, request_.resistance);
        for (const filter::MeasuredPoint& point : formats::measurementOf(inDesign).points) {
            if (point.frequencyMHz < content.fromMHz || point.frequencyMHz > content.toMHz) {
                continue;
            }
            filter::ResponsePoint shown{point.frequencyMHz, point.s21, point.s11, {}, 0, 0};
            if (inDesign.ports == 1 || std::abs(shown.s21) < 1e-15) {
                shown.s21 = 1e-15;
            }
            shown.acceptedPower = std::max(1 - std::norm(point.s11), 1e-300);
            curve.points.push_back(shown);
        }
        content.curves.push_back(std::move(curve));
    }
}

void MeasuredPanel::rebuildTables() {
    while (QLayoutItem* item = tables_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    clear_->setEnabled(!files_.empty());
    hint_->setVisible(files_.empty());
    for (std::size_t index = 0; index < files_.size(); ++index) {
        const File& file = files_[index];
        const formats::MeasuredResult& result = file.result;
        QString title = QStringLiteral("測定: %1（%2ポート、%3点")
                            .arg(fileName(file.path))
                            .arg(result.ports)
                            .arg(result.points);
        if (result.renormalisedFromOhm) {
            title += QStringLiteral("、%1 Ω から %2 Ω に換算")
                         .arg(compactNumber(*result.renormalisedFromOhm, 6),
                              compactNumber(result.referenceOhm, 6));
        }
        title += QStringLiteral("）");
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QStringLiteral("measuredFile%1").arg(index));
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, measuredColour(index));
        box->setPalette(palette);
        auto* row = new QHBoxLayout(box);

        auto* comparison =
            newTable(box, QStringLiteral("measuredComparison"),
                     {QStringLiteral("項目"), QStringLiteral("周波数"), QStringLiteral("測定"),
                      QStringLiteral("設計"), QStringLiteral("差")});
        addRow(*comparison,
               {QStringLiteral("−3 dB 周波数"),
                result.comparison.halfPowerMHz
                    ? megahertz(*result.comparison.halfPowerMHz) + QStringLiteral(" MHz")
                    : QStringLiteral("—"),
                QString(),
                analysis_.halfPowerMHz ? megahertz(*analysis_.halfPowerMHz) + QStringLiteral(" MHz")
                                       : QStringLiteral("—"),
                QString()});
        for (const filter::MeasuredDifference& d : result.comparison.differences) {
            addRow(*comparison,
                   {QString::fromStdString(d.label == "fc" ? std::string("カットオフ") : d.label),
                    megahertz(d.frequencyMHz) + QStringLiteral(" MHz"), decibels(d.measuredDb),
                    decibels(d.designDb), signedDecibels(d.differenceDb())});
        }
        fitHeight(*comparison);
        row->addWidget(comparison, 1);

        auto* fitColumn = new QVBoxLayout;
        auto* verdict = new QLabel(verdictText(result.fit), box);
        verdict->setObjectName(QStringLiteral("fitVerdict"));
        verdict->setWordWrap(true);
        fitColumn->addWidget(verdict);
        if (!result.fit.parts.empty()) {
            auto* parts = newTable(box, QStringLiteral("fittedParts"),
                                   {QStringLiteral("部品"), QStringLiteral("実装値"),
                                    QStringLiteral("推定値"), QStringLiteral("ずれ")});
            for (std::size_t k = 0; k < result.fit.parts.size(); ++k) {
                const filter::FittedPart& part = result.fit.parts[k];
                QString name = QString::fromStdString(part.name);
                if (result.fit.mostOff == k) {
                    name += QStringLiteral(" ◀ 最大");
                }
                addRow(*parts,
                       {name, valueText(part, part.builtValue), valueText(part, part.fittedValue),
                        deviationText(part.deviation()) + turnsText(part)});
            }
            fitHeight(*parts);
            fitColumn->addWidget(parts);
        }
        fitColumn->addStretch(1);
        row->addLayout(fitColumn, 1);
        tables_->addWidget(box);
    }
}

void MeasuredPanel::openAll(const QStringList& paths) {
    QStringList refusals;
    for (const QString& path : paths) {
        const QString refusal = addFile(path);
        if (!refusal.isEmpty()) {
            refusals << refusal;
        }
    }
    if (refusals.isEmpty()) {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, ui::applicationTitle(),
                                refusals.join(QStringLiteral("\n\n")), QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("measuredRefused"));
    box->setFont(font());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MeasuredPanel::askAndOpen() {
    openAll(choose_(window()));
}

bool MeasuredPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
        drop->acceptProposedAction();
        openAll(paths);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace response
