#pragma once

#include <QImage>

namespace qern::pictures {

constexpr int BackgroundSize = 380;
constexpr int ChartWidth = 400;
constexpr int ChartHeight = 500;

// The quiet figure behind the body energy balance diagram. Its bottom-left
// pixel carries the background colour, which the diagram treats as clear.
QImage DrawBalanceBackground();

// The course of meridian 1..12 over the body, front and back.
QImage DrawMeridianChart(int meridian);

// What the marks of a chart mean: the course's colour by element, the
// source point, the two views. As wide as a chart.
constexpr int LegendHeight = 104;
QImage DrawChartLegend();

} // namespace qern::pictures
