// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/measured_panel.hpp"

#include "formats/number_output.hpp"
#include "response/measured_text.hpp"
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

// measuredColour gives a bare 0xRRGGBB value, and QColor::fromRgb ignores the alpha byte, so each
// file's colour comes out opaque.
QColor measuredQColour(std::size_t index) {
    return QColor::fromRgb(measuredColour(index));
}

// Only the last path component, for the legend and the group titles; File keeps the full path.
QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QStringList qtList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << qt(text);
    }
    return list;
}

// A read-only table with no row numbers and one column per header, each column as wide as its
// contents.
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

// The first cell is left-aligned as a label and the rest right-aligned so that figures line up.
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
    // Example: a 24-pixel header, a 1-pixel frame and three 30-pixel rows give 24 + 2 + 90 = 116
    // pixels.
    int height = table.horizontalHeader()->sizeHint().height() + 2 * table.frameWidth();
    for (int row = 0; row < table.rowCount(); ++row) {
        height += table.rowHeight(row);
    }
    table.setFixedHeight(height);
}

// Qt's own dialog, not the platform's, choosing one or more existing files; cancelling gives an
// empty list, which openAll turns into nothing.
QStringList askWithDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(qt(kOpenMeasuredTitle));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(
        QStringLiteral("Touchstone (*.s1p *.s2p *.S1P *.S2P *.ts);;すべてのファイル (*)"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be reported without existing, so the home directory is the
    // fallback.
    dialog.setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

// choose_ starts as the file dialog; setOpenChooser may replace it, and askAndOpen only ever calls
// choose_.
MeasuredPanel::MeasuredPanel(QWidget& window) : QWidget(&window), choose_(askWithDialog) {
    setObjectName(QStringLiteral("measuredPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(qt(kOpenMeasuredCaption), this);
    open->setObjectName(QStringLiteral("openMeasured"));
    open->setAccessibleDescription(qt(kOpenMeasuredDescription));
    // Not auto-default, so the button never becomes the one that Enter presses.
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &MeasuredPanel::askAndOpen);
    row->addWidget(open);
    clear_ = new QPushButton(qt(kClearMeasuredCaption), this);
    clear_->setObjectName(QStringLiteral("clearMeasured"));
    clear_->setAutoDefault(false);
    // Disabled until a file is read; rebuildTables keeps it enabled exactly while files_ is
    // non-empty.
    clear_->setEnabled(false);
    connect(clear_, &QPushButton::clicked, this, &MeasuredPanel::clear);
    row->addWidget(clear_);
    hint_ = new QLabel(qt(kDropMeasuredHint), this);
    row->addWidget(hint_);
    row->addStretch(1);
    column->addLayout(row);
    tables_ = new QVBoxLayout;
    column->addLayout(tables_);
    // The window accepts drops and this panel filters its events, so a file dropped anywhere on
    // the window reaches eventFilter.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

formats::MeasuredResult MeasuredPanel::measure(const File& file) const {
    // Uses the analysis, request and computed flag last given to refresh; before any refresh
    // computed_ is false and measureFile fills in only the counts.
    return measureFile(file.path.toStdString(), file.data, analysis_, request_, computed_);
}

QString MeasuredPanel::addFile(const QString& path) {
    // On a refusal nothing is added and no signal is sent, so the tables and plot stay as they
    // were.
    const formats::TouchstoneResult read = formats::readTouchstoneFile(path.toStdString());
    if (const auto* error = std::get_if<formats::TouchstoneError>(&read)) {
        return qt(touchstoneRefusal(QDir::toNativeSeparators(path).toStdString(), *error));
    }
    // The result starts empty because measure needs the file's data before it can fill it.
    File file{path, std::get<formats::TouchstoneData>(read), {}};
    file.result = measure(file);
    files_.push_back(std::move(file));
    rebuildTables();
    Q_EMIT filesChanged();
    return {};
}

void MeasuredPanel::clear() {
    // Emits even when nothing was loaded, so the plot is redrawn either way.
    files_.clear();
    rebuildTables();
    Q_EMIT filesChanged();
}

void MeasuredPanel::refresh(const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request, bool computed) {
    // Stored even with no files, so a file added later is compared with this design.
    analysis_ = analysis;
    request_ = request;
    computed_ = computed;
    // With no files there is nothing to measure again and the tables stay as they are.
    if (files_.empty()) {
        return;
    }
    for (File& file : files_) {
        file.result = measure(file);
    }
    rebuildTables();
}

void MeasuredPanel::addCurves(PlotContent& content) const {
    // The index picks the same colour as the file's group box in rebuildTables, so curve and table
    // match; with four colours the fifth file reuses the first.
    for (std::size_t index = 0; index < files_.size(); ++index) {
        const File& file = files_[index];
        PlotCurve curve;
        curve.label = qt(measuredCurveLabel(fileName(file.path).toStdString()));
        curve.colour = measuredQColour(index);
        curve.style = Qt::DotLine;
        curve.measured = true;
        // The points are renormalised to the request's resistance and cut to the plot's frequency
        // range.
        curve.points =
            measuredCurvePoints(file.data, request_.resistance, content.fromMHz, content.toMHz);
        content.curves.push_back(std::move(curve));
    }
}

void MeasuredPanel::rebuildTables() {
    // takeAt(0) empties the layout one item at a time; deleting each group box also deletes the
    // tables it parents.
    while (QLayoutItem* item = tables_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    clear_->setEnabled(!files_.empty());
    // The drop hint shows only while no file is loaded.
    hint_->setVisible(files_.empty());
    for (std::size_t index = 0; index < files_.size(); ++index) {
        const File& file = files_[index];
        const formats::MeasuredResult& result = file.result;
        const QString title = qt(measuredTitle(fileName(file.path).toStdString(), result));
        auto* box = new QGroupBox(title, this);
        // Named by position, so the names shift after a clear and reload.
        box->setObjectName(QStringLiteral("measuredFile%1").arg(index));
        QPalette palette = box->palette();
        // The WindowText colour draws the box's title in the file's curve colour.
        palette.setColor(QPalette::WindowText, measuredQColour(index));
        box->setPalette(palette);
        auto* row = new QHBoxLayout(box);

        const TableText comparisonText = measuredComparisonText(result, analysis_);
        auto* comparison =
            newTable(box, QStringLiteral("measuredComparison"), qtList(comparisonText.headers));
        for (const std::vector<std::string>& cells : comparisonText.rows) {
            addRow(*comparison, qtList(cells));
        }
        fitHeight(*comparison);
        row->addWidget(comparison, 1);

        auto* fitColumn = new QVBoxLayout;
        auto* verdict = new QLabel(qt(fitVerdictText(result.fit)), box);
        verdict->setObjectName(QStringLiteral("fitVerdict"));
        verdict->setWordWrap(true);
        fitColumn->addWidget(verdict);
        // The parts table appears only when the fit produced parts; otherwise the verdict stands
        // alone.
        if (const std::optional<TableText> fitted = fittedPartsText(result.fit)) {
            auto* parts = newTable(box, QStringLiteral("fittedParts"), qtList(fitted->headers));
            for (const std::vector<std::string>& cells : fitted->rows) {
                addRow(*parts, qtList(cells));
            }
            fitHeight(*parts);
            fitColumn->addWidget(parts);
        }
        // The stretch keeps the verdict and parts table at the top beside a taller comparison
        // table.
        fitColumn->addStretch(1);
        row->addLayout(fitColumn, 1);
        tables_->addWidget(box);
    }
}

// Each path is tried on its own: readable files are added even when others are refused, and all
// refusals go into one message.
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
    // open() shows the box without blocking, and WA_DeleteOnClose frees it once dismissed.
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
    // Only drags that carry URLs are accepted; any other event goes to the base filter.
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        // URLs that are not local files are skipped; if none remain, openAll receives an empty
        // list and does nothing.
        for (const QUrl& url : drop->mimeData()->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
        // The drop is accepted and consumed even when it yielded no path.
        drop->acceptProposedAction();
        openAll(paths);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace response
