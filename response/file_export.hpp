// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <span>

namespace response {

enum class ExportKind { Spice, Touchstone, Csv, Png, Svg };

// One way of saving what the window shows: the button, the file dialog, the file name's suffix.
struct ExportFormat {
    ExportKind kind;
    const char* objectName;
    const char* buttonText;
    const char* dialogTitle;
    const char* filter;
    const char* suffix;
};

std::span<const ExportFormat> exportFormats();
const ExportFormat& exportFormat(ExportKind kind);

// A file name that says what is in it, e.g. "lpf5_pi_7.1MHz_50ohm_C-E12.s2p": ASCII only, so it
// survives any file system, archive or mail program.
QString suggestedFileName(const filter::AnalysisRequest& request, ExportKind kind);

// Writes the bytes under a temporary name in the target's folder and renames it over the target
// only once everything is written, so a failed write (full disk, no permission, a folder in the
// way) leaves an existing file as it was. Returns an empty string, or why it failed, in Japanese.
QString writeAtomically(const QString& path, const QByteArray& bytes);

// Why a save failed, in Japanese, from the kind of failure Qt's file classes report and the text
// they give with it (the C library's, usually English): a known system error (EROFS, ENOSPC,
// EACCES, …) gets its own reason, anything else one for its kind. Never the text itself.
QString saveErrorReason(QFileDevice::FileError kind, const QString& qtText);

} // namespace response
