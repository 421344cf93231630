#pragma once

#include "support/TestSupport.h"

#include "analysis/Analysis.h"
#include "analysis/AnalysisDisplay.h"
#include "analysis/Findings.h"
#include "report/Report.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>

namespace qern::test {

// A measurement, its analysis and lists, and a report laid out on a PDF page
// in memory, traced: positions are printer pixels at the writer's resolution.
class ReportFixture : public testing::Test {
protected:
    // Every pixel expectation in the tests depends on this resolution.
    static constexpr int Dpi = 600;

    ReportFixture()
    {
        // Index k runs 1..PointCount; for example, k = 1 gives 43 and k = 13 gives 40 + 18 + 6 =
        // 64.
        for (int k = 1; k <= PointCount; ++k)
            analysed_.RawValues[k] = 40 + 3 * (k % 7) + (k > 12 ? 6 : 0);
        analysed_.DateTime = ToDayCount(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
        analysed_.Male = true;
        analysed_.BirthDate = ToDayCount(QDateTime(QDate(1970, 5, 1), QTime(0, 0)));
        patient_.Number = QStringLiteral("P-7");
        patient_.Name = QStringLiteral("Ada Lind");
        patient_.Male = true;
        patient_.BirthDate = analysed_.BirthDate;
        patient_.Address = QStringLiteral("3 Garden Row");
        patient_.Telephone = QStringLiteral("555 0101");
        // Analyse runs after the raw values, date and sex are set, because the result, findings
        // and protocol tab are derived from them.
        Analyse();
        appState().Settings.ReportTitle1 = QStringLiteral("Practice Report");
        appState().Settings.ReportTitle2 = QStringLiteral("Meridian Practice");
        appState().Settings.ReportTitle3 = QStringLiteral("1 Main Street");
    }

    // Runs the analysis of analysed_ as the window does.
    void Analyse()
    {
        const ShownAnalysis shown = AnalyseAsShown(analysed_);
        analysed_ = shown.Analysed;
        result_ = shown.Result;
        computedHighGroup_ = shown.ComputedHighGroup;
        findings_ = shown.Findings;
        protocolTab_ = shown.ProtocolTab;
    }

    AnalysisReportInput Input(const QString& options) const
    {
        // The options string is passed on unchanged, together with the fixture's findings,
        // protocol tab and notes.
        AnalysisReportInput input{analysed_, result_, patient_, options, findings_, protocolTab_, {}, {}, -1, notes_};
        input.UserProtocolNames = protocolNames_;
        input.UserProtocolKeys = protocolKeys_;
        input.ComputedHighGroup = computedHighGroup_;
        return input;
    }

    // Lays the report out on an A4 page (or `pageWidthMm` wide) with 5 mm
    // margins, as a printer's printable area has them.
    ReportTrace Print(const QString& options, const ReportControl& control = {}, double pageWidthMm = 210)
    {
        // The PDF goes to a QBuffer, so nothing touches the file system.
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setResolution(Dpi);
        writer.setPageSize(QPageSize(QSizeF(pageWidthMm, 297), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        ReportTrace trace;
        PrintAnalysisReport(writer, Input(options), sources_, control, &trace);
        // Kept so that tests can compare output sizes between prints.
        pdfBytes_ = pdf.data();
        return trace;
    }

    // Rounds to whole pixels; for example, 10 mm is 236.22 and becomes 236, and 90 mm becomes
    // 2126.
    static double Mm(double mm) { return std::round(mm * Dpi / 25.4); }

    // The options with character n (1-based) set to `c`.
    static QString With(QString options, std::initializer_list<int> positions, QChar c = QLatin1Char('1'))
    {
        // Positions are 1-based and must lie within the string, which is 42 characters for
        // Cleared().
        for (const int n : positions)
            options[n - 1] = c;
        return options;
    }
    // Every option cleared: simple, monochrome, no blocks, margin 20 mm.
    static QString Cleared() { return QStringLiteral("000000000000000000000000000000000000200000").replace(35, 3, QStringLiteral(" 20")); }

    static const TracedText* Find(const ReportTrace& trace, const QString& text)
    {
        // Each finder returns the first match or nullptr. The pointer refers into the trace, so it
        // is valid only while that trace lives.
        for (const TracedText& t : trace.Texts)
            if (t.Text == text)
                return &t;
        return nullptr;
    }
    static const TracedText* FindStarting(const ReportTrace& trace, const QString& start)
    {
        for (const TracedText& t : trace.Texts)
            if (t.Text.startsWith(start))
                return &t;
        return nullptr;
    }
    static const TracedBlock* Block(const ReportTrace& trace, const QString& name)
    {
        for (const TracedBlock& b : trace.Blocks)
            if (b.Name == name)
                return &b;
        return nullptr;
    }

    TempDataFolder folder_;
    AnalysedMeasurement analysed_;
    AnalysisResult result_;
    double computedHighGroup_ = 0;
    Patient patient_;
    FindingLists findings_;
    FindingList protocolTab_;
    QStringList protocolNames_;
    QList<qint64> protocolKeys_;
    QString notes_;
    ReportSources sources_;
    QByteArray pdfBytes_;
};

} // namespace qern::test
