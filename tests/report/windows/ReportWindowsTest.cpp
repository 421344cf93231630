// Printing from the analysis window: the printer in use, the cancel window,
// the preview and the PDF file.

#include "analysis/windows/AnalysisWindowFixture.h"

#include "report/StoredReportSources.h"
#include "report/windows/ReportPrinting.h"
#include "report/windows/ZeAbort.h"
#include "shell/Messages.h"
#include "shell/windows/FileDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

namespace qern::test {
namespace {

// Each test starts with the printer choice forgotten and a uniform measurement of 50 with two raw
// points changed. TearDown forgets the choice again so a printer set in one test does not carry
// into the next.
class ReportPrintingTest : public AnalysisWindowTest {
protected:
    // Holds the test's output files and is removed with the fixture.
    QTemporaryDir files_;

    void SetUp() override
    {
        AnalysisWindowTest::SetUp();
        ForgetPrinterChoice();
        appState().CurrentMeasurement = Uniform(50, Day(2024, 3, 1));
        appState().CurrentMeasurement.Raw[3] = 80;
        appState().CurrentMeasurement.Raw[17] = 20;
    }
    void TearDown() override
    {
        ForgetPrinterChoice();
        AnalysisWindowTest::TearDown();
    }

    // The printer in use, printing into a file as "Print to file" does.
    QString PrintToFile()
    {
        const QString path = files_.filePath(QStringLiteral("printed.pdf"));
        // With PDF format and a file name, the printer in use writes a PDF that PdfText can read
        // back. The returned path is that file.
        PrinterInUse().setOutputFormat(QPrinter::PdfFormat);
        PrinterInUse().setOutputFileName(path);
        return path;
    }

    void ShowPage(int page)
    {
        // Tests show page 7 before clicking the printing buttons. Processing events lets the tab
        // change take effect first.
        Find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }

    static QString PdfText(const QString& path)
    {
        // Without pdftotext the test is failed but goes on, and the text read back is empty.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        EXPECT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) is needed to read the PDF back";
        QProcess p;
        // -layout keeps the page order of the words, and "-" sends the text to standard output.
        p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Runs of blanks come out as the layout places them: one blank stands for any.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    static QStringList BlockNames(const ReportTrace& trace)
    {
        QStringList names;
        for (const TracedBlock& b : trace.Blocks)
            names.append(b.Name);
        return names;
    }
};

TEST_F(ReportPrintingTest, PrintWithoutAPrinterSaysSoAndOffersThePdf)
{
    // Only meaningful where no printer exists at all.
    if (!QPrinterInfo::availablePrinterNames().isEmpty() || !QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    Open();
    ShowPage(7);
    Click(QStringLiteral("PrintButton"));
    // Exactly one Important message, pointing the user to "Save as PDF...".
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked()[0].Kind, int(MessageKind::Important));
    EXPECT_TRUE(messages_.asked()[0].Text.contains(QStringLiteral("\"Save as PDF...\"")))
        << messages_.asked()[0].Text.toStdString();
    // No cancel window being a child of the window shows that no job was begun.
    EXPECT_EQ(window_->findChild<TZeAbort*>(), nullptr) << "no job was started";
}

// A printer that cannot take the job (a file in a folder that does not
// exist) is told, not passed over.
TEST_F(ReportPrintingTest, APrinterErrorIsTold)
{
    PrinterInUse().setOutputFormat(QPrinter::PdfFormat);
    // Writing to a file in a folder that does not exist makes the printer fail to begin the job.
    PrinterInUse().setOutputFileName(files_.filePath(QStringLiteral("no/such/folder/out.pdf")));
    Open();
    ShowPage(7);
    Click(QStringLiteral("PrintButton"));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked()[0].Kind, int(MessageKind::Important));
    EXPECT_TRUE(messages_.asked()[0].Text.contains(QStringLiteral("could not be printed")));
}

TEST_F(ReportPrintingTest, PrintGoesAtOnceToThePrinterInUseUnderTheJobTitle)
{
    const QString path = PrintToFile();
    Open();
    ShowPage(7);
    QString caption, text, button, title;
    // The callback runs while the cancel window is shown modally, during the job. That is the only
    // time the job title can be seen, because it is cleared afterwards.
    WhenModal<TZeAbort>([&](TZeAbort& abort) {
        caption = abort.windowTitle();
        text = abort.findChild<QLabel*>(QStringLiteral("Label1"))->text();
        button = abort.findChild<QPushButton*>(QStringLiteral("Button1"))->text();
        title = PrinterInUse().docName();
    });
    Click(QStringLiteral("PrintButton"));
    EXPECT_TRUE(messages_.asked().isEmpty());
    EXPECT_EQ(caption, QStringLiteral("Print"));
    EXPECT_EQ(text, QStringLiteral("Printing ...."));
    EXPECT_EQ(button, QStringLiteral("Cancel"));
    // The title joins the report name with the patient number P-1.
    EXPECT_EQ(title, QStringLiteral("QERN Analysis Report_P-1"));
    EXPECT_TRUE(PrinterInUse().docName().isEmpty()) << "the title is cleared after the job";
    const QString printed = PdfText(path);
    EXPECT_TRUE(printed.contains(QStringLiteral("Measurement Date:"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("No: P-1"))) << printed.toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TZeAbort*>(w) && w->isVisible()) << "the cancel window is gone";
}

TEST_F(ReportPrintingTest, CancelEndsTheJobWithNothingMorePrinted)
{
    PrintToFile();
    TZeany& window = Open();
    // Calls the printing function directly so its outcome and trace can be inspected. The first,
    // uncancelled job gives the baseline.
    const ReportSources sources = StoredReportSources(appState().InstallFolder);
    const PrintJobOutcome whole = PrintReportOn(PrinterInUse(), &window, window.ReportInput(), sources);
    EXPECT_TRUE(whole.Printed);
    EXPECT_TRUE(whole.Trace.Ended);
    EXPECT_TRUE(BlockNames(whole.Trace).contains(QStringLiteral("Patient Data")));

    // Cancel is clicked as soon as the cancel window appears.
    WhenModal<TZeAbort>([](TZeAbort& abort) {
        QTest::mouseClick(abort.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    const PrintJobOutcome cancelled = PrintReportOn(PrinterInUse(), &window, window.ReportInput(), sources);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_FALSE(cancelled.Printed);
    EXPECT_FALSE(cancelled.Trace.Ended) << "the job is not ended";
    // At most one block is traced before the cancel takes effect, and no text at all.
    EXPECT_LE(BlockNames(cancelled.Trace).size(), 1) << BlockNames(cancelled.Trace).join(u',').toStdString();
    EXPECT_TRUE(cancelled.Trace.Texts.isEmpty()) << "nothing printed after Cancel";
    EXPECT_TRUE(messages_.asked().isEmpty()) << "cancelling is not an error";
}

TEST_F(ReportPrintingTest, SaveAsPdfWritesTheReportWhereTheDialogSays)
{
    QString suggested;
    QString answer = files_.filePath(QStringLiteral("report"));
    // The stub chooser records the suggested start and returns answer. An empty answer stands for
    // a cancelled dialog.
    setFileChooser([&](const FileQuestion& question) {
        EXPECT_TRUE(question.Save);
        suggested = question.Start;
        return answer;
    });
    Open();
    ShowPage(7);
    Click(QStringLiteral("SavePdfButton"));
    // The suggestion is the job title plus .pdf in the home folder.
    EXPECT_EQ(suggested, QDir::home().filePath(QStringLiteral("QERN Analysis Report_P-1.pdf")));
    EXPECT_TRUE(messages_.asked().isEmpty());
    // The answer has no extension, so .pdf is appended to it.
    const QString written = answer + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(written));
    const QString text = PdfText(written);
    const qsizetype header = text.indexOf(QStringLiteral("Measurement Date:"));
    const qsizetype patient = text.indexOf(QStringLiteral("Name: Ann Example"));
    EXPECT_GE(header, 0) << text.toStdString();
    // The header text comes before the patient's name in the read-back text.
    EXPECT_GT(patient, header) << text.toStdString();

    // Cancelling the dialog writes nothing and says nothing.
    answer.clear();
    QFile::remove(written);
    Click(QStringLiteral("SavePdfButton"));
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_TRUE(messages_.asked().isEmpty());

    // A file that cannot be written is told.
    answer = files_.filePath(QStringLiteral("missing/folder/report.pdf"));
    Click(QStringLiteral("SavePdfButton"));
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_EQ(messages_.asked()[0].Kind, int(MessageKind::Important));
    EXPECT_TRUE(messages_.asked()[0].Text.contains(QStringLiteral("could not be saved")))
        << messages_.asked()[0].Text.toStdString();
}

TEST_F(ReportPrintingTest, PrintPreviewShowsTheReportForThePrinterInUse)
{
    Open();
    ShowPage(7);
    int pages = -1;
    QPrinter* printer = nullptr;
    // The callback reads the preview's printer and page count, then rejects the dialog so that
    // Click returns.
    WhenModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        printer = preview.printer();
        if (auto* view = preview.findChild<QPrintPreviewWidget*>())
            pages = view->pageCount();
        preview.reject();
    });
    Click(QStringLiteral("PrintPreviewButton"));
    // The preview uses the printer in use itself, not a copy.
    EXPECT_EQ(printer, &PrinterInUse());
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(messages_.asked().isEmpty());
}

TEST_F(ReportPrintingTest, PrinterSetupOpensThePrintDialogOnThePrinterInUse)
{
    Open();
    ShowPage(7);
    QPrinter* printer = nullptr;
    // Records the dialog's printer and rejects the dialog, so the printer in use is left as it
    // was.
    WhenModal<QPrintDialog>([&](QPrintDialog& dialog) {
        printer = dialog.printer();
        dialog.reject();
    });
    Click(QStringLiteral("PrinterSetupButton"));
    EXPECT_EQ(printer, &PrinterInUse());
}

} // namespace
} // namespace qern::test
