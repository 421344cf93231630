// qern-icongen: draws the application icon for the desktop's icon theme.
//
//   qern-icongen THEME_FOLDER
//
// THEME_FOLDER receives the hicolor layout: NxN/apps/qern.png for the usual
// sizes and scalable/apps/qern.svg, all from DrawAppIcon, the drawing the
// program's windows use.

#include "../DrawingTool.h"
#include "shell/IconDrawings.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

using namespace qern;

namespace {

constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

QImage render(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / IconCanvas, size / IconCanvas);
    DrawAppIcon(p);
    return image;
}

QByteArray svg()
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(int(IconCanvas), int(IconCanvas)));
    generator.setViewBox(QRectF(0, 0, IconCanvas, IconCanvas));
    generator.setTitle(QStringLiteral("Q.E.R.N."));
    QPainter p(&generator);
    DrawAppIcon(p);
    p.end();
    return buffer.data();
}

// The share of pixels the two images differ in by more than a rounding step:
// what the SVG writer lost (a gradient, a cap) shows up here.
double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            const int delta = std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) +
                              std::abs(qBlue(pa) - qBlue(pb)) + std::abs(qAlpha(pa) - qAlpha(pb));
            if (delta > 48)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

bool write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush())
        return true;
    std::fprintf(stderr, "qern-icongen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    tools::PrepareDrawingTool();
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qern-icongen THEME_FOLDER\n");
        return 1;
    }
    const QDir theme(args[0]);

    for (int size : Sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!render(size).save(&buffer, "PNG"))
            return 1;
        if (!write(theme.filePath(QStringLiteral("%1x%1/apps/qern.png").arg(size)), png))
            return 1;
    }

    // The scalable icon is checked against the drawing before it is shipped.
    const QByteArray scalable = svg();
    QSvgRenderer reader(scalable);
    constexpr int CheckSize = 128;
    QImage check(CheckSize, CheckSize, QImage::Format_ARGB32_Premultiplied);
    check.fill(Qt::transparent);
    if (reader.isValid()) {
        QPainter p(&check);
        p.setRenderHint(QPainter::Antialiasing);
        reader.render(&p);
    }
    const double share = reader.isValid() ? differingShare(check, render(CheckSize)) : 1.0;
    if (share > 0.02) {
        std::fprintf(stderr, "qern-icongen: the SVG icon differs from the drawing in %.1f%% of its pixels\n",
                     share * 100);
        return 1;
    }
    return write(theme.filePath(QStringLiteral("scalable/apps/qern.svg")), scalable) ? 0 : 1;
}
