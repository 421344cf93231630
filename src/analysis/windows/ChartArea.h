#pragma once

#include "analysis/Analysis.h"
#include "analysis/diagrams/DiagramKinds.h"

#include <QWidget>

#include <optional>

namespace qern {

// The chart page's drawing surface: one diagram of the analysis shown.
class TChartArea : public QWidget {
    Q_OBJECT
public:
    explicit TChartArea(QWidget* parent);

    // What to draw; until the first analysis the surface stays white.
    void ShowAnalysis(const AnalysisResult& result, bool male, const QString& pictureFolder);
    void ShowDiagram(DiagramKind kind);

Q_SIGNALS:
    void Clicked();
    // A picture a diagram draws on cannot be read; reported on every paint.
    void PictureMissing(const QString& file);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<AnalysisResult> result_;
    bool male_ = true;
    QString pictureFolder_;
    DiagramKind kind_ = DiagramKind::Balance;
};

} // namespace qern
