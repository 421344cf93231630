/*
 * Draws a half-circle dial from 0 to `Full` with a needle at the current value. `SetValue` clamps
 * the value and asks for a repaint only when it changes. `paintEvent` draws the face, the scale
 * and the needle.
 */
#include "CalibrationGauge.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace qern {

TCalibrationGauge::TCalibrationGauge(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setMinimumSize(120, 80);
}

void TCalibrationGauge::SetValue(int value)
{
    // Out-of-range values are pinned: 4000 shows as 3000 and -5 as 0.
    value = std::clamp(value, 0, Full);
    if (value == value_)
        return;
    value_ = value;
    update();
}

void TCalibrationGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A half dial standing on its centre at the bottom.
    const double radius = std::min(width() / 2.0 - 6, height() - 16.0);
    const QPointF centre(width() / 2.0, height() - 8.0);
    const QRectF dial(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 240, 248));
    // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0 to
    // 180*16 is the upper half.
    p.drawPie(dial, 0, 180 * 16);
    // The last sixth, past 2500, in red.
    p.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // The red arc covers the 30 degrees at the right end, which is one sixth of 3000, so it marks
    // values over 2500.
    p.drawArc(dial.adjusted(3, 3, -3, -3), 0, 30 * 16);
    p.setPen(QPen(QColor(40, 60, 90), 1));
    p.drawArc(dial, 0, 180 * 16);
    p.setPen(QPen(QColor(160, 170, 185), 1));
    p.drawLine(QPointF(dial.left(), centre.y()), QPointF(dial.right(), centre.y()));
    p.setPen(QPen(QColor(40, 60, 90), 1));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(8);
    p.setFont(font);
    // Seven ticks 30 degrees apart run from left to right and are labelled 0, 5 … 30. The sine is
    // negated because screen y grows downwards.
    for (int i = 0; i <= 6; ++i) {
        const double angle = qDegreesToRadians(180.0 - 30.0 * i);
        const QPointF dir(std::cos(angle), -std::sin(angle));
        p.drawLine(centre + dir * (radius - 7), centre + dir * radius);
        const QPointF at = centre + dir * (radius - 16);
        p.drawText(QRectF(at.x() - 14, at.y() - 6, 28, 12), Qt::AlignCenter, QString::number(i * 5));
    }

    // The value is mapped from 180 degrees down to 0; for example, 1500 gives 90 degrees, so the
    // needle points straight up.
    const double angle = qDegreesToRadians(180.0 - 180.0 * value_ / Full);
    const QPointF tip = centre + QPointF(std::cos(angle), -std::sin(angle)) * (radius - 4);
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, tip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(centre, 4, 4);
}

} // namespace qern
