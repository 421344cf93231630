/*
 * Builds the modal measurement window around run_, which it constructs with a reference to itself.
 * Start, Stop and grid clicks go to the run, and the methods after "What the run shows" update the
 * window for a run, most by forwarding figures to the TLiveReadouts panel. Values, patient data
 * and the potential, sound, picture and sensitivity choices are read from and written straight to
 * appState(), and the grid is redrawn from there. Between runs, FormShow and RunEnded enable
 * buttons by which points hold values, while RunStarted disables everything but Stop. Child
 * dialogs open with this window hidden, and showing it again refreshes it.
 */
#include "Zesen.h"

#include "LiveReadouts.h"

#include "analysis/windows/Zeana.h"
#include "instrument/Registers.h"
#include "measurement/PointPictures.h"
#include "records/windows/ZeComp.h"
#include "records/windows/ZeManu.h"
#include "records/windows/Zered.h"
#include "records/windows/Zesvdt.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"
#include "shell/DayCount.h"
#include "shell/Messages.h"
#include "shell/MeridianModel.h"
#include "shell/ProductTexts.h"
#include "shell/Settings.h"
#include "shell/windows/Modal.h"

#include <QCloseEvent>
#include <QDate>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

// A value field of the window: bold dark text, at least 110 px wide.
QLabel* field(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(110);
    label->setStyleSheet(QStringLiteral("QLabel { color: #12325a; font-weight: bold; }"));
    return label;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumSize(84, 34);
    return b;
}

// InstantPopup opens the menu on any click; the menu starts empty and BuildSelectors fills it.
QToolButton* menuButton(const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(110);
    b->setMenu(new QMenu(b));
    return b;
}

QString average(double value) { return value > 0 ? QString::asprintf("%3.1f", value) : QString(); }

} // namespace

// The four menu buttons must exist before BuildSelectors fills their menus, and the grid and the
// guide column before the layout adds them.
TZedec::TZedec(QWidget* parent) : QDialog(parent), run_(*this)
{
    setObjectName(QStringLiteral("Zedec"));
    setWindowTitle(QStringLiteral("Meridian Measurement"));
    setModal(true);
    resize(1040, 720);

    // Grid and its title.
    StaticText25 = new QLabel(this);
    StaticText25->setObjectName(QStringLiteral("StaticText25"));
    StaticText25->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: bold; color: #12325a; }"));
    RzToolButton1 = new QToolButton(this);
    RzToolButton1->setObjectName(QStringLiteral("RzToolButton1"));
    RzToolButton1->setText(QStringLiteral("Values / Quality"));
    RzToolButton1->setToolTip(QStringLiteral("Switch between the values and their quality scores"));
    connect(RzToolButton1, &QToolButton::clicked, this, &TZedec::RzToolButton1Click);
    AvgText = ReadoutLabel(QStringLiteral("AvgText"), this);
    BuildGrid();

    // Point guide.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(300, 250);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    // Children of Image1, so they lie over the picture at fixed spots: the point name top left,
    // the full name near the bottom of the 250 px frame.
    PictureLabel1 = new QLabel(Image1);
    PictureLabel1->setObjectName(QStringLiteral("PictureLabel1"));
    PictureLabel2 = new QLabel(Image1);
    PictureLabel2->setObjectName(QStringLiteral("PictureLabel2"));
    for (QLabel* l : {PictureLabel1, PictureLabel2}) {
        l->setStyleSheet(QStringLiteral("QLabel { background: rgba(255,255,255,200); color: #8b0000; "
                                        "font-weight: bold; padding: 1px 4px; }"));
        l->hide();
    }
    PictureLabel1->move(6, 6);
    PictureLabel2->move(6, 226);
    LocationText = field(QStringLiteral("LocationText"), this);
    MeridianNameText = field(QStringLiteral("MeridianNameText"), this);
    PointNameText = field(QStringLiteral("PointNameText"), this);
    auto* guideFields = new QGridLayout;
    guideFields->addWidget(new QLabel(QStringLiteral("Location:"), this), 0, 0);
    guideFields->addWidget(LocationText, 0, 1);
    guideFields->addWidget(new QLabel(QStringLiteral("Meridian Name:"), this), 1, 0);
    guideFields->addWidget(MeridianNameText, 1, 1);
    guideFields->addWidget(new QLabel(QStringLiteral("Point Name:"), this), 2, 0);
    guideFields->addWidget(PointNameText, 2, 1);
    // The guide is as wide as its widest point, so the read-outs and the
    // trend beside it keep their place and size from point to point.
    for (auto [field, widest] : {std::pair{LocationText, QStringLiteral("Right Foot")},
                                 std::pair{MeridianNameText, QString()}, std::pair{PointNameText, QString()}}) {
        QFont bold = field->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        int width = metrics.horizontalAdvance(widest);
        // For the meridian and point fields every meridian's text is measured; the location
        // field's text stays empty here, so its width comes from "Right Foot" alone.
        for (int m = 1; m <= MeridianCount; ++m) {
            const MeridianInfo& meridian = MeridianTable(m);
            const QString text = field == MeridianNameText ? meridian.Name + QStringLiteral(" of ") + meridian.Channel
                                 : field == PointNameText  ? meridian.SourcePoint
                                                           : QString();
            width = std::max(width, metrics.horizontalAdvance(text));
        }
        // 8 px of room beyond the widest text; a larger minimum already set is kept.
        field->setMinimumWidth(std::max(field->minimumWidth(), width + 8));
    }
    auto* guideColumn = new QWidget(this);
    guideColumn->setObjectName(QStringLiteral("GuideColumn"));
    auto* guide = new QVBoxLayout(guideColumn);
    guide->setContentsMargins(0, 0, 0, 0);
    guide->addWidget(Image1);
    guide->addLayout(guideFields);
    guide->addStretch();
    // The column's width is fixed from its size hint, which depends on the minimum widths just
    // set, so this must come after them.
    guideColumn->setFixedWidth(guideColumn->sizeHint().width());

    // Live read-outs and trend.
    Live = new TLiveReadouts(this);

    // Patient block, measurement time, selectors.
    PatientNoText = field(QStringLiteral("PatientNoText"), this);
    PatientNameText = field(QStringLiteral("PatientNameText"), this);
    PatientTelText = field(QStringLiteral("PatientTelText"), this);
    PatientDobText = field(QStringLiteral("PatientDobText"), this);
    PatientAgeText = field(QStringLiteral("PatientAgeText"), this);
    MeasurementDateText = field(QStringLiteral("MeasurementDateText"), this);
    MeasurementTimeText = field(QStringLiteral("MeasurementTimeText"), this);
    MeasurementAgeText = field(QStringLiteral("MeasurementAgeText"), this);
    RzMenuButton7 = menuButton(QStringLiteral("RzMenuButton7"), this);
    RzMenuButton2 = menuButton(QStringLiteral("RzMenuButton2"), this);
    RzMenuButton1 = menuButton(QStringLiteral("RzMenuButton1"), this);
    RzMenuButton3 = menuButton(QStringLiteral("RzMenuButton3"), this);
    BuildSelectors();

    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // Both controls run from 1 to 50, a sensitivity of 0.1 to 5.0 in tenths.
    UpDown1->setRange(1, 50);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    RzTrackBar1 = new QSlider(Qt::Horizontal, this);
    RzTrackBar1->setObjectName(QStringLiteral("RzTrackBar1"));
    RzTrackBar1->setRange(1, 50);
    auto* sensitivityText = ReadoutLabel(QStringLiteral("SensitivityText"), this, 50);
    // Either control moving calls SetSensitivityPosition, which sets the other to match.
    connect(UpDown1, qOverload<int>(&QSpinBox::valueChanged), this, &TZedec::SetSensitivityPosition);
    connect(RzTrackBar1, &QSlider::valueChanged, this, &TZedec::SetSensitivityPosition);
    connect(UpDown1, qOverload<int>(&QSpinBox::valueChanged), sensitivityText,
            [sensitivityText](int position) { sensitivityText->setText(QString::asprintf("%1.1f", position / 10.0)); });

    auto* patient = new QGridLayout;
    const QList<std::pair<QString, QWidget*>> patientRows = {
        {QStringLiteral("No:"), PatientNoText},
        {QStringLiteral("Name:"), PatientNameText},
        {QStringLiteral("Tel No:"), PatientTelText},
        {QStringLiteral("DOB:"), PatientDobText},
        {QStringLiteral("Age:"), PatientAgeText},
        {QStringLiteral("Gender:"), RzMenuButton7},
        {QStringLiteral("Measurement Date:"), MeasurementDateText},
        {QStringLiteral("Measurement Time:"), MeasurementTimeText},
        {QStringLiteral("Measurement Age:"), MeasurementAgeText},
        {QStringLiteral("Potential:"), RzMenuButton2},
        {QStringLiteral("Sound:"), RzMenuButton1},
        {QStringLiteral("Picture:"), RzMenuButton3},
    };
    // One row per entry; the sensitivity row goes after them, at row index patientRows.size().
    for (int i = 0; i < patientRows.size(); ++i) {
        patient->addWidget(new QLabel(patientRows[i].first, this), i, 0);
        patient->addWidget(patientRows[i].second, i, 1);
    }
    auto* sensitivity = new QHBoxLayout;
    sensitivity->addWidget(UpDown1);
    sensitivity->addWidget(RzTrackBar1, 1);
    sensitivity->addWidget(sensitivityText);
    patient->addWidget(new QLabel(QStringLiteral("Sensitivity:"), this), int(patientRows.size()), 0);
    patient->addLayout(sensitivity, int(patientRows.size()), 1);
    auto* right = new QVBoxLayout;
    right->addLayout(patient);
    right->addStretch();

    // Buttons.
    StartButton = button(QStringLiteral("StartButton"), QStringLiteral("Start"), this);
    StopButton = button(QStringLiteral("StopButton"), QStringLiteral("Stop"), this);
    AnalyzeButton = button(QStringLiteral("AnalyzeButton"), QStringLiteral("Analyze"), this);
    SaveButton = button(QStringLiteral("SaveButton"), QStringLiteral("Save"), this);
    RecallButton = button(QStringLiteral("RecallButton"), QStringLiteral("Recall"), this);
    ManualButton = button(QStringLiteral("ManualButton"), QStringLiteral("Manual"), this);
    CompareButton = button(QStringLiteral("CompareButton"), QStringLiteral("Compare"), this);
    ClearButton = button(QStringLiteral("ClearButton"), QStringLiteral("Clear"), this);
    QuitButton = button(QStringLiteral("QuitButton"), QStringLiteral("Quit"), this);
    connect(StartButton, &QPushButton::clicked, this, &TZedec::StartButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TZedec::StopButtonClick);
    connect(AnalyzeButton, &QPushButton::clicked, this, &TZedec::AnalyzeButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TZedec::SaveButtonClick);
    connect(RecallButton, &QPushButton::clicked, this, &TZedec::RecallButtonClick);
    connect(ManualButton, &QPushButton::clicked, this, &TZedec::ManualButtonClick);
    connect(CompareButton, &QPushButton::clicked, this, &TZedec::CompareButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TZedec::ClearButtonClick);
    connect(QuitButton, &QPushButton::clicked, this, &TZedec::QuitButtonClick);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {StartButton, StopButton, AnalyzeButton, SaveButton, RecallButton, ManualButton, CompareButton, ClearButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(QuitButton);
    // Start is neither default nor auto-default, so Enter in the dialog does not press it.
    StartButton->setDefault(false);
    StartButton->setAutoDefault(false);

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    StatusBar1->setMinimumHeight(24);

    auto* head = new QHBoxLayout;
    head->addWidget(StaticText25);
    head->addWidget(RzToolButton1);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("Avg:"), this));
    head->addWidget(AvgText);

    auto* body = new QHBoxLayout;
    body->addWidget(guideColumn);
    body->addWidget(Live, 1);
    body->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(AdvStringGrid1);
    // The grid keeps its fixed height; the body takes the space left over.
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    // Opening, once.
    const Settings& settings = appState().Settings;
    // A stored sensitivity of 1.5 becomes position 15. Setting the spin box emits valueChanged
    // into SetSensitivityPosition, which writes position / 10 back, so a stored 1.23 is written
    // back as 1.2 and 7.0 as 5.0.
    const int position = int(std::lround(settings.Sensitivity * 10));
    UpDown1->setValue(position);
    RzTrackBar1->setValue(position);
    // Set directly because the spin box emits no signal when the value is already 1, its starting
    // value.
    sensitivityText->setText(QString::asprintf("%1.1f", UpDown1->value() / 10.0));
    // Applied through the setters so the menu captions show the stored choices.
    SetPotential(appState().CurrentMeasurement.HighPotential);
    SetPictureStyle(settings.PictureStyle);
    SetSound(settings.SoundMode);
}

TZedec::~TZedec() = default;

void TZedec::BuildGrid()
{
    // Row 0 holds the meridian codes and column 0 the side names; the value cells are rows 1
    // (left) and 2 (right) from column 1 on.
    AdvStringGrid1 = new QTableWidget(3, 13, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setFocusPolicy(Qt::StrongFocus);
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    AdvStringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    AdvStringGrid1->setFixedHeight(110);
    AdvStringGrid1->setStyleSheet(QStringLiteral("QTableWidget { font-size: 15px; gridline-color: #8aa0b8; }"
                                                 "QTableWidget::item:selected { background: #ffe08a; color: black; }"));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 13; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Header cells are enabled but not selectable, so the selection can only land on a
            // value cell.
            if (r == 0 || c == 0) {
                item->setBackground(QColor(214, 224, 236));
                item->setFlags(Qt::ItemIsEnabled);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            AdvStringGrid1->setItem(r, c, item);
        }
    // DisplayOrder maps a grid column to the meridian shown there, so columns need not follow the
    // table's order.
    for (int slot = 1; slot <= MeridianCount; ++slot)
        AdvStringGrid1->item(0, slot)->setText(MeridianTable(DisplayOrder[slot]).Code);
    AdvStringGrid1->item(1, 0)->setText(QStringLiteral("Left"));
    AdvStringGrid1->item(2, 0)->setText(QStringLiteral("Right"));
    connect(AdvStringGrid1, &QTableWidget::cellClicked, this, &TZedec::GridCellClicked);
}

void TZedec::BuildSelectors()
{
    struct Choice {
        QToolButton* button;
        QStringList captions;
        std::function<void(int)> choose;
    };
    // Each menu entry passes its index to the choice's function: Male is index 0, Hi Potential
    // index 1, and picture styles are numbered from 1, so Outline is style 2.
    const Choice choices[] = {
        {RzMenuButton7, {"Male", "Female"}, [this](int i) { SetSex(i == 0); }},
        {RzMenuButton2, {"NRM Potential", "Hi Potential"}, [this](int i) { SetPotential(i == 1); }},
        {RzMenuButton1,
         {"Standard", "Single", "Mute"},
         [this](int i) {
             SetSound(i == 0 ? SoundModes::Standard : i == 1 ? SoundModes::Single : SoundModes::Mute);
         }},
        {RzMenuButton3, {"Picture", "Outline", "Combined"}, [this](int i) { SetPictureStyle(i + 1); }},
    };
    for (const Choice& c : choices)
        for (int i = 0; i < c.captions.size(); ++i) {
            QAction* action = c.button->menu()->addAction(c.captions[i]);
            // Actions are named after their button and a 1-based index, such as RzMenuButton3_2.
            action->setObjectName(c.button->objectName() + QStringLiteral("_") + QString::number(i + 1));
            // The function is copied into the lambda because choices is a local array that is gone
            // when the action fires.
            connect(action, &QAction::triggered, this, [choose = c.choose, i] { choose(i); });
        }
}

// ---------------------------------------------------------------------------
// Opening and the idle window

void TZedec::showEvent(QShowEvent* event)
{
    // FormShow runs on every show, including the show() in OpenChild, so the window is refreshed
    // after each child dialog.
    QDialog::showEvent(event);
    FormShow();
}

void TZedec::FormShow()
{
    AppState& state = appState();
    SetSex(state.CurrentPatient.Male);
    // The grid only takes clicks while a run is going; RunStarted enables it.
    AdvStringGrid1->setEnabled(false);
    AdvStringGrid1->clearSelection();
    // Each show starts in the values view.
    qualityView_ = false;

    // Analyze and Compare need every point nonzero, Save and Clear at least one; with a single
    // point measured only Save and Clear are enabled.
    bool any = false;
    bool all = true;
    for (double raw : state.CurrentMeasurement.Raw) {
        any = any || raw != 0;
        all = all && raw != 0;
    }
    AnalyzeButton->setEnabled(all);
    CompareButton->setEnabled(all);
    SaveButton->setEnabled(any);
    ClearButton->setEnabled(any);
    RefreshGrid();
    StartButton->setEnabled(true);
    RecallButton->setEnabled(true);
    ManualButton->setEnabled(true);
    QuitButton->setEnabled(true);
    StopButton->setEnabled(false);
    SetPotential(state.CurrentMeasurement.HighPotential);

    ShowPatientBlock();
    ClearPointGuide();
    Live->Reset();
}

void TZedec::ShowPatientBlock()
{
    const Patient& patient = appState().CurrentPatient;
    PatientNoText->setText(patient.Number);
    PatientNameText->setText(patient.Name);
    PatientTelText->setText(patient.Telephone);
    if (DateEntered(patient.BirthDate)) {
        PatientDobText->setText(ShortDate(patient.BirthDate));
        // Age is counted to today's midnight as a day count.
        PatientAgeText->setText(AgeText(ToDayCount(QDateTime(QDate::currentDate(), QTime(0, 0))), patient.BirthDate));
    } else {
        PatientDobText->clear();
        PatientAgeText->clear();
    }
}

// Each slot and side is mapped to a point through its position, and the cell shows that point's
// raw value or quality score. The average covers only the cells given a text: values 40 and 60
// with the rest zero show Avg 50.0.
void TZedec::RefreshGrid()
{
    const Measurement& m = appState().CurrentMeasurement;
    StaticText25->setText(qualityView_ ? QStringLiteral("Data Quality Score")
                                       : QStringLiteral("Meridian Energy Values"));
    double sum = 0;
    int measured = 0;
    for (int slot = 1; slot <= MeridianCount; ++slot)
        for (Side side : {Side::Left, Side::Right}) {
            const int position = PositionOfSlot(slot, side);
            const int point = PositionToPoint(position);
            QTableWidgetItem* cell = AdvStringGrid1->item(side == Side::Left ? 1 : 2, slot);
            const double raw = m.Raw[point];
            const double quality = m.Quality[point];
            QString text;
            QColor colour = Qt::black;
            // The values view shows any nonzero raw value, negative ones too; the quality view
            // only points with a positive raw value, and a negative score is shown and summed as
            // 0.
            if (raw > 0 || (!qualityView_ && raw != 0)) {
                if (qualityView_) {
                    text = QString::asprintf("%3.1f", quality > 0 ? quality : 0.0);
                    colour = BandTextColour(QualityBand(quality));
                    sum += quality > 0 ? quality : 0.0;
                } else {
                    // No decimals, so 42.6 shows as 43; trimming drops the padding of the width 3.
                    text = QString::asprintf("%3.0f", raw);
                    sum += raw;
                }
                ++measured;
            }
            cell->setText(text.trimmed());
            cell->setForeground(colour);
        }
    AvgText->setText(measured ? average(sum / measured) : QString());
    ShowMeasuredAt();
}

void TZedec::ShowMeasuredAt()
{
    const Measurement& m = appState().CurrentMeasurement;
    const double birth = appState().CurrentPatient.BirthDate;
    // In the quality view these fields are left as they are; in the values view they show the
    // measurement's time only once the run has measured something and a time is set.
    if (!qualityView_ && run_.MeasuredSomething() && m.DateTime != 0) {
        MeasurementDateText->setText(ShortDate(m.DateTime));
        MeasurementTimeText->setText(LongTime(m.DateTime));
        MeasurementAgeText->setText(AgeText(m.DateTime, birth));
    } else if (!qualityView_) {
        MeasurementDateText->clear();
        MeasurementTimeText->clear();
        MeasurementAgeText->clear();
    }
}

void TZedec::ClearPointGuide()
{
    // Position 0 makes LoadPicture do nothing until ShowPointGuide sets a point.
    guidePosition_ = 0;
    Image1->clear();
    PictureLabel1->hide();
    PictureLabel2->hide();
    LocationText->clear();
    MeridianNameText->clear();
    PointNameText->clear();
}

// ---------------------------------------------------------------------------
// Selectors

void TZedec::SetPotential(bool high)
{
    // The choice is stored in the current measurement, not in the settings.
    appState().CurrentMeasurement.HighPotential = high;
    RzMenuButton2->setText(high ? QStringLiteral("Hi Potential") : QStringLiteral("NRM Potential"));
    RzMenuButton2->setStyleSheet(high ? QStringLiteral("QToolButton { color: #c00000; font-weight: bold; }")
                                      : QStringLiteral("QToolButton { color: #006400; }"));
}

void TZedec::SetSound(int mode)
{
    appState().Settings.SoundMode = mode;
    RzMenuButton1->setText(mode == SoundModes::Mute     ? QStringLiteral("Mute")
                           : mode == SoundModes::Single ? QStringLiteral("Single")
                                                        : QStringLiteral("Standard"));
}

void TZedec::SetPictureStyle(int style)
{
    appState().Settings.PictureStyle = style;
    // Any style other than 2 or 3 is captioned as Picture.
    RzMenuButton3->setText(style == 2   ? QStringLiteral("Outline")
                           : style == 3 ? QStringLiteral("Combined")
                                        : QStringLiteral("Picture"));
    // During a run the guide picture is reloaded in the new style, and focus goes back from the
    // menu to the grid.
    if (run_.Running()) {
        LoadPicture();
        AdvStringGrid1->setFocus();
    }
}

void TZedec::SetSex(bool male)
{
    appState().CurrentPatient.Male = male;
    RzMenuButton7->setText(male ? QStringLiteral("Male") : QStringLiteral("Female"));
}

void TZedec::SetSensitivityPosition(int position)
{
    // The blockers keep each control from calling this slot again when it is set.
    const QSignalBlocker a(UpDown1);
    const QSignalBlocker b(RzTrackBar1);
    UpDown1->setValue(position);
    RzTrackBar1->setValue(position);
    appState().Settings.Sensitivity = position / 10.0;
    // The run reads the threshold from the sensitivity at every comparison.
}

// ---------------------------------------------------------------------------
// Buttons

void TZedec::StartButtonClick() { run_.Start(); }
void TZedec::StopButtonClick() { run_.RequestStop(); }

// Shows a message and returns false while the instrument is off-line; Analyze, Recall, Manual and
// Compare check this first.
bool TZedec::OnlineGuard()
{
    if (appState().InstrumentOnline)
        return true;
    ShowMessageBox(MessageKind::Important,
                   Product().ProductShortName + QStringLiteral(" is off-line! Please reconnect the device."));
    return false;
}

// This window is hidden while the child runs modally; show() brings it back and, through
// showEvent, refreshes it.
void TZedec::OpenChild(QDialog& child)
{
    hide();
    RunModal(child);
    show();
}

void TZedec::AnalyzeButtonClick()
{
    if (!OnlineGuard())
        return;
    {
        // The inner block destroys the analysis dialog before the counter is updated.
        TZeany analysis(this);
        OpenChild(analysis);
    }
    AppState& state = appState();
    // Once more than 11 points are tallied, for example 12, the counter is incremented and the
    // tally reset to 0, so analysing again does not count a second time.
    if (state.PointsMeasured > 11) {
        IncrementMeasurementCounter();
        state.PointsMeasured = 0;
    }
}

void TZedec::SaveButtonClick()
{
    // The grid is put back to values before the save dialog opens.
    ValuesView(true);
    TZesvdt save(this);
    OpenChild(save);
}

void TZedec::RecallButtonClick()
{
    if (!OnlineGuard())
        return;
    appState().RecallFromMain = false;
    {
        TZered recall(this);
        OpenChild(recall);
    }
    // View, potential and sex caption are set again from appState() after the dialog.
    ValuesView(true);
    SetPotential(appState().CurrentMeasurement.HighPotential);
    SetSex(appState().CurrentPatient.Male);
}

void TZedec::ManualButtonClick()
{
    if (!OnlineGuard())
        return;
    appState().ManualEntryMode = ManualMode::InHand;
    {
        TZeManu manual({}, this);
        OpenChild(manual);
    }
    SetPotential(appState().CurrentMeasurement.HighPotential);
    ValuesView(true);
}

void TZedec::CompareButtonClick()
{
    if (!OnlineGuard())
        return;
    TZeComp comparison(this);
    OpenChild(comparison);
}

void TZedec::ClearButtonClick()
{
    // Values are cleared only when the question is confirmed.
    if (ShowMessageBox(MessageKind::InformationQuestion,
                       QStringLiteral("Are you sure you want to clear the table values?\r\n"
                                      "This action will not affect saved measurements.")))
        ClearValues();
}

void TZedec::ClearValues()
{
    AppState& state = appState();
    // Besides the values, the patient's details are emptied and the sex reset to male.
    state.ClearMeasurementValues();
    Patient& patient = state.CurrentPatient;
    patient.Number.clear();
    patient.Name.clear();
    patient.Address.clear();
    patient.Telephone.clear();
    patient.Male = true;
    patient.BirthDate = 0;
    // With MeasuredSomething false, ShowMeasuredAt blanks the measurement date, time and age.
    run_.SetMeasuredSomething(false);
    qualityView_ = false;
    RefreshGrid();
    AnalyzeButton->setEnabled(false);
    CompareButton->setEnabled(false);
    SaveButton->setEnabled(false);
    ClearButton->setEnabled(false);
    QuitButton->setEnabled(true);
    StartButton->setEnabled(true);
    RecallButton->setEnabled(true);
    StopButton->setEnabled(false);
    ShowPatientBlock();
    SetSex(true);
    SetPotential(state.CurrentMeasurement.HighPotential);
}

void TZedec::QuitButtonClick() { close(); }

void TZedec::RzToolButton1Click()
{
    qualityView_ = !qualityView_;
    RefreshGrid();
}

// A run in progress keeps the window open: it must be stopped first, or the
// run would go on behind a closed window.
void TZedec::reject()
{
    if (!run_.Running())
        QDialog::reject();
}

void TZedec::closeEvent(QCloseEvent* event)
{
    if (run_.Running()) {
        // While the run is going, closing is refused, as in reject().
        event->ignore();
        return;
    }
    // The potential is read back from the menu caption, so it depends on the exact text that
    // SetPotential writes.
    appState().CurrentMeasurement.HighPotential = RzMenuButton2->text() == QLatin1String("Hi Potential");
    // A failed settings write is reported but does not stop the window from closing.
    if (const FileResult saved = WriteSettings(); !saved.Ok)
        ShowMessageBox(MessageKind::Important, SettingsProblemText(saved));
    QDialog::closeEvent(event);
}

void TZedec::GridCellClicked(int row, int column)
{
    // Header clicks are ignored; row 1 is the left side and row 2 the right, and the run decides
    // what to do with the position.
    if (row < 1 || column < 1)
        return;
    run_.SelectPosition(PositionOfSlot(column, row == 1 ? Side::Left : Side::Right));
}

// ---------------------------------------------------------------------------
// What the run shows

void TZedec::ValuesView(bool toggleEnabled)
{
    // toggleEnabled sets whether the values/quality switch can be used.
    qualityView_ = false;
    RzToolButton1->setEnabled(toggleEnabled);
    RefreshGrid();
}

// Redraws the grid from the current measurement and blanks the average and the measurement time
// fields, with Save and Clear disabled.
void TZedec::ValuesCleared()
{
    RefreshGrid();
    SaveButton->setEnabled(false);
    ClearButton->setEnabled(false);
    AvgText->clear();
    MeasurementDateText->clear();
    MeasurementTimeText->clear();
    MeasurementAgeText->clear();
}

void TZedec::RunStarted()
{
    // The potential can't change during a run, and the grid is enabled and focused so points can
    // be picked; every other button but Stop is disabled.
    RzMenuButton2->setEnabled(false);
    AdvStringGrid1->setEnabled(true);
    AdvStringGrid1->setFocus();
    for (QPushButton* b :
         {AnalyzeButton, CompareButton, ManualButton, SaveButton, ClearButton, QuitButton, StartButton, RecallButton})
        b->setEnabled(false);
    StopButton->setEnabled(true);
    Live->StartTrend();
}

void TZedec::RunEnded(bool allPointsMeasured, bool measuredSomething)
{
    // Pending read-outs are drawn before the guide and the read-outs go back to rest.
    Live->Flush(true);
    Image1->clear();
    PictureLabel1->hide();
    PictureLabel2->hide();
    RzToolButton1->setEnabled(true);
    Live->LampOut();
    AdvStringGrid1->clearSelection();
    AdvStringGrid1->setEnabled(false);
    StatusBar1->clear();
    AnalyzeButton->setEnabled(allPointsMeasured);
    CompareButton->setEnabled(allPointsMeasured);
    // As in FormShow: Analyze and Compare need all points, Save and Clear any.
    SaveButton->setEnabled(measuredSomething);
    ClearButton->setEnabled(measuredSomething);
    for (QPushButton* b : {QuitButton, StartButton, ManualButton, RecallButton})
        b->setEnabled(true);
    RzMenuButton2->setEnabled(true);
    StopButton->setEnabled(false);
    ClearPointGuide();
    Live->Reset();
}

void TZedec::ShowPointGuide(int position)
{
    // Stored before LoadPicture, which reads it.
    guidePosition_ = position;
    const int point = PositionToPoint(position);
    const MeridianInfo& meridian = MeridianTable(MeridianOf(point));
    LoadPicture();
    // Location from the point's side and whether it is a foot point, such as "Left Foot".
    LocationText->setText(QString::fromLatin1(SideOf(point) == Side::Left ? "Left " : "Right ") +
                          QString::fromLatin1(IsFoot(point) ? "Foot" : "Hand"));
    MeridianNameText->setText(meridian.Name + QStringLiteral(" of ") + meridian.Channel);
    PointNameText->setText(meridian.SourcePoint);
    PictureLabel1->setText(meridian.SourcePoint);
    PictureLabel2->setText(meridian.FullName);
    for (QLabel* l : {PictureLabel1, PictureLabel2}) {
        // Each overlay label is sized to its new text before it is shown.
        l->adjustSize();
        l->show();
    }
    // The cell this point's result will be written to.
    for (int slot = 1; slot <= MeridianCount; ++slot)
        for (Side side : {Side::Left, Side::Right})
            if (PositionOfSlot(slot, side) == position)
                AdvStringGrid1->setCurrentCell(side == Side::Left ? 1 : 2, slot);
}

void TZedec::LoadPicture()
{
    // Nothing to show before ShowPointGuide has set a point.
    if (guidePosition_ < 1)
        return;
    // The picture is asked for and scaled 4 px smaller than the frame on each axis, keeping its
    // aspect ratio, so it fits inside the box border.
    const QPixmap picture = LoadPointPicture(PictureFolder(appState().InstallFolder), appState().Settings.PictureStyle,
                                             PositionToPoint(guidePosition_), Image1->size() - QSize(4, 4));
    Image1->setPixmap(picture.scaled(Image1->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Qualified because the parameter named average hides the helper.
void TZedec::ShowAverage(double average) { AvgText->setText(qern::average(average)); }

void TZedec::ShowStatusText(const QString& text) { StatusBar1->setText(text); }

// These forward the run's live figures to the read-out panel unchanged.
void TZedec::ShowStatusLamp(Lamp lamp, int blinkMs) { Live->ShowLamp(lamp, blinkMs); }
void TZedec::ResetLiveDisplays(double totalSeconds) { Live->ResetForPoint(totalSeconds); }
void TZedec::ShowReading(double microamps, double compensated) { Live->ShowReading(microamps, compensated); }
void TZedec::ShowProgress(int percent, double remainingSeconds) { Live->ShowProgress(percent, remainingSeconds); }
void TZedec::ShowSampleCount(int count) { Live->ShowSampleCount(count); }
void TZedec::ShowQuality(double quality, Band band) { Live->ShowQuality(quality, band); }
void TZedec::ClearTrend() { Live->ClearTrend(); }

void TZedec::AddTrendPoint(quint32 elapsedMs, double deviationMicroamps)
{
    Live->AddTrendPoint(elapsedMs, deviationMicroamps);
}

void TZedec::ShowPointResult(int position)
{
    // Pending read-outs are drawn first, so the panel shows the point's last figures along with
    // its result.
    Live->Flush(true);
    const int point = PositionToPoint(position);
    // Only the point's own cell is rewritten, with no decimals, instead of refreshing the whole
    // grid and the average.
    for (int slot = 1; slot <= MeridianCount; ++slot)
        for (Side side : {Side::Left, Side::Right})
            if (PositionOfSlot(slot, side) == position)
                AdvStringGrid1->item(side == Side::Left ? 1 : 2, slot)
                    ->setText(QString::asprintf("%3.0f", appState().CurrentMeasurement.Raw[point]).trimmed());
    ShowMeasuredAt();
}

void TZedec::ShowCountdown(const QString& text) { Live->ShowCountdown(text); }

void TZedec::SetGridEnabled(bool enabled) { AdvStringGrid1->setEnabled(enabled); }

} // namespace qern
