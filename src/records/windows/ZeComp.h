#pragma once

#include "report/ComparisonReport.h"

#include <QDialog>

#include <optional>

class QLabel;
class QToolButton;

namespace qern {

class TMeasurementList;
class TPatientList;

// "Meridian Energy Comparison": the measurement in hand beside one stored
// measurement the user double-clicks, in one chart, and their printed report.
class TZeComp : public QDialog {
    Q_OBJECT
public:
    explicit TZeComp(QWidget* parent = nullptr);
    ~TZeComp() override;

    TPatientList* PatientList() const { return patients_; }
    TMeasurementList* MeasurementList() const { return measurements_; }
    ComparisonMode Mode() const { return mode_; }
    // What the report would print now.
    ComparisonReportInput ReportInput() const;
    // The chart as it was last painted.
    const ComparisonDrawing& LastDrawing() const { return drawing_; }

public Q_SLOTS:
    void ToolButton1Click(); // "Bar Diagram"
    void ToolButton2Click(); // "Line Diagram"
    void ToolButton3Click(); // "Print"
    void ToolButton4Click(); // "Printer Setup"
    void ToolButton5Click(); // "Exit"
    void PrintPreviewClick();
    void SavePdfClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class ChartArea;

    void FormShow();
    void SetMode(ComparisonMode mode);
    void ReadMeasurements();
    void DBAdvGrid2DblClick();
    void ShowFields(int side, const std::optional<ComparedMeasurement>& m);
    void PaintChart(QPainter& painter, QSize size);

    bool opened_ = false;
    ComparisonMode mode_ = ComparisonMode::Bar;
    ComparedMeasurement source_;
    std::optional<ComparedMeasurement> comparison_;
    ComparisonDrawing drawing_;

    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton4;
    QToolButton* ToolButton5;
    QToolButton* PrintPreviewButton;
    QToolButton* SavePdfButton;
    ChartArea* PaintBox1;
    // Number, name, energy, potential, date and time of each side.
    QLabel* fields_[2][6];
    TPatientList* patients_;
    TMeasurementList* measurements_;
    QLabel* StatusBar1;
};

} // namespace qern
