// SPDX-License-Identifier: GPL-3.0-or-later
// The symbol bitmaps as the program gets them: through the resource system, from a binary that
// reaches them only through the `window` static library, as the program does.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QString kCapacitor = QStringLiteral(":/symbols/capacitor.bmp");
const QString kInductor = QStringLiteral(":/symbols/inductor.bmp");

// Inclusive pixel rectangles; QRect's right() and bottom() are inclusive too.
QRect span(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool inAny(const std::vector<QRect>& areas, QPoint p) {
    for (const QRect& area : areas) {
        if (area.contains(p)) {
            return true;
        }
    }
    return false;
}

bool isBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

std::string at(int x, int y) {
    return "column " + std::to_string(x) + ", row " + std::to_string(y);
}

QImage load(const QString& path) {
    QImage image(path);
    EXPECT_FALSE(image.isNull()) << path.toStdString() << " does not load";
    return image;
}

std::uint32_t littleEndian(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8U) | static_cast<std::uint8_t>(bytes.at(offset + i));
    }
    return value;
}

// --- Both pictures ------------------------------------------------------------------------------

struct SymbolFile {
    const char* name;
    const char* path;
    int width;
    int height;
};

void PrintTo(const SymbolFile& symbol, std::ostream* out) {
    *out << symbol.path;
}

class SymbolBitmap : public testing::TestWithParam<SymbolFile> {};

TEST_P(SymbolBitmap, IsAnUncompressed24BitBmpOfItsSize) {
    const SymbolFile& symbol = GetParam();
    QFile file(QString::fromLatin1(symbol.path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << symbol.path << " is not a resource";
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(littleEndian(bytes, 14, 4), 40U) << "header kind";
    EXPECT_EQ(littleEndian(bytes, 28, 2), 24U) << "bits per pixel";
    EXPECT_EQ(littleEndian(bytes, 30, 4), 0U) << "compression";

    // QImage widens 24-bit pixels to 32 bits in memory, so the size is checked on the decoded
    // picture and the depth above on the file itself.
    const QImage image = load(QString::fromLatin1(symbol.path));
    EXPECT_EQ(image.width(), symbol.width);
    EXPECT_EQ(image.height(), symbol.height);
}

TEST_P(SymbolBitmap, HoldsOnlyPureBlackAndPureWhite) {
    const QImage image = load(QString::fromLatin1(GetParam().path));
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(0, 0, 0)) {
                ++black;
            } else {
                ASSERT_EQ(pixel, qRgb(255, 255, 255)) << at(x, y);
            }
        }
    }
    EXPECT_GT(black, 0);
}

INSTANTIATE_TEST_SUITE_P(Resources, SymbolBitmap,
                         testing::Values(SymbolFile{"capacitor", ":/symbols/capacitor.bmp", 33, 74},
                                         SymbolFile{"inductor", ":/symbols/inductor.bmp", 90, 38}),
                         [](const testing::TestParamInfo<SymbolFile>& param) {
                             return std::string(param.param.name);
                         });

// --- Capacitor ----------------------------------------------------------------------------------

TEST(CapacitorBitmap, MatchesItsDrawingPixelByPixel) {
    const std::vector<QRect> ink = {
        span(15, 0, 16, 30),  // upper lead
        span(6, 31, 25, 34),  // upper plate
        span(5, 39, 25, 42),  // lower plate
        span(26, 40, 26, 41), // lower plate, one pixel longer in its middle rows
        span(15, 44, 16, 73), // lower lead
    };
    const QImage image = load(kCapacitor);
    ASSERT_EQ(image.size(), QSize(33, 74));
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool expected = inAny(ink, QPoint(x, y));
            if (isBlack(image, x, y) != expected && ++wrong <= 10) {
                ADD_FAILURE() << at(x, y) << " should be " << (expected ? "black" : "white");
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels differ from the drawing";
}

// --- Inductor -----------------------------------------------------------------------------------

class InductorBitmap : public testing::Test {
  protected:
    void SetUp() override {
        image = load(kInductor);
        ASSERT_EQ(image.size(), QSize(90, 38));
    }

    // Counts the white areas that the ink closes off completely, i.e. the coil's loops. White
    // spreads only sideways and up or down, so a diagonal step of the line still closes a loop.
    int closedWhiteAreas() const {
        const int width = image.width();
        const int height = image.height();
        std::vector<bool> seen(static_cast<std::size_t>(width * height), false);
        const auto index = [width](int x, int y) {
            return static_cast<std::size_t>(y * width + x);
        };
        int closed = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (seen[index(x, y)] || isBlack(image, x, y)) {
                    continue;
                }
                bool touchesEdge = false;
                std::vector<QPoint> pending = {QPoint(x, y)};
                seen[index(x, y)] = true;
                while (!pending.empty()) {
                    const QPoint p = pending.back();
                    pending.pop_back();
                    touchesEdge = touchesEdge || p.x() == 0 || p.y() == 0 || p.x() == width - 1 ||
                                  p.y() == height - 1;
                    for (const QPoint step :
                         {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                        const QPoint next = p + step;
                        if (image.rect().contains(next) && !seen[index(next.x(), next.y())] &&
                            !isBlack(image, next.x(), next.y())) {
                            seen[index(next.x(), next.y())] = true;
                            pending.push_back(next);
                        }
                    }
                }
                if (!touchesEdge) {
                    ++closed;
                }
            }
        }
        return closed;
    }

    QImage image;
};

TEST_F(InductorBitmap, LeadsRunAtTheirRowsAndColumns) {
    struct Lead {
        int row;
        int from; // first column
        int to;   // last column
    };
    // The inner ends may stop one column earlier or later where they meet the coil (17 or 18 on
    // the left, 66 or 67 on the right); the columns listed here are the ones both rows share.
    const Lead leads[] = {{19, 2, 17}, {20, 2, 17}, {21, 67, 84}, {22, 67, 84}};
    for (const Lead& lead : leads) {
        for (int x = lead.from; x <= lead.to; ++x) {
            EXPECT_TRUE(isBlack(image, x, lead.row)) << "lead gap at " << at(x, lead.row);
        }
    }
    // Nothing starts the input lead before column 2 or continues the output lead past 84.
    for (int row : {19, 20}) {
        EXPECT_FALSE(isBlack(image, 1, row)) << at(1, row);
    }
    for (int row : {21, 22}) {
        EXPECT_FALSE(isBlack(image, 85, row)) << at(85, row);
    }
}

TEST_F(InductorBitmap, InkStaysInsideTheLeadsAndTheCoilArea) {
    const std::vector<QRect> outline = {
        span(2, 19, 18, 20),  // input lead
        span(16, 5, 66, 30),  // coil
        span(66, 21, 84, 22), // output lead
    };
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isBlack(image, x, y) && !inAny(outline, QPoint(x, y)) && ++outside <= 10) {
                ADD_FAILURE() << "ink outside the outline at " << at(x, y);
            }
        }
    }
    EXPECT_EQ(outside, 0);
}

TEST_F(InductorBitmap, CoilFillsItsAreaWithClosedLoops) {
    // Away from the leads' columns, the coil must reach both the top and the bottom of its area.
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 19; x <= 65; ++x) {
            if (isBlack(image, x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 30);

    // Four overlapping turns cross each other three times, and each crossing closes a loop.
    EXPECT_GE(closedWhiteAreas(), 3);

    // A line across the middle of the coil cuts both sides of every one of the four turns.
    int strokes = 0;
    for (int x = 16; x <= 66; ++x) {
        if (isBlack(image, x, 17) && !isBlack(image, x - 1, 17)) {
            ++strokes;
        }
    }
    EXPECT_GE(strokes, 8) << "strokes across row 17";
}

TEST_F(InductorBitmap, IsOneUnbrokenLineFromLeadToLead) {
    // Every black pixel must be reachable from the start of the input lead, stepping to any of
    // the eight neighbours: a gap in the coil or a lead that misses it splits the ink.
    std::vector<QPoint> pending = {QPoint(2, 19)};
    std::vector<bool> reached(static_cast<std::size_t>(image.width() * image.height()), false);
    const auto index = [this](QPoint p) {
        return static_cast<std::size_t>(p.y() * image.width() + p.x());
    };
    ASSERT_TRUE(isBlack(image, 2, 19));
    reached[index(QPoint(2, 19))] = true;
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint next = p + QPoint(dx, dy);
                if (image.rect().contains(next) && !reached[index(next)] &&
                    isBlack(image, next.x(), next.y())) {
                    reached[index(next)] = true;
                    pending.push_back(next);
                }
            }
        }
    }
    EXPECT_TRUE(reached[index(QPoint(84, 22))]) << "the output lead is not joined to the input";
    int unreached = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isBlack(image, x, y) && !reached[index(QPoint(x, y))] && ++unreached <= 10) {
                ADD_FAILURE() << "stray ink at " << at(x, y);
            }
        }
    }
    EXPECT_EQ(unreached, 0);
}

} // namespace
