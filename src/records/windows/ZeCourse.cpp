/*
 * Builds the course window for one patient. The constructor reads that patient's stored
 * measurements once and turns the first record returned into a Course using the app's meridian
 * coefficients; the header labels, chart and table are then all filled from that one course_. The
 * chart widget repaints it through DrawCourse and leaves the drawn geometry in drawing_, while
 * FillGrid lays the same points into the table, one row each. A load error is kept until the
 * window is first shown and then reported once. ExportResearchTable is separate: it picks a CSV
 * path named after a patient number, writes the table there and reports the counts.
 */
#include "ZeCourse.h"

#include "ListLook.h"

#include "records/CourseStore.h"
#include "report/windows/ReportPrinting.h"
#include "shell/AppState.h"
#include "shell/Bands.h"
#include "shell/DayCount.h"
#include "shell/Messages.h"
#include "shell/windows/FileDialogs.h"

#include <QDir>

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

// Holds nothing but the window pointer: every repaint draws the window's current course_, so a
// change to it shows at the next update.
class TZeCourse::ChartArea : public QWidget {
public:
    explicit ChartArea(TZeCourse* window) : QWidget(window), window_(window)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setMinimumHeight(470);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The drawing is inset 14 px left and right, 10 at the top and 8 at the bottom, so a
        // 1000×470 widget draws into 972×452 starting at (14, 10). Passing drawing_ lets
        // DrawCourse leave what it drew for Drawing().
        DrawCourse(painter, QRectF(rect()).adjusted(14, 10, -14, -8), window_->course_, DiagramStyle::Screen(),
                   &window_->drawing_);
    }

private:
    TZeCourse* window_;
};

TZeCourse::TZeCourse(const QString& patientNumber, QWidget* parent) : QDialog(parent), number_(patientNumber)
{
    setObjectName(QStringLiteral("ZeCourse"));
    setWindowTitle(QStringLiteral("Course of Measurements"));
    setModal(true);

    // A read failure is only stored here; FormShow shows it once the window is on screen.
    const PatientRecords read = PatientWithMeasurements(patientNumber);
    loadError_ = read.Error;
    // Only the first record returned is charted. With none, the course keeps just the trimmed
    // number, so the header still names the patient that was asked for.
    if (!read.Records.isEmpty())
        course_ = BuildCourse(read.Records.constFirst(), appState().MeridianCoefficients);
    else
        course_.ThePatient.Number = patientNumber.trimmed();

    PrintButton = RecordToolButton(QStringLiteral("PrintButton"), QStringLiteral("Print"),
                                   QStringLiteral("Print the course on the printer in use"), RecordIcon::Display, this);
    PreviewButton = RecordToolButton(QStringLiteral("PreviewButton"), QStringLiteral("Print Preview"),
                                     QStringLiteral("Show the course as it will print"), RecordIcon::Display, this);
    SavePdfButton = RecordToolButton(QStringLiteral("SavePdfButton"), QStringLiteral("Save as PDF..."),
                                     QStringLiteral("Keep the course as a PDF file"), RecordIcon::Save, this);
    ExitButton = RecordToolButton(QStringLiteral("ExitButton"), QStringLiteral("Exit"),
                                  QStringLiteral("Close the course"), RecordIcon::Exit, this);
    connect(PrintButton, &QToolButton::clicked, this, &TZeCourse::PrintButtonClick);
    connect(PreviewButton, &QToolButton::clicked, this, &TZeCourse::PreviewButtonClick);
    connect(SavePdfButton, &QToolButton::clicked, this, &TZeCourse::SavePdfButtonClick);
    connect(ExitButton, &QToolButton::clicked, this, &TZeCourse::ExitButtonClick);
    // Print, preview and PDF need at least one point; Exit stays enabled either way.
    const bool any = !course_.Points.isEmpty();
    for (QToolButton* b : {PrintButton, PreviewButton, SavePdfButton})
        b->setEnabled(any);

    QToolBar* toolbar = RecordToolBar(this, {PrintButton, PreviewButton, SavePdfButton});
    // The expanding spacer pushes Exit to the far end of the toolbar, away from the output
    // buttons.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    toolbar->addWidget(ExitButton);

    const Patient& patient = course_.ThePatient;
    PatientLabel = new QLabel(this);
    PatientLabel->setObjectName(QStringLiteral("PatientLabel"));
    PatientLabel->setTextFormat(Qt::PlainText);
    // A birth date that DateEntered rejects shows as "N.A." instead of being converted.
    PatientLabel->setText(
        QStringLiteral("No:  %1      Name:  %2      Gender:  %3      D.O.B:  %4")
            .arg(patient.Number, patient.Name, patient.Male ? QStringLiteral("Male") : QStringLiteral("Female"),
                 DateEntered(patient.BirthDate) ? ShortDate(patient.BirthDate) : QStringLiteral("N.A.")));
    PatientLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #12325a; font-size: 13px; }"));
    SpanLabel = new QLabel(this);
    SpanLabel->setObjectName(QStringLiteral("SpanLabel"));
    // With 3 points the text reads "3 measurements from <first date> to <last date>"; with 1 the
    // plural "s" is left out. The span is taken from the first and the last point.
    if (any)
        SpanLabel->setText(QStringLiteral("%1 measurement%2 from %3 to %4.  The band is the normal range; "
                                          "green normal, yellow tolerable, red poor; the ringed point is the latest.")
                               .arg(course_.Points.size())
                               .arg(course_.Points.size() == 1 ? QString() : QStringLiteral("s"),
                                    MeasuredDate(course_.Points.constFirst().DateTime),
                                    MeasuredDate(course_.Points.constLast().DateTime)));
    else
        SpanLabel->setText(QStringLiteral("This patient has no complete stored measurement."));

    PaintBox1 = new ChartArea(this);
    NoteLabel = new QLabel(LeftOutNote(course_), this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setStyleSheet(QStringLiteral("QLabel { color: #6b6b6b; }"));
    // The note line takes no room when LeftOutNote has nothing to say.
    NoteLabel->setVisible(!NoteLabel->text().isEmpty());

    CourseGrid = new QTableWidget(this);
    CourseGrid->setObjectName(QStringLiteral("CourseGrid"));
    CourseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CourseGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CourseGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CourseGrid->verticalHeader()->hide();
    CourseGrid->verticalHeader()->setDefaultSectionSize(22);
    CourseGrid->setMinimumHeight(150);
    CourseGrid->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #b8c4d4; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(toolbar);
    layout->addWidget(PatientLabel);
    layout->addWidget(SpanLabel);
    // The chart gets three parts of the spare height for every one the table gets.
    layout->addWidget(PaintBox1, 3);
    layout->addWidget(NoteLabel);
    layout->addWidget(CourseGrid, 1);
    layout->addWidget(RecordStatusBar(this));
    resize(1180, 860);
    FillGrid();
}

TZeCourse::~TZeCourse() = default;

void TZeCourse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, for example after the window is hidden and shown again; the
    // flag makes FormShow run only the first time.
    if (!opened_) {
        opened_ = true;
        FormShow();
    }
}

void TZeCourse::FormShow()
{
    if (!loadError_.isEmpty())
        ShowMessageBox(MessageKind::Important, loadError_);
    // Brings the last row, the latest measurement, into view.
    CourseGrid->scrollToBottom();
}

// Columns are the number, date and time, then one per entry of CourseQuantities, each headed with
// its normal range for the patient's gender. A value's colour comes from the band of its class,
// and the last row is bold to match the ringed point in the chart.
void TZeCourse::FillGrid()
{
    QStringList headers{QStringLiteral("No"), QStringLiteral("Meas. Date"), QStringLiteral("Time")};
    for (CourseQuantity q : CourseQuantities)
        headers.append(QuantityHeading(q) + QLatin1Char(' ') + NormalRangeOf(q, course_.ThePatient.Male).Text);
    CourseGrid->setColumnCount(int(headers.size()));
    CourseGrid->setHorizontalHeaderLabels(headers);
    CourseGrid->setRowCount(int(course_.Points.size()));
    for (int row = 0; row < course_.Points.size(); ++row) {
        const CoursePoint& point = course_.Points[row];
        const bool latest = row == course_.Points.size() - 1;
        const auto cell = [&](int column, const QString& text, const QColor& colour = Qt::black) {
            auto* item = new QTableWidgetItem(text);
            // The first three columns are centred; the figures are right-aligned so their digits
            // line up.
            item->setTextAlignment(column < 3 ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignRight | Qt::AlignVCenter);
            item->setForeground(colour);
            if (latest) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            CourseGrid->setItem(row, column, item);
        };
        cell(0, QString::number(row + 1));
        cell(1, MeasuredDate(point.DateTime));
        cell(2, MeasuredTime(point.DateTime));
        // Quantity c fills column 3 + c, after the three fixed columns; the second quantity lands
        // in column 4.
        for (int c = 0; c < CourseQuantityCount; ++c) {
            const CourseQuantity q = CourseQuantities[c];
            cell(3 + c, QuantityText(q, point.Figures.Value(q)), BandTextColour(ClassBand(point.Figures.Class(q))));
        }
    }
    // Every column stretches to fill the width except the number column, which only takes the
    // width of its contents.
    CourseGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    CourseGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// Each output receives the same course_ that is on screen and the print options saved in the
// settings.
void TZeCourse::PrintButtonClick() { PrintCourseOn(PrinterInUse(), this, course_, appState().Settings.PrintOptions); }
void TZeCourse::PreviewButtonClick() { PreviewCourse(this, course_, appState().Settings.PrintOptions); }
void TZeCourse::SavePdfButtonClick() { SaveCourseAsPdf(this, course_, appState().Settings.PrintOptions); }
void TZeCourse::ExitButtonClick() { reject(); }

QString ExportResearchTable(QWidget* parent, const QString& number)
{
    // With an empty or blank number the file name has no suffix.
    QString name = QStringLiteral("QERN measurements");
    if (!number.trimmed().isEmpty()) {
        // A number may hold what a file name cannot.
        QString safe = number.trimmed();
        // For example, "A-12/3" becomes "A-12-3", giving "QERN measurements_A-12-3.csv".
        for (QChar& c : safe)
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                c.category() == QChar::Other_Control)
                c = QLatin1Char('-');
        name += QLatin1Char('_') + safe;
    }
    QString path = ChooseSaveFile(parent, QStringLiteral("Export CSV"),
                                  QDir::home().filePath(name + QStringLiteral(".csv")), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return {};
    // The suffix is added only when missing; the comparison ignores case, so "data.CSV" is kept as
    // it is.
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    // The number goes to ExportResearchCsv as given, not in its file-name form.
    const CsvExport written = ExportResearchCsv(path, number, appState().MeridianCoefficients);
    if (!written.Error.isEmpty()) {
        ShowMessageBox(MessageKind::Important,
                       QStringLiteral("The measurements could not be exported: %1").arg(written.Error));
        return {};
    }
    // Reads, for example, "12 measurements of 3 patients exported to ..." or "1 measurement of 1
    // patient exported to ...".
    ShowMessageBox(MessageKind::Information,
                   QStringLiteral("%1 measurement%2 of %3 patient%4 exported to %5.")
                       .arg(written.Measurements)
                       .arg(written.Measurements == 1 ? QString() : QStringLiteral("s"))
                       .arg(written.Patients)
                       .arg(written.Patients == 1 ? QString() : QStringLiteral("s"), QDir::toNativeSeparators(path)));
    return path;
}

} // namespace qern
