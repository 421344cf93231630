#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>

namespace qern {

// The trend of one calibration phase: the reading in uA off the 200 uA
// reference, +-30 uA, over the 1.5 s of a phase. Points outside are drawn at
// the edge, so a reading far off still shows where it went.
class TCalibrationTrend : public QWidget {
    Q_OBJECT
public:
    static constexpr double SpanMs = 1500;
    static constexpr double RangeMicroamps = 30;

    explicit TCalibrationTrend(const QString& name, QWidget* parent = nullptr);

    void Clear();
    void AddPoint(quint32 elapsedMs, double deviation);
    int PointCount() const { return int(points_.size()); }
    QPointF LastPoint() const { return points_.isEmpty() ? QPointF() : points_.last(); }

    QRect PlotArea() const;
    QPointF MapPoint(double elapsedMs, double deviation) const;

    QSize sizeHint() const override { return {360, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPointF> points_; // (ms, uA off 200)
};

} // namespace qern
