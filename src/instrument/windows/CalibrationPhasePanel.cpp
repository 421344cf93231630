/*
 * Builds one calibration phase's panel. The head row holds a lamp, a title, a numeric reading and
 * a verdict label. The middle holds a trend chart that takes the spare height. The foot holds a
 * gauge and a progress bar. Callers drive it only through the Show… methods and `SetGaugeVisible`.
 * Each of these sets one child widget, and the constructor calls three of them so that a new panel
 * starts at zero and off.
 */
#include "CalibrationPhasePanel.h"

#include "CalibrationGauge.h"
#include "CalibrationTrend.h"

#include "shell/windows/Led.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qern {

TCalibrationPhasePanel::TCalibrationPhasePanel(const QString& prefix, const QString& title, QWidget* parent)
    : QFrame(parent)
{
    // Every child's object name starts with `prefix`, so panels built with different prefixes keep
    // distinct names.
    setObjectName(prefix + QStringLiteral("Panel"));
    setFrameShape(QFrame::StyledPanel);

    lamp_ = new TLed(this, TLed::Green);
    lamp_->setObjectName(prefix + QStringLiteral("Led"));
    lamp_->setFixedSize(20, 20);
    auto* caption = new QLabel(title, this);
    caption->setObjectName(prefix + QStringLiteral("Title"));
    caption->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; font-weight: bold; color: #12325a; }"));

    reading_ = new QLabel(this);
    reading_->setObjectName(prefix + QStringLiteral("Reading"));
    reading_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reading_->setMinimumWidth(110);
    reading_->setStyleSheet(QStringLiteral("QLabel { background: black; color: #40ff60; font-family: monospace; "
                                           "font-size: 20px; font-weight: bold; padding: 2px 6px; }"));
    verdict_ = new QLabel(this);
    verdict_->setObjectName(prefix + QStringLiteral("Result"));
    verdict_->setAlignment(Qt::AlignCenter);
    verdict_->setMinimumWidth(90);
    // Without filling its background, the label would not paint the Window colour that
    // `ShowVerdict` puts in its palette.
    verdict_->setAutoFillBackground(true);
    QFont bold = verdict_->font();
    bold.setPixelSize(15);
    bold.setBold(true);
    verdict_->setFont(bold);
    verdict_->setMargin(2);

    trend_ = new TCalibrationTrend(prefix + QStringLiteral("Trend"), this);
    gauge_ = new TCalibrationGauge(prefix + QStringLiteral("Gauge"), this);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(prefix + QStringLiteral("Progress"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);

    auto* head = new QHBoxLayout;
    head->addWidget(lamp_);
    head->addWidget(caption);
    head->addStretch();
    head->addWidget(reading_);
    head->addWidget(verdict_);

    auto* foot = new QHBoxLayout;
    foot->addWidget(gauge_);
    auto* progressColumn = new QVBoxLayout;
    progressColumn->addStretch();
    progressColumn->addWidget(progress_);
    // The stretch above the bar pushes it down to the gauge's bottom edge, and stretch factor 1
    // gives the column the row's spare width.
    foot->addLayout(progressColumn, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    // A stretch factor of 1 gives the trend chart all spare height, while the head and foot keep
    // their natural sizes.
    layout->addWidget(trend_, 1);
    layout->addLayout(foot);

    ShowReading(0);
    ShowVerdict(Verdict::Off);
    ShowLamp(Lamp::Off);
}

void TCalibrationPhasePanel::ShowReading(double microamps)
{
    // "%3.0f" rounds to a whole number padded to three characters, so 7.6 shows as "  8 uA".
    reading_->setText(QString::asprintf("%3.0f", microamps) + QStringLiteral(" uA"));
}

void TCalibrationPhasePanel::ShowVerdict(Verdict verdict)
{
    // Both arrays are indexed by int(verdict), so their order must follow the enum's, with Off at
    // index 0.
    static const char* const texts[] = {"off", "pass", "failure"};
    const QColor colours[] = {TLed::Yellow, TLed::Green, TLed::Red};
    verdict_->setText(QString::fromLatin1(texts[int(verdict)]));
    QPalette palette = verdict_->palette();
    palette.setColor(QPalette::Window, colours[int(verdict)]);
    // Black text on the yellow "off" background, and white on green or red.
    palette.setColor(QPalette::WindowText, verdict == Verdict::Off ? Qt::black : Qt::white);
    verdict_->setPalette(palette);
}

void TCalibrationPhasePanel::ShowLamp(Lamp lamp)
{
    // Any lamp other than Yellow selects green, including Off; the next line then switches the
    // lamp dark for Off.
    lamp_->SetColour(lamp == Lamp::Yellow ? TLed::Yellow : TLed::Green);
    lamp_->SetOn(lamp != Lamp::Off);
}

// The range is 0 to 100 from the constructor; QProgressBar leaves its value unchanged for a value
// outside that range.
void TCalibrationPhasePanel::ShowProgress(int percent) { progress_->setValue(percent); }
// The gauge itself clamps the value to 0 to 3000 and skips the repaint when the value is
// unchanged.
void TCalibrationPhasePanel::ShowGauge(int value) { gauge_->SetValue(value); }
void TCalibrationPhasePanel::SetGaugeVisible(bool visible) { gauge_->setVisible(visible); }

} // namespace qern
