// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/build_sheet.hpp"

#include "response/number_format.hpp"
#include "response/plot_scale.hpp"
#include "response/report_tables.hpp"
#include "response/sheet_text.hpp"
#include "ui-common/ladder_names.hpp"
#include "ui-common/qt_text.hpp"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPdfWriter>
#include <QTextOption>
#include <algorithm>
#include <array>

namespace response {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Sizes on paper, in millimetres and points.
constexpr double kMarginMm = 12;
constexpr double kTitlePoints = 13;
constexpr double kTextPoints = 8.5;
constexpr double kTablePoints = 7.5;
constexpr double kLadderHeightMm = 42;
constexpr double kPlotHeightMm = 88;
constexpr double kGapMm = 4;
// The PDF's resolution; mm() then converts at 600 / 25.4, about 23.6 dots a millimetre.
constexpr int kPdfDotsPerInch = 600;
// The plot is scaled by device dots per inch over this; at 600 dpi that is 6.25.
constexpr double kPlotPixelsPerInch = 96;
constexpr int kPlotFontPixels = 11;

// A page is white and its ink black on every desktop: printed, a dark scheme would waste toner.
QPalette paperPalette() {
    // Every role the plot painter may read is set, so the desktop's own scheme never leaks onto
    // paper.
    QPalette palette;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(role, Qt::white);
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, Qt::black);
    }
    palette.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Midlight, QColor(0xd0, 0xd0, 0xd0));
    palette.setColor(QPalette::Dark, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::AlternateBase, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::PlaceholderText, QColor(0x60, 0x60, 0x60));
    return palette;
}

// Lays the sheet out top to bottom with one cursor, y_: each part draws at y_ and moves it below
// itself, so the order of calls in paint() is the order on the page. area_ and y_ are only set in
// paint(), which must run before any other member.
class Sheet {
  public:
    // dotsPerMm_ follows the painting device, so the same layout works on the PDF writer or any
    // other device the painter is on.
    Sheet(QPainter& painter, const QRectF& page, const BuildSheet& sheet)
        : painter_(painter), page_(page), sheet_(sheet),
          dotsPerMm_(painter.device()->logicalDpiX() / 25.4) {}

    void paint() {
        painter_.save();
        painter_.fillRect(page_, Qt::white);
        painter_.setPen(Qt::black);
        // The margins are drawn in by the sheet itself, inside whatever page rectangle it is
        // given.
        area_ = page_.adjusted(mm(kMarginMm), mm(kMarginMm), -mm(kMarginMm), -mm(kMarginMm));
        y_ = area_.top();
        heading();
        ladder();
        // The parts table runs the full width and moves y_ down itself.
        table(partsTable(sheet_.analysis, sheet_.request), area_.left(), area_.width());
        plot();
        tablesSideBySide();
        note();
        painter_.restore();
    }

  private:
    double mm(double millimetres) const { return millimetres * dotsPerMm_; }

    QFont font(double points, bool bold = false) const {
        QFont face = sheet_.font;
        face.setPointSizeF(points);
        face.setBold(bold);
        return face;
    }

    // Wrapped text across the sheet; moves down past it.
    void paragraph(const QString& text, double points, bool bold = false) {
        painter_.setFont(font(points, bold));
        // The 1e6 height lets the text wrap to as many lines as it needs; the returned bounds give
        // its real bottom.
        const QRectF bounds = painter_.boundingRect(QRectF(area_.left(), y_, area_.width(), 1e6),
                                                    Qt::TextWordWrap, text);
        painter_.drawText(bounds, Qt::TextWordWrap, text);
        y_ = bounds.bottom() + mm(1);
    }

    void heading() {
        const filter::AnalysisRequest& request = sheet_.request;
        painter_.setFont(font(kTextPoints));
        const QString date = sheet_.date.toString(Qt::ISODate);
        const QFontMetricsF small(painter_.font(), painter_.device());
        // The date is drawn right-aligned on the same top line the title then starts on, without
        // moving y_.
        painter_.drawText(
            QPointF(area_.right() - small.horizontalAdvance(date), y_ + small.ascent()), date);
        paragraph(qt(sheetTitle(sheet_.analysis, request)), kTitlePoints, true);
        paragraph(qt(sheetInputs(request)), kTextPoints);
        paragraph(qt(sheetConditions(sheet_.analysis, request)), kTextPoints);
        y_ += mm(1);
    }

    // The ladder from source to load: series parts on the upper line, shunt parts down to the
    // lower one, each with its name and value as built.
    void ladder() {
        const std::vector<SheetPart> parts = sheetLadder(sheet_.analysis);
        const std::size_t count = parts.size();
        const QRectF box(area_.left(), y_, area_.width(), mm(kLadderHeightMm));
        const double top = box.top() + mm(14);
        const double bottom = box.bottom() - mm(4);
        const double left = box.left() + mm(14);
        const double right = box.right() - mm(14);
        // Each part gets an equal slot between the terminals and sits at its centre: with four
        // parts the centres fall at 1/8, 3/8, 5/8 and 7/8 of the span.
        const double step = (right - left) / static_cast<double>(count);
        QPen wire(Qt::black, mm(0.3));
        painter_.setPen(wire);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawLine(QPointF(left, top), QPointF(right, top));
        painter_.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        for (const double x : {left, right}) {
            painter_.drawEllipse(QPointF(x, top), mm(0.8), mm(0.8));
            painter_.drawEllipse(QPointF(x, bottom), mm(0.8), mm(0.8));
        }
        painter_.setFont(font(kTextPoints));
        const QFontMetricsF metrics(painter_.font(), painter_.device());
        painter_.drawText(QRectF(box.left(), top - mm(3), mm(12), mm(6)), Qt::AlignCenter,
                          QStringLiteral("入力"));
        painter_.drawText(QRectF(box.right() - mm(12), top - mm(3), mm(12), mm(6)), Qt::AlignCenter,
                          QStringLiteral("出力"));
        for (std::size_t k = 0; k < count; ++k) {
            const SheetPart& part = parts[k];
            const double x = left + (static_cast<double>(k) + 0.5) * step;
            const QString value = qt(part.value);
            const QString name = qt(part.name);
            painter_.setPen(wire);
            if (part.series) {
                // A series symbol is at most 9 mm each way, or 30% of its slot when slots are
                // narrow; the white strip erases the upper wire beneath it so the line does not
                // run through the symbol.
                const double half = std::min(step * 0.3, mm(9));
                painter_.fillRect(QRectF(x - half, top - mm(1), 2 * half, mm(2)), Qt::white);
                symbol(part.kind, QPointF(x, top), half, true);
                painter_.setPen(Qt::black);
                // Name above value, both over the upper wire.
                painter_.drawText(QRectF(x - step / 2, top - mm(13), step, mm(5)),
                                  Qt::AlignHCenter | Qt::AlignBottom, name);
                painter_.drawText(QRectF(x - step / 2, top - mm(8.5), step, mm(5)),
                                  Qt::AlignHCenter | Qt::AlignBottom, value);
            } else {
                // A shunt part is drawn as a vertical branch with its symbol centred between the
                // wires, at most 6 mm each way, and a dot at each junction; its name and value sit
                // to its right on two lines.
                const double middle = (top + bottom) / 2;
                const double half = std::min((bottom - top) * 0.25, mm(6));
                painter_.drawLine(QPointF(x, top), QPointF(x, middle - half));
                painter_.drawLine(QPointF(x, middle + half), QPointF(x, bottom));
                painter_.setBrush(Qt::black);
                painter_.drawEllipse(QPointF(x, top), mm(0.6), mm(0.6));
                painter_.drawEllipse(QPointF(x, bottom), mm(0.6), mm(0.6));
                painter_.setBrush(Qt::NoBrush);
                symbol(part.kind, QPointF(x, middle), half, false);
                painter_.setPen(Qt::black);
                const QRectF label(x + mm(4), middle - metrics.height(), step / 2 + mm(6),
                                   2 * metrics.height());
                painter_.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                                  name + QStringLiteral("\n") + value);
            }
        }
        y_ = box.bottom() + mm(kGapMm);
    }

    // A coil (four turns) or a capacitor (two plates) centred on `at`, `half` long each way along
    // its wire, horizontal for a series part.
    void symbol(calc::ElementKind kind, QPointF at, double half, bool horizontal) {
        painter_.save();
        painter_.translate(at);
        if (!horizontal) {
            painter_.rotate(90);
        }
        if (kind == calc::ElementKind::Inductor) {
            QPainterPath coil;
            // Four half-circle arcs, each a quarter of the symbol's length, span exactly from
            // -half to +half.
            const double turn = 2 * half / 4;
            coil.moveTo(-half, 0);
            for (int k = 0; k < 4; ++k) {
                coil.arcTo(QRectF(-half + k * turn, -turn / 2, turn, turn), 180, -180);
            }
            painter_.drawPath(coil);
        } else {
            // Two plates 6 mm tall, 1.2 mm apart, drawn with a heavier pen than the leads.
            const double gap = mm(1.2);
            painter_.drawLine(QPointF(-half, 0), QPointF(-gap / 2, 0));
            painter_.drawLine(QPointF(gap / 2, 0), QPointF(half, 0));
            painter_.setPen(QPen(Qt::black, mm(0.5)));
            painter_.drawLine(QPointF(-gap / 2, -mm(3)), QPointF(-gap / 2, mm(3)));
            painter_.drawLine(QPointF(gap / 2, -mm(3)), QPointF(gap / 2, mm(3)));
        }
        painter_.restore();
    }

    // A table with its title above and note below, at `left`, at most `width` wide; returns its
    // bottom and, for a table across the sheet, moves down past it.
    double table(const TextTable& text, double left, double width, bool moveDown = true) {
        double y = y_;
        painter_.setPen(Qt::black);
        painter_.setFont(font(kTextPoints, true));
        const QFontMetricsF titleMetrics(painter_.font(), painter_.device());
        painter_.drawText(QPointF(left, y + titleMetrics.ascent()), text.title);
        y += titleMetrics.height() + mm(0.5);
        painter_.setFont(font(kTablePoints));
        const QFontMetricsF metrics(painter_.font(), painter_.device());
        const double pad = mm(1.2);
        const qsizetype columns = text.headers.size();
        // Each column is as wide as its widest header or cell plus padding on both sides; cells
        // beyond the header count are ignored and missing ones drawn blank.
        std::vector<double> widths(static_cast<std::size_t>(columns), 0);
        for (qsizetype c = 0; c < columns; ++c) {
            double widest = metrics.horizontalAdvance(text.headers[c]);
            for (const QStringList& row : text.rows) {
                if (c < row.size()) {
                    widest = std::max(widest, metrics.horizontalAdvance(row[c]));
                }
            }
            widths[static_cast<std::size_t>(c)] = widest + 2 * pad;
        }
        double total = 0;
        for (const double w : widths) {
            total += w;
        }
        // Too wide a table shrinks every column in proportion: widths 60 and 40 in a space of 80
        // become 48 and 32. total keeps the unscaled sum, hence the min() for the header's
        // shading.
        if (total > width) {
            for (double& w : widths) {
                w *= width / total;
            }
        }
        const double rowHeight = metrics.height() + mm(1);
        auto drawRow = [&](const QStringList& cells, bool header) {
            double x = left;
            if (header) {
                painter_.fillRect(QRectF(left, y, std::min(total, width), rowHeight),
                                  QColor(0xe8, 0xe8, 0xe8));
            }
            for (qsizetype c = 0; c < columns; ++c) {
                const double w = widths[static_cast<std::size_t>(c)];
                const QRectF cell(x, y, w, rowHeight);
                painter_.setPen(QPen(QColor(0x90, 0x90, 0x90), mm(0.15)));
                painter_.drawRect(cell);
                painter_.setPen(Qt::black);
                const Qt::Alignment align =
                    (header || c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
                QTextOption option(align);
                option.setWrapMode(QTextOption::NoWrap);
                painter_.drawText(cell.adjusted(pad, 0, -pad, 0),
                                  c < cells.size() ? cells[c] : QString(), option);
                x += w;
            }
            y += rowHeight;
        };
        drawRow(text.headers, true);
        for (const QStringList& row : text.rows) {
            drawRow(row, false);
        }
        // The note wraps across the full width given, below the last row.
        if (!text.note.isEmpty()) {
            const QRectF bounds = painter_.boundingRect(QRectF(left, y + mm(0.5), width, 1e6),
                                                        Qt::TextWordWrap, text.note);
            painter_.drawText(bounds, Qt::TextWordWrap, text.note);
            y = bounds.bottom();
        }
        // Side-by-side tables pass false so the caller can move past whichever is taller.
        if (moveDown) {
            y_ = y + mm(kGapMm);
        }
        return y;
    }

    // The plot is laid out in screen pixels (its ticks, pens and legend are sized for them), so it
    // is drawn at 96 pixels an inch and scaled to the page.
    void plot() {
        const QRectF box(area_.left(), y_, area_.width(), mm(kPlotHeightMm));
        // Device dots per inch over 96: at 600 dpi the scale is 6.25, and the 88 mm box becomes
        // about 333 pixels high for paintPlot.
        const double scale = dotsPerMm_ * 25.4 / kPlotPixelsPerInch;
        painter_.save();
        painter_.translate(box.topLeft());
        painter_.scale(scale, scale);
        QFont face = sheet_.font;
        face.setPixelSize(kPlotFontPixels);
        painter_.setFont(face);
        paintPlot(painter_, QRectF(QPointF(0, 0), box.size() / scale), sheet_.plot,
                  fullView(sheet_.plot), paperPalette(), std::nullopt);
        painter_.restore();
        // The frame is drawn after the restore, so its pen width is in page units rather than
        // scaled plot pixels.
        painter_.setPen(QPen(QColor(0x90, 0x90, 0x90), mm(0.15)));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(box);
        y_ = box.bottom() + mm(kGapMm);
    }

    void tablesSideBySide() {
        // Two columns of equal width with the standard gap between them.
        const double half = (area_.width() - mm(kGapMm)) / 2;
        const double harmonics =
            table(harmonicsTable(sheet_.analysis, sheet_.request), area_.left(), half, false);
        const double passband = table(passbandTable(sheet_.analysis, sheet_.request),
                                      area_.left() + half + mm(kGapMm), half, false);
        y_ = std::max(harmonics, passband) + mm(kGapMm);
    }

    void note() {
        // The footer is pinned to the bottom of the printable area, whatever y_ has reached.
        if (!sheet_.note.isEmpty()) {
            paragraph(qt(sheetNote(sheet_.note.toStdString())), kTextPoints);
        }
        painter_.setFont(font(kTablePoints));
        painter_.setPen(QColor(0x60, 0x60, 0x60));
        painter_.drawText(QRectF(area_.left(), area_.bottom() - mm(5), area_.width(), mm(5)),
                          Qt::AlignRight | Qt::AlignBottom, qt(kSheetFooter));
    }

    QPainter& painter_;
    QRectF page_;
    const BuildSheet& sheet_;
    double dotsPerMm_;
    QRectF area_;
    double y_ = 0;
};

} // namespace

void paintBuildSheet(QPainter& painter, const QRectF& page, const BuildSheet& sheet) {
    Sheet(painter, page, sheet).paint();
}

QByteArray buildSheetPdf(const BuildSheet& sheet) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfDotsPerInch);
        // A4 portrait with no margins, so the page rectangle is the whole sheet (about 4961 dots
        // wide at 600 dpi) and Sheet draws its own margins.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(qt(kSheetName));
        writer.setCreator(QStringLiteral("ホロメル"));
        QPainter painter(&writer);
        paintBuildSheet(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())),
                        sheet);
    }
    return bytes;
}

} // namespace response
