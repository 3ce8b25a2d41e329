// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/file_export.hpp"

#include "response/number_format.hpp"

#include <QFileInfo>
#include <QSaveFile>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace response {
namespace {

// clang-format off
constexpr std::array kFormats{
    ExportFormat{ExportKind::Spice, "saveSpice", "SPICEネットリスト…", "SPICEネットリストを保存",
                 "SPICEネットリスト (*.cir)", ".cir"},
    ExportFormat{ExportKind::Touchstone, "saveTouchstone", "Touchstone (.s2p)…", "Touchstoneファイルを保存",
                 "Touchstone 2ポート (*.s2p)", ".s2p"},
    ExportFormat{ExportKind::Csv, "saveCsv", "CSV…", "CSVを保存",
                 "CSV (*.csv)", ".csv"},
    ExportFormat{ExportKind::Png, "savePng", "グラフ PNG…", "グラフをPNGで保存",
                 "PNG画像 (*.png)", ".png"},
    ExportFormat{ExportKind::Svg, "saveSvg", "グラフ SVG…", "グラフをSVGで保存",
                 "SVG画像 (*.svg)", ".svg"},
};
// clang-format on

// Why a file could not be written, for the errors a save meets, in Japanese. Qt's file classes
// give strerror's text in the C library's language (English under most locales); each is told
// apart by comparing it with Qt's own text for the number, which is where it came from.
struct ErrorReason {
    int code;
    const char* reason;
};

// clang-format off
constexpr std::array kErrorReasons{
    ErrorReason{EROFS,        "読み取り専用のファイルシステムです"},
    ErrorReason{ENOSPC,       "ディスクの空きがありません"},
    ErrorReason{EDQUOT,       "ディスクの使用量の上限に達しています"},
    ErrorReason{EFBIG,        "ファイルが大きすぎます"},
    ErrorReason{EACCES,       "この場所に書き込む権限がありません"},
    ErrorReason{EPERM,        "この操作は許されていません"},
    ErrorReason{ENOENT,       "保存先のフォルダがありません"},
    ErrorReason{ENOTDIR,      "保存先のパスの途中にフォルダでないものがあります"},
    ErrorReason{EISDIR,       "同じ名前のフォルダがあります"},
    ErrorReason{EEXIST,       "同じ名前のものがすでにあります"},
    ErrorReason{ENAMETOOLONG, "ファイル名が長すぎます"},
    ErrorReason{ELOOP,        "シンボリックリンクがたどれません"},
    ErrorReason{EINVAL,       "この名前のファイルは作れません"},
    ErrorReason{EXDEV,        "別の装置へは名前を変えて移せません"},
    ErrorReason{EBUSY,        "ファイルや装置が使用中です"},
    ErrorReason{ETXTBSY,      "ファイルが使用中です"},
    ErrorReason{EMFILE,       "開いているファイルが多すぎます"},
    ErrorReason{ENFILE,       "開いているファイルが多すぎます"},
    ErrorReason{ENOMEM,       "メモリが足りません"},
    ErrorReason{EIO,          "装置の読み書きに失敗しました"},
    ErrorReason{ENXIO,        "保存先の装置がありません"},
    ErrorReason{ENODEV,       "保存先の装置がありません"},
};
// clang-format on

// A reason for the errors the table does not name, from the kind of failure Qt reports.
QString reasonForKind(QFileDevice::FileError kind) {
    switch (kind) {
    case QFileDevice::OpenError:
        return QStringLiteral("ファイルを作れませんでした");
    case QFileDevice::RenameError:
        return QStringLiteral("書き終えたファイルを目的の名前にできませんでした");
    case QFileDevice::PermissionsError:
        return QStringLiteral("権限がありません");
    case QFileDevice::ResourceError:
        return QStringLiteral("資源（ディスクやメモリ）が足りません");
    default:
        return QStringLiteral("書き込めませんでした");
    }
}

QString seriesPart(const char* prefix, const std::optional<filter::ESeries>& series) {
    if (!series) {
        return {};
    }
    const std::string_view name = filter::seriesName(*series);
    return QStringLiteral("_%1-%2").arg(
        QLatin1String(prefix),
        QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

} // namespace

std::span<const ExportFormat> exportFormats() {
    return kFormats;
}

const ExportFormat& exportFormat(ExportKind kind) {
    for (const ExportFormat& format : kFormats) {
        if (format.kind == kind) {
            return format;
        }
    }
    throw std::out_of_range("no export format for this kind");
}

QString suggestedFileName(const filter::AnalysisRequest& request, ExportKind kind) {
    return QStringLiteral("lpf%1_%2_%3MHz_%4ohm")
               .arg(request.order)
               .arg(request.form == calc::LadderForm::T ? QStringLiteral("t")
                                                        : QStringLiteral("pi"),
                    megahertz(request.cutoffMHz), compactNumber(request.resistance, 6)) +
           seriesPart("C", request.build.capacitorSeries) +
           seriesPart("L", request.build.inductorSeries) + QLatin1String(exportFormat(kind).suffix);
}

QString saveErrorReason(QFileDevice::FileError kind, const QString& qtText) {
    for (const ErrorReason& known : kErrorReasons) {
        if (qtText == qt_error_string(known.code)) {
            return QString::fromUtf8(known.reason);
        }
    }
    return reasonForKind(kind);
}

QString writeAtomically(const QString& path, const QByteArray& bytes) {
    // QSaveFile says so in a text of its own; the reason is clearer said first.
    if (QFileInfo(path).isDir()) {
        return saveErrorReason(QFileDevice::OpenError, qt_error_string(EISDIR));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return saveErrorReason(file.error(), file.errorString());
    }
    // A disk that fills up takes part of a write and refuses the rest; the file engine reports
    // that as a short write with no error, and QSaveFile (Qt 6.4) commits a buffer whose flush
    // fell short. Flushing here and checking catches it before the rename.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return QStringLiteral(
            "最後まで書き込めませんでした（ディスクの空きが足りない可能性があります）");
    }
    if (!file.commit()) {
        return saveErrorReason(file.error(), file.errorString());
    }
    return {};
}

} // namespace response
