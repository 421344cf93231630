/*
 * Checks the shared drawing helpers. These are the direction convention and its conversion to Qt
 * angles, pie sectors, the monochrome print colour rule and hatch tiles, millimetre scaling, and
 * round-half-even. Directions start at the left and grow clockwise on screen, while Qt counts
 * sixteenths of a degree counter-clockwise from the right.
 */
#include "analysis/diagrams/DiagramStyle.h"
#include "shell/MeridianModel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qern;

namespace {

TEST(DiagramStyle, DirectionConventionAndQtAngles)
{
    const QPointF c(100, 100);
    struct Case {
        double direction;
        QPointF point;
    };
    // With horizontal radius 40 and vertical radius 20: direction 0 lies 40 left of centre, 90
    // lies 20 above, 180 lies 40 right, and 270 lies 20 below.
    const Case cases[] = {{0, {60, 100}}, {90, {100, 80}}, {180, {140, 100}}, {270, {100, 120}}};
    for (const Case& k : cases) {
        const QPointF p = DirectionPoint(c, 40, 20, k.direction);
        EXPECT_NEAR(p.x(), k.point.x(), 1e-9) << k.direction;
        EXPECT_NEAR(p.y(), k.point.y(), 1e-9) << k.direction;
    }
    EXPECT_EQ(QtAngle16(0), 180 * 16) << "left is 180 degrees for Qt";
    EXPECT_EQ(QtAngle16(90), 90 * 16);
    // Qt sweeps counter-clockwise for positive spans, so a clockwise span of 30 becomes -480.
    EXPECT_EQ(QtSweep16(30), -30 * 16) << "clockwise";

    // The sector of directions 90..120 (twelve to one o'clock on a clock face)
    // covers the upper right, not the upper left.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    DrawDirectionPie(p, QRectF(0, 0, 200, 200), 90, 120);
    p.end();
    // Direction 105 lies inside the 90..120 sector and 75 outside it; the x check confirms the
    // sector sits right of centre.
    const QPointF inside = DirectionPoint(QPointF(100, 100), 60, 60, 105);
    const QPointF outside = DirectionPoint(QPointF(100, 100), 60, 60, 75);
    EXPECT_EQ(image.pixelColor(inside.toPoint()), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(outside.toPoint()), QColor(Qt::white));
    EXPECT_GT(inside.x(), 100);
}

TEST(DiagramStyle, PrintColourRuleAndHatches)
{
    const DiagramStyle screen = DiagramStyle::Screen();
    const DiagramStyle colour = DiagramStyle::Paper(600, false, 100, QFont());
    const DiagramStyle mono = DiagramStyle::Paper(600, true, 100, QFont());
    EXPECT_EQ(screen.Colour(ColorPoor), ColorPoor);
    EXPECT_EQ(colour.Colour(ColorPoor), ColorPoor);
    // Monochrome maps each colour to a grey; the test pins two cases, (255,70,70) at the cap of
    // 112 and navy at 42.
    EXPECT_EQ(mono.Colour(QColor(255, 70, 70)), QColor(112, 112, 112)) << "capped at 112";
    EXPECT_EQ(mono.Colour(QColor(0, 0, 128)), QColor(42, 42, 42));
    EXPECT_EQ(colour.StateBrush(ColorNormal).style(), Qt::SolidPattern);
    // Paper hatches are tiles a millimetre wide, since printer engines drop
    // a brush's transform; each stays its kind of diagonal, in grey on white.
    const auto repeats = [](const QImage& tile, int dx, int dy) {
        // Compares the tile with itself shifted by (dx, dy), wrapping at the edges. A tile that
        // survives the (1,-1) shift is made of rising diagonals only.
        const int n = tile.width();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (tile.pixel(x, y) != tile.pixel((x + dx + n) % n, (y + dy + n) % n))
                    return false;
        return true;
    };
    struct Case {
        QColor State;
        bool Rising;
        bool Falling;
    };
    // The cross hatch repeats along neither diagonal: each family of lines breaks the other's.
    QList<QImage> tiles;
    for (const Case& c :
         {Case{ColorNormal, false, false}, Case{ColorTolerable, true, false}, Case{ColorPoor, false, true}}) {
        const QBrush brush = mono.StateBrush(c.State);
        ASSERT_EQ(brush.style(), Qt::TexturePattern);
        const QImage tile = brush.textureImage();
        // At 600 dpi a millimetre is about 23.6 pixels, which the tile rounds to 24.
        EXPECT_EQ(tile.width(), 24);
        EXPECT_EQ(repeats(tile, 1, -1), c.Rising) << c.State.name().toStdString();
        EXPECT_EQ(repeats(tile, 1, 1), c.Falling) << c.State.name().toStdString();
        EXPECT_TRUE(tile.pixelColor(0, 0) == Qt::white || tile.pixelColor(0, 0) == mono.Colour(c.State));
        tiles.append(tile);
    }
    EXPECT_NE(tiles[0], tiles[1]);
    EXPECT_NE(tiles[0], tiles[2]);
    // At 150 dpi with this third argument, the monochrome poor state uses Qt's built-in diagonal
    // pattern instead of a texture.
    EXPECT_EQ(DiagramStyle::Paper(150, true, 30, QFont()).StateBrush(ColorPoor).style(), Qt::FDiagPattern);
    EXPECT_EQ(mono.Mm(25.4), 600);
    // Paper offsets use the millimetre argument (2 mm at 600 dpi is 47.2, rounded to 47), while
    // the screen takes the pixel argument 5 as is.
    EXPECT_EQ(mono.Offset(5, 2), std::round(2 * 600 / 25.4));
    EXPECT_EQ(screen.Offset(5, 2), 5);
    // Halves go to the even neighbour, including negative ones.
    EXPECT_EQ(RoundEven(2.5), 2);
    EXPECT_EQ(RoundEven(3.5), 4);
    EXPECT_EQ(RoundEven(-2.5), -2);
}

} // namespace
