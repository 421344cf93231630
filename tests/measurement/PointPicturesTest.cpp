/*
 * Checks that LoadPointPicture shows a stored picture only when its expected file name in the
 * folder is a regular file. A symbolic link to a valid picture, a FIFO, or no file at all gives a
 * drawn frame of the requested size instead. countOf counts the pixels of an exact colour, which
 * tells the red picture from the frame.
 */
#include "measurement/PointPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace qern;

namespace {

int countOf(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Only the picture itself is shown; a link to a picture elsewhere, or a FIFO
// (opening one would wait for a writer), gives the drawn frame instead.
TEST(PointPictures, OnlyThePictureFileItselfIsShown)
{
    const QSize frameSize(200, 150);
    // The picture sits in a separate temporary folder, so the link's target lies outside the
    // pictures folder.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString redPicture = elsewhere.filePath(QStringLiteral("red.bmp"));
    ASSERT_TRUE(red.save(redPicture, "BMP"));

    struct Case {
        const char* Name;
        std::function<bool(const QString& file)> Make;
        bool Shown;
    };
    const Case cases[] = {
        {"the file itself", [&](const QString& file) { return QFile::copy(redPicture, file); }, true},
        {"a link to a picture", [&](const QString& file) { return QFile::link(redPicture, file); }, false},
        {"a FIFO", [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }, false},
        {"missing", [](const QString&) { return true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // The trailing slash matters because the folder and the file name are passed separately,
        // and PointPictureFile names only the file.
        const QString pictures = folder.path() + QStringLiteral("/");
        ASSERT_TRUE(c.Make(pictures + PointPictureFile(1, 1)));

        const QImage shown = LoadPointPicture(pictures, 1, 1, frameSize).toImage();
        // A shown picture keeps its own 40 by 30 size, while the frame takes frameSize.
        EXPECT_EQ(shown.size(), c.Shown ? red.size() : frameSize);
        EXPECT_EQ(countOf(shown, Qt::red) > 0, c.Shown);
    }
}

} // namespace
