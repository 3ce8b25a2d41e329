// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "response/response_plot.hpp"

#include <QByteArray>
#include <QFont>
#include <QPalette>
#include <QSize>

namespace response {

// The size a saved plot is drawn at, in logical pixels; the PNG has twice as many, so that it
// stays sharp when printed or shown on a dense screen.
inline constexpr QSize kSavedPlotSize{960, 600};

// The plot as the window draws it, over the range of `view` (what the window shows, zoomed or
// not), in the window's palette and font, as PNG or SVG bytes.
QByteArray plotPng(const PlotContent& content, const PlotView& view, const QPalette& palette,
                   const QFont& font, const QString& title);
QByteArray plotSvg(const PlotContent& content, const PlotView& view, const QPalette& palette,
                   const QFont& font, const QString& title);

} // namespace response
