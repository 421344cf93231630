/*
 * A fixed-size widget that paints one diagram of the stored analysis over a white background.
 * ShowAnalysis and ShowDiagram only store their input and schedule a repaint. paintEvent then
 * passes everything to DrawDiagram in the screen style, and each unreadable picture is forwarded
 * as PictureMissing.
 */
#include "ChartArea.h"

#include "analysis/diagrams/DiagramStyle.h"

#include <QMouseEvent>
#include <QPainter>

namespace qern {

TChartArea::TChartArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartArea"));
    setFixedSize(ScreenChartWidth, ScreenChartHeight);
    // Opaque painting is correct only because paintEvent fills the whole rect white before
    // anything else, even before any analysis has arrived.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TChartArea::ShowAnalysis(const AnalysisResult& result, bool male, const QString& pictureFolder)
{
    result_ = result;
    male_ = male;
    pictureFolder_ = pictureFolder;
    update();
}

void TChartArea::ShowDiagram(DiagramKind kind)
{
    kind_ = kind;
    update();
}

void TChartArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!result_)
        return;
    const DiagramInput input{*result_, male_, pictureFolder_,
                             [this](const QString& file) { Q_EMIT PictureMissing(file); }};
    painter.save();
    DrawDiagram(kind_, painter, QRectF(0, 0, ScreenChartWidth, ScreenChartHeight), input, DiagramStyle::Screen());
    painter.restore();
}

void TChartArea::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT Clicked();
    QWidget::mousePressEvent(event);
}

} // namespace qern
