// qern-cli diagram KIND --out FILE [--paper] [--monochrome] [--size WxH]: one
// analysis diagram of the measurement on stdin, as PNG or PDF.

#include "AnalysisInput.h"
#include "Cli.h"

#include "analysis/AnalysisDisplay.h"
#include "analysis/diagrams/DiagramKinds.h"
#include "shell/DataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <memory>

namespace qern::cli {

namespace {

// The printer resolution for the paper layout and for every PDF, in pixels per inch.
constexpr double PaperDpi = 600;
constexpr double ReportPoints = 10; // the report font's base size

// The paper page around a printed frame: the title one line above the frame,
// room for the labels and legend that lie outside it.
struct PaperPage {
    double widthMm;
    double heightMm;
    QRectF frame; // printer pixels
    double lineHeight;
    QPointF title;
};

PaperPage paperPage(const DiagramInfo& info, const QFont& font)
{
    // Pixels per millimetre at 600 dpi, about 23.62.
    const double px = PaperDpi / 25.4;
    QFont sized = font;
    sized.setPointSizeF(ReportPoints);
    // One report line is 1.25 times the 10-point font at 600 dpi: 10 / 72 × 600 × 1.25 ≈ 104.2
    // pixels.
    const double lineHeight = ReportPoints / 72.0 * PaperDpi * 1.25;
    // The frame starts below a 10 mm margin and three lines: about 236.2 + 312.5 ≈ 548.7 pixels,
    // or about 23.2 mm.
    const double top = 10 * px + 3 * lineHeight;
    PaperPage page;
    // An A4 page's width: some texts of the printed diagrams run past the frame's right edge.
    page.widthMm = std::max(210.0, info.PaperLeftMm + info.PaperWidthMm + 15);
    // The height is the space above the frame, converted back to millimetres, plus the frame and
    // 20 mm below it.
    page.heightMm = top / px + PaperHeightMm + 20;
    // The frame's edges are rounded to whole printer pixels.
    page.frame = QRectF(std::round(info.PaperLeftMm * px), std::round(top), std::round(info.PaperWidthMm * px),
                        std::round(PaperHeightMm * px));
    page.lineHeight = lineHeight;
    // The title point is centred across the page, one line below the top margin and two lines
    // above the frame.
    page.title = QPointF(page.widthMm * px / 2, 10 * px + lineHeight);
    return page;
}

} // namespace

int RunDiagram(const QStringList& args, Streams io)
{
    if (args.isEmpty())
        return Usage(io, QStringLiteral("diagram needs a kind"));
    // An unknown kind is reported with the name of every kind DiagramKinds lists.
    const std::optional<DiagramKind> kind = DiagramKindNamed(args[0]);
    if (!kind) {
        QStringList names;
        for (const DiagramInfo& info : DiagramKinds())
            names.append(info.Name);
        return Usage(io, QStringLiteral("unknown diagram '%1'; one of: %2").arg(args[0], names.join(QStringLiteral(", "))));
    }
    QString out;
    bool paper = false;
    bool monochrome = false;
    QSize size(ScreenChartWidth, ScreenChartHeight);
    // --out and --size take the next argument only when there is one; otherwise they fall through
    // to the unknown branch, so a trailing "--out" is reported as an unknown option.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            out = args[++i];
        } else if (args[i] == QLatin1String("--paper")) {
            paper = true;
        } else if (args[i] == QLatin1String("--monochrome")) {
            monochrome = true;
        } else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            // Each side takes 2 to 5 digits, so sizes run from 10×10 to 99999×99999.
            const auto m = QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(args[++i]);
            if (!m.hasMatch())
                return Usage(io, QStringLiteral("--size takes WxH, for example 965x554"));
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else {
            return Usage(io, QStringLiteral("unknown diagram option '%1'").arg(args[i]));
        }
    }
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (out.isEmpty() || (suffix != QLatin1String("png") && suffix != QLatin1String("pdf")))
        return Usage(io, QStringLiteral("--out needs a file ending in .png or .pdf"));

    AnalysisInput in;
    // Bad input on stdin counts as a usage error, with exit status 2.
    if (!ReadAnalysisInput(QStringLiteral("diagram"), io.err, in))
        return ExitUsage;
    // The measurement is analysed with the coefficients that its compensation mode selects, then
    // passed through DisplayedResult before drawing.
    const AnalysisResult result = DisplayedResult(Analyse(in.Measurement, in.CoefficientsInForce()));
    // The shipped pictures: the balance diagram's background.
    const DiagramInput diagramInput{result, in.Measurement.Male, PictureFolder(ShareFolder()),
                                    [&io](const QString& file) {
                                        // A missing picture only adds a line on stderr; the
                                        // callback has no way to stop the drawing.
                                        io.err << "qern-cli diagram: no picture " << file << "\n";
                                    }};
    const DiagramInfo& info = DiagramInfoOf(*kind);

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(ReportPoints);
    const PaperPage page = paperPage(info, font);
    const DiagramStyle style =
        paper ? DiagramStyle::Paper(PaperDpi, monochrome, page.lineHeight, font) : DiagramStyle::Screen();

    // Draws the diagram, and on paper its title, on any paint device.
    const auto draw = [&](QPainter& painter, const QRectF& frame) {
        // Shapes are drawn without antialiasing, and only text is smoothed.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        if (paper) {
            painter.setFont(font);
            painter.setPen(style.Colour(Qt::blue));
            const QFontMetricsF metrics(font, painter.device());
            // The text's advance is measured against the painter's device, so the half-width that
            // centres the title is in that device's pixels.
            painter.drawText(QPointF(page.title.x() - metrics.horizontalAdvance(info.Title) / 2, page.title.y()),
                             info.Title);
        }
        DrawDiagram(*kind, painter, frame, diagramInput, style);
    };

    if (suffix == QLatin1String("png")) {
        const double px = PaperDpi / 25.4;
        // A paper PNG has the whole page's size in printer pixels; for a 210 mm page that is about
        // 4960 pixels wide.
        QImage image = paper ? QImage(int(page.widthMm * px), int(page.heightMm * px), QImage::Format_RGB32)
                             : QImage(size, QImage::Format_RGB32);
        if (paper) {
            // 600 dpi is about 23622 dots per metre, so the PNG records its print resolution.
            image.setDotsPerMeterX(int(std::round(PaperDpi / 0.0254)));
            image.setDotsPerMeterY(int(std::round(PaperDpi / 0.0254)));
        }
        image.fill(Qt::white);
        // The painter is ended before saving, so that all drawing is in the image.
        QPainter painter(&image);
        draw(painter, paper ? page.frame : QRectF(QPointF(0, 0), size));
        painter.end();
        if (!image.save(out)) {
            io.err << "qern-cli diagram: cannot write " << out << "\n";
            return ExitFailure;
        }
        return ExitOk;
    }

    QPdfWriter pdf(out);
    // At 600 dpi the paper frame, which is in printer pixels, lands on the page at its intended
    // millimetres.
    pdf.setResolution(int(PaperDpi));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (paper) {
        pdf.setPageSize(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter));
    } else {
        // The screen form on a page of its own proportions, one screen pixel a point.
        pdf.setPageSize(QPageSize(QSizeF(size.width(), size.height()), QPageSize::Point));
    }
    QPainter painter;
    if (!painter.begin(&pdf)) {
        io.err << "qern-cli diagram: cannot write " << out << "\n";
        return ExitFailure;
    }
    // The device has 600 units per inch, so scaling by 600 / 72 ≈ 8.33 makes one drawing unit one
    // point, and the screen-pixel frame fills the page.
    if (!paper)
        painter.scale(PaperDpi / 72.0, PaperDpi / 72.0);
    draw(painter, paper ? page.frame : QRectF(QPointF(0, 0), size));
    painter.end();
    return ExitOk;
}

} // namespace qern::cli
