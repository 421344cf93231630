/*
 * Builds and runs the main window: a painted title and meridian ring, a fixed toolbar, menus, a
 * footer with a clickable web address and a status bar. Construction builds the widgets, then
 * FormCreate resets the shared application state, locks the toolbar, hides the menus, ties the
 * tray to the instrument link and loads the settings. The first show or activation queues
 * FormActivate, which reports any settings problem, runs the status check and then unlocks the
 * window or closes it. Every work window opens through OpenWorkWindow, which refuses while the
 * instrument is off line. Closing while on line asks first and sends a command to the instrument.
 */
#include "Ze2main.h"

#include "Icons.h"
#include "Modal.h"

#include "instrument/InstrumentLink.h"
#include "instrument/Protocol.h"
#include "instrument/windows/ZeAbout.h"
#include "instrument/windows/ZeDgcF.h"
#include "instrument/windows/Zestate.h"
#include "measurement/windows/Zesen.h"
#include "records/Database.h"
#include "records/windows/ZeFil.h"
#include "records/windows/Zered.h"
#include "setup/windows/ZeCust.h"
#include "setup/windows/ZeProf.h"
#include "setup/windows/Zeadv.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"
#include "shell/LaunchExternal.h"
#include "shell/Messages.h"
#include "shell/MeridianModel.h"
#include "shell/ProductTexts.h"
#include "shell/Settings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qern {

namespace {

// The main window's face: the product's name over the twelve meridians in
// their display order, yin beside yang.
class MainPanel : public QWidget {
public:
    explicit MainPanel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Panel1"));
        setMinimumSize(480, 320);
    }

protected:
    // Paints everything on each repaint: the gradient, then the ring and its nodes, then the title
    // and phrase. Sizes come from the current width and height, so the face scales as the window
    // is resized.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(236, 244, 250));
        sky.setColorAt(1, QColor(198, 218, 234));
        p.fillRect(rect(), sky);

        // The ring sits below the title and phrase, which take the top quarter.
        const QPointF centre(width() / 2.0, height() * 0.62);
        // The ring is capped by half the width and by 30% of the height, then shrunk by 0.85. For
        // an 800×600 panel: min(400, 180) × 0.85 = 153, centred at y = 372, so the ring spans y
        // 219 to 525 and stays clear of the text boxes, which end at y 132.
        const double radius = std::min(width() * 0.5, height() * 0.30) * 0.85;
        p.setPen(QPen(QColor(120, 150, 180), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);

        QFont codeFont(QStringLiteral("DejaVu Sans"));
        codeFont.setBold(true);
        // Codes scale with the ring but never drop below 12 px; with radius 153 the size is
        // int(153 / 7) = 21 px.
        codeFont.setPixelSize(std::max(12, int(radius / 7)));
        p.setFont(codeFont);
        // Node radius is at least 14 px; with radius 153 it is 153 / 5.5 ≈ 27.8.
        const double node = std::max(14.0, radius / 5.5);
        // Slots run from 1 to MeridianCount, and DisplayOrder is indexed from 1 as well; it maps
        // each slot to the meridian drawn there.
        for (int slot = 1; slot <= MeridianCount; ++slot) {
            const int m = DisplayOrder[slot];
            // Each slot advances 2π / MeridianCount. Slot 1 sits at −π/2, which is straight up on
            // a y-down screen, and later slots follow clockwise.
            const double angle = (slot - 1) * 2 * M_PI / MeridianCount - M_PI / 2;
            const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
            // Odd slots are yin, drawn filled dark with white codes; even slots are yang, drawn
            // light with dark codes. The order therefore alternates yin and yang around the ring.
            const bool yin = slot % 2 == 1;
            p.setPen(QPen(QColor(60, 90, 130), 1.5));
            p.setBrush(yin ? QColor(70, 110, 170) : QColor(250, 250, 252));
            p.drawEllipse(at, node, node);
            p.setPen(yin ? Qt::white : QColor(50, 80, 120));
            p.drawText(QRectF(at.x() - node, at.y() - node, 2 * node, 2 * node), Qt::AlignCenter,
                       MeridianTable(m).Code);
        }

        const ProductTexts& product = Product();
        QFont title(QStringLiteral("Liberation Serif"));
        title.setPixelSize(std::max(18, height() / 14));
        title.setBold(true);
        p.setFont(title);
        p.setPen(QColor(40, 60, 100));
        // The title takes 4% to 16% of the height and the phrase the next 6%. For a height of 600
        // that is y 24 to 96, then 96 to 132.
        const QRectF titleBox(0, height() * 0.04, width(), height() * 0.12);
        p.drawText(titleBox, Qt::AlignCenter, product.ProductTitle);
        QFont phrase(QStringLiteral("Liberation Serif"));
        phrase.setPixelSize(std::max(12, height() / 32));
        phrase.setItalic(true);
        p.setFont(phrase);
        p.drawText(QRectF(0, titleBox.bottom(), width(), height() * 0.06), Qt::AlignCenter, product.ProductPhrase);
    }
};

QToolButton* makeToolButton(const QString& name, const QString& caption, ToolIconKind icon, QWidget* parent)
{
    // The button is created with the window as parent and moves into the toolbar when it is added
    // with addWidget.
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(ToolIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(84);
    return button;
}

void setHint(QToolButton* button, const QString& hint)
{
    // The same text serves as the hover tooltip and as the status-bar message.
    button->setToolTip(hint);
    button->setStatusTip(hint);
}

QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, const QString& hint = {})
{
    // Hints are set only when given, so the Measure, Quit and About entries carry none.
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    return action;
}

// What the main window's status bar says after a recall: the recall window
// closes, and nothing else on the main window would show that it worked.
QString RecalledText()
{
    // With a date the text reads "Measurement of <d MMM yyyy HH:mm> of <patient number>
    // recalled."; without one it is "Measurement of <patient number> recalled.". The C locale
    // keeps the month names in English whatever the system locale is.
    const AppState& state = appState();
    const double at = state.CurrentMeasurement.DateTime;
    const QString when =
        DateEntered(at)
            ? QStringLiteral(" of ") + QLocale::c().toString(FromDayCount(at), QStringLiteral("d MMM yyyy HH:mm"))
            : QString();
    return QStringLiteral("Measurement") + when + QStringLiteral(" of ") + state.CurrentPatient.Number +
           QStringLiteral(" recalled.");
}

// How long the recall notice stays in the status bar, in milliseconds.
constexpr int RecalledNoticeMs = 15000;

} // namespace

TZeForm::TZeForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ZeForm"));
    const ProductTexts& product = Product();
    setWindowTitle(product.ProductTitle + QStringLiteral(" - ") + product.ProductPhrase);
    setWindowIcon(AppIcon());
    // The widgets must exist before FormCreate, which disables the buttons, hides the menus and
    // writes the user caption label.
    BuildToolbar();
    BuildMenus();
    BuildPanels();
    FormCreate();

    // Clicking or double-clicking the tray icon brings the window back maximised and in front.
    connect(&tray_, &TrayIcon::Activated, this, [this] {
        showMaximized();
        raise();
        activateWindow();
    });
}

TZeForm::~TZeForm() = default;

void TZeForm::BuildToolbar()
{
    ToolBar1 = addToolBar(QStringLiteral("Tools"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The toolbar is fixed: it cannot be moved, floated or hidden from its toggle action. The
    // window's context menu is turned off as well, so no right-click menu can hide it.
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    ToolButton1 =
        makeToolButton(QStringLiteral("ToolButton1"), QStringLiteral("  Measure  "), ToolIconKind::Measure, this);
    ToolButton3 =
        makeToolButton(QStringLiteral("ToolButton3"), QStringLiteral("Data Recall"), ToolIconKind::Recall, this);
    ToolButton4 =
        makeToolButton(QStringLiteral("ToolButton4"), QStringLiteral("Reference"), ToolIconKind::Reference, this);
    ToolButton5 = makeToolButton(QStringLiteral("ToolButton5"), QStringLiteral("Therapy Setup"),
                                 ToolIconKind::TherapySetup, this);
    ToolButton7 =
        makeToolButton(QStringLiteral("ToolButton7"), QStringLiteral("DCS Calibrate"), ToolIconKind::Calibrate, this);
    ToolButton8 = makeToolButton(QStringLiteral("ToolButton8"), QStringLiteral("Import/Export"),
                                 ToolIconKind::ImportExport, this);
    ToolButton9 =
        makeToolButton(QStringLiteral("ToolButton9"), QStringLiteral("    Quit    "), ToolIconKind::Quit, this);

    // Measure and Quit get no hint.
    setHint(ToolButton3, QStringLiteral("Recall or Process data from database"));
    setHint(ToolButton4, QStringLiteral("Legend explanation of related data of Meridians"));
    setHint(ToolButton5, QStringLiteral("Individual therapy setup system"));
    setHint(ToolButton7, QStringLiteral("Instrument digital calibration system"));
    setHint(ToolButton8, QStringLiteral("Data import and export"));

    connect(ToolButton1, &QToolButton::clicked, this, &TZeForm::ToolButton1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TZeForm::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TZeForm::ToolButton4Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TZeForm::ToolButton5Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TZeForm::ToolButton7Click);
    connect(ToolButton8, &QToolButton::clicked, this, &TZeForm::ToolButton8Click);
    connect(ToolButton9, &QToolButton::clicked, this, &TZeForm::ToolButton9Click);

    // Layout order: the six work buttons, a separator, Fn1 to Fn6, and an expanding spacer that
    // pushes Quit to the far right.
    for (QToolButton* b : {ToolButton1, ToolButton3, ToolButton4, ToolButton5, ToolButton7, ToolButton8})
        ToolBar1->addWidget(b);
    ToolBar1->addSeparator();
    for (int k = 1; k <= 6; ++k) {
        // Fn buttons are named ToolButton11 to ToolButton16, and each click passes its own k (1 to
        // 6), captured by value.
        QToolButton* fn = makeToolButton(QStringLiteral("ToolButton%1").arg(10 + k), QStringLiteral("Fn%1").arg(k),
                                         ToolIconKind::UserLink, this);
        fn->setMinimumWidth(56);
        connect(fn, &QToolButton::clicked, this, [this, k] { FnButtonClick(k); });
        FnButtons[k - 1] = fn;
        // Hiding a widget that sits in a toolbar goes through the action addWidget returns, so
        // that action is kept for ApplyUserLinks.
        FnActions[k - 1] = ToolBar1->addWidget(fn);
    }
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(spacer);
    ToolBar1->addWidget(ToolButton9);
}

void TZeForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* measure = bar->addMenu(QStringLiteral("Measure"));
    measure->setObjectName(QStringLiteral("Measure1"));
    // Each menu entry calls the same slot as its toolbar button, so both paths share the same
    // on-line guard. Only User Setup and About have no toolbar button.
    connect(addEntry(measure, QStringLiteral("gq1"), QStringLiteral("Measure")), &QAction::triggered, this,
            &TZeForm::ToolButton1Click);
    connect(addEntry(measure, QStringLiteral("Recall1"), QStringLiteral("Recall"),
                     QStringLiteral("Recall or Process data from database")),
            &QAction::triggered, this, &TZeForm::ToolButton3Click);

    QMenu* reference = bar->addMenu(QStringLiteral("Reference"));
    reference->setObjectName(QStringLiteral("Reference1"));
    connect(addEntry(reference, QStringLiteral("g1"), QStringLiteral("Reference"),
                     QStringLiteral("Legend explanation of related data of Meridians")),
            &QAction::triggered, this, &TZeForm::ToolButton4Click);

    QMenu* system = bar->addMenu(QStringLiteral("System"));
    system->setObjectName(QStringLiteral("System1"));
    system->menuAction()->setStatusTip(QStringLiteral("System options"));
    system->menuAction()->setToolTip(QStringLiteral("System options"));
    connect(addEntry(system, QStringLiteral("w2"), QStringLiteral("Therapy setup"),
                     QStringLiteral("Individual therapy setup system")),
            &QAction::triggered, this, &TZeForm::ToolButton5Click);
    connect(addEntry(system, QStringLiteral("N1"), QStringLiteral("DCS Calibrate"),
                     QStringLiteral("Instrument digital calibration system")),
            &QAction::triggered, this, &TZeForm::ToolButton7Click);
    connect(addEntry(system, QStringLiteral("N5"), QStringLiteral("Import/Export"),
                     QStringLiteral("File import and export")),
            &QAction::triggered, this, &TZeForm::ToolButton8Click);
    connect(
        addEntry(system, QStringLiteral("w1"), QStringLiteral("User Setup"), QStringLiteral("User information setup")),
        &QAction::triggered, this, &TZeForm::w1Click);
    system->addSeparator();
    connect(addEntry(system, QStringLiteral("t1"), QStringLiteral("Quit")), &QAction::triggered, this,
            &TZeForm::ToolButton9Click);

    QMenu* about = bar->addMenu(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("About1"));
    connect(addEntry(about, QStringLiteral("i1"), QStringLiteral("About")), &QAction::triggered, this,
            &TZeForm::i1Click);

    // All four menus stay hidden until FormActivate finds the instrument on line or finds no
    // instrument link.
    HiddenMenus = {measure, reference, system, about};
}

void TZeForm::BuildPanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The painted panel takes a stretch of 1, so it gets all spare height and the footer keeps its
    // natural height.
    layout->addWidget(new MainPanel(central), 1);

    auto* bottom = new QFrame(central);
    bottom->setObjectName(QStringLiteral("Panel2"));
    bottom->setFrameShape(QFrame::StyledPanel);
    bottom->setStyleSheet(QStringLiteral("#Panel2 { background: #2c3e58; } QLabel { color: #e8eef6; }"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(12, 6, 12, 6);
    StaticText2 = new QLabel(QStringLiteral("\u00A9 ") + Product().CompanyName, bottom);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText3 = new QLabel(Product().WebAddress, bottom);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    StaticText3->setCursor(Qt::PointingHandCursor);
    StaticText3->setStyleSheet(QStringLiteral("QLabel { color: #9fd0ff; text-decoration: underline; }"));
    // Labels give no click signal, so the window filters this label's events and treats a mouse
    // release as a click.
    StaticText3->installEventFilter(this);
    row->addWidget(StaticText2);
    row->addStretch();
    row->addWidget(StaticText3);
    layout->addWidget(bottom);
    setCentralWidget(central);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    UserCaptionLabel = new QLabel(status);
    UserCaptionLabel->setObjectName(QStringLiteral("UserCaptionLabel"));
    // The caption is a normal status-bar widget, so a temporary message such as the recall notice
    // hides it while that message is shown.
    status->addWidget(UserCaptionLabel, 1);
}

void TZeForm::FormCreate()
{
    // Shared state is reset here: off line, no sample warning, empty current records and analysis
    // view, and FirstActivation set so that one status check follows.
    AppState& state = appState();
    state.InstrumentOnline = false;
    state.SampleWarningShowing = false;

    // The window starts locked; only FormActivate unlocks it.
    SetToolbarEnabled(false);
    SetMenusVisible(false);

    state.ResetCurrentRecords();
    state.ResetAnalysisView();
    state.FirstActivation = true;
    state.PatientSortKey = 1;
    state.BarStatusColouring = true;

    // The icon is attached before Follow, so Follow's refresh already reaches a real tray icon.
    tray_.Attach();
    InstrumentLink* link = instrumentLink();
    tray_.Follow(link);
    // With no link there is no device-change handler to install, and the tray simply stays off
    // line.
    if (link)
        link->InstallDeviceChangeHandler();
    QCoreApplication::processEvents();

    // Told once, at the first activation, when the user can see it.
    StartupProblem = SettingsProblemText(LoadOrCreateSettings());

    // The caption comes from the settings loaded just above.
    UserCaptionLabel->setText(state.Settings.UserCaption);
}

void TZeForm::SetToolbarEnabled(bool enabled)
{
    // The Quit button is included, so Quit is disabled too whenever the toolbar is locked; the
    // menus are not touched here.
    for (QToolButton* b : {ToolButton1, ToolButton3, ToolButton4, ToolButton5, ToolButton7, ToolButton8, ToolButton9})
        b->setEnabled(enabled);
    for (QToolButton* fn : FnButtons)
        fn->setEnabled(enabled);
}

void TZeForm::SetMenusVisible(bool visible)
{
    for (QMenu* menu : HiddenMenus)
        menu->menuAction()->setVisible(visible);
}

void TZeForm::ApplyUserLinks()
{
    // LinkFlags is read from index 0, while LinkDescription, LinkProgram and LinkParameter are
    // read from index k, which runs 1 to 6.
    const Settings& s = appState().Settings;
    for (int k = 1; k <= 6; ++k) {
        // A flag string shorter than six characters leaves the missing buttons hidden.
        const bool visible = s.LinkFlags.size() >= k && s.LinkFlags[k - 1] != QLatin1Char('0');
        FnActions[k - 1]->setVisible(visible);
        setHint(FnButtons[k - 1], s.LinkDescription[k]);
    }
}

void TZeForm::showEvent(QShowEvent* event)
{
    // FormShow runs on every show, including a restore from the tray, so the user links are
    // reapplied each time.
    QMainWindow::showEvent(event);
    FormShow();
}

void TZeForm::FormShow()
{
    ApplyUserLinks();
    // Some desktops never report activation of a new window; the status check
    // must run all the same, once the window is on screen.
    if (appState().FirstActivation)
        QMetaObject::invokeMethod(this, &TZeForm::FormActivate, Qt::QueuedConnection);
}

bool TZeForm::event(QEvent* event)
{
    // Both this path and FormShow may queue FormActivate; whichever call runs second finds
    // FirstActivation cleared and returns.
    if (event->type() == QEvent::WindowActivate && appState().FirstActivation)
        QMetaObject::invokeMethod(this, &TZeForm::FormActivate, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void TZeForm::FormActivate()
{
    AppState& state = appState();
    if (!state.FirstActivation)
        return;
    // The flag is cleared before the status dialog runs, so queued duplicates and the
    // reactivations that dialog causes do nothing.
    state.FirstActivation = false;

    if (!StartupProblem.isEmpty())
        ShowMessageBox(MessageKind::Important, StartupProblem);

    // Without an instrument link in the program there is no check to pass:
    // the window stays open, off line, so that its entries can say so.
    const bool checked = instrumentLink() != nullptr;
    // InstrumentOnline is read only after the status dialog closes. If it is still false, as
    // FormCreate set it, the window closes.
    if (checked) {
        TZeStatu status(this);
        status.exec();
    }
    if (state.InstrumentOnline || !checked) {
        SetToolbarEnabled(true);
        SetMenusVisible(true);
    } else {
        // The close is queued so that it happens after FormActivate returns. closeEvent then sees
        // the instrument off line and closes without the question or the command.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        // The override cursor is restored and this window's own cursor is unset.
        QApplication::restoreOverrideCursor();
        unsetCursor();
    }
}

bool TZeForm::InstrumentGuard()
{
    // Only reads the shared flag; nothing here asks the instrument.
    if (appState().InstrumentOnline)
        return true;
    ShowMessageBox(MessageKind::Important,
                   Product().ProductShortName + QStringLiteral(" is off-line! Please reconnect the device."));
    return false;
}

void TZeForm::OpenWorkWindow(WorkWindow window)
{
    if (!InstrumentGuard())
        return;
    // The toolbar stays locked while the work window runs and is unlocked afterwards, whatever the
    // window returns. The menus stay visible, but RunModal makes the dialog application-modal.
    SetToolbarEnabled(false);
    switch (window) {
    case WorkWindow::Measure: {
        TZedec measurement(this);
        RunModal(measurement);
        break;
    }
    case WorkWindow::Recall: {
        // The flag is set before the recall window is built, so that window can read it from
        // construction on.
        appState().RecallFromMain = true;
        TZered recall(this);
        // The notice appears only when the recall window is accepted; closing it any other way
        // leaves the status bar as it was.
        if (RunModal(recall) == QDialog::Accepted)
            statusBar()->showMessage(RecalledText(), RecalledNoticeMs);
        break;
    }
    case WorkWindow::TherapySetup: {
        TZeProf therapy(this);
        RunModal(therapy);
        break;
    }
    case WorkWindow::Calibrate: {
        TZeDgcF calibration(this);
        RunModal(calibration);
        break;
    }
    case WorkWindow::ImportExport: {
        TZeFil exchange(this);
        RunModal(exchange);
        break;
    }
    case WorkWindow::Reference: {
        TZeadv reference(this);
        RunModal(reference);
        break;
    }
    case WorkWindow::UserSetup: {
        TZeCust setup(this);
        RunModal(setup);
        break;
    }
    case WorkWindow::About: {
        TAboutBox about(this);
        RunModal(about);
        break;
    }
    }
    SetToolbarEnabled(true);
}

void TZeForm::ToolButton1Click() { OpenWorkWindow(WorkWindow::Measure); }

void TZeForm::ToolButton3Click() { OpenWorkWindow(WorkWindow::Recall); }

void TZeForm::ToolButton4Click() { OpenWorkWindow(WorkWindow::Reference); }
void TZeForm::ToolButton5Click() { OpenWorkWindow(WorkWindow::TherapySetup); }
void TZeForm::ToolButton7Click() { OpenWorkWindow(WorkWindow::Calibrate); }
void TZeForm::ToolButton8Click() { OpenWorkWindow(WorkWindow::ImportExport); }

void TZeForm::w1Click()
{
    OpenWorkWindow(WorkWindow::UserSetup);
    UserCaptionLabel->setText(appState().Settings.UserCaption);
    ApplyUserLinks();
}

void TZeForm::i1Click() { OpenWorkWindow(WorkWindow::About); }

void TZeForm::FnButtonClick(int k)
{
    // User links, like the work windows, need the instrument on line.
    if (!InstrumentGuard())
        return;
    const Settings& s = appState().Settings;
    LaunchExternal(s.LinkProgram[k], s.LinkParameter[k]);
}

void TZeForm::ToolButton9Click()
{
    // If the user declines in closeEvent, that handler turns the toolbar back on.
    SetToolbarEnabled(false);
    close();
}

// An empty program is passed with the web address as the parameter.
void TZeForm::StaticText3Click() { LaunchExternal(QString(), Product().WebAddress); }

bool TZeForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the release counts as the click; returning true stops the event from reaching the
    // label.
    if (watched == StaticText3 && event->type() == QEvent::MouseButtonRelease) {
        StaticText3Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TZeForm::closeEvent(QCloseEvent* event)
{
    // The question and the command happen only while on line; an off-line close goes straight to
    // closing the databases.
    if (appState().InstrumentOnline) {
        PlaySound(Sound::Caution);
        if (!ShowMessageBox(MessageKind::CautionQuestion,
                            QStringLiteral("Are you sure you want to exit ") + Product().ProductShortName)) {
            SetToolbarEnabled(true);
            // Ignoring the event keeps the window open.
            event->ignore();
            return;
        }
        // The command is sent before the databases close and before the tray icon is removed.
        SendCommand(QStringLiteral("X0000"));
    }
    CloseAllDatabases();
    SetToolbarEnabled(false);
    tray_.Detach();
    event->accept();
}

} // namespace qern
