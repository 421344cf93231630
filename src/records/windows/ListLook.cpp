/*
 * Gives the record windows their shared look: drawn tool icons, a search indicator, the grid setup
 * and header gradients. Each tool icon is painted by small helpers onto a canvas of size 32 passed
 * to DrawnIcon: a base picture (person, table, clipboard or checklist), then a badge painted
 * afterwards in the lower right. The header gradient is applied as a style sheet. Whether it is
 * the focused one is also stored as a property on the grid, so HeaderGradientOf can answer later
 * without reading the style sheet.
 */
#include "ListLook.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>

#include "shell/windows/Icons.h"

namespace qern {

namespace {

// Colours as the record windows write them: 0xBBGGRR.
QColor fromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The property name under which SetHeaderGradient stores the focus state for HeaderGradientOf.
const char* GradientProperty = "qernHeaderFocused";

// A head circle above a shoulder curve closed along the bottom; the outline is a darker shade of
// the fill. Badges drawn later cover its lower right.
void person(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(150), 1.2));
    p.setBrush(colour);
    p.drawEllipse(QRectF(7, 3, 11, 11));
    QPainterPath body;
    body.moveTo(2, 29);
    body.cubicTo(2, 18, 23, 18, 23, 29);
    body.closeSubpath();
    p.drawPath(body);
}

// A white sheet with a coloured header band from y 5 to 10, two row lines at y 15 and 20, and a
// column line at x 13.
void table(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(160), 1.2));
    p.setBrush(QColor(250, 250, 250));
    const QRectF frame(2, 5, 22, 20);
    p.drawRect(frame);
    p.setBrush(colour);
    p.drawRect(QRectF(2, 5, 22, 5));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(2, 10 + i * 5), QPointF(24, 10 + i * 5));
    p.drawLine(QPointF(13, 5), QPointF(13, 25));
}

// Every round badge uses the circle at (18, 17) of size 13, so each one overlays the lower right
// of a base picture; the plus is centred at (24.5, 23.5).
void badgePlus(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 60));
    p.drawEllipse(QRectF(18, 17, 13, 13));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24.5, 20), QPointF(24.5, 27));
    p.drawLine(QPointF(21, 23.5), QPointF(28, 23.5));
}

// The same circle in red, crossed by two diagonals.
void badgeCross(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QRectF(18, 17, 13, 13));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21.5, 20.5), QPointF(27.5, 26.5));
    p.drawLine(QPointF(27.5, 20.5), QPointF(21.5, 26.5));
}

// A slanted pencil from the upper right at (29, 14) down to its point near (17.5, 28), covering
// the same corner as the round badges.
void badgePencil(QPainter& p)
{
    p.setPen(QPen(QColor(120, 70, 10), 1));
    p.setBrush(QColor(245, 180, 40));
    QPainterPath pencil;
    pencil.moveTo(29, 14);
    pencil.lineTo(31.5, 16.5);
    pencil.lineTo(21, 27);
    pencil.lineTo(17.5, 28);
    pencil.lineTo(18.5, 24.5);
    pencil.closeSubpath();
    p.drawPath(pencil);
}

// A downward arrow, with a shaft from x 12 to 20 and a head from y 13 to the tip at 23, above an
// open tray drawn as a polyline from (4, 21) down, across and up to (28, 21).
void arrowDown(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath arrow;
    arrow.moveTo(12, 2);
    arrow.lineTo(20, 2);
    arrow.lineTo(20, 13);
    arrow.lineTo(26, 13);
    arrow.lineTo(16, 23);
    arrow.lineTo(6, 13);
    arrow.lineTo(12, 13);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.setPen(QPen(colour.darker(140), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(4, 21), QPointF(4, 29), QPointF(28, 29), QPointF(28, 21)}));
}

void memo(QPainter& p)
{
    p.setPen(QPen(QColor(140, 120, 40), 1.2));
    p.setBrush(QColor(255, 246, 170));
    p.drawRect(QRectF(5, 3, 22, 26));
    p.setPen(QPen(QColor(110, 110, 110), 1.4));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(9, 9 + i * 4), QPointF(23, 9 + i * 4));
}

// A door rectangle, then a red arrow that starts inside it at x 14 and points right past the
// door's edge at x 18.
void exitDoor(QPainter& p)
{
    p.setPen(QPen(QColor(90, 60, 30), 1.2));
    p.setBrush(QColor(180, 130, 80));
    p.drawRect(QRectF(4, 3, 14, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    QPainterPath arrow;
    arrow.moveTo(14, 13);
    arrow.lineTo(23, 13);
    arrow.lineTo(23, 8);
    arrow.lineTo(31, 16);
    arrow.lineTo(23, 24);
    arrow.lineTo(23, 19);
    arrow.lineTo(14, 19);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

// A rounded blue square with a light shutter at the top and a white label at the bottom.
void disk(QPainter& p)
{
    p.setPen(QPen(QColor(20, 50, 110), 1.2));
    p.setBrush(QColor(50, 100, 190));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 2, 2);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(8, 3, 16, 10));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(7, 17, 18, 12));
}

// A sheet on a clipboard: a protocol.
void clipboard(QPainter& p, const QColor& colour)
{
    // The board in the given colour, a white sheet on it, then a grey clip drawn last so it
    // overlaps the top edge of the board.
    p.setPen(QPen(colour.darker(160), 1.2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(4, 4, 20, 25), 2, 2);
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(7, 8, 14, 18));
    p.setBrush(QColor(160, 160, 160));
    p.drawRoundedRect(QRectF(10, 2, 8, 5), 1.5, 1.5);
    p.setPen(QPen(QColor(110, 110, 110), 1.2));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(9, 12 + i * 4), QPointF(19, 12 + i * 4));
}

// Ticked lines: a condition.
void checklist(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(colour.darker(150), 1.2));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(3, 4, 22, 24));
    // Three rows 7 apart, at y 8, 15 and 22; the pen changes within each row, from the coloured
    // tick to the grey line.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 8 + i * 7;
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, y + 2), QPointF(8, y + 4), QPointF(11, y)}));
        p.setPen(QPen(QColor(110, 110, 110), 1.2));
        p.drawLine(QPointF(13, y + 2), QPointF(22, y + 2));
    }
}

// A thick green tick, used alone for Confirm.
void tick(QPainter& p)
{
    p.setPen(QPen(QColor(30, 150, 50), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(5, 17), QPointF(12, 25), QPointF(27, 7)}));
}

// A thick red cross, used alone for Abort.
void cross(QPainter& p)
{
    p.setPen(QPen(QColor(200, 40, 40), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 7), QPointF(25, 25));
    p.drawLine(QPointF(25, 7), QPointF(7, 25));
}

} // namespace

// Colours are written as 0xBBGGRR and split by fromBgr with the low byte as red, so 0x0000FF would
// give pure red.
HeaderGradient FocusedHeaderGradient() { return {fromBgr(0x359FFF), fromBgr(0xACD8FF)}; }
HeaderGradient UnfocusedHeaderGradient() { return {fromBgr(0xF2DED5), fromBgr(0xEED7CC)}; }

// The flag is stored alongside the sheet, so HeaderGradientOf matches what is drawn. The sheet is
// set on the header alone, replacing any earlier one, and paints each section from From at the top
// to To at the bottom.
void SetHeaderGradient(QTableView* grid, bool focused)
{
    const HeaderGradient g = focused ? FocusedHeaderGradient() : UnfocusedHeaderGradient();
    grid->setProperty(GradientProperty, focused);
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                       "stop:1 %2); border: none; border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0;"
                       " padding: 3px 4px; }")
            .arg(g.From.name(), g.To.name()));
}

// Rows are selected whole, one at a time, and never edited in place. The header starts with the
// unfocused gradient; a caller switches it on focus through SetHeaderGradient.
void SetUpRecordGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Even with row headers hidden, their default section size sets a fixed 22-pixel height for
    // every row.
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: #c8c8c8; selection-background-color: #cfe3ff;"
                                       " selection-color: black; }"));
    SetHeaderGradient(grid, false);
}

// Reads the property set by SetHeaderGradient; a grid never passed to it has no property, which
// reads as false and so as unfocused.
HeaderGradient HeaderGradientOf(const QTableView* grid)
{
    return grid->property(GradientProperty).toBool() ? FocusedHeaderGradient() : UnfocusedHeaderGradient();
}

QPixmap SearchIndicatorPicture(SearchIndicator state)
{
    return DrawnPixmap(
        [state](QPainter& p) {
            QColor lens;
            // The lens colour shows the state: grey when no search is possible, blue when ready,
            // green when found, red when not found.
            switch (state) {
            case SearchIndicator::NotPossible:
                lens = QColor(150, 150, 150);
                break;
            case SearchIndicator::Ready:
                lens = QColor(40, 110, 210);
                break;
            case SearchIndicator::Found:
                lens = QColor(30, 150, 50);
                break;
            case SearchIndicator::NotFound:
                lens = QColor(210, 40, 40);
                break;
            }
            // The handle is drawn first, so the lens ring and its nearly opaque white glass cover
            // its inner end.
            p.setPen(QPen(lens.darker(130), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(19, 19), QPointF(28, 28));
            p.setPen(QPen(lens, 3));
            p.setBrush(QColor(255, 255, 255, 220));
            p.drawEllipse(QRectF(3, 3, 18, 18));
            p.setPen(QPen(lens, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Found gets a tick, NotFound a cross and NotPossible one slash; Ready has no mark
            // inside the lens.
            if (state == SearchIndicator::Found) {
                p.drawPolyline(QPolygonF({QPointF(7.5, 12), QPointF(11, 16), QPointF(17, 8)}));
            } else if (state == SearchIndicator::NotFound) {
                p.drawLine(QPointF(8, 8), QPointF(16, 16));
                p.drawLine(QPointF(16, 8), QPointF(8, 16));
            } else if (state == SearchIndicator::NotPossible) {
                p.drawLine(QPointF(7, 17), QPointF(17, 7));
            }
        },
        22, 32);
}

QIcon RecordToolIcon(RecordIcon kind)
{
    // The three patient buttons share one colour and the three value buttons another, so within
    // each group only the badge differs.
    const QColor patient(70, 120, 200);
    const QColor values(60, 150, 140);
    switch (kind) {
    case RecordIcon::Recall:
        return DrawnIcon([](QPainter& p) { arrowDown(p, QColor(40, 130, 60)); }, 32);
    case RecordIcon::NewPatient:
        return DrawnIcon(
            [patient](QPainter& p) {
                person(p, patient);
                badgePlus(p);
            },
            32);
    case RecordIcon::EditPatient:
        return DrawnIcon(
            [patient](QPainter& p) {
                person(p, patient);
                badgePencil(p);
            },
            32);
    case RecordIcon::DeletePatient:
        return DrawnIcon(
            [patient](QPainter& p) {
                person(p, patient);
                badgeCross(p);
            },
            32);
    case RecordIcon::NewValue:
        return DrawnIcon(
            [values](QPainter& p) {
                table(p, values);
                badgePlus(p);
            },
            32);
    case RecordIcon::EditValue:
        return DrawnIcon(
            [values](QPainter& p) {
                table(p, values);
                badgePencil(p);
            },
            32);
    case RecordIcon::DeleteValue:
        return DrawnIcon(
            [values](QPainter& p) {
                table(p, values);
                badgeCross(p);
            },
            32);
    case RecordIcon::Display:
        return DrawnIcon([](QPainter& p) { table(p, QColor(90, 90, 170)); }, 32);
    case RecordIcon::Memo:
        return DrawnIcon([](QPainter& p) { memo(p); }, 32);
    case RecordIcon::Exit:
        return DrawnIcon([](QPainter& p) { exitDoor(p); }, 32);
    case RecordIcon::Save:
        return DrawnIcon([](QPainter& p) { disk(p); }, 32);
    case RecordIcon::NewProtocol:
    case RecordIcon::EditProtocol:
    case RecordIcon::DeleteProtocol:
    case RecordIcon::NewCondition:
    case RecordIcon::EditCondition:
    case RecordIcon::DeleteCondition:
        // The six protocol and condition kinds share one drawing that captures kind. The base is a
        // clipboard for protocol kinds and a checklist otherwise; New adds a plus, Edit a pencil
        // and Delete a cross.
        return DrawnIcon(
            [kind](QPainter& p) {
                const bool protocol = kind == RecordIcon::NewProtocol || kind == RecordIcon::EditProtocol ||
                                      kind == RecordIcon::DeleteProtocol;
                if (protocol)
                    clipboard(p, QColor(170, 120, 60));
                else
                    checklist(p, QColor(60, 120, 190));
                if (kind == RecordIcon::NewProtocol || kind == RecordIcon::NewCondition)
                    badgePlus(p);
                else if (kind == RecordIcon::EditProtocol || kind == RecordIcon::EditCondition)
                    badgePencil(p);
                else
                    badgeCross(p);
            },
            32);
    case RecordIcon::Confirm:
        return DrawnIcon([](QPainter& p) { tick(p); }, 32);
    case RecordIcon::Abort:
        return DrawnIcon([](QPainter& p) { cross(p); }, 32);
    }
    // A kind not listed in the switch gives a null icon.
    return {};
}

QToolButton* RecordToolButton(const QString& name, const QString& caption, const QString& hint, RecordIcon kind,
                              QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(RecordToolIcon(kind));
    // Icons are drawn at 32 and shown at 28, with the caption under them.
    button->setIconSize(QSize(28, 28));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(72);
    // The button takes no focus, so clicking it leaves keyboard focus where it was, such as on the
    // grid.
    button->setFocusPolicy(Qt::NoFocus);
    // The hint serves as both the tooltip and the status tip.
    button->setToolTip(hint);
    button->setStatusTip(hint);
    return button;
}

QToolBar* RecordToolBar(QWidget* parent, std::initializer_list<QToolButton*> buttons)
{
    auto* toolbar = new QToolBar(parent);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    // Buttons appear in the order given, each added to the toolbar as a widget.
    for (QToolButton* button : buttons)
        toolbar->addWidget(button);
    return toolbar;
}

QLabel* RecordStatusBar(QWidget* parent)
{
    // The window's status bar is a framed label named StatusBar1, at least 22 pixels high.
    auto* bar = new QLabel(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setMinimumHeight(22);
    return bar;
}

} // namespace qern
