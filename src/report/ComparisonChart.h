#pragma once

// The chart of the comparison window and of its printed report: two panels,
// each measurement against its own energy and normal bands.

#include "shell/Measurement.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace qern {

enum class ComparisonMode { Bar = 1, Line = 2 };

// A measurement as the chart needs it.
struct ComparedValues {
    double Energy = 0;       // the mean of the 24 raw values
    PointValues Compensated; // by point index
};

// Energy (as the measurement list shows it) and compensated values, with
// the coefficients in force.
ComparedValues CompareValues(const Measurement& measurement);

// The band rule with `energy` as the body energy; every limit is a distance
// from the energy.
struct ComparisonBands {
    double Factor = 0;
    double Upper2 = 0; // 21 f
    double Upper1 = 0; // 11.5 f
    double Lower1 = 0; // 10.5 f
    double Lower2 = 0; // 20 f
};
ComparisonBands BandsOf(double energy);
// The fill of a point that lies `deviation` from its energy.
QColor DeviationColour(double deviation, const ComparisonBands& bands);

// Where and how thick: screen pixels of the chart area, or printer pixels.
struct ComparisonGeometry {
    double X0 = 0;    // left axis
    double Width = 0; // of the plot
    double Top[2] = {0, 0};
    double Bottom[2] = {0, 0};
    QLineF Separator; // between the panels, drawn with the source panel
    double AxisPen = 2, DividerPen = 2, EnergyPen = 2, SlotPen = 1, BandPen = 1, TickPen = 1, OutlinePen = 1,
           SeparatorPen = 2;
    double TitleAbove = 3; // the title's top, above the panel's top
    double LabelX = 1;
    double LabelAbove = 8;                                     // value labels' top above their line
    double Square = 8;                                         // line-mode squares
    double CodeAbove = 16, ElementAbove = 0, LegendBelow = 15; // from the panel's bottom
    QFont Font;
    bool OpaqueText = false; // text on white (paper)

    // The chart area of the window, `width` x `height` pixels.
    static ComparisonGeometry Screen(double width, double height, const QFont& font);
    // On paper at `dpi`, the chart's origin at (0, originY) in printer pixels.
    static ComparisonGeometry Paper(double originY, double dpi, const QFont& font);
};

// One thing drawn: a line, a filled box or a text, as laid out. Panel 0 is
// the source, 1 the comparison, -1 neither.
struct ChartItem {
    enum class Kind { Line, Box, Text };
    enum class Role {
        Axis,
        Divider,
        Title,
        Separator,
        EnergyLine,
        EnergyLabel,
        BandLine,
        BandLabel,
        Tick,
        Slot,
        Bar,
        Square,
        Joint,
        Code,
        Element,
        Legend
    };
    Kind kind = Kind::Line;
    Role role = Role::Axis;
    int Panel = -1;
    QLineF Line;
    QRectF Box; // normalised
    QPointF At; // a text's top; x is its left, or its centre when Centred
    bool Centred = false;
    QString Text;
    QColor Colour;    // pen or text
    QColor Fill;      // of a box
    double Width = 1; // pen
    Qt::PenStyle Style = Qt::SolidLine;
};

struct ComparisonDrawing {
    QList<ChartItem> Items;
    QList<ChartItem> Of(ChartItem::Role role, int panel) const;
};

// Lays the chart out; the comparison panel shows only its frame without
// `comparison`.
ComparisonDrawing LayOutComparison(const ComparisonGeometry& geometry, const ComparedValues& source,
                                   const std::optional<ComparedValues>& comparison, ComparisonMode mode);
void PaintComparison(QPainter& painter, const ComparisonGeometry& geometry, const ComparisonDrawing& drawing);

} // namespace qern
