#include "window/fonts.hpp"

#include "window/twips.hpp"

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

void registerStandIns() {
    static const bool registered = [] {
        QFont::insertSubstitutions(kNamedFace, kStandIns);
        return true;
    }();
    (void)registered;
}

QFont namedFace(double points, bool bold) {
    registerStandIns();
    QFont font(kNamedFace);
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
