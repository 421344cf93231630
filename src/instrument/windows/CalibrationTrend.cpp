/*
 * Draws one phase's trend as a fixed grid with labelled axes and an orange polyline. AddPoint
 * stores the raw (ms, uA off 200) pair and Clear empties the list, and both only schedule a
 * repaint. paintEvent maps every stored point through MapPoint at paint time, so a resize
 * re-scales the whole trace.
 */
#include "CalibrationTrend.h"

#include <QPainter>

#include <algorithm>

namespace qern {

namespace {

// Room on the left for the level labels, which are right-aligned into this width less 4 px.
constexpr int LeftMargin = 44;
constexpr int BottomMargin = 15;
const QColor TraceColour(255, 69, 0);

} // namespace

TCalibrationTrend::TCalibrationTrend(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setMinimumSize(260, 120);
}

void TCalibrationTrend::Clear()
{
    points_.clear();
    update();
}

void TCalibrationTrend::AddPoint(quint32 elapsedMs, double deviation)
{
    points_.append(QPointF(elapsedMs, deviation));
    update();
}

QRect TCalibrationTrend::PlotArea() const
{
    // At the 360x150 size hint this gives a 312x126 plot whose top-left corner is at (44, 7).
    return QRect(LeftMargin, 7, width() - LeftMargin - 4, height() - BottomMargin - 9);
}

QPointF TCalibrationTrend::MapPoint(double elapsedMs, double deviation) const
{
    const QRectF plot = PlotArea();
    // Values past the span or the range are clamped, so they sit on the plot's edge. Example on
    // the 312x126 plot: 750 ms and +15 uA give x = 44 + 0.5 * 312 = 200 and y = 70 - 0.5 * 63 =
    // 38.5. A reading of +45 uA clamps to 1 and lands on the top edge.
    const double x = std::clamp(elapsedMs / SpanMs, 0.0, 1.0);
    const double y = std::clamp(deviation / RangeMicroamps, -1.0, 1.0);
    return {plot.left() + x * plot.width(), plot.center().y() - y * plot.height() / 2};
}

void TCalibrationTrend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRectF plot = PlotArea();

    QPen dotted(QColor(0, 160, 0), 1, Qt::DotLine);
    p.setPen(dotted);
    // Fifteen columns give 100 ms each over the 1.5 s span. Six rows give 10 uA each over +-30 uA.
    for (int i = 1; i < 15; ++i) {
        const double x = plot.left() + plot.width() * i / 15.0;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (int i = 1; i < 6; ++i) {
        const double y = plot.top() + plot.height() * i / 6.0;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(QPen(QColor(0, 100, 0), 1));
    p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));
    p.setPen(QPen(QColor(150, 200, 240), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(Qt::black);
    // The seven labels sit on the row lines from top to bottom, matching MapPoint, where +30 uA
    // maps to the top.
    static const char* const levels[] = {"230 uA", "220", "210", "200 uA", "190", "180", "170 uA"};
    for (int i = 0; i < 7; ++i) {
        const double y = plot.top() + plot.height() * i / 6.0;
        p.drawText(QRectF(0, y - 6, LeftMargin - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromLatin1(levels[i]));
    }
    const QRectF bottom(plot.left(), plot.bottom() + 1, plot.width(), BottomMargin);
    p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0 Sec"));
    p.drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("0.75"));
    p.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1.5"));

    if (points_.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    // The clip is widened by 2 px so the 2 px pen is not cut in half on a point clamped to the
    // edge.
    p.setClipRect(plot.adjusted(-2, -2, 2, 2));
    p.setPen(QPen(TraceColour, 2));
    QPolygonF line;
    for (const QPointF& point : points_)
        line << MapPoint(point.x(), point.y());
    p.drawPolyline(line);
}

} // namespace qern
