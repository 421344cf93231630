/*
 * Builds the live readout panel (progress, value, compensated value, quality, sample count, status
 * lamp, countdown and trend graph) and throttles its updates. Each Show call stores its latest
 * value in pending_ and calls Flush. Flush writes everything pending to the widgets only once
 * RefreshMs has passed since the last write, unless the call forces it, so values replaced in
 * between never appear. Reset and ResetForPoint drop whatever is pending, so values from before
 * them cannot show afterwards.
 */
#include "LiveReadouts.h"

#include "TrendGraph.h"

#include "shell/windows/Led.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

// Light green text by default; the quality readout passes its band colour instead.
QString readoutStyle(const QColor& text = QColor(140, 245, 140))
{
    return QStringLiteral("QLabel { background: #0f1d2b; color: %1; padding: 1px 6px;"
                          " font-family: 'DejaVu Sans Mono'; font-size: 14px; }")
        .arg(text.name());
}

// The fair band shows brighter than the grid's olive, on the dark panel.
QColor readoutColour(Band band) { return band == Band::Fair ? QColor(230, 200, 0) : BandTextColour(band); }

QProgressBar* bar(const QString& name, QWidget* parent)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(name);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setFixedHeight(12);
    return b;
}

// Each call replaces the bar's whole style sheet, which colours only the chunk.
void setBarColour(QProgressBar* b, const QColor& colour)
{
    b->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(colour.name()));
}

// One decimal with the padding trimmed: 3.14159 shows "3.1" and -0.04 shows "-0.0".
QString figure(double value) { return QString::asprintf("%5.1f", value).trimmed(); }

} // namespace

QLabel* ReadoutLabel(const QString& name, QWidget* parent, int minimumWidth)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(minimumWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setStyleSheet(readoutStyle());
    return label;
}

TLiveReadouts::TLiveReadouts(QWidget* parent) : QWidget(parent)
{
    ProgressBar1 = bar(QStringLiteral("ProgressBar1"), this);
    RemainingText = ReadoutLabel(QStringLiteral("RemainingText"), this);
    ValueText = ReadoutLabel(QStringLiteral("ValueText"), this);
    ValueBar = bar(QStringLiteral("ValueBar"), this);
    CompensatedText = ReadoutLabel(QStringLiteral("CompensatedText"), this);
    CompensatedBar = bar(QStringLiteral("CompensatedBar"), this);
    QualityText = ReadoutLabel(QStringLiteral("QualityText"), this);
    QualityBar = bar(QStringLiteral("QualityBar"), this);
    SampleCountText = ReadoutLabel(QStringLiteral("SampleCountText"), this);
    CountdownText = new QLabel(this);
    CountdownText->setObjectName(QStringLiteral("CountdownText"));
    CountdownText->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-size: 16px; font-weight: bold; }"));
    CountdownText->hide();
    // The lamp starts green; ShowLamp sets its colour, on state and blinking.
    StatusLed = new TLed(this, TLed::Green);
    StatusLed->setObjectName(QStringLiteral("StatusLed"));
    StatusLed->setFixedSize(26, 26);
    setBarColour(ValueBar, QColor(40, 120, 220));
    setBarColour(CompensatedBar, QColor(120, 80, 200));

    auto* live = new QGridLayout;
    int row = 0;
    // Each row puts its caption in column 0, its readout in column 1 and an optional bar in column
    // 2. The row counter advances on every call, so the lamp row lands below the last caption.
    const auto addRow = [&](const QString& caption, QWidget* value, QWidget* barWidget) {
        live->addWidget(new QLabel(caption, this), row, 0);
        live->addWidget(value, row, 1);
        if (barWidget)
            live->addWidget(barWidget, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Progress:"), RemainingText, ProgressBar1);
    addRow(QStringLiteral("Meridian Value:"), ValueText, ValueBar);
    addRow(QStringLiteral("Compensated Value:"), CompensatedText, CompensatedBar);
    addRow(QStringLiteral("Value Quality:"), QualityText, QualityBar);
    addRow(QStringLiteral("Sampling Rate:"), SampleCountText, nullptr);
    auto* lampRow = new QHBoxLayout;
    lampRow->addWidget(StatusLed);
    lampRow->addWidget(CountdownText);
    lampRow->addStretch();
    live->addLayout(lampRow, row, 2);
    live->setColumnStretch(2, 1);

    PaintBox1 = new TTrendGraph(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(live);
    layout->addWidget(PaintBox1, 1);
    // The throttle clock starts here, so a Flush within RefreshMs of construction is held back
    // unless forced.
    clock_.start();
}

// Back to idle. Quality takes the good band's colour, and the graph is reset with false, unlike
// StartTrend and ClearTrend, which pass true.
void TLiveReadouts::Reset()
{
    pending_ = Pending{};
    ValueText->setText(QStringLiteral("0.0"));
    CompensatedText->setText(QStringLiteral("0.0"));
    QualityText->setText(QStringLiteral("0.0"));
    QualityText->setStyleSheet(readoutStyle(BandTextColour(Band::Good)));
    RemainingText->setText(QStringLiteral("off"));
    SampleCountText->setText(QStringLiteral("0"));
    for (QProgressBar* b : {ProgressBar1, ValueBar, CompensatedBar, QualityBar})
        b->setValue(0);
    setBarColour(QualityBar, BandTextColour(Band::Good));
    CountdownText->hide();
    PaintBox1->Reset(false);
}

// Between points only progress, sample count, remaining time and countdown are reset; value,
// quality and trend stay until new ones are flushed.
void TLiveReadouts::ResetForPoint(double totalSeconds)
{
    pending_ = Pending{};
    ProgressBar1->setValue(0);
    SampleCountText->setText(QStringLiteral("0"));
    RemainingText->setText(figure(totalSeconds));
    CountdownText->hide();
}

void TLiveReadouts::StartTrend() { PaintBox1->Reset(true); }

// The pending trend flag is cleared too, so the next Flush does not flush the graph that was just
// reset.
void TLiveReadouts::ClearTrend()
{
    PaintBox1->Reset(true);
    pending_.trend = false;
}

void TLiveReadouts::ShowReading(double microamps, double compensated)
{
    pending_.reading = {microamps, compensated};
    Flush(false);
}

// 100 percent forces a write, so the end of a point shows at once even within the refresh
// interval.
void TLiveReadouts::ShowProgress(int percent, double remainingSeconds)
{
    pending_.progress = {percent, remainingSeconds};
    Flush(percent >= 100);
}

void TLiveReadouts::ShowSampleCount(int count)
{
    pending_.samples = count;
    Flush(false);
}

void TLiveReadouts::ShowQuality(double quality, Band band)
{
    pending_.quality = {quality, band};
    Flush(false);
}

// An empty text hides the countdown at once and drops any pending one. "0.0 Sec", shown on a
// removal time-out, is forced so that it appears before the message box that follows.
void TLiveReadouts::ShowCountdown(const QString& text)
{
    if (text.isEmpty()) {
        pending_.countdown.reset();
        CountdownText->hide();
        return;
    }
    pending_.countdown = text;
    Flush(text == QLatin1String("0.0 Sec"));
}

// The graph gets each point at once; only the graph's own Flush waits for the throttle.
void TLiveReadouts::AddTrendPoint(quint32 elapsedMs, double deviationMicroamps)
{
    PaintBox1->AddPoint(elapsedMs, deviationMicroamps);
    pending_.trend = true;
    Flush(false);
}

// Off switches the lamp off and stops any blinking, whatever blinkMs is.
void TLiveReadouts::ShowLamp(MeasuringDisplay::Lamp lamp, int blinkMs)
{
    using Lamp = MeasuringDisplay::Lamp;
    StatusLed->SetColour(lamp == Lamp::Red ? TLed::Red : TLed::Green);
    StatusLed->SetOn(lamp != Lamp::Off);
    StatusLed->SetBlinking(lamp == Lamp::Off ? 0 : blinkMs);
}

void TLiveReadouts::LampOut()
{
    StatusLed->SetBlinking(0);
    StatusLed->SetOn(false);
}

// Writes only what is pending and clears each part once it is written; a throttled call keeps the
// latest value of each readout for a later write.
void TLiveReadouts::Flush(bool force)
{
    if (!force && clock_.elapsed() < RefreshMs)
        return;
    clock_.restart();
    if (pending_.reading) {
        const auto [value, compensated] = *pending_.reading;
        ValueText->setText(figure(value));
        CompensatedText->setText(figure(compensated));
        // The bars span 0 to 200 uA: 50 uA fills 25 percent, and values outside that range are
        // clamped.
        ValueBar->setValue(std::clamp(int(value / 200 * 100), 0, 100));
        CompensatedBar->setValue(std::clamp(int(compensated / 200 * 100), 0, 100));
        pending_.reading.reset();
    }
    if (pending_.progress) {
        ProgressBar1->setValue(std::clamp(pending_.progress->first, 0, 100));
        RemainingText->setText(figure(pending_.progress->second));
        pending_.progress.reset();
    }
    if (pending_.samples) {
        SampleCountText->setText(QString::number(*pending_.samples));
        pending_.samples.reset();
    }
    if (pending_.quality) {
        const auto [quality, band] = *pending_.quality;
        // A quality at or below 0 shows "0.0" with an empty bar; 97.6 shows "97.6" and fills 98
        // percent.
        QualityText->setText(quality > 0 ? figure(quality) : QStringLiteral("0.0"));
        QualityText->setStyleSheet(readoutStyle(readoutColour(band)));
        QualityBar->setValue(quality > 0 ? std::clamp(int(std::lround(quality)), 0, 100) : 0);
        // The fair band's bar is orange, while its text keeps the brighter yellow of
        // readoutColour.
        setBarColour(QualityBar, band == Band::Fair ? QColor(255, 140, 0) : readoutColour(band));
        pending_.quality.reset();
    }
    if (pending_.countdown) {
        CountdownText->setText(*pending_.countdown);
        CountdownText->show();
        pending_.countdown.reset();
    }
    if (pending_.trend) {
        PaintBox1->Flush();
        pending_.trend = false;
    }
}

} // namespace qern
