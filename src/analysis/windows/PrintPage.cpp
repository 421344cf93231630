/*
 * Builds the print options page: check boxes for what the report holds, paired radio buttons for
 * format, mode, font size and form feed, a margin up-down with its unit, and buttons whose clicks
 * leave the page only as signals. Load fills the controls from a PrintOptionSet and Options reads
 * them back into a new one. Dependent options are enabled only while the option above them is
 * checked, and every check box toggle re-runs UpdateDependencies. The margin lives in marginMm_
 * and marginUnit_, and the up-down shows it only at its coarser positions.
 */
#include "PrintPage.h"

#include "PageParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace qern {

using namespace page_parts;

TPrintPage::TPrintPage(QWidget* parent) : QWidget(parent)
{
    // Every check box made here re-runs UpdateDependencies on toggle, whether or not it has
    // dependents.
    const auto check = [&](const char* name, const QString& caption, QWidget* parent) {
        auto* box = Named(new QCheckBox(caption, parent), QLatin1String(name));
        connect(box, &QCheckBox::toggled, this, &TPrintPage::UpdateDependencies);
        return box;
    };
    const auto radio = [&](const char* name, const QString& caption, QWidget* parent) {
        return Named(new QRadioButton(caption, parent), QLatin1String(name));
    };
    // An exclusive QButtonGroup, owned by the page, ties each pair, so checking one radio unchecks
    // its partner.
    const auto pair = [this](QRadioButton* a, QRadioButton* b) {
        auto* group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
    };

    // The options box holds the content check boxes in column 0 and the chart box in column 1.
    auto* options =
        Named(new QGroupBox(QStringLiteral(" Printing Options  "), this), QStringLiteral("PrintOptionsGroup"));
    ReportHeaderCheck = check("ReportHeaderCheck", QStringLiteral("Report Header"), options);
    PatientDataCheck = check("PatientDataCheck", QStringLiteral("Patient Data"), options);
    PatientDetailedRadio = radio("PatientDetailedRadio", QStringLiteral("Detailed"), options);
    PatientSimpleRadio = radio("PatientSimpleRadio", QStringLiteral("Simple"), options);
    pair(PatientDetailedRadio, PatientSimpleRadio);
    MeridianDataCheck = check("MeridianDataCheck", QStringLiteral("Data of Meridian Measurement"), options);
    CompensatedCheck = check("CompensatedCheck", QStringLiteral("Compensated Value"), options);
    BodyEnergyCheck = check("BodyEnergyCheck", QStringLiteral("Body Energy and Mental State"), options);
    MeridianAnalysisCheck = check("MeridianAnalysisCheck", QStringLiteral("Meridian Analysis"), options);
    RyodorakuAnalysisCheck = check("RyodorakuAnalysisCheck", QStringLiteral("Ryodoraku Analysis"), options);
    ProtocolPointsCheck = check("ProtocolPointsCheck", QStringLiteral("Protocols Advice of Points"), options);
    ProtocolHerbsCheck = check("ProtocolHerbsCheck", QStringLiteral("Protocols Advice of Herbs"), options);
    DietaryCheck = check("DietaryCheck", QStringLiteral("Dietary Regimen Advice"), options);
    ApplicationsCheck = check("ApplicationsCheck", QStringLiteral("Applications"), options);
    NotesCheck = check("NotesCheck", QStringLiteral("Symptoms and  Notes"), options);

    auto* charts = Named(new QGroupBox(QStringLiteral(" Analysis Chart of Energy  "), options),
                         QStringLiteral("ChartOptionsGroup"));
    BalanceCheck = check("BalanceCheck", QStringLiteral("Body Energy Balance"), charts);
    EciCheck = check("EciCheck", QStringLiteral("E.C.I.  Pie Diagram"), charts);
    NervousCheck = check("NervousCheck", QStringLiteral("Auto.Nervous Analysis"), charts);
    BarCheck = check("BarCheck", QStringLiteral("Bar Diagram"), charts);
    SlopeCheck = check("SlopeCheck", QStringLiteral("Slope Diagram"), charts);
    RyodorakuDiagramCheck = check("RyodorakuDiagramCheck", QStringLiteral("Ryodoraku Diagram"), charts);
    YinYangCheck = check("YinYangCheck", QStringLiteral("Balance Diagram (A)"), charts);
    QiBloodCheck = check("QiBloodCheck", QStringLiteral("Balance Diagram (A)"), charts);
    ElementsCheck = check("ElementsCheck", QStringLiteral("Integrated Analysis"), charts);
    // Three headed groups: composite and meridian analysis in columns 0 and 1 on rows 0 to 3,
    // yin-yang and qi-blood on rows 4 and 5, and five elements on rows 6 and 7.
    auto* chartGrid = new QGridLayout(charts);
    chartGrid->setHorizontalSpacing(16);
    // Column headings in the chart box carry the same colour and weight as a Field label.
    const auto chartHead = [&](const QString& text) {
        auto* l = Label(text, charts);
        l->setStyleSheet(QStringLiteral("QLabel { color: #12325a; font-weight: bold; }"));
        return l;
    };
    chartGrid->addWidget(chartHead(QStringLiteral("Composite Analysis")), 0, 0);
    chartGrid->addWidget(BalanceCheck, 1, 0);
    chartGrid->addWidget(EciCheck, 2, 0);
    chartGrid->addWidget(NervousCheck, 3, 0);
    chartGrid->addWidget(chartHead(QStringLiteral("Meridian  Analysis")), 0, 1);
    chartGrid->addWidget(BarCheck, 1, 1);
    chartGrid->addWidget(SlopeCheck, 2, 1);
    chartGrid->addWidget(RyodorakuDiagramCheck, 3, 1);
    chartGrid->addWidget(chartHead(QStringLiteral("Yin-Yang Analysis")), 4, 0);
    chartGrid->addWidget(YinYangCheck, 5, 0);
    chartGrid->addWidget(chartHead(QStringLiteral("Qi-Blood Analysis")), 4, 1);
    chartGrid->addWidget(QiBloodCheck, 5, 1);
    chartGrid->addWidget(chartHead(QStringLiteral("Five Elements Analysis")), 6, 0);
    chartGrid->addWidget(ElementsCheck, 7, 0);

    auto* optionGrid = new QGridLayout(options);
    optionGrid->setVerticalSpacing(4);
    optionGrid->setHorizontalSpacing(12);
    int row = 0;
    // A dependent option goes on its own row after a 24-pixel indent; row advances with each
    // placement so the chart box can span them all.
    const auto indented = [&](QWidget* a, QWidget* b = nullptr) {
        auto* line = new QHBoxLayout;
        line->addSpacing(24);
        line->addWidget(a);
        if (b)
            line->addWidget(b);
        line->addStretch();
        optionGrid->addLayout(line, row++, 0);
    };
    optionGrid->addWidget(ReportHeaderCheck, row++, 0);
    optionGrid->addWidget(PatientDataCheck, row++, 0);
    indented(PatientDetailedRadio, PatientSimpleRadio);
    optionGrid->addWidget(MeridianDataCheck, row++, 0);
    indented(CompensatedCheck);
    optionGrid->addWidget(BodyEnergyCheck, row++, 0);
    optionGrid->addWidget(MeridianAnalysisCheck, row++, 0);
    indented(RyodorakuAnalysisCheck);
    optionGrid->addWidget(ProtocolPointsCheck, row++, 0);
    indented(ProtocolHerbsCheck);
    optionGrid->addWidget(DietaryCheck, row++, 0);
    optionGrid->addWidget(ApplicationsCheck, row++, 0);
    optionGrid->addWidget(NotesCheck, row++, 0);
    // Thirteen rows are filled (0 to 12), so row is 13: that empty row takes the spare height, and
    // the chart box spans all 14 rows of column 1.
    optionGrid->setRowStretch(row, 1);
    optionGrid->addWidget(charts, 0, 1, row + 1, 1, Qt::AlignTop);
    optionGrid->setColumnStretch(1, 1);

    // Each pair gets its own titled box; the radios, made on the page, are reparented into it
    // before they are paired.
    const auto radioGroup = [&](const QString& title, const char* name, QRadioButton* a, QRadioButton* b) {
        auto* group = Named(new QGroupBox(title, this), QLatin1String(name));
        a->setParent(group);
        b->setParent(group);
        auto* line = new QHBoxLayout(group);
        line->addWidget(a);
        line->addWidget(b);
        line->addStretch();
        pair(a, b);
        return group;
    };
    FormatDetailedRadio = radio("FormatDetailedRadio", QStringLiteral("Detailed"), this);
    FormatSimpleRadio = radio("FormatSimpleRadio", QStringLiteral("Simple"), this);
    ColorRadio = radio("ColorRadio", QStringLiteral("Color"), this);
    MonochromeRadio = radio("MonochromeRadio", QStringLiteral("Monochrome"), this);
    NormalFontRadio = radio("NormalFontRadio", QStringLiteral("Normal"), this);
    SmallFontRadio = radio("SmallFontRadio", QStringLiteral("Small"), this);

    auto* feed = Named(new QGroupBox(this), QStringLiteral("FormFeedGroup"));
    // Unlike the other radio pairs, the page choice shares its box with the form feed check and
    // the margin, in a three-column grid.
    FormFeedCheck = check("FormFeedCheck", QStringLiteral("Form Feed "), feed);
    FirstPageRadio = radio("FirstPageRadio", QStringLiteral("First Page"), feed);
    EveryPageRadio = radio("EveryPageRadio", QStringLiteral("Every Page"), feed);
    pair(FirstPageRadio, EveryPageRadio);
    // One decimal in the chosen unit; the shown value times 10 is the position that MarginPosition
    // and MarginFromPosition work with.
    MarginUpDown = Named(new QDoubleSpinBox(feed), QStringLiteral("MarginUpDown"));
    MarginUpDown->setDecimals(1);
    MarginUpDown->setSingleStep(0.1);
    MarginUpDown->setFixedWidth(70);
    MarginUpDown->setAlignment(Qt::AlignRight);
    // ShowMargin blocks this signal, so only the user's own changes reach MarginPositionChanged.
    connect(MarginUpDown, &QDoubleSpinBox::valueChanged, this, &TPrintPage::MarginPositionChanged);
    MarginUnitList = Named(new QComboBox(feed), QStringLiteral("MarginUnitList"));
    MarginUnitList->addItems({QStringLiteral("cm"), QStringLiteral("inch")});
    connect(MarginUnitList, &QComboBox::currentIndexChanged, this, &TPrintPage::MarginUnitChanged);
    auto* feedLayout = new QGridLayout(feed);
    feedLayout->addWidget(FormFeedCheck, 0, 0, 1, 3);
    feedLayout->addWidget(FirstPageRadio, 1, 0);
    feedLayout->addWidget(EveryPageRadio, 1, 1, 1, 2);
    feedLayout->addWidget(Label(QStringLiteral("Margin:"), feed), 2, 0);
    feedLayout->addWidget(MarginUpDown, 2, 1);
    feedLayout->addWidget(MarginUnitList, 2, 2);

    PrinterSetupButton = Button(QStringLiteral("PrinterSetupButton"), QStringLiteral("Printer Setup"), this,
                                QStringLiteral("Set up printer parameters"));
    PrintButton =
        Button(QStringLiteral("PrintButton"), QStringLiteral("Print"), this, QStringLiteral("Start printing"));
    PrintPreviewButton = Button(QStringLiteral("PrintPreviewButton"), QStringLiteral("Print Preview"), this,
                                QStringLiteral("Show the report as it will print"));
    SavePdfButton = Button(QStringLiteral("SavePdfButton"), QStringLiteral("Save as PDF..."), this,
                           QStringLiteral("Keep the report as a PDF file"));
    for (QPushButton* b : {PrinterSetupButton, PrintButton, PrintPreviewButton, SavePdfButton})
        b->setMinimumHeight(32);
    // The page does not print: each button's click is passed on as the page's signal of the same
    // meaning.
    connect(PrinterSetupButton, &QPushButton::clicked, this, &TPrintPage::PrinterSetupClicked);
    connect(PrintButton, &QPushButton::clicked, this, &TPrintPage::PrintClicked);
    connect(PrintPreviewButton, &QPushButton::clicked, this, &TPrintPage::PreviewClicked);
    connect(SavePdfButton, &QPushButton::clicked, this, &TPrintPage::SavePdfClicked);

    // The right-hand column, top to bottom: three radio boxes, the form feed box, then a stretch
    // that pushes the action buttons to the bottom.
    auto* side = new QVBoxLayout;
    side->addWidget(
        radioGroup(QStringLiteral(" Print Format  "), "PrintFormatGroup", FormatDetailedRadio, FormatSimpleRadio));
    side->addWidget(radioGroup(QStringLiteral(" Print Mode  "), "PrintModeGroup", ColorRadio, MonochromeRadio));
    side->addWidget(
        radioGroup(QStringLiteral(" Print Font Size  "), "PrintFontGroup", NormalFontRadio, SmallFontRadio));
    side->addWidget(feed);
    side->addStretch();
    side->addWidget(PrinterSetupButton);
    auto* printRow = new QHBoxLayout;
    printRow->addWidget(PrintButton);
    printRow->addWidget(PrintPreviewButton);
    side->addLayout(printRow);
    side->addWidget(SavePdfButton);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(options, 1);
    auto* sideBox = new QWidget(this);
    // The right-hand column keeps a fixed 260-pixel width; the options box takes the rest.
    sideBox->setFixedWidth(260);
    side->setContentsMargins(0, 0, 0, 0);
    sideBox->setLayout(side);
    layout->addWidget(sideBox);
}

PrintOptionSet TPrintPage::Options() const
{
    PrintOptionSet o;
    // Only one radio of each pair is read; the exclusive group makes its partner the opposite.
    o.DetailedFormat = FormatDetailedRadio->isChecked();
    o.MeridianData = MeridianDataCheck->isChecked();
    o.BarDiagram = BarCheck->isChecked();
    o.BodyEnergyMental = BodyEnergyCheck->isChecked();
    o.MeridianAnalysis = MeridianAnalysisCheck->isChecked();
    o.DietaryAdvice = DietaryCheck->isChecked();
    o.Applications = ApplicationsCheck->isChecked();
    o.SlopeDiagram = SlopeCheck->isChecked();
    o.YinYangDiagram = YinYangCheck->isChecked();
    o.QiBloodDiagram = QiBloodCheck->isChecked();
    o.SymptomsNotes = NotesCheck->isChecked();
    o.ProtocolPoints = ProtocolPointsCheck->isChecked();
    o.RyodorakuAnalysis = RyodorakuAnalysisCheck->isChecked();
    o.ProtocolHerbs = ProtocolHerbsCheck->isChecked();
    o.RyodorakuDiagram = RyodorakuDiagramCheck->isChecked();
    o.NervousDiagram = NervousCheck->isChecked();
    o.BalanceDiagram = BalanceCheck->isChecked();
    o.EciDiagram = EciCheck->isChecked();
    o.ElementsDiagram = ElementsCheck->isChecked();
    o.Colour = ColorRadio->isChecked();
    o.SmallFont = SmallFontRadio->isChecked();
    o.FormFeed = FormFeedCheck->isChecked();
    o.FirstPageOnly = FirstPageRadio->isChecked();
    // The margin comes from the stored fields, not the up-down, so its positions never round the
    // millimetres kept.
    o.Unit = marginUnit_;
    o.MarginMm = marginMm_;
    o.ReportHeader = ReportHeaderCheck->isChecked();
    o.PatientData = PatientDataCheck->isChecked();
    o.CompensatedValue = CompensatedCheck->isChecked();
    o.DetailedPatient = PatientDetailedRadio->isChecked();
    return o;
}

void TPrintPage::Load(const PrintOptionSet& o)
{
    // Every setChecked on a check box below that changes its state emits toggled and so runs
    // UpdateDependencies at once.
    FormatDetailedRadio->setChecked(o.DetailedFormat);
    // Each partner is checked explicitly: in an exclusive group, unchecking the checked radio has
    // no effect, so only checking the other one switches the pair.
    FormatSimpleRadio->setChecked(!o.DetailedFormat);
    MeridianDataCheck->setChecked(o.MeridianData);
    BarCheck->setChecked(o.BarDiagram);
    BodyEnergyCheck->setChecked(o.BodyEnergyMental);
    MeridianAnalysisCheck->setChecked(o.MeridianAnalysis);
    DietaryCheck->setChecked(o.DietaryAdvice);
    ApplicationsCheck->setChecked(o.Applications);
    SlopeCheck->setChecked(o.SlopeDiagram);
    YinYangCheck->setChecked(o.YinYangDiagram);
    QiBloodCheck->setChecked(o.QiBloodDiagram);
    NotesCheck->setChecked(o.SymptomsNotes);
    ProtocolPointsCheck->setChecked(o.ProtocolPoints);
    RyodorakuAnalysisCheck->setChecked(o.RyodorakuAnalysis);
    ProtocolHerbsCheck->setChecked(o.ProtocolHerbs);
    RyodorakuDiagramCheck->setChecked(o.RyodorakuDiagram);
    NervousCheck->setChecked(o.NervousDiagram);
    BalanceCheck->setChecked(o.BalanceDiagram);
    EciCheck->setChecked(o.EciDiagram);
    ElementsCheck->setChecked(o.ElementsDiagram);
    ColorRadio->setChecked(o.Colour);
    MonochromeRadio->setChecked(!o.Colour);
    SmallFontRadio->setChecked(o.SmallFont);
    NormalFontRadio->setChecked(!o.SmallFont);
    FormFeedCheck->setChecked(o.FormFeed);
    FirstPageRadio->setChecked(o.FirstPageOnly);
    EveryPageRadio->setChecked(!o.FirstPageOnly);
    ReportHeaderCheck->setChecked(o.ReportHeader);
    PatientDataCheck->setChecked(o.PatientData);
    CompensatedCheck->setChecked(o.CompensatedValue);
    PatientDetailedRadio->setChecked(o.DetailedPatient);
    PatientSimpleRadio->setChecked(!o.DetailedPatient);

    // The margin as stored; the up-down shows its nearest position.
    marginUnit_ = o.Unit;
    marginMm_ = o.MarginMm;
    {
        const QSignalBlocker block(MarginUnitList);
        // The list index follows the unit's value, and MarginUnitChanged reads index 1 as inches
        // and any other as centimetres; blocked so the single ShowMargin below does the display.
        MarginUnitList->setCurrentIndex(int(o.Unit));
    }
    // Both stored fields are set first because ShowMargin reads them.
    ShowMargin();
    // Needed even after the toggles above: a check box set to the state it already had emits no
    // toggled, and nothing else has run UpdateDependencies.
    UpdateDependencies();
}

void TPrintPage::ShowMargin()
{
    // Showing the margin is no new choice of the user: it must not round the stored millimetres.
    const QSignalBlocker block(MarginUpDown);
    // The range is set before the value so the value is not clamped to the previous unit's range.
    MarginUpDown->setRange(0, MarginMaximum(marginUnit_) / 10.0);
    MarginUpDown->setValue(MarginPosition(marginMm_, marginUnit_) / 10.0);
}

void TPrintPage::UpdateDependencies()
{
    // A disabled option keeps its checked state, and Options still reports it.
    PatientDetailedRadio->setEnabled(PatientDataCheck->isChecked());
    PatientSimpleRadio->setEnabled(PatientDataCheck->isChecked());
    CompensatedCheck->setEnabled(MeridianDataCheck->isChecked());
    RyodorakuAnalysisCheck->setEnabled(MeridianAnalysisCheck->isChecked());
    ProtocolHerbsCheck->setEnabled(ProtocolPointsCheck->isChecked());
    const bool feed = FormFeedCheck->isChecked();
    // The form feed check governs both the page choice and the whole margin setting.
    for (QWidget* w : std::initializer_list<QWidget*>{FirstPageRadio, EveryPageRadio, MarginUpDown, MarginUnitList})
        w->setEnabled(feed);
}

void TPrintPage::MarginPositionChanged(double value)
{
    // Rounding, not truncating, the tenfold value: 2.3 may arrive as 2.29999, which times 10
    // truncates to 22 but rounds to 23.
    marginMm_ = MarginFromPosition(int(std::lround(value * 10)), marginUnit_);
}

void TPrintPage::MarginUnitChanged(int index)
{
    // Index 1 is inch; index 0, or -1 when the list is empty, falls back to cm. marginMm_ is left
    // unchanged.
    marginUnit_ = index == 1 ? MarginUnit::Inch : MarginUnit::Cm;
    // The same margin, re-expressed in the new unit's positions.
    ShowMargin();
}

} // namespace qern
