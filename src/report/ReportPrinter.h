#pragma once

#include "analysis/PrintOptions.h"
#include "analysis/diagrams/DiagramStyle.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace qern {

// The family a report font prints in: the one named when the system has it;
// otherwise for the window font "Tahoma" a face of about its width (the
// layout places texts at fixed millimetres, and a wider face runs past the
// page's right edge).
QString ReportFontFamily(const QString& wanted = QStringLiteral("Tahoma"));

// Begins painting a job on `device` with the report's render hints (crisp
// lines, smooth text); false when the device cannot be painted on.
bool BeginReport(QPainter& painter, QPagedPaintDevice& device);

// One text of the report as it was put on the page: where (printer pixels,
// the top-left corner of the text), in what colour (after the colour rule)
// and font. Tests and headless checks read a report back from these.
struct TracedText {
    int Page = 1;
    double X = 0;
    double Y = 0;
    QString Text;
    QColor Colour;
    QString Family;
    double Points = 0;
    bool Bold = false;
    double Width = 0; // the text's advance in that font
};

// Where each block began and ended: its page and print line.
struct TracedBlock {
    QString Name;
    int FirstPage = 1;
    double Top = 0;
    int LastPage = 1;
    double Bottom = 0;
};

struct ReportTrace {
    double Dpi = 0;
    double PrintWidth = 0;
    double LineHeight = 0;
    QList<TracedText> Texts;
    QList<TracedBlock> Blocks;
    int Pages = 0;
    bool Ended = false; // the job was ended (not cancelled)
};

// How the caller follows a job: Pump lets the cancel window's button be
// served between the steps of the layout; Cancelled says it was pressed (the
// caller has then told its printer to discard the job).
struct ReportControl {
    std::function<void()> Pump;
    std::function<bool()> Cancelled;
};

// The print state of one job and the operations every block uses: the
// print line, line height and page offset, millimetres through the device's
// resolution, the colour rule, block check, line advance, new page and
// print-line-of-text. All positions are printer pixels from the top-left of
// the printable area.
class ReportPrinter {
public:
    ReportPrinter(QPainter& painter, QPagedPaintDevice& device, const PrintOptionSet& options,
                  const ReportControl& control, ReportTrace* trace);

    QPainter& Painter() { return painter_; }
    const PrintOptionSet& Options() const { return options_; }
    // The paper style of the diagrams for this job.
    const DiagramStyle& Style() const { return style_; }

    // x millimetres in printer pixels, rounded to the nearest pixel.
    double Mm(double mm) const;
    double Dpi() const { return dpi_; }
    double PrintWidth() const { return printWidth_; }
    double PageHeight() const { return pageHeight_; }
    double LineHeight() const { return lineHeight_; }
    double PageOffset() const { return pageOffset_; }
    int PageNumber() const { return page_; }
    double BaseSize() const { return baseSize_; }

    // The print line: where the next line or block starts.
    double Line() const { return line_; }
    void SetLine(double y) { line_ = y; }
    void AddToLine(double dy) { line_ += dy; }

    // The print colour rule.
    QColor Colour(const QColor& colour) const { return style_.Colour(colour); }

    // The report font ("Tahoma" unless a block names another) at the base
    // size plus `larger` points.
    void SetFont(double larger = 0, bool bold = false, const QString& family = QStringLiteral("Tahoma"));
    QFont Font() const;
    double TextWidth(const QString& text) const;
    // Draws `text` with its top-left corner at (x, y), in `colour` through
    // the colour rule, unless the job was cancelled.
    void Text(double x, double y, const QString& text, const QColor& colour = Qt::black);
    // Right-aligned to end at `right`.
    void TextEndingAt(double right, double y, const QString& text, const QColor& colour = Qt::black);
    // Centred on the print width.
    void TextCentred(double y, const QString& text, const QColor& colour = Qt::black);

    bool Cancelled() const;
    // Lets the caller's cancel window be served.
    void Pump() const;

    // If less than 86 mm and five lines remain above the page's last 5 mm,
    // a new page.
    void BlockCheck();
    // The print line moves one line down; a new page when it passes 20 mm
    // above the page's bottom.
    void LineAdvance();
    // The print line goes to 15 mm plus the page offset; unless cancelled the
    // page is ejected and "Page: %4d" printed on the next.
    void NewPage();
    // A text sections' page break: the print line to 10 mm, the next page
    // numbered 20 pixels from the top and the right, no offset, the colour
    // left as it was.
    void SectionPage();
    // The text at 20 mm on the print line, then a line advance.
    void PrintLineOfText(const QString& text, const QColor& colour = Qt::black);

    // Brackets a block for the trace.
    void BeginBlock(const QString& name);
    void EndBlock();

    // Ends the job (the last page is ejected) unless it was cancelled.
    void Finish();

private:
    // Unless cancelled: the next page, numbered.
    void ejectPage(double numberFromRight, double numberY);
    void pageNumber(double fromRight, double y);

    QPainter& painter_;
    QPagedPaintDevice& device_;
    PrintOptionSet options_;
    ReportControl control_;
    ReportTrace* trace_;
    DiagramStyle style_;
    double dpi_ = 0;
    double printWidth_ = 0;
    double pageHeight_ = 0;
    double baseSize_ = 10;
    double lineHeight_ = 0;
    double pageOffset_ = 0;
    double line_ = 0;
    int page_ = 1;
    QFont font_;
};

} // namespace qern
