/*
 * Prints the five text sections that close the analysis report. Each section starts through
 * startSection, which opens a traced block, breaks to a section page when fewer than five lines
 * fit, and prints a blue heading. Each entry then gets a numbered heading, and its reference texts
 * are collected into WrapBuffers. The buffers wrap at widths derived from the window's text boxes
 * and print line by line through PrintLineOfText, whose line advances bring page breaks. The texts
 * a finding gets depend on whether its code is an overall finding or a meridian, the meridian's
 * high or low state, and the detailed, Ryodoraku and herb options.
 */
#include "ReportBlocks.h"

#include "WrapBuffer.h"

#include "analysis/Analysis.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

// Widths of the window's hidden text boxes, in screen pixels at 96 per inch.
constexpr double BufferAWidth = 700;
constexpr double BufferBWidth = 600;
constexpr double ProtocolDataWidth = 600;
constexpr double NotesWidth = 600;
constexpr double ScreenDpi = 96;
// The notes box's font: bold, 11 screen pixels high.
constexpr double NotesFontPixels = 11;

// A screen width as printer pixels. 700 screen pixels from 20 mm would run
// past the printable edge of an A4 page, so no line ends right of where the
// header's rule ends.
double printedWidth(const ReportPrinter& p, double screenPixels)
{
    // At 600 dpi, 700 screen pixels make 4375 printer pixels. With a print width of 4800 the cap
    // is 4800 - 47 - 472 = 4281, so the cap wins; 600 screen pixels (3750) stay under it.
    return std::min(screenPixels / ScreenDpi * p.Dpi(), p.PrintWidth() - p.Mm(2) - p.Mm(20));
}

WrapBuffer reportBuffer(ReportPrinter& p, double screenPixels)
{
    // Wraps in the printer's current font, which is the base font after startSection's SetFont.
    return WrapBuffer(printedWidth(p, screenPixels), {p.Font()}, p.Painter().device());
}

std::optional<ReferenceTexts> referenceOf(const ReportSources& sources, int code)
{
    // With no source function every code has no texts.
    return sources.Reference ? sources.Reference(code) : std::nullopt;
}

bool overall(int code) { return code > MeridianCount; }
// A meridian's state by both its points; the overall findings have none.
bool high(const AnalysisResult& result, int code) { return code >= 1 && !overall(code) && BothHigh(result, code); }
// Codes below 1 count as neither high nor low.
bool low(const AnalysisResult& result, int code) { return code >= 1 && !overall(code) && BothLow(result, code); }

void startSection(ReportPrinter& p, const QString& block, const QString& heading)
{
    p.BeginBlock(block);
    p.SetFont();
    // Unlike the block check's 86 mm, a section needs only five lines; otherwise one blank line
    // separates it from the block before.
    if (p.PageHeight() - p.Mm(5) < p.Line() + 5 * p.LineHeight())
        p.SectionPage();
    else
        p.LineAdvance();
    p.PrintLineOfText(heading, Qt::blue);
    p.LineAdvance();
}

void entryHeading(ReportPrinter& p, int position, const QString& text, const QColor& colour)
{
    p.Pump();
    // Position 3 gives "[ 3 ]" followed directly by the text, with a blank line after.
    p.PrintLineOfText(QStringLiteral("[ ") + QString::number(position) + QStringLiteral(" ]") + text, colour);
    p.LineAdvance();
}

void printBuffer(ReportPrinter& p, const WrapBuffer& buffer)
{
    // An empty buffer, or a cancelled job, prints nothing, not even the trailing blank line.
    if (buffer.IsEmpty() || p.Cancelled())
        return;
    for (const QString& line : buffer.Lines())
        p.PrintLineOfText(line);
    p.LineAdvance();
}

// The first line is the buffer's title, in red.
void printTitledBuffer(ReportPrinter& p, const WrapBuffer& buffer, bool titleOnly = false)
{
    if (buffer.IsEmpty() || p.Cancelled())
        return;
    const QStringList& lines = buffer.Lines();
    p.PrintLineOfText(lines.first(), Qt::red);
    p.LineAdvance();
    if (titleOnly)
        return;
    for (qsizetype i = 1; i < lines.size(); ++i)
        p.PrintLineOfText(lines[i]);
    p.LineAdvance();
}

} // namespace

void PrintMeridianAnalysis(ReportPrinter& p, const AnalysisReportInput& input, const ReportSources& sources)
{
    const PrintOptionSet& o = p.Options();
    const FindingList& list = input.Findings.Analysis;
    startSection(p, QStringLiteral("Meridian Analysis"),
                 QStringLiteral("Analysis of meridian energy  **For Medical Research and Reference Only**"));
    WrapBuffer a = reportBuffer(p, BufferAWidth);
    WrapBuffer b = reportBuffer(p, BufferBWidth);
    // Texts.value(i) gives an empty heading when there are fewer texts than codes.
    for (qsizetype i = 0; i < list.Codes.size(); ++i) {
        const int code = list.Codes[i];
        a.Clear();
        b.Clear();
        // A row the reference lacks prints no texts: another row's would mislead.
        const std::optional<ReferenceTexts> texts = referenceOf(sources, code);
        entryHeading(p, int(i + 1), list.Texts.value(i), Qt::blue);
        if (overall(code)) {
            // A class of 0 takes MA[2], a positive class MH[1] and a negative class ML[1].
            const int c = OverallClass(input.Result, code);
            if (texts) {
                if (o.DetailedFormat)
                    a.Add(texts->MA[1]);
                b.Add(c == 0 ? texts->MA[2] : c > 0 ? texts->MH[1] : texts->ML[1]);
            }
            // The warning is added even when the reference lacks the row.
            if (code == FirstOverallCode && c == -3) {
                a.Add(QString());
                a.Add(LowEnergyWarning);
            }
        } else if (texts) {
            // In the detailed format: MA[2], a blank line, MA[1], a blank line.
            if (o.DetailedFormat) {
                a.Add(texts->MA[2]);
                a.Add(QString());
                a.Add(texts->MA[1]);
                a.Add(QString());
            }
            const bool excess = high(input.Result, code);
            // A meridian that is neither high nor low leaves b empty, so it prints nothing.
            if (excess || low(input.Result, code)) {
                const auto& t = excess ? texts->MH : texts->ML;
                b.Add(t[1]);
                if (o.RyodorakuAnalysis) {
                    b.Add(QString());
                    b.Add(t[5]);
                }
            }
        }
        printBuffer(p, a);
        // An overall finding without the detailed format shows only b's first line, in red.
        printTitledBuffer(p, b, overall(code) && !o.DetailedFormat);
    }
    p.EndBlock();
}

void PrintNotes(ReportPrinter& p, const AnalysisReportInput& input)
{
    startSection(p, QStringLiteral("Symptoms and  Notes"), QStringLiteral("Symptom description and notes"));
    // Wrapped as the notes box shows them, and never wider than the print
    // font makes them.
    QFont notesFont(ReportFontFamily());
    // At 600 dpi: 11 / 96 * 600 = 68.75, rounded to 69 pixels.
    notesFont.setPixelSize(int(std::lround(NotesFontPixels / ScreenDpi * p.Dpi())));
    notesFont.setBold(true);
    WrapBuffer notes(printedWidth(p, NotesWidth), {notesFont, p.Font()}, p.Painter().device());
    // Empty notes leave the buffer empty, so only the heading prints.
    if (!input.Notes.isEmpty())
        notes.Add(input.Notes);
    printBuffer(p, notes);
    p.EndBlock();
}

void PrintProtocolAdvice(ReportPrinter& p, const AnalysisReportInput& input, const ReportSources& sources)
{
    const PrintOptionSet& o = p.Options();
    const FindingList& list = input.ProtocolTab;
    startSection(p, QStringLiteral("Protocols Advice of Points"),
                 QStringLiteral("Protocols of points and herbs  **For Medical Research and Reference Only**"));
    WrapBuffer a = reportBuffer(p, BufferAWidth);
    for (qsizetype i = 0; i < list.Codes.size(); ++i) {
        const int code = list.Codes[i];
        a.Clear();
        const std::optional<ReferenceTexts> texts = referenceOf(sources, code);
        entryHeading(p, int(i + 1), list.Texts.value(i), Qt::blue);
        const bool excess = high(input.Result, code);
        // Overall codes are never high or low here, so they get only their heading.
        if (texts && (excess || low(input.Result, code))) {
            const auto& t = excess ? texts->MH : texts->ML;
            // As the buffer's first line, this text prints in red as its title.
            a.Add(t[3]);
            if (o.ProtocolHerbs) {
                a.Add(QString());
                a.Add(t[2]);
            }
        }
        printTitledBuffer(p, a);
    }
    p.EndBlock();
}

void PrintDietaryAdvice(ReportPrinter& p, const AnalysisReportInput& input, const ReportSources& sources)
{
    const PrintOptionSet& o = p.Options();
    const FindingList& list = input.Findings.Dietary;
    startSection(p, QStringLiteral("Dietary Regimen Advice"), QStringLiteral("Health food and dietary regimen"));
    WrapBuffer a = reportBuffer(p, BufferAWidth);
    WrapBuffer b = reportBuffer(p, BufferBWidth);
    for (qsizetype i = 0; i < list.Codes.size(); ++i) {
        const int code = list.Codes[i];
        a.Clear();
        b.Clear();
        const std::optional<ReferenceTexts> texts = referenceOf(sources, code);
        entryHeading(p, int(i + 1), list.Texts.value(i), Qt::blue);
        if (texts) {
            // MA[3] is printed whenever the row exists; the high or low text follows only in the
            // detailed format.
            a.Add(texts->MA[3]);
            if (o.DetailedFormat) {
                if (high(input.Result, code))
                    b.Add(texts->MH[4]);
                else if (low(input.Result, code))
                    b.Add(texts->ML[4]);
            }
        }
        printBuffer(p, a);
        printTitledBuffer(p, b);
    }
    p.EndBlock();
}

void PrintCustomTreatments(ReportPrinter& p, const AnalysisReportInput& input, const ReportSources& sources)
{
    startSection(p, QStringLiteral("Applications"), QStringLiteral("Customized treatments"));
    WrapBuffer data = reportBuffer(p, ProtocolDataWidth);
    for (qsizetype i = 0; i < input.UserProtocolNames.size(); ++i) {
        entryHeading(p, int(i + 1), input.UserProtocolNames[i].trimmed(), Qt::red);
        // Every name gets its heading. A description follows only in the detailed format, when a
        // source is given and a key exists at the same index.
        if (!p.Options().DetailedFormat || !sources.ProtocolData || i >= input.UserProtocolKeys.size())
            continue;
        data.Clear();
        const QString text = sources.ProtocolData(input.UserProtocolKeys[i]);
        // An empty description is an empty box: nothing to print.
        if (!text.isEmpty())
            data.Add(text);
        printBuffer(p, data);
    }
    p.EndBlock();
}

} // namespace qern
