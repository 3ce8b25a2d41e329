// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/fonts.hpp"

#include "window/twips.hpp"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace window {
namespace {

const QString kNamedFace = QStringLiteral("ＭＳ Ｐゴシック");

// Where the named face is missing: IPAPGothic is metric-compatible with it; the others are
// common proportional Japanese sans faces, tried in this order.
const QStringList kStandIns = {
    QStringLiteral("IPAPGothic"),          QStringLiteral("MS PGothic"),
    QStringLiteral("VL PGothic"),          QStringLiteral("TakaoPGothic"),
    QStringLiteral("Noto Sans CJK JP"),    QStringLiteral("Source Han Sans JP"),
    QStringLiteral("Droid Sans Japanese"),
};

// Resolved once, against one list of the installed families: asking fontconfig about each
// candidate by name (QFontDatabase::hasFamily) has it substitute aliases for every one, and a
// missing family makes it substitute and sort fallbacks for every size and weight.
const QString& installedFace() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        if (installed.contains(kNamedFace)) {
            return kNamedFace;
        }
        for (const QString& standIn : kStandIns) {
            if (installed.contains(standIn)) {
                return standIn;
            }
        }
        return kNamedFace; // let the font system pick its nearest face
    }();
    return family;
}

QFont namedFace(double points, bool bold) {
    QFont font(installedFace());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(layout::twipsToPixels(points * layout::kTwipsPerPoint));
    font.setBold(bold);
    return font;
}

} // namespace

QFont controlFont(layout::FontSpec spec) {
    if (spec.isWindowDefault()) {
        return windowDefaultFont();
    }
    return namedFace(spec.points, spec.bold);
}

QFont windowDefaultFont() {
    return namedFace(layout::kWindowDefaultFace.points, layout::kWindowDefaultFace.bold);
}

QFont messageFont() {
    return namedFace(layout::kMessageFont.points, layout::kMessageFont.bold);
}

} // namespace window
