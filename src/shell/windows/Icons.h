#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;

namespace qern {

// The program's pictures, drawn in code so that nothing binary is shipped.

// A drawing made on a canvas x canvas square, rendered at the size asked for.
using IconDrawing = std::function<void(QPainter&)>;
QPixmap DrawnPixmap(const IconDrawing& draw, int size, qreal canvas = 64);
QIcon DrawnIcon(const IconDrawing& draw, qreal canvas = 64);

QIcon AppIcon();
QIcon OnlineIcon();
QIcon OfflineIcon();

enum class MessageIconKind { Information, Caution, Important };
QPixmap MessageIcon(MessageIconKind kind, int size = 64);

enum class ToolIconKind { Measure, Recall, Reference, TherapySetup, Calibrate, ImportExport, UserLink, Quit };
QIcon ToolIcon(ToolIconKind kind);

} // namespace qern
