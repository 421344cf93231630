/*
 * A modal dialog that charts one measurement against another. The source side comes from
 * appState's current patient and measurement when the dialog is built. The comparison side is
 * chosen by double-clicking a row in the measurement list, which follows the patient list above
 * it. The chart surface calls back into PaintChart on each paint, laying out the source values,
 * the optional comparison values and the bar or line mode. The same data is handed to the
 * printing, preview and PDF functions through ReportInput. The lists are loaded on the first show
 * only, guarded by opened_.
 */
#include "ZeComp.h"

#include "ListLook.h"
#include "MeasurementList.h"
#include "PatientList.h"

#include "report/windows/ReportPrinting.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"
#include "shell/windows/Icons.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace qern {

// The chart surface: the window draws on it whenever it is painted.
class TZeComp::ChartArea : public QWidget {
public:
    // The painter and current size are handed to the callback, so all drawing logic stays in the
    // dialog; a white Window palette with auto-fill gives the chart its background.
    ChartArea(std::function<void(QPainter&, QSize)> paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint))
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setMinimumHeight(380);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paint_(painter, size());
    }

private:
    std::function<void(QPainter&, QSize)> paint_;
};

namespace {

// The order sets the index into each fields_ row that ShowFields writes to (0 Number through 5
// Time), and the names also build object names such as "SourceEnergy".
const QStringList FieldNames{QStringLiteral("Number"),    QStringLiteral("Name"), QStringLiteral("Energy"),
                             QStringLiteral("Potential"), QStringLiteral("Date"), QStringLiteral("Time")};

QIcon chartIcon(bool bars)
{
    return DrawnIcon([bars](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 40), 3));
        p.drawLine(8, 6, 8, 56);
        p.drawLine(8, 32, 58, 32);
        // Negative heights rise above the axis at y 32, and positive ones hang below it. For
        // example, bar 0 sits at x 14 and spans y 14 to 32, and the bars step 9 apart up to x 50,
        // alternating between the two colours.
        const int heights[] = {-18, 10, -8, 20, -14};
        QPointF previous;
        for (int i = 0; i < 5; ++i) {
            const double x = 14 + i * 9;
            const QColor fill = i % 2 ? ColorTolerable : ColorNormal;
            if (bars) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(fill);
                p.drawRect(QRectF(x, 32, 7, heights[i]));
            } else {
                // In line mode each square marker is centred on where the bar's end would be, and
                // a dotted segment joins it to the previous marker; the first one has no segment.
                const QPointF c(x + 3.5, 32 + heights[i]);
                if (i > 0) {
                    p.setPen(QPen(Qt::black, 1.5, Qt::DotLine));
                    p.drawLine(previous, c);
                }
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(fill);
                p.drawRect(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7));
                previous = c;
            }
        }
    });
}

QIcon printerIcon(bool setup)
{
    return DrawnIcon([setup](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(50, 60, 80), 3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 6, 28, 18));
        p.setBrush(QColor(120, 140, 170));
        p.drawRoundedRect(QRectF(6, 24, 52, 22), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 38, 28, 20));
        // The setup variant differs from the plain printer only by the added diagonal stroke.
        if (setup) {
            p.setPen(QPen(QColor(200, 120, 20), 4));
            p.drawLine(QPointF(40, 44), QPointF(58, 62));
        }
    });
}

QToolButton* toolButton(const QString& name, const QString& caption, const QString& hint, const QIcon& icon,
                        QWidget* parent)
{
    // RecordToolButton supplies the shared caption, tip and focus behaviour, and the drawn icon
    // then replaces the enum icon.
    QToolButton* b = RecordToolButton(name, caption, hint, RecordIcon::Display, parent);
    b->setIcon(icon);
    return b;
}

} // namespace

TZeComp::TZeComp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeComp"));
    setWindowTitle(QStringLiteral("Meridian Energy Comparison"));
    setModal(true);

    ToolButton1 = toolButton(QStringLiteral("ToolButton1"), QStringLiteral("Bar Diagram"),
                             QStringLiteral("Bar Diagram"), chartIcon(true), this);
    ToolButton2 = toolButton(QStringLiteral("ToolButton2"), QStringLiteral("Line Diagram"),
                             QStringLiteral("Line Diagram"), chartIcon(false), this);
    ToolButton3 = toolButton(QStringLiteral("ToolButton3"), QStringLiteral("Print"),
                             QStringLiteral("Print Comparison Report"), printerIcon(false), this);
    ToolButton4 = toolButton(QStringLiteral("ToolButton4"), QStringLiteral("Printer Setup"),
                             QStringLiteral("Set up printer parameters"), printerIcon(true), this);
    PrintPreviewButton = toolButton(QStringLiteral("PrintPreviewButton"), QStringLiteral("Print Preview"),
                                    QStringLiteral("Show the report as it will print"), printerIcon(false), this);
    SavePdfButton = RecordToolButton(QStringLiteral("SavePdfButton"), QStringLiteral("Save as PDF..."),
                                     QStringLiteral("Keep the report as a PDF file"), RecordIcon::Save, this);
    ToolButton5 = RecordToolButton(QStringLiteral("ToolButton5"), QStringLiteral("Exit"),
                                   QStringLiteral("Exit comparison function"), RecordIcon::Exit, this);
    // The two mode buttons are checkable so they show the current mode. A click on the checked one
    // unchecks it, but its handler calls SetMode, which checks it again.
    for (QToolButton* b : {ToolButton1, ToolButton2})
        b->setCheckable(true);
    connect(ToolButton1, &QToolButton::clicked, this, &TZeComp::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TZeComp::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TZeComp::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TZeComp::ToolButton4Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TZeComp::ToolButton5Click);
    connect(PrintPreviewButton, &QToolButton::clicked, this, &TZeComp::PrintPreviewClick);
    connect(SavePdfButton, &QToolButton::clicked, this, &TZeComp::SavePdfClick);

    QToolBar* toolbar = RecordToolBar(this, {ToolButton1, ToolButton2});
    // Bar and line buttons come first, the print group follows after a separator, and the
    // expanding spacer pushes Exit to the far end.
    toolbar->addSeparator();
    for (QToolButton* b : {ToolButton3, PrintPreviewButton, SavePdfButton, ToolButton4})
        toolbar->addWidget(b);
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    toolbar->addWidget(ToolButton5);

    auto* chartBox = new QGroupBox(QStringLiteral("Meridian Energy Comparison Chart"), this);
    chartBox->setObjectName(QStringLiteral("ChartBox"));
    // The lambda captures this; ChartArea is a child of chartBox, so it is destroyed together with
    // the dialog.
    PaintBox1 = new ChartArea([this](QPainter& p, QSize s) { PaintChart(p, s); }, chartBox);
    auto* chartLayout = new QVBoxLayout(chartBox);
    chartLayout->setContentsMargins(4, 4, 4, 4);
    chartLayout->addWidget(PaintBox1);

    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("InfoPanel"));
    auto* infoLayout = new QHBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    const QString sideNames[2] = {QStringLiteral("Source"), QStringLiteral("Comparison")};
    const QString sideTitles[2] = {QStringLiteral("1.Source data"), QStringLiteral("2.Comparison data")};
    for (int side = 0; side < 2; ++side) {
        auto* box = new QGroupBox(sideTitles[side], info);
        box->setObjectName(sideNames[side] + QStringLiteral("Box"));
        auto* grid = new QGridLayout(box);
        for (int f = 0; f < 6; ++f) {
            auto* label = new QLabel(FieldNames[f] + QLatin1Char(':'), box);
            auto* value = new QLabel(box);
            value->setObjectName(sideNames[side] + FieldNames[f]);
            value->setMinimumWidth(110);
            value->setFrameShape(QFrame::StyledPanel);
            fields_[side][f] = value;
            // Fields fill two rows of three label/value pairs. For example, f = 4 (Date) goes to
            // row 1, with the label in column 2 and the value in column 3, which is the column
            // given the stretch.
            grid->addWidget(label, f / 3, (f % 3) * 2);
            grid->addWidget(value, f / 3, (f % 3) * 2 + 1);
        }
        grid->setColumnStretch(3, 1);
        infoLayout->addWidget(box, 1);
    }

    patients_ = new TPatientList(this);
    measurements_ = new TMeasurementList(this);
    auto* lists = new QSplitter(Qt::Vertical, this);
    lists->setChildrenCollapsible(false);
    lists->addWidget(patients_);
    lists->addWidget(measurements_);

    StatusBar1 = RecordStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(chartBox, 3);
    layout->addWidget(info);
    layout->addWidget(lists, 2);
    layout->addWidget(StatusBar1);

    // Each reported change of patient reloads the measurement list for the new patient, or clears
    // it when none is current.
    connect(patients_, &TPatientList::SelectionChanged, this, &TZeComp::ReadMeasurements);
    // Whichever list gains focus takes the focused header gradient, and the other list gets the
    // unfocused one.
    connect(patients_, &TPatientList::FocusEntered, this, [this] {
        patients_->SetFocusGradient(true);
        measurements_->SetFocusGradient(false);
    });
    connect(measurements_, &TMeasurementList::FocusEntered, this, [this] {
        measurements_->SetFocusGradient(true);
        patients_->SetFocusGradient(false);
    });
    // Only the measurement list's double-click loads comparison data; a double-click in the
    // patient list is not connected here.
    connect(measurements_, &TMeasurementList::RowDoubleClicked, this, &TZeComp::DBAdvGrid2DblClick);

    // The measurement in hand, compensated with the coefficients in force now.
    AppState& state = appState();
    source_.Values = CompareValues(state.CurrentMeasurement);
    // The compensated values are written back into the shared current measurement, so constructing
    // this dialog changes the app state.
    state.CurrentMeasurement.Compensated = source_.Values.Compensated;
    source_.PatientNumber = state.CurrentPatient.Number;
    source_.PatientName = state.CurrentPatient.Name;
    source_.DateTime = state.CurrentMeasurement.DateTime;
    source_.HighPotential = state.CurrentMeasurement.HighPotential;
    // The mode is set before the first paint so that the checked button and the chart agree from
    // the start.
    SetMode(ComparisonMode::Bar);
    resize(1180, 940);
}

TZeComp::~TZeComp() = default;

void TZeComp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first show alone loads the lists, so showing the dialog again keeps the user's position
    // and comparison.
    if (!opened_) {
        opened_ = true;
        FormShow();
    }
}

void TZeComp::FormShow()
{
    ShowFields(0, source_);
    // The comparison side stays blank until a measurement is double-clicked.
    ShowFields(1, std::nullopt);
    PaintBox1->update();
    StatusBar1->setText(QStringLiteral("Double click Measurement Value Record to load comparison data."));
    patients_->ClearSearchText();
    patients_->Open();
    // The silent move raises no SelectionChanged, which is why the measurements are read
    // explicitly on the next line.
    patients_->PositionOnNumberPrefix(appState().CurrentPatient.Number.trimmed(), false);
    ReadMeasurements();
    patients_->Grid()->setFocus();
    patients_->SetFocusGradient(true);
    measurements_->SetFocusGradient(false);
}

void TZeComp::ShowFields(int side, const std::optional<ComparedMeasurement>& m)
{
    // Side 0 is the source row of six labels, and side 1 is the comparison row.
    QLabel** f = fields_[side];
    if (!m) {
        for (int i = 0; i < 6; ++i)
            f[i]->clear();
        return;
    }
    f[0]->setText(m->PatientNumber);
    f[1]->setText(m->PatientName);
    // For example, an energy of 12.345 shows as "12.3".
    f[2]->setText(QString::asprintf("%3.1f", m->Values.Energy));
    f[3]->setText(m->HighPotential ? QStringLiteral("HI") : QStringLiteral("NRM"));
    f[3]->setStyleSheet(m->HighPotential ? QStringLiteral("QLabel { color: red; }")
                                         : QStringLiteral("QLabel { color: green; }"));
    f[4]->setText(MeasuredDate(m->DateTime));
    f[5]->setText(MeasuredTime(m->DateTime));
}

void TZeComp::ReadMeasurements() { measurements_->Read(patients_->CurrentPatient()); }

void TZeComp::DBAdvGrid2DblClick()
{
    // The optionals are checked as well, because no row may be current even when the list has
    // rows.
    if (measurements_->Count() == 0)
        return;
    const std::optional<Measurement> m = measurements_->CurrentMeasurement();
    const std::optional<Patient> patient = patients_->CurrentPatient();
    if (!m || !patient)
        return;
    ComparedMeasurement c;
    c.Values = CompareValues(*m);
    c.PatientNumber = patient->Number;
    c.PatientName = patient->Name;
    c.HighPotential = m->HighPotential;
    c.DateTime = m->DateTime;
    comparison_ = c;
    ShowFields(1, comparison_);
    // An immediate repaint, rather than a queued update, redraws the chart with the new comparison
    // at once.
    PaintBox1->repaint();
}

void TZeComp::SetMode(ComparisonMode mode)
{
    mode_ = mode;
    ToolButton1->setChecked(mode == ComparisonMode::Bar);
    ToolButton2->setChecked(mode == ComparisonMode::Line);
    PaintBox1->repaint();
}

void TZeComp::ToolButton1Click() { SetMode(ComparisonMode::Bar); }
void TZeComp::ToolButton2Click() { SetMode(ComparisonMode::Line); }

void TZeComp::PaintChart(QPainter& painter, QSize size)
{
    QFont font = this->font();
    // Chart geometry is measured with an 8-point version of the dialog font.
    font.setPointSize(8);
    const ComparisonGeometry geometry = ComparisonGeometry::Screen(size.width(), size.height(), font);
    // The layout is rebuilt on every paint and kept in drawing_; the comparison is nullopt until
    // one has been loaded.
    drawing_ = LayOutComparison(geometry, source_.Values,
                                comparison_ ? std::optional<ComparedValues>(comparison_->Values) : std::nullopt, mode_);
    PaintComparison(painter, geometry, drawing_);
}

// A snapshot of both sides and the mode, built again for each print, preview or PDF request so
// that it matches the chart on screen.
ComparisonReportInput TZeComp::ReportInput() const
{
    ComparisonReportInput input;
    input.Source = source_;
    input.Comparison = comparison_;
    input.Mode = mode_;
    return input;
}

// Printing goes to the printer currently in use, which ToolButton4 sets up through
// SetUpReportPrinter.
void TZeComp::ToolButton3Click() { PrintComparisonOn(PrinterInUse(), this, ReportInput()); }
void TZeComp::ToolButton4Click() { SetUpReportPrinter(this); }
void TZeComp::PrintPreviewClick() { PreviewComparison(this, ReportInput()); }
void TZeComp::SavePdfClick() { SaveComparisonAsPdf(this, ReportInput()); }
// Exit closes the dialog through reject.
void TZeComp::ToolButton5Click() { reject(); }

} // namespace qern
