/*
 * Keeps the print state of one report job and performs the drawing that every block relies on.
 * This covers texts through the colour rule, the print line and its page breaks, page numbers, and
 * the trace that records texts, blocks and pages. The constructor fixes resolution, print width,
 * page height, line height and page offset once, from the device and the options; later font
 * changes leave the line height alone. Text, page ejection and Finish check the caller's cancel
 * callback, while print-line arithmetic goes on regardless, so a cancelled layout still walks to
 * its end.
 */
#include "ReportPrinter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qern {

QString ReportFontFamily(const QString& wanted)
{
    // Only "Tahoma" gets a substitute. Any other family comes back unchanged whether or not it
    // exists, and "Tahoma" itself is kept when no listed face is found.
    if (QFontDatabase::hasFamily(wanted) || wanted != QLatin1String("Tahoma"))
        return wanted;
    for (const char* near : {"Liberation Sans", "Arial", "DejaVu Sans"})
        if (QFontDatabase::hasFamily(QLatin1String(near)))
            return QLatin1String(near);
    return wanted;
}

bool BeginReport(QPainter& painter, QPagedPaintDevice& device)
{
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    return true;
}

ReportPrinter::ReportPrinter(QPainter& painter, QPagedPaintDevice& device, const PrintOptionSet& options,
                             const ReportControl& control, ReportTrace* trace)
    : painter_(painter), device_(device), options_(options), control_(control), trace_(trace)
{
    dpi_ = device.logicalDpiX();
    // Capped at eight inches of the device's resolution.
    printWidth_ = std::min<double>(device.width(), 8 * dpi_);
    pageHeight_ = device.height();
    baseSize_ = options.SmallFont ? 8 : 10;
    SetFont();
    // One millimetre of spacing plus the base font's height, measured before any block changes the
    // size.
    lineHeight_ = Mm(1) + QFontMetricsF(font_, &device_).height();
    // In millimetres; added to every page after the first only when form feed is on and not
    // limited to the first page.
    pageOffset_ = options.FormFeed && !options.FirstPageOnly ? options.MarginMm : 0;
    line_ = Mm(10);
    style_ = DiagramStyle::Paper(dpi_, !options.Colour, lineHeight_, font_);
    if (trace_) {
        *trace_ = ReportTrace{};
        trace_->Dpi = dpi_;
        trace_->PrintWidth = printWidth_;
        trace_->LineHeight = lineHeight_;
        trace_->Pages = 1;
    }
}

// At 600 dpi, Mm(10) = round(236.2) = 236 pixels.
double ReportPrinter::Mm(double mm) const { return std::round(mm * dpi_ / 25.4); }

void ReportPrinter::SetFont(double larger, bool bold, const QString& family)
{
    font_ = QFont(ReportFontFamily(family));
    font_.setPointSizeF(baseSize_ + larger);
    font_.setBold(bold);
    painter_.setFont(font_);
}

QFont ReportPrinter::Font() const { return font_; }

double ReportPrinter::TextWidth(const QString& text) const
{
    return QFontMetricsF(font_, &device_).horizontalAdvance(text);
}

void ReportPrinter::Text(double x, double y, const QString& text, const QColor& colour)
{
    if (Cancelled())
        return;
    const QColor printed = Colour(colour);
    painter_.setPen(printed);
    painter_.setFont(font_);
    // drawText places the baseline, so adding the ascent makes y the text's top.
    painter_.drawText(QPointF(x, y + QFontMetricsF(font_, &device_).ascent()), text);
    if (trace_)
        trace_->Texts.append(
            {page_, x, y, text, printed, font_.family(), font_.pointSizeF(), font_.bold(), TextWidth(text)});
}

void ReportPrinter::TextEndingAt(double right, double y, const QString& text, const QColor& colour)
{
    Text(right - TextWidth(text), y, text, colour);
}

void ReportPrinter::TextCentred(double y, const QString& text, const QColor& colour)
{
    // Both halves are floored: a print width of 4800 and a text of 1001 pixels give x = 2400 - 500
    // = 1900.
    Text(std::floor(printWidth_ / 2) - std::floor(TextWidth(text) / 2), y, text, colour);
}

// Without a callback the job is never cancelled.
bool ReportPrinter::Cancelled() const { return control_.Cancelled && control_.Cancelled(); }

void ReportPrinter::Pump() const
{
    if (control_.Pump)
        control_.Pump();
}

void ReportPrinter::BlockCheck()
{
    // A block needs about 86 mm plus five lines: a diagram's frame and its title lines.
    if (pageHeight_ - Mm(5) < line_ + Mm(86) + 5 * lineHeight_)
        NewPage();
}

void ReportPrinter::LineAdvance()
{
    line_ += lineHeight_;
    if (pageHeight_ - Mm(20) < line_)
        NewPage();
}

void ReportPrinter::NewPage()
{
    // The print line is reset even when cancelled; only the eject is skipped.
    line_ = Mm(15) + Mm(pageOffset_);
    ejectPage(30, 40);
}

void ReportPrinter::SectionPage()
{
    line_ = Mm(10);
    ejectPage(20, 20);
}

void ReportPrinter::ejectPage(double numberFromRight, double numberY)
{
    // Once cancelled, no page is ejected and the page count stops.
    if (Cancelled())
        return;
    Pump();
    device_.newPage();
    ++page_;
    if (trace_)
        trace_->Pages = page_;
    pageNumber(numberFromRight, numberY);
}

void ReportPrinter::pageNumber(double fromRight, double y)
{
    // Goes through Text, so it is black after the colour rule and is recorded in the trace.
    TextEndingAt(printWidth_ - fromRight, y, QStringLiteral("Page: ") + QString::asprintf("%4d", page_), Qt::black);
}

void ReportPrinter::PrintLineOfText(const QString& text, const QColor& colour)
{
    if (!Cancelled())
        Text(Mm(20), line_, text, colour);
    // Advances even when cancelled, so line-driven loops still end.
    LineAdvance();
}

void ReportPrinter::BeginBlock(const QString& name)
{
    Pump();
    if (trace_)
        trace_->Blocks.append({name, page_, line_, page_, line_});
}

void ReportPrinter::EndBlock()
{
    // Updates the most recently begun block, so blocks are bracketed one after another, never
    // nested.
    if (trace_ && !trace_->Blocks.isEmpty()) {
        trace_->Blocks.last().LastPage = page_;
        trace_->Blocks.last().Bottom = line_;
    }
}

void ReportPrinter::Finish()
{
    if (Cancelled())
        return;
    // Ending the painter ends the job, and only then is Ended set.
    painter_.end();
    if (trace_)
        trace_->Ended = true;
}

} // namespace qern
