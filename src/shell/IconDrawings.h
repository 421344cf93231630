#pragma once

#include <QtGlobal>

class QColor;
class QPainter;

namespace qern {

// The drawings behind the program's own icons, on an IconCanvas x IconCanvas
// square. They live in the core so that the build's icon generator draws the
// installed application icon from the very code the windows use.

constexpr qreal IconCanvas = 64;

// A disc with a glossy rim, the base of the status and message icons.
void DrawDisc(QPainter& p, const QColor& colour);

// The instrument's probe touching a point, with the point lit when on line.
void DrawProbe(QPainter& p, bool online);

// The program's icon: the desktop menu's entry, the main window, the tray on line.
void DrawAppIcon(QPainter& p);

} // namespace qern
