// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"
#include "formats/measured_report.hpp"
#include "response/response_plot.hpp"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace response {

// The measured files of a response window: 測定データを開く… (or files dropped on the window) reads
// Touchstone files, each drawn beside the design in a colour of its own and given a table of its
// differences from the design and of the parts the fit points to; 測定データを消す removes them
// all. A file that cannot be read is refused with its name and line, and what is shown stays.
class MeasuredPanel final : public QWidget {
    Q_OBJECT

  public:
    // `window` takes the drops; the panel follows the design it shows through refresh().
    explicit MeasuredPanel(QWidget& window);

    // Reads one file; on failure returns why (in Japanese, naming the file and line) and keeps
    // everything shown. The design must be set first.
    QString addFile(const QString& path);
    void clear();
    int fileCount() const { return static_cast<int>(files_.size()); }

    // Compares every file again with a new design or new conditions.
    void refresh(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                 bool computed);
    // The measured curves, appended to the plot's.
    void addCurves(PlotContent& content) const;

    using OpenChooser = std::function<QStringList(QWidget* parent)>;
    void setOpenChooser(OpenChooser chooser) { choose_ = std::move(chooser); }

  Q_SIGNALS:
    // Files were added or removed: the plot must be drawn again.
    void filesChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct File {
        QString path;
        formats::TouchstoneData data; // renormalised to the design's resistance when it differed
        formats::MeasuredResult result;
    };

    void askAndOpen();
    void openAll(const QStringList& paths);
    void rebuildTables();
    formats::MeasuredResult measure(const File& file) const;

    std::vector<File> files_;
    filter::Analysis analysis_;
    filter::AnalysisRequest request_;
    bool computed_ = false;
    QVBoxLayout* tables_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* hint_ = nullptr;
    OpenChooser choose_;
};

} // namespace response
