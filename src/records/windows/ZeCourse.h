#pragma once

#include "analysis/Course.h"
#include "analysis/diagrams/CourseDiagram.h"

#include <QDialog>
#include <QString>

class QLabel;
class QTableWidget;
class QToolButton;

namespace qern {

// "Course of Measurements": every complete stored measurement of one patient,
// oldest to newest, as small multiples of the overall figures with a table
// below, and their one-page report.
class TZeCourse : public QDialog {
    Q_OBJECT
public:
    explicit TZeCourse(const QString& patientNumber, QWidget* parent = nullptr);
    ~TZeCourse() override;

    const Course& CourseShown() const { return course_; }
    // The chart as it was last painted.
    const CourseDrawing& Drawing() const { return drawing_; }

public Q_SLOTS:
    void PrintButtonClick();
    void PreviewButtonClick();
    void SavePdfButtonClick();
    void ExitButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class ChartArea;
    void FormShow();
    void FillGrid();

    QString number_;
    QString loadError_;
    Course course_;
    CourseDrawing drawing_;
    bool opened_ = false;

    QLabel* PatientLabel;
    QLabel* SpanLabel;
    ChartArea* PaintBox1;
    QLabel* NoteLabel;
    QTableWidget* CourseGrid;
    QToolButton* PrintButton;
    QToolButton* PreviewButton;
    QToolButton* SavePdfButton;
    QToolButton* ExitButton;
};

// "Export CSV...": asks where, then writes the research table of the patient
// numbered `number`, or of every patient when it is empty, and says how many
// measurements went there. The path written, or empty.
QString ExportResearchTable(QWidget* parent, const QString& number);

} // namespace qern
