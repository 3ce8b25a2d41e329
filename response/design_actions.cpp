// SPDX-License-Identifier: GPL-3.0-or-later
// The response window's design file: 設計を保存… writes what the window shows, 設計を開く… hands a
// chosen file to the opener the plugin gives (which has the calculator compute it).
#include "formats/number_output.hpp"
#include "response/build_sheet.hpp"
#include "response/design_text.hpp"
#include "response/file_export.hpp"
#include "response/response_plot.hpp"
#include "response/response_window.hpp"
#include "response/sheet_text.hpp"
#include "ui-common/application.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

namespace response {
namespace {

QString qt(const char* text) {
    return QString::fromUtf8(text);
}

const QString kGivenDesignNotSavedText = QString::fromUtf8(kGivenDesignNotSaved);

const QString kDesignFilter =
    QStringLiteral("ホロメル設計ファイル (*.horomeru);;すべてのファイル (*)");

QString askOpenWithDialog(QWidget* parent, const QString& title, const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
}

QString peopleNumber(const std::optional<double>& value) {
    return value ? QString::fromStdString(formats::shortestForPeople(*value)) : QString();
}

std::optional<double> givenQ(double q) {
    return q > 0 ? std::optional(q) : std::nullopt;
}

// "lpf5_pi_7.1MHz_50ohm.horomeru", as the other saves name their files.
QString suggestedDesignName(const filter::AnalysisRequest& request) {
    QString name = suggestedFileName(request, ExportKind::Csv);
    name.chop(QStringLiteral(".csv").size());
    return name + QStringLiteral(".horomeru");
}

} // namespace

QWidget* ResponseWindow::createDesignRow() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(qt(kNoteCaption), area);
    note_ = new QLineEdit(area);
    note_->setObjectName(QStringLiteral("designNote"));
    note_->setAccessibleName(qt(kNoteName));
    note_->setPlaceholderText(qt(kNotePlaceholder));
    label->setBuddy(note_);
    row->addWidget(label);
    row->addWidget(note_, 1);
    auto* save = new QPushButton(qt(kSaveDesignCaption), area);
    save->setObjectName(QStringLiteral("saveDesign"));
    save->setAccessibleName(qt(kSaveDesignName));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &ResponseWindow::askAndSaveDesign);
    if (givenDesign_) {
        // A design file stands for the calculator's inputs and order; a ladder designed for a
        // band is not one of those, and would open as another ladder.
        save->setEnabled(false);
        save->setToolTip(kGivenDesignNotSavedText);
    } else {
        exportButtons_ << save;
    }
    row->addWidget(save);
    openDesignButton_ = new QPushButton(qt(kOpenDesignCaption), area);
    openDesignButton_->setObjectName(QStringLiteral("openDesign"));
    openDesignButton_->setAccessibleName(qt(kOpenDesignName));
    openDesignButton_->setAutoDefault(false);
    openDesignButton_->hide();
    connect(openDesignButton_, &QPushButton::clicked, this, &ResponseWindow::askAndOpenDesign);
    row->addWidget(openDesignButton_);
    row->addSpacing(12);
    row->addWidget(new QLabel(qt(kSheetCaption), area));
    auto* print = new QPushButton(qt(kPrintSheetCaption), area);
    print->setObjectName(QStringLiteral("printSheet"));
    print->setAccessibleName(qt(kPrintSheetName));
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, [this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setDocName(qt(kSheetName));
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        QPainter painter(&printer);
        paintBuildSheet(painter,
                        QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size()),
                        buildSheet());
    });
    exportButtons_ << print;
    row->addWidget(print);
    auto* pdf = new QPushButton(qt(kSheetPdfCaption), area);
    pdf->setObjectName(QStringLiteral("saveSheetPdf"));
    pdf->setAccessibleName(qt(kSheetPdfName));
    pdf->setAutoDefault(false);
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        QString name = suggestedDesignName(request_);
        name.chop(QStringLiteral(".horomeru").size());
        const QString path = chooseFile_(this, qt(kSheetPdfName),
                                         QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                         QStringLiteral("PDF (*.pdf)"));
        if (!path.isEmpty()) {
            saveBuildSheetPdf(path);
        }
    });
    exportButtons_ << pdf;
    row->addWidget(pdf);
    chooseOpen_ = askOpenWithDialog;
    return area;
}

BuildSheet ResponseWindow::buildSheet() const {
    return {analysis_, request_, plot_->content(), note_->text(), QDate::currentDate(), font()};
}

bool ResponseWindow::saveBuildSheetPdf(const QString& path) {
    const bool existed = QFileInfo::exists(path);
    if (!computed_) {
        showSaveError(path, QStringLiteral("表示できる計算結果がありません"), existed);
        return false;
    }
    const QString reason = writeAtomically(path, buildSheetPdf(buildSheet()));
    if (reason.isEmpty()) {
        return true;
    }
    showSaveError(path, reason, existed);
    return false;
}

formats::DesignFile ResponseWindow::design() const {
    formats::DesignFile design;
    design.frequencyText = formats::shortestNumber(inputs_.f);
    design.resistanceText = formats::shortestNumber(inputs_.R);
    if (typedInputs_) {
        const QStringList typed = typedInputs_();
        if (typed.size() == 2) {
            const std::string frequency = typed[0].toStdString();
            const std::string resistance = typed[1].toStdString();
            const auto read = calc::acceptInputs(frequency, resistance);
            if (read && read->f == inputs_.f && read->R == inputs_.R) {
                design.frequencyText = frequency;
                design.resistanceText = resistance;
            }
        }
    }
    design.order = order_;
    design.form = form_;
    formats::DesignConditions& conditions = design.conditions;
    conditions.operatingMHz = applied_.operatingMHz;
    conditions.powerW = applied_.powerW;
    conditions.capacitorSeries = applied_.build.capacitorSeries;
    conditions.inductorSeries = applied_.build.inductorSeries;
    conditions.parallelPairs = applied_.build.parallelPairs;
    conditions.retune = applied_.build.retuneInductors;
    conditions.inductorQ = givenQ(applied_.losses.inductorQ);
    conditions.capacitorQ = givenQ(applied_.losses.capacitorQ);
    if (applied_.winding) {
        if (applied_.winding->core) {
            conditions.core = filter::coreName(*applied_.winding->core);
        } else {
            conditions.core = "auto";
            conditions.mix = applied_.winding->mix;
        }
    }
    tolerance_->saveTo(conditions);
    design.note = note_->text().toStdString();
    return design;
}

void ResponseWindow::applyDesign(const formats::DesignFile& design) {
    const formats::DesignConditions& c = design.conditions;
    ConditionTexts texts;
    texts.operating = peopleNumber(c.operatingMHz);
    texts.power = peopleNumber(c.powerW);
    texts.inductorQ = peopleNumber(c.inductorQ);
    texts.capacitorQ = peopleNumber(c.capacitorQ);
    texts.capacitorSeries = c.capacitorSeries;
    texts.inductorSeries = c.inductorSeries;
    texts.parallelPairs = c.parallelPairs;
    texts.retune = c.retune;
    if (c.core == "auto") {
        texts.core = QStringLiteral("auto%1").arg(c.mix.value_or(filter::CoreRequest{}.mix));
    } else {
        texts.core = QString::fromStdString(c.core);
    }
    showConditionTexts(texts);
    tolerance_->openFrom(c);
    note_->setText(QString::fromStdString(design.note));
}

bool ResponseWindow::saveDesign(const QString& path) {
    const bool existed = QFileInfo::exists(path);
    if (givenDesign_) {
        showSaveError(path, kGivenDesignNotSavedText, existed);
        return false;
    }
    if (!inputsAccepted_) {
        showSaveError(path, qt(kDesignRefusedInputs), existed);
        return false;
    }
    const QString reason =
        writeAtomically(path, QByteArray::fromStdString(formats::writeDesignFile(design())));
    if (reason.isEmpty()) {
        return true;
    }
    showSaveError(path, reason, existed);
    return false;
}

void ResponseWindow::setDesignOpener(DesignOpener opener) {
    openDesign_ = std::move(opener);
    openDesignButton_->setVisible(static_cast<bool>(openDesign_));
}

void ResponseWindow::askAndSaveDesign() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString path =
        chooseFile_(this, qt(kSaveDesignName), QDir(folder).filePath(suggestedDesignName(request_)),
                    kDesignFilter);
    if (!path.isEmpty()) {
        saveDesign(path);
    }
}

void ResponseWindow::askAndOpenDesign() {
    if (!openDesign_) {
        return;
    }
    const QString path = chooseOpen_(this, qt(kOpenDesignName), kDesignFilter);
    if (path.isEmpty()) {
        return;
    }
    // The opener may close or replace this window's figures; the message box belongs to it.
    const QString refusal = openDesign_(path);
    if (refusal.isEmpty()) {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, ui::applicationTitle(), refusal,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("openDesignError"));
    box->setFont(font());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace response
