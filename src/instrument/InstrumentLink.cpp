/*
 * Holds at most one checked-out instrument from the HID backend and turns backend notifications
 * into on-line state, tray balloons and a blocking command exchange. DeviceChange checks an
 * instrument out when none is held and releases it once it no longer reports plugged in. InputData
 * keeps the trimmed text of the held device's input reports, and SendCommand polls for that text
 * while it waits. The free functions at the end forward to the process-wide pointer set by
 * SetInstrumentLink.
 */
#include "InstrumentLink.h"

#include "Registers.h"

#include "shell/AppState.h"
#include "shell/Clock.h"
#include "shell/ProductTexts.h"

namespace qern {

namespace {

// A trimmed hardware version equal to this text switches device calibration on in DeviceChange.
const QString DeviceCalibrationVersion = QStringLiteral("QERN6-20051706-A02");

// Set only through SetInstrumentLink; the destructor clears it when it still points to the
// destroyed link, so the free functions then send nothing.
InstrumentLink* g_link = nullptr;

} // namespace

InstrumentLink::InstrumentLink(HidBackend& backend) : backend_(backend)
{
    connect(&backend_, &HidBackend::InputReport, this, &InstrumentLink::InputData);
}

InstrumentLink::~InstrumentLink()
{
    // The held device goes back to the backend before the link is gone.
    Release();
    if (g_link == this)
        g_link = nullptr;
}

void InstrumentLink::Release()
{
    if (!instrument_)
        return;
    // The member is cleared before CheckIn, so the link never holds a pointer to a device it has
    // checked in.
    HidDevice* device = instrument_;
    instrument_ = nullptr;
    backend_.CheckIn(device);
}

void InstrumentLink::InstallDeviceChangeHandler()
{
    Release();
    // Connected only once, however often the handler is installed; a second connection would run
    // DeviceChange twice per notification.
    if (!installed_) {
        installed_ = true;
        connect(&backend_, &HidBackend::DeviceChange, this, &InstrumentLink::DeviceChange);
    }
    backend_.InstallDeviceChange();
}

void InstrumentLink::DeviceChange()
{
    AppState& state = appState();
    if (!instrument_) {
        // If the lookup by exact ids finds nothing, the same ids are tried once more through the
        // predicate form.
        HidDevice* device = backend_.CheckOut(InstrumentVendorId, InstrumentProductId);
        if (!device)
            device = backend_.CheckOutBy([](quint16 vendor, quint16 product) {
                return vendor == InstrumentVendorId && product == InstrumentProductId;
            });
        if (!device)
            return;
        instrument_ = device;
        state.InstrumentOnline = true;
        Q_EMIT OnlineChanged(true);
        // The arrival of an instrument that was there at start-up is no news.
        if (!state.FirstActivation)
            ShowBalloon(Product().ProductTitle + QStringLiteral(" is on-line."), TrayBalloon::Icon::Information);
        // String descriptor 3 is the hardware version; an empty or different text leaves device
        // calibration off.
        state.HardwareVersion = device->StringDescriptor(3);
        state.DeviceCalibration = state.HardwareVersion.trimmed() == DeviceCalibrationVersion;
        ReadIdentityAndCalibration();
    } else if (!instrument_->PluggedIn()) {
        instrument_->FlushInput();
        Release();
        Q_EMIT OnlineChanged(false);
        ShowBalloon(Product().ProductTitle + QStringLiteral(" is off-line."), TrayBalloon::Icon::Error);
        state.InstrumentOnline = false;
    }
}

void InstrumentLink::ShowBalloon(const QString& text, TrayBalloon::Icon icon)
{
    // Each call replaces the previous balloon; the title is the product title plus " Information",
    // even with the error icon.
    balloon_ = TrayBalloon{Product().ProductTitle + QStringLiteral(" Information"), text, icon};
    Q_EMIT BalloonChanged();
}

void InstrumentLink::HideBalloon()
{
    balloon_.reset();
    Q_EMIT BalloonChanged();
}

void InstrumentLink::InputData(HidDevice* device, quint8, const QByteArray& data)
{
    // Reports from any other checked-out device are dropped.
    if (device != instrument_)
        return;
    lastReply_ = ReplyText(data);
    replyReceived_ = true;
}

QByteArray InstrumentLink::OutputReport(const QString& command, int length)
{
    // At least one byte, for the report id; a command longer than length - 1 is cut. Example:
    // "D0000" with length 65 gives byte 0, the five characters, then 59 spaces.
    QByteArray report(qMax(length, 1), ' ');
    report[0] = 0;
    const QByteArray text = command.toLatin1();
    for (qsizetype i = 0; i < text.size() && i + 1 < report.size(); ++i)
        report[i + 1] = text[i];
    return report;
}

QString InstrumentLink::ReplyText(const QByteArray& data)
{
    qsizetype begin = 0;
    qsizetype end = data.size();
    // Every byte at or below the space character counts as blank, so zero padding at the end of a
    // report is removed too.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (begin < end && blank(data[begin]))
        ++begin;
    while (end > begin && blank(data[end - 1]))
        --end;
    return QString::fromLatin1(data.mid(begin, end - begin));
}

void InstrumentLink::SendCommand(const QString& command)
{
    if (!instrument_)
        return;
    // Cleared first, so the wait only sees a reply that arrives after this point.
    replyReceived_ = false;
    lastReply_.clear();

    // The instrument may go away while a wait processes events, so it is
    // looked up afresh on every attempt.
    for (int attempt = 0; attempt < MaxWrites && instrument_; ++attempt) {
        // A failed write flushes pending input and waits one reply interval before the next
        // attempt, up to MaxWrites in all.
        if (!instrument_->WriteReport(OutputReport(command, instrument_->OutputReportLength()))) {
            instrument_->FlushInput();
            waitMs(ReplyWaitMs);
            continue;
        }
        // No reply within ReplyWaitMs uses up an attempt, and the command is written again.
        if (!waitUntil(ReplyWaitMs, [this] { return replyReceived_; }))
            continue;
        // A Z0000 reply is a refusal: it is cleared and the command is resent. Example: three
        // refusals in a row mean three writes, and LastReply() ends empty.
        if (lastReply_ != QLatin1String("Z0000"))
            return;
        lastReply_.clear();
        replyReceived_ = false;
    }
}

InstrumentLink* instrumentLink() { return g_link; }
void SetInstrumentLink(InstrumentLink* link) { g_link = link; }

void SendCommand(const QString& command)
{
    if (g_link)
        g_link->SendCommand(command);
}

QString LastReply() { return g_link ? g_link->LastReply() : QString(); }

} // namespace qern
