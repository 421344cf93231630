#include "shell/IconDrawings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qern;

namespace {

QImage render(int size, bool online)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / IconCanvas, size / IconCanvas);
    if (online)
        DrawAppIcon(p);
    else
        DrawProbe(p, false);
    return image;
}

// The installed icon is rendered at every theme size: each must fill its
// square as the disc does, centred, and leave the corners clear.
TEST(IconDrawings, AppIconFillsEverySizeCentred)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const QImage image = render(size, true);
        int opaque = 0;
        int left = size, right = -1, top = size, bottom = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    ++opaque;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // A disc of diameter 56 (plus its rim) on the 64 canvas covers about 60%.
        EXPECT_GT(opaque, size * size * 0.5);
        EXPECT_LT(opaque, size * size * 0.75);
        EXPECT_NEAR(left, size - 1 - right, 1);
        EXPECT_NEAR(top, size - 1 - bottom, 1);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size - 1, size - 1)), 0);
    }
}

TEST(IconDrawings, OfflineProbeIsCrossedOut)
{
    const QImage online = render(64, true);
    const QImage offline = render(64, false);
    // The cross, 6 wide from (16,16) to (48,48), covers (15,18); the probe does not.
    const QColor crossed = offline.pixelColor(15, 18);
    EXPECT_GT(crossed.red(), 150);
    EXPECT_LT(crossed.green(), 100);
    EXPECT_LT(online.pixelColor(15, 18).red(), 150);
}

} // namespace
