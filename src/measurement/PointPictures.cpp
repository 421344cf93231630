/*
 * Turns a picture style and a point index into a bitmap file name, and loads that file from the
 * picture folder. If the file cannot be used, it draws a dashed frame of the requested size that
 * names the limb, the meridian's source point, the file and the reason.
 */
#include "PointPictures.h"

#include "shell/DataFiles.h"
#include "shell/MeridianModel.h"

#include <QPainter>

namespace qern {

QString PointPictureFile(int style, int point)
{
    // Style 2 gives G, style 3 gives C, and any other value gives P. The letter replaces the first
    // character of the point's picture name.
    const QChar prefix = style == 2 ? QLatin1Char('G') : style == 3 ? QLatin1Char('C') : QLatin1Char('P');
    return prefix + PointPictureName(point).mid(1) + QStringLiteral(".bmp");
}

QPixmap LoadPointPicture(const QString& pictureFolder, int style, int point, const QSize& size)
{
    const QString file = PointPictureFile(style, point);
    const DataFileRead read = ReadDataFile(pictureFolder + file, PictureFileLimit);
    QPixmap picture;
    // A file that is read but does not decode is reported as "cannot be read", because its status
    // is neither Refused nor Missing.
    if (read.Status == ReadStatus::Ok && picture.loadFromData(read.Data))
        return picture;
    QString why = QStringLiteral("not installed");
    if (read.Status == ReadStatus::Refused)
        why = QStringLiteral("not shown: not an ordinary file");
    else if (read.Status != ReadStatus::Missing)
        why = QStringLiteral("cannot be read");

    QPixmap frame(size);
    frame.fill(QColor(246, 246, 240));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(170, 170, 160), 2, Qt::DashLine));
    p.drawRoundedRect(QRectF(frame.rect()).adjusted(4, 4, -4, -4), 8, 8);
    const MeridianInfo& meridian = MeridianTable(MeridianOf(point));
    const QString limb = QString::fromLatin1(SideOf(point) == Side::Left ? "Left " : "Right ") +
                         QString::fromLatin1(IsFoot(point) ? "Foot" : "Hand");
    QFont font(QStringLiteral("DejaVu Sans"));
    // The text is 1/14 of the frame's height and never below 11 pixels: 11 up to a height of 167,
    // and 20 at 280.
    font.setPixelSize(std::max(11, size.height() / 14));
    p.setFont(font);
    p.setPen(QColor(90, 90, 80));
    p.drawText(QRectF(frame.rect()).adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
               limb + QStringLiteral("\n") + meridian.SourcePoint.simplified() + QStringLiteral("\n\n(") + file +
                   QStringLiteral(" ") + why + QStringLiteral(")"));
    return frame;
}

} // namespace qern
