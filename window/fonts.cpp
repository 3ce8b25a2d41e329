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

constexpr double kWindowDefaultPoints = 8.25;
constexpr double kMessagePoints = 9;

// Resolved once: asking fontconfig for a missing family makes it substitute and sort fallbacks
// for every size and weight, which was the largest part of the window's start-up.
const QString& installedFace() {
    static const QString family = [] {
        if (QFontDatabase::hasFamily(kNamedFace)) {
            return kNamedFace;
        }
        for (const QString& standIn : kStandIns) {
            if (QFontDatabase::hasFamily(standIn)) {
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
    font.setPixelSize(twipsToPixels(points * kTwipsPerPoint));
    font.setBold(bold);
    return font;
}

} // namespace

QFont controlFont(FontSpec spec) {
    if (spec.isWindowDefault()) {
        return windowDefaultFont();
    }
    return namedFace(spec.points, spec.bold);
}

QFont windowDefaultFont() {
    return namedFace(kWindowDefaultPoints, false);
}

QFont messageFont() {
    return namedFace(kMessagePoints, false);
}

} // namespace window
