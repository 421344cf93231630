#pragma once

#include "analysis/PrintOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

namespace qern {

// The print options page: what the report holds, its format, and "Print".
class TPrintPage : public QWidget {
    Q_OBJECT
public:
    explicit TPrintPage(QWidget* parent = nullptr);

    void Load(const PrintOptionSet& options);
    // The options as the controls hold them now.
    PrintOptionSet Options() const;

Q_SIGNALS:
    void PrintClicked();
    void PrinterSetupClicked();
    void PreviewClicked();
    void SavePdfClicked();

private:
    void UpdateDependencies();
    void MarginPositionChanged(double value);
    void MarginUnitChanged(int index);
    void ShowMargin();

    // The margin as stored, kept apart from the up-down: its positions are
    // coarser than the millimetres, and a unit change must not lose them.
    double marginMm_ = DefaultMarginMm;
    MarginUnit marginUnit_ = MarginUnit::Cm;

    QCheckBox* ReportHeaderCheck;
    QCheckBox* PatientDataCheck;
    QRadioButton* PatientDetailedRadio;
    QRadioButton* PatientSimpleRadio;
    QCheckBox* MeridianDataCheck;
    QCheckBox* CompensatedCheck;
    QCheckBox* BodyEnergyCheck;
    QCheckBox* MeridianAnalysisCheck;
    QCheckBox* RyodorakuAnalysisCheck;
    QCheckBox* ProtocolPointsCheck;
    QCheckBox* ProtocolHerbsCheck;
    QCheckBox* DietaryCheck;
    QCheckBox* ApplicationsCheck;
    QCheckBox* NotesCheck;
    QCheckBox* BalanceCheck;
    QCheckBox* EciCheck;
    QCheckBox* NervousCheck;
    QCheckBox* BarCheck;
    QCheckBox* SlopeCheck;
    QCheckBox* RyodorakuDiagramCheck;
    QCheckBox* YinYangCheck;
    QCheckBox* QiBloodCheck;
    QCheckBox* ElementsCheck;
    QRadioButton* FormatDetailedRadio;
    QRadioButton* FormatSimpleRadio;
    QRadioButton* ColorRadio;
    QRadioButton* MonochromeRadio;
    QRadioButton* NormalFontRadio;
    QRadioButton* SmallFontRadio;
    QCheckBox* FormFeedCheck;
    QRadioButton* FirstPageRadio;
    QRadioButton* EveryPageRadio;
    QDoubleSpinBox* MarginUpDown;
    QComboBox* MarginUnitList;
    QPushButton* PrinterSetupButton;
    QPushButton* PrintButton;
    QPushButton* PrintPreviewButton;
    QPushButton* SavePdfButton;
};

} // namespace qern
