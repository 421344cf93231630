#pragma once

#include "DiagramStyle.h"

#include "analysis/Course.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace qern {

// One point as the chart put it: where, in which class colour (before the
// print colour rule) and whether it is the latest measurement.
struct CourseMark {
    QPointF At;
    QColor Colour;
    int Class = 0;
    bool Latest = false;
};

struct CoursePanelDrawing {
    CourseQuantity Quantity = CourseQuantity::BodyEnergy;
    QRectF Plot;       // the plotting area
    QRectF NormalBand; // the normal range of the patient's sex, clipped to the plot
    QList<CourseMark> Marks;
};

// What DrawCourse drew, for tests and checks without looking at pixels.
struct CourseDrawing {
    QList<CoursePanelDrawing> Panels;
};

// The course as small multiples in `frame`: one panel per quantity, two
// columns of three, time across with the true spacing of the dates, the
// normal band behind, the points in their class colours (their shape tells
// the class band too, for monochrome paper), the latest ringed and labelled.
void DrawCourse(QPainter& painter, const QRectF& frame, const Course& course, const DiagramStyle& style,
                CourseDrawing* drawing = nullptr);

// The class colour of a point of the course.
QColor CourseMarkColour(int cls);

} // namespace qern
