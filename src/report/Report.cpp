/*
 * Prints the opening blocks of an analysis report and drives the whole report. PrintAnalysisReport
 * reads the print options from the input's option string, begins painting and builds one
 * ReportPrinter. It then calls the header and each ticked block in a fixed order, all moving the
 * printer's single shared print line down the page. The header puts the print date and page number
 * at fixed pixels, then the optional titles, the measurement date, the product line and a rule.
 * The patient block has a detailed two-line layout and a short one-line layout. The job name and
 * the file name are both built from the trimmed patient number.
 */
#include "Report.h"

#include "ReportBlocks.h"

#include "shell/AppState.h"
#include "shell/DayCount.h"
#include "shell/ProductTexts.h"

#include <QDateTime>
#include <QPagedPaintDevice>
#include <QPainter>

namespace qern {

namespace {

// Used when the user's first title line is blank or only spaces.
const QString DefaultFirstTitle = QStringLiteral("Q.E.R.N. Analysis Data Report");

// "%4d" pads the number to four characters, so page 3 reads "Page:    3", the same text pageNumber
// prints on later pages.
QString pageText(int page) { return QStringLiteral("Page: ") + QString::asprintf("%4d", page); }

} // namespace

// LineHeight stays the base-font height measured when the printer was built, so the larger title
// line gets its extra room only from the added 4 mm.
void PrintTitleLines(ReportPrinter& p, const QString& title)
{
    const Settings& settings = appState().Settings;
    p.SetFont(4);
    p.TextCentred(p.Line(), title);
    p.AddToLine(p.Mm(4) + p.LineHeight());
    p.SetFont(2);
    p.TextCentred(p.Line(), settings.ReportTitle2, Qt::blue);
    p.AddToLine(p.LineHeight());
    p.TextCentred(p.Line(), settings.ReportTitle3, Qt::blue);
    p.AddToLine(p.LineHeight());
}

void PrintReportHeader(ReportPrinter& p, double at)
{
    const PrintOptionSet& o = p.Options();
    const Settings& settings = appState().Settings;
    p.BeginBlock(QStringLiteral("Header"));
    p.SetFont();
    // At 30 pixels left of the print width and 40 pixels from the top, whatever the print line is:
    // the spot where NewPage puts the page number on later pages.
    p.TextEndingAt(p.PrintWidth() - 30, 40,
                   ShortDate(ToDayCount(QDateTime::currentDateTime())) + QStringLiteral(" Printed.  ") +
                       pageText(p.PageNumber()));
    // With form feed, the titles and everything after them start lower by the margin option, given
    // in millimetres.
    if (o.FormFeed)
        p.AddToLine(p.Mm(o.MarginMm));
    if (o.ReportHeader) {
        const QString first = settings.ReportTitle1.trimmed();
        // The trimmed text is both tested and printed, so surrounding spaces in the setting never
        // shift the centring.
        PrintTitleLines(p, first.isEmpty() ? DefaultFirstTitle : first);
    }
    p.SetFont();
    // The measurement date, right-aligned 10 mm short of the print width, shares one line with the
    // product title at 20 mm; a single advance follows both.
    p.TextEndingAt(p.PrintWidth() - p.Mm(10), p.Line(),
                   QStringLiteral("Measurement Date: ") + ShortDate(at) + QStringLiteral(" : ") + LongTime(at));
    p.Text(p.Mm(20), p.Line(), Product().ProductTitle + QStringLiteral(" Version: 6"), Qt::red);
    p.AddToLine(p.LineHeight());
    // The rule is drawn straight through the painter, which does not check for cancelling as Text
    // does, so it is guarded here. At 600 dpi Mm(1) is 24, and 24 / 5 = 4.8 floors to a 4-pixel
    // pen.
    if (!p.Cancelled()) {
        QPen pen(p.Colour(Qt::black), std::floor(p.Mm(1) / 5));
        p.Painter().setPen(pen);
        p.Painter().drawLine(QPointF(p.Mm(10), p.Line()), QPointF(p.PrintWidth() - p.Mm(2), p.Line()));
    }
    // 3 mm plus half a line (rounded down) of space below the rule.
    p.AddToLine(p.Mm(3) + std::floor(p.LineHeight() / 2));
    p.EndBlock();
}

namespace {

// One decimal of years, such as "42.5"; "N.A." when no birth date was entered.
QString age(double at, double birth)
{
    return DateEntered(birth) ? QString::asprintf("%3.1f", AgeYears(at, birth)) : QStringLiteral("N.A.");
}

} // namespace

void PrintPatientBlock(ReportPrinter& p, const Patient& patient, double measured)
{
    const double birth = patient.BirthDate;
    // The value starts after the width of "Gender: " with its trailing space, so a one-space gap
    // follows the label in any font.
    const auto gender = [&](double x) {
        const QString label = QStringLiteral("Gender:");
        p.Text(x, p.Line(), label);
        p.Text(x + p.TextWidth(QStringLiteral("Gender: ")), p.Line(),
               patient.Male ? QStringLiteral("Male") : QStringLiteral("Female"),
               // A bright green: in monochrome it prints in the grey of the red "Female".
               patient.Male ? QColor(Qt::green) : QColor(Qt::red));
    };
    p.BeginBlock(QStringLiteral("Patient Data"));
    p.SetFont();
    // The detailed layout shows the age today next to the birth date and the age at measurement on
    // a second line; the short layout shows only the measured age.
    if (p.Options().DetailedPatient) {
        p.Text(p.Mm(20), p.Line(), QStringLiteral("No:  ") + patient.Number);
        p.Text(p.Mm(70), p.Line(), QStringLiteral("Name:  ") + patient.Name);
        gender(p.Mm(115));
        p.Text(p.Mm(160), p.Line(),
               QStringLiteral("D.O.B:  ") +
                   (DateEntered(birth) ? ShortDate(birth) + QStringLiteral(" (") +
                                             age(ToDayCount(QDateTime::currentDateTime()), birth) + QLatin1Char(')')
                                       : QStringLiteral("N.A.")));
        p.AddToLine(p.LineHeight());
        p.Text(p.Mm(20), p.Line(), QStringLiteral("Address:  ") + patient.Address);
        p.Text(p.Mm(115), p.Line(), QStringLiteral("Tel No:  ") + patient.Telephone);
        p.Text(p.Mm(160), p.Line(), QStringLiteral("M.Age:  ") + age(measured, birth));
    } else {
        p.Text(p.Mm(20), p.Line(), QStringLiteral("No:  ") + patient.Number);
        gender(p.Mm(70));
        p.Text(p.Mm(115), p.Line(), QStringLiteral("M.Age:  ") + age(measured, birth));
    }
    // The next block starts 3 mm plus one line below.
    p.AddToLine(p.Mm(3) + p.LineHeight());
    p.EndBlock();
}

QString ReportJobTitle(const QString& patientNumber)
{
    return QStringLiteral("QERN Analysis Report_") + patientNumber.trimmed();
}

// Slashes, backslashes, colons and control characters become "-": " 12/34 " gives "QERN Analysis
// Report_12-34.pdf". A blank number gives the plain default name.
QString ReportFileName(const QString& patientNumber)
{
    QString number = patientNumber.trimmed();
    for (QChar& c : number)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    if (number.isEmpty())
        return QStringLiteral("QERN Analysis Report.pdf");
    return ReportJobTitle(number) + QStringLiteral(".pdf");
}

void PrintAnalysisReport(QPagedPaintDevice& device, const AnalysisReportInput& input, const ReportSources& sources,
                         const ReportControl& control, ReportTrace* trace)
{
    // When painting cannot begin, no printer is built, nothing is printed and no trace is written.
    const PrintOptionSet o = ReadPrintOptions(input.PrintOptions);
    QPainter painter;
    if (!BeginReport(painter, device))
        return;
    ReportPrinter p(painter, device, o, control, trace);
    // Serves the cancel window once before the first block.
    p.Pump();

    // The header is laid out whatever the cancel state; its texts are skipped individually once
    // the job is cancelled.
    PrintReportHeader(p, input.Analysed.DateTime);
    // The blocks in their fixed order, each when ticked and not cancelled.
    const auto block = [&](bool ticked, const auto& print) {
        if (ticked && !p.Cancelled())
            print();
    };
    block(o.PatientData, [&] { PrintPatientBlock(p, input.PatientShown, input.Analysed.DateTime); });
    block(o.MeridianData, [&] { PrintValuesTable(p, input); });
    // The diagrams in their printed order, each with the option that ticks it.
    const std::pair<bool, DiagramKind> diagrams[] = {
        {o.BarDiagram, DiagramKind::Bars},         {o.SlopeDiagram, DiagramKind::Slopes},
        {o.YinYangDiagram, DiagramKind::YinYang},  {o.QiBloodDiagram, DiagramKind::QiBlood},
        {o.EciDiagram, DiagramKind::Eci},          {o.RyodorakuDiagram, DiagramKind::Ryodoraku},
        {o.NervousDiagram, DiagramKind::Nervous},  {o.BalanceDiagram, DiagramKind::Balance},
        {o.ElementsDiagram, DiagramKind::Elements},
    };
    for (const auto& [ticked, kind] : diagrams)
        block(ticked, [&] { PrintDiagramBlock(p, kind, input, sources); });
    block(o.BodyEnergyMental, [&] { PrintIndexSummary(p, input); });
    block(o.MeridianAnalysis, [&] { PrintMeridianAnalysis(p, input, sources); });
    block(o.SymptomsNotes, [&] { PrintNotes(p, input); });
    block(o.ProtocolPoints, [&] { PrintProtocolAdvice(p, input, sources); });
    block(o.DietaryAdvice, [&] { PrintDietaryAdvice(p, input, sources); });
    block(o.Applications, [&] { PrintCustomTreatments(p, input, sources); });
    // Ends the job only when it was not cancelled.
    p.Finish();
}

} // namespace qern
