/*
 * Builds the calibration window around a Calibration core that takes this window as its display.
 * The constructor lays out two phase panels, the info and range panels, a status line and the
 * buttons. The first show opens the core and applies probe mode and the saved sound mode. Start
 * and Stop pass to the core, which reports back through the CalibrationDisplay overrides at the
 * end of the file; RunStarted and RunEnded switch which buttons can be used, and done refuses to
 * close while a run is going and otherwise closes the core.
 */
#include "ZeDgcF.h"

#include "CalibrationPhasePanel.h"
#include "CalibrationTrend.h"

#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

namespace {

// This text is both the menu entry and the Calibration Mode value, so the leading spaces show in
// both places.
const QString ProbeModeText = QStringLiteral("  CPDM");
const QString ElectrodeModeText = QStringLiteral("  Channel   Electrode");

// Value labels are bold and have a minimum width, so changing values do not shift the grid.
QLabel* valueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(90);
    label->setStyleSheet(QStringLiteral("QLabel { color: #12325a; font-weight: bold; }"));
    return label;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumSize(96, 34);
    return b;
}

QToolButton* menuButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    // InstantPopup opens the menu on any click, and the button has no action of its own.
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(130, 34);
    b->setMenu(new QMenu(b));
    return b;
}

} // namespace

// The core is built from *this before any widget exists. The display overrides use widget pointers
// that are only set in this body.
TZeDgcF::TZeDgcF(QWidget* parent) : QDialog(parent), calibration_(*this)
{
    setObjectName(QStringLiteral("ZeDgcF"));
    setWindowTitle(QStringLiteral("Digital Calibration System"));
    setModal(true);
    resize(900, 640);

    // The prefix names the panel's child objects. Panel() chooses between these two panels by
    // phase.
    NrmPanel = new TCalibrationPhasePanel(QStringLiteral("Nrm"), QStringLiteral("NRM"), this);
    HiPanel = new TCalibrationPhasePanel(QStringLiteral("Hi"), QStringLiteral("HI"), this);
    auto* phases = new QHBoxLayout;
    phases->addWidget(NrmPanel, 1);
    phases->addWidget(HiPanel, 1);

    auto* details = new QHBoxLayout;
    details->addWidget(BuildInfo(), 1);
    // The range panel is kept in a field so that ShowProcedure can hide it.
    RangePanel = BuildRangePanel();
    details->addWidget(RangePanel, 1);

    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setWordWrap(true);
    StatusText->setMinimumHeight(44);
    StatusText->setStyleSheet(QStringLiteral("QLabel { color: #8b0000; font-size: 14px; font-weight: bold; }"));
    CountdownText = new QLabel(this);
    CountdownText->setObjectName(QStringLiteral("CountdownText"));
    CountdownText->setMinimumWidth(80);
    CountdownText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CountdownText->setStyleSheet(QStringLiteral("QLabel { font-size: 14px; font-weight: bold; }"));
    auto* status = new QHBoxLayout;
    status->addWidget(StatusText, 1);
    status->addWidget(CountdownText);

    StartButton = button(QStringLiteral("StartButton"), QStringLiteral("Start"), this);
    StopButton = button(QStringLiteral("StopButton"), QStringLiteral("Stop"), this);
    ModeButton = menuButton(QStringLiteral("ModeButton"), QStringLiteral("Calibration Mode "), this);
    SoundButton = menuButton(QStringLiteral("SoundButton"), QStringLiteral("Sound Effect"), this);
    ExitButton = button(QStringLiteral("ExitButton"), QStringLiteral("Exit"), this);
    connect(StartButton, &QPushButton::clicked, this, &TZeDgcF::StartButtonClick);
    connect(StopButton, &QPushButton::clicked, this, &TZeDgcF::StopButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &TZeDgcF::ExitButtonClick);
    BuildMenus();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StartButton);
    buttons->addWidget(StopButton);
    buttons->addStretch();
    buttons->addWidget(ModeButton);
    buttons->addWidget(SoundButton);
    buttons->addStretch();
    buttons->addWidget(ExitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(phases, 1);
    layout->addLayout(details);
    layout->addLayout(status);
    layout->addLayout(buttons);

    // Stop stays disabled until a run starts; FormShow then sets the idle state through
    // SetIdleButtons.
    StopButton->setEnabled(false);
}

TZeDgcF::~TZeDgcF() = default;

QGroupBox* TZeDgcF::BuildInfo()
{
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("InfoPanel"));
    CalDateText = valueLabel(QStringLiteral("CalDateText"), box);
    SdvLText = valueLabel(QStringLiteral("SdvLText"), box);
    SdvHText = valueLabel(QStringLiteral("SdvHText"), box);
    ModeText = valueLabel(QStringLiteral("ModeText"), box);
    SoundText = valueLabel(QStringLiteral("SoundText"), box);
    auto* grid = new QGridLayout(box);
    // Each row pairs a caption with its value label, in display order, and the loop assigns the
    // row numbers.
    const std::pair<const char*, QLabel*> rows[] = {
        {"Previous Cal. Date:", CalDateText}, {"SDV-L:", SdvLText},         {"SDV-H:", SdvHText},
        {"Calibration Mode:", ModeText},      {"Sound Effect:", SoundText},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), box), row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    return box;
}

QGroupBox* TZeDgcF::BuildRangePanel()
{
    auto* box = new QGroupBox(QStringLiteral("Calibration range"), this);
    box->setObjectName(QStringLiteral("RangePanel"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Previous"), box), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Current"), box), 0, 2, Qt::AlignCenter);
    static const char* const names[] = {"CRG-L", "CRG-H", "MRG-L", "MRG-H"};
    for (int i = 0; i < 4; ++i) {
        // Object names drop the hyphen: "CRG-L" gives "PreviousCRGL" and "CurrentCRGL".
        const QString name = QString::fromLatin1(names[i]).remove(QLatin1Char('-'));
        grid->addWidget(new QLabel(QString::fromLatin1(names[i]) + QLatin1Char(':'), box), i + 1, 0);
        PreviousRange[i] = valueLabel(QStringLiteral("Previous") + name, box);
        CurrentRange[i] = valueLabel(QStringLiteral("Current") + name, box);
        for (QLabel* l : {PreviousRange[i], CurrentRange[i]}) {
            l->setAlignment(Qt::AlignCenter);
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
        }
        grid->addWidget(PreviousRange[i], i + 1, 1);
        grid->addWidget(CurrentRange[i], i + 1, 2);
    }
    return box;
}

void TZeDgcF::BuildMenus()
{
    // The action groups make the checkable entries exclusive, so checking one unchecks the others.
    auto* modes = new QActionGroup(this);
    for (auto [text, mode] :
         {std::pair{ProbeModeText, CalibrationMode::Probe}, std::pair{ElectrodeModeText, CalibrationMode::Electrode}}) {
        QAction* action = ModeButton->menu()->addAction(text);
        action->setObjectName(mode == CalibrationMode::Probe ? QStringLiteral("ModeProbe")
                                                             : QStringLiteral("ModeElectrode"));
        action->setCheckable(true);
        modes->addAction(action);
        // Each action captures its own mode by value.
        connect(action, &QAction::triggered, this, [this, mode = mode] { SetMode(mode); });
    }
    auto* sounds = new QActionGroup(this);
    for (auto [text, mode] : {std::pair{"Standard", SoundModes::Standard}, std::pair{"Single", SoundModes::Single},
                              std::pair{"Mute", SoundModes::Mute}}) {
        QAction* action = SoundButton->menu()->addAction(QString::fromLatin1(text));
        // The object name is "Sound" plus the menu text, and SetSound rebuilds that name to find
        // and check the entry.
        action->setObjectName(QStringLiteral("Sound") + QString::fromLatin1(text));
        action->setCheckable(true);
        sounds->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode = mode] { SetSound(mode); });
    }
}

void TZeDgcF::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // shown_ makes FormShow run only on the first show of this window.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TZeDgcF::FormShow()
{
    calibration_.Open();
    // Every first show starts in probe mode; the sound mode comes from the settings.
    SetMode(CalibrationMode::Probe);
    SetSound(appState().Settings.CalibrationSoundMode);
    SetIdleButtons(true);
}

void TZeDgcF::SetMode(CalibrationMode mode)
{
    // A mode change during a run is ignored, and the label and the checked entry stay as they
    // were.
    if (calibration_.Running())
        return;
    calibration_.SetMode(mode);
    const bool probe = mode == CalibrationMode::Probe;
    ModeText->setText(probe ? ProbeModeText : ElectrodeModeText);
    const QString name = probe ? QStringLiteral("ModeProbe") : QStringLiteral("ModeElectrode");
    // The menu owns the actions it created, so findChild finds them by the names set in
    // BuildMenus. This also checks the entry when the mode was set by code rather than from the
    // menu.
    if (auto* action = ModeButton->menu()->findChild<QAction*>(name))
        action->setChecked(true);
}

void TZeDgcF::SetSound(int mode)
{
    // Any value other than Mute or Single becomes Standard, so an unknown saved setting is shown
    // and stored as Standard.
    if (mode != SoundModes::Mute && mode != SoundModes::Single)
        mode = SoundModes::Standard;
    // The mode is stored in the application settings at once, whether it came from the menu or
    // from FormShow.
    appState().Settings.CalibrationSoundMode = mode;
    const QString text = mode == SoundModes::Mute     ? QStringLiteral("Mute")
                         : mode == SoundModes::Single ? QStringLiteral("Single")
                                                      : QStringLiteral("Standard");
    SoundText->setText(text);
    if (auto* action = SoundButton->menu()->findChild<QAction*>(QStringLiteral("Sound") + text))
        action->setChecked(true);
}

void TZeDgcF::StartButtonClick()
{
    // A second click while a run is going does nothing.
    if (!calibration_.Running())
        calibration_.Start();
}

// This only asks the core to stop; the buttons change back when the core calls RunEnded.
void TZeDgcF::StopButtonClick() { calibration_.RequestStop(); }

// close() ends in done, so Exit is refused during a run like any other way of closing.
void TZeDgcF::ExitButtonClick() { close(); }

// A run keeps the window open: it must be stopped first, or the run would go
// on behind a closed window. Closing writes the settings, however it is closed.
void TZeDgcF::done(int result)
{
    // Returning without calling QDialog::done leaves the window open.
    if (calibration_.Running())
        return;
    calibration_.Close();
    QDialog::done(result);
}

void TZeDgcF::SetIdleButtons(bool idle)
{
    // Exit and the mode menu can only be used when idle, while the sound menu stays usable during
    // a run.
    StartButton->setEnabled(idle);
    ExitButton->setEnabled(idle);
    ModeButton->setEnabled(idle);
    StopButton->setEnabled(!idle);
}

// Any phase other than High is shown on the normal panel.
TCalibrationPhasePanel* TZeDgcF::Panel(Phase phase) const { return phase == Phase::High ? HiPanel : NrmPanel; }

// ---------------------------------------------------------------------------
// What the run shows

void TZeDgcF::RunStarted() { SetIdleButtons(false); }
void TZeDgcF::RunEnded() { SetIdleButtons(true); }

void TZeDgcF::ShowProcedure(bool device)
{
    // The range panel shows for the device procedure and the gauges for the other procedure, never
    // both at once.
    RangePanel->setVisible(device);
    NrmPanel->SetGaugeVisible(!device);
    HiPanel->SetGaugeVisible(!device);
}

void TZeDgcF::ShowCalibrationDate(const QString& date) { CalDateText->setText(date); }

void TZeDgcF::ShowFullScale(Phase phase, const QString& text)
{
    (phase == Phase::High ? SdvHText : SdvLText)->setText(text);
}

// The panel lists CRG-L, CRG-H, MRG-L, MRG-H: low before high.
void TZeDgcF::ShowPreviousRange(const RangeValues& v)
{
    const int values[] = {v.CrgL, v.CrgH, v.MrgL, v.MrgH};
    for (int i = 0; i < 4; ++i)
        PreviousRange[i]->setText(QString::number(values[i]));
}

void TZeDgcF::ShowCurrentRange(const std::optional<RangeValues>& v)
{
    // The boxes are cleared first, so an empty optional leaves all four blank instead of keeping
    // the old values.
    for (int i = 0; i < 4; ++i)
        CurrentRange[i]->clear();
    if (!v)
        return;
    const int values[] = {v->CrgL, v->CrgH, v->MrgL, v->MrgH};
    for (int i = 0; i < 4; ++i)
        CurrentRange[i]->setText(QString::number(values[i]));
}

void TZeDgcF::ShowReading(Phase phase, double microamps) { Panel(phase)->ShowReading(microamps); }

void TZeDgcF::ClearTrends()
{
    NrmPanel->Trend()->Clear();
    HiPanel->Trend()->Clear();
}

void TZeDgcF::AddTrendPoint(Phase phase, quint32 elapsedMs, double deviation)
{
    // Each point goes to its own phase's trend, which keeps it until ClearTrends.
    Panel(phase)->Trend()->AddPoint(elapsedMs, deviation);
}

void TZeDgcF::ShowGauge(Phase phase, int value) { Panel(phase)->ShowGauge(value); }
void TZeDgcF::ShowProgress(Phase phase, int percent) { Panel(phase)->ShowProgress(percent); }
void TZeDgcF::ShowVerdict(Phase phase, Verdict verdict) { Panel(phase)->ShowVerdict(verdict); }
void TZeDgcF::ShowLamp(Phase phase, Lamp lamp) { Panel(phase)->ShowLamp(lamp); }
void TZeDgcF::ShowStatusText(const QString& text) { StatusText->setText(text); }
void TZeDgcF::ShowCountdown(const QString& text) { CountdownText->setText(text); }

} // namespace qern
