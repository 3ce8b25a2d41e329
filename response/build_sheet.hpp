// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"
#include "response/response_plot.hpp"

#include <QByteArray>
#include <QDate>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

namespace response {

// What one build sheet shows: the ladder the window analyses, its plot, the note and the date.
struct BuildSheet {
    filter::Analysis analysis;
    filter::AnalysisRequest request;
    PlotContent plot;
    QString note;
    QDate date;
    QFont font; // the face of every text (the window's Japanese one); its size is not used
};

// One A4 page for the bench, always on a light page whatever the desktop's colours: the title
// and date, the inputs and conditions, the ladder drawn with every part's name and value as
// built, the parts table with ratings, the response with the harmonics marked, the harmonics
// and passband tables, and the note. `page` is the printable area in the painter's device
// pixels; text sizes are in points, so the sheet looks the same on any resolution.
void paintBuildSheet(QPainter& painter, const QRectF& page, const BuildSheet& sheet);

// The sheet as a one-page A4 PDF whose fonts are embedded (the Japanese face too), so that it
// reads the same on a machine without them.
QByteArray buildSheetPdf(const BuildSheet& sheet);

} // namespace response
