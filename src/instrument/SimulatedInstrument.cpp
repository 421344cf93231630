/*
 * Acts as a HID backend that holds one simulated instrument and, optionally, other devices, and
 * answers written commands the way the protocol does. A write goes from Device::WriteReport to
 * write, which logs the report, builds a reply and delivers it as an InputReport after the set
 * latency. The reply is dropped if input was flushed or the handle went away in the meantime. A
 * sample comes from queued readings first, then a probe signal, then an automatic patient that
 * reacts to the lamp commands. Registers and gains are kept in a JSON bank file when one is named.
 */
#include "SimulatedInstrument.h"

#include "shell/Clock.h"
#include "shell/DataFiles.h"
#include "shell/MeridianModel.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

// The hardware versions returned as string descriptor 3; the second is the one that InstrumentLink
// takes for device calibration.
const QString NormalVersion = QStringLiteral("QERN6-20041115-A01");
const QString CalibratingVersion = QStringLiteral("QERN6-20051706-A02");

// Ids of the other device, which CheckOutBy offers only after the instrument.
constexpr quint16 OtherVendorId = 0x046D;
constexpr quint16 OtherProductId = 0xC52B;

// The hardware's true counts for the 200 uA reference at each potential;
// a software calibration finds these.
constexpr double TrueFullScaleNormal = 3950;
constexpr double TrueFullScaleHigh = 3990;
// Device-calibrating instruments: each gain step moves a 200 uA reading by
// this many counts. Below 4, so that the calibration's steps of a quarter of
// the deviation settle instead of swinging ever wider.
constexpr double CountsPerGainStep = 3;
// A dried-out cotton tip: the reference passes this much current instead of
// 200 uA, enough for contact, too little to pass a software calibration.
constexpr double WeakReferenceMicroamps = 130;
// How long into a calibration phase the lifting operator lets go.
constexpr quint32 LiftIntoPhaseMs = 500;

// Time from the waiting lamp to the touch.
constexpr quint32 TouchPauseMs = 800;
// Time from the first result lamp to the lift.
constexpr quint32 LiftAfterResultMs = 300;
// A touch lasts at most this long when no result comes.
constexpr quint32 LongestHoldMs = 8000;

// Masked to one byte, so the result is always exactly two digits.
QString hex2(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

// Whether the tick counter has reached `moment`, across a wrap.
bool reached(quint32 now, quint32 moment) { return elapsed(moment, now) < 0x80000000u; }

} // namespace

// ---------------------------------------------------------------------------
// Options

SimulationOptions SimulationOptions::LikeTheInstrument()
{
    // The defaults, except that replies take one USB interval.
    SimulationOptions options;
    options.ReplyLatencyMs = UsbIntervalMs;
    return options;
}

std::optional<SimulationOptions> SimulationOptions::Parse(const QString& text, QString* error)
{
    return Parse(text, error, SimulationOptions{});
}

std::optional<SimulationOptions> SimulationOptions::Parse(const QString& text, QString* error, SimulationOptions start)
{
    // Items are applied on top of start, so one list can be parsed over the options of another.
    SimulationOptions options = std::move(start);
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Empty items between commas are skipped. One bad item fails the whole text, and the caller's
    // options stay as they were.
    for (const QString& raw : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const bool hasValue = item.contains(QLatin1Char('='));
        bool ok = true;
        // An item without "=" has the value 0. A value that is not a whole number, or is negative,
        // fails here before the name is even checked.
        const int value = hasValue ? item.section(QLatin1Char('='), 1).toInt(&ok) : 0;
        if (!ok || (hasValue && value < 0))
            return fail(QStringLiteral("'%1' needs a whole number of zero or more").arg(name));

        // Flags take no value and the other options need one, except refuse: "refuse" alone
        // refuses every command (-1), "refuse=N" the first N. A flag given a value, a report
        // length below 6 or a latency over the maximum falls through to the unknown-option error.
        if (name == QLatin1String("silent") && !hasValue)
            options.Silent = true;
        else if (name == QLatin1String("refuse"))
            options.Refusals = hasValue ? value : -1;
        else if (name == QLatin1String("probe-fault") && !hasValue)
            options.ProbeFault = true;
        else if (name == QLatin1String("no-version") && !hasValue)
            options.EmptyHardwareVersion = true;
        else if (name == QLatin1String("device-calibration") && !hasValue)
            options.DeviceCalibration = true;
        else if (name == QLatin1String("weak-reference") && !hasValue)
            options.WeakReference = true;
        else if (name == QLatin1String("lift-in-phase") && !hasValue)
            options.LiftInPhase = true;
        else if (name == QLatin1String("no-patient") && !hasValue)
            options.AutomaticPatient = false;
        else if (name == QLatin1String("unplugged") && !hasValue)
            options.Unplugged = true;
        else if (name == QLatin1String("fail-writes") && hasValue)
            options.FailedWrites = value;
        else if (name == QLatin1String("report-length") && hasValue && value >= 6)
            options.OutputReportLength = value;
        else if (name == QLatin1String("seed") && hasValue)
            options.Seed = quint32(value);
        else if (name == QLatin1String("latency") && hasValue && value <= MaxReplyLatencyMs)
            options.ReplyLatencyMs = value;
        else
            return fail(QStringLiteral("unknown simulation option '%1'").arg(item));
    }
    return options;
}

QString SimulationOptions::Help()
{
    return QStringLiteral("Simulation options (comma-separated, after --simulate=):\n"
                          "  no-patient          nobody touches the probe (the automatic patient or operator is off)\n"
                          "  silent              the instrument never replies\n"
                          "  refuse[=N]          the first N commands (all without N) are answered Z0000\n"
                          "  probe-fault         every sample is answered Z0001 (probe module out of function)\n"
                          "  no-version          the instrument reports an empty hardware version\n"
                          "  device-calibration  an instrument that keeps its own full-scale calibration\n"
                          "  weak-reference      the calibration reference reads too low: software calibration fails\n"
                          "  lift-in-phase       the operator lifts the probe once in a calibration phase\n"
                          "  unplugged           the instrument starts unplugged\n"
                          "  fail-writes=N       the first N reports cannot be written\n"
                          "  report-length=N     output report length in bytes (default 65)\n"
                          "  seed=N              the same automatic patient on every run\n"
                          "  latency=MS          milliseconds from a command to its reply, up to 1000 (default 1,\n"
                          "                      as the USB instrument; 0 answers at once)\n");
}

// ---------------------------------------------------------------------------
// The device handle

class SimulatedInstrument::Device final : public HidDevice {
public:
    // A handle keeps the plug generation it was checked out in. After an unplug and a replug it
    // stays unplugged, so a fresh handle must be checked out.
    Device(SimulatedInstrument& owner, quint16 vendor, quint16 product)
        : owner_(owner), vendor_(vendor), product_(product), plugGeneration_(owner.plugGeneration_)
    {
    }

    bool IsInstrument() const { return vendor_ == InstrumentVendorId && product_ == InstrumentProductId; }

    quint16 VendorId() const override { return vendor_; }
    quint16 ProductId() const override { return product_; }
    bool PluggedIn() const override
    {
        // A handle of the other device counts as plugged in while any other device is attached,
        // whatever its generation.
        if (!IsInstrument())
            return owner_.otherDevices_ > 0;
        return owner_.plugged_ && plugGeneration_ == owner_.plugGeneration_;
    }
    int OutputReportLength() const override { return owner_.options_.OutputReportLength; }
    QString StringDescriptor(int index) override
    {
        // Only index 3 of a plugged-in instrument has text; every other request gives an empty
        // string.
        if (!PluggedIn() || index != 3 || !IsInstrument() || owner_.options_.EmptyHardwareVersion)
            return {};
        return owner_.options_.DeviceCalibration ? CalibratingVersion : NormalVersion;
    }
    // An unplugged handle fails before the write-failure counter or the report length is looked
    // at.
    bool WriteReport(const QByteArray& report) override { return PluggedIn() && owner_.write(*this, report); }
    // A new generation makes every reply still in flight, on any handle, be dropped when it
    // arrives.
    void FlushInput() override { ++owner_.generation_; }

private:
    SimulatedInstrument& owner_;
    quint16 vendor_;
    quint16 product_;
    int plugGeneration_;
};

// ---------------------------------------------------------------------------

SimulatedInstrument::SimulatedInstrument(SimulationOptions options)
    : options_(std::move(options)),
      random_(options_.Seed ? options_.Seed : quint32(QDateTime::currentMSecsSinceEpoch())),
      plugged_(!options_.Unplugged)
{
    // All registers start at zero, then 0x00 to 0x05 get random bytes and the rest fixed values. A
    // seed of 0 takes the current time, so runs differ. A bank file holding a full register set
    // overrides all of them afterwards.
    registers_ = {};
    for (int reg = 0x00; reg <= 0x05; ++reg)
        registers_[std::size_t(reg)] = quint8(random_.bounded(256));
    registers_[0x09] = 0x0F; // high potential full scale 4080
    registers_[0x0A] = 0xF0;
    registers_[0x0B] = 0x0F; // normal potential full scale 4060
    registers_[0x0C] = 0xDC;
    registers_[0x0D] = 30;
    registers_[0x0E] = 29;
    registers_[0x0F] = 30;
    registers_[0x10] = 29;
    // If the bank file is missing, it is written from the values just set.
    loadBank();
}

SimulatedInstrument::~SimulatedInstrument()
{
    // Handles still checked out belong to the simulator and are deleted with it.
    for (Device* device : checkedOut_)
        delete device;
}

void SimulatedInstrument::InstallDeviceChange()
{
    // This first notification comes at once, during the call; later ones go through the event
    // loop.
    installed_ = true;
    Q_EMIT DeviceChange();
}

void SimulatedInstrument::notifyChange()
{
    // The desktop reports a change through the event loop, never in the middle
    // of what the program is doing.
    if (installed_)
        QMetaObject::invokeMethod(this, &SimulatedInstrument::DeviceChange, Qt::QueuedConnection);
}

HidDevice* SimulatedInstrument::CheckOut(quint16 vendorId, quint16 productId)
{
    return CheckOutBy([=](quint16 v, quint16 p) { return v == vendorId && p == productId; });
}

HidDevice* SimulatedInstrument::CheckOutBy(const Accept& accept)
{
    // A kind is claimed while one of its checked-out handles still reports plugged in. Stale
    // handles from before a replug do not block a new check-out.
    const auto claimed = [this](bool instrument) {
        return std::any_of(checkedOut_.begin(), checkedOut_.end(), [&](Device* d) {
            return d->IsInstrument() == instrument && d->PluggedIn();
        });
    };
    // The instrument is offered to accept first, and at most one plugged-in handle of each kind is
    // handed out at a time.
    if (plugged_ && !claimed(true) && accept(InstrumentVendorId, InstrumentProductId))
        return *checkedOut_.insert(new Device(*this, InstrumentVendorId, InstrumentProductId)).first;
    if (otherDevices_ > 0 && !claimed(false) && accept(OtherVendorId, OtherProductId))
        return *checkedOut_.insert(new Device(*this, OtherVendorId, OtherProductId)).first;
    return nullptr;
}

void SimulatedInstrument::CheckIn(HidDevice* device)
{
    auto* d = static_cast<Device*>(device);
    // An unknown or already returned handle is ignored, so it is never deleted twice.
    if (checkedOut_.erase(d))
        delete d;
}

void SimulatedInstrument::Unplug()
{
    plugged_ = false;
    notifyChange();
}

void SimulatedInstrument::Plug()
{
    plugged_ = true;
    // The new generation keeps handles from before the unplug unplugged.
    ++plugGeneration_;
    notifyChange();
}

void SimulatedInstrument::PlugOtherDevice()
{
    ++otherDevices_;
    notifyChange();
}

void SimulatedInstrument::UnplugOtherDevice()
{
    // Never below zero.
    otherDevices_ = std::max(0, otherDevices_ - 1);
    notifyChange();
}

void SimulatedInstrument::RefuseNext(int n)
{
    options_.Refusals = n;
    // Counting starts again, so the next n commands are refused; a negative n refuses all of them.
    commandsSeen_ = 0;
}

void SimulatedInstrument::FailNextWrites(int n)
{
    options_.FailedWrites = n;
    writesSeen_ = 0;
}

void SimulatedInstrument::SetProbe(ProbeSignal signal) { probe_ = std::move(signal); }

void SimulatedInstrument::ScriptPatient(const QList<int>& touches)
{
    options_.AutomaticPatient = true;
    scripted_ = true;
    // New touches are added after those not yet used.
    scriptedTouches_.insert(scriptedTouches_.end(), touches.begin(), touches.end());
}

void SimulatedInstrument::QueueReadings(const QList<int>& readings)
{
    queued_.insert(queued_.end(), readings.begin(), readings.end());
}

QStringList SimulatedInstrument::Commands() const
{
    QStringList commands;
    // Characters 1 to 5 of each logged report, which are the command after the report id.
    for (const QByteArray& report : reports_)
        commands.append(QString::fromLatin1(report.mid(1, 5)));
    return commands;
}

void SimulatedInstrument::SetRegister(int reg, quint8 value)
{
    registers_[std::size_t(reg)] = value;
    // Every change goes to the bank file at once.
    saveBank();
}

bool SimulatedInstrument::write(Device& device, const QByteArray& report)
{
    // The first FailedWrites writes fail, counted across all handles.
    if (writesSeen_++ < options_.FailedWrites)
        return false;
    // A report whose length differs from the configured one is refused.
    if (report.size() != options_.OutputReportLength)
        return false;
    // Logged even when it goes to the other device or gets no reply.
    if (logging_)
        reports_.append(report);
    // The other device accepts writes but never answers.
    if (!device.IsInstrument())
        return true;
    const QString command = QString::fromLatin1(report.mid(1, 5));
    if (const std::optional<QString> text = reply(command))
        deliver(&device, *text);
    return true;
}

void SimulatedInstrument::deliver(Device* device, const QString& text)
{
    QByteArray data = text.toLatin1();
    // Padded with zeros to 64 bytes; a longer reply is not cut.
    data.append(QByteArray(64 - std::min<qsizetype>(64, data.size()), '\0'));
    // The generation and handle are checked again on arrival, so a flush, check-in or unplug in
    // between drops the reply.
    const int generation = generation_;
    const auto arrive = [this, device, data, generation] {
        if (generation == generation_ && checkedOut_.count(device) && device->PluggedIn())
            Q_EMIT InputReport(device, 0, data);
    };
    // Even with no latency, the reply comes through the event loop and never inside WriteReport.
    if (options_.ReplyLatencyMs > 0)
        QTimer::singleShot(options_.ReplyLatencyMs, Qt::PreciseTimer, this, arrive);
    else
        QMetaObject::invokeMethod(this, arrive, Qt::QueuedConnection);
}

std::optional<QString> SimulatedInstrument::reply(const QString& command)
{
    // With no reply, the link's wait times out; silent commands are not counted towards refusals.
    if (options_.Silent)
        return std::nullopt;
    const int index = commandsSeen_++;
    // Every answered command counts. Example: with Refusals 2, the first two commands get Z0000
    // and the third is handled.
    if (options_.Refusals < 0 || index < options_.Refusals)
        return QStringLiteral("Z0000");

    const QChar letter = command.isEmpty() ? QChar() : command[0];
    // Hex digits of the command from position from onwards; text that does not parse gives 0.
    const auto argument = [&](int from, int count) { return command.mid(from, count).toUInt(nullptr, 16); };
    switch (letter.toLatin1()) {
    case 'X':
        // Both lamps go off, which also makes a patient who is about to touch give up the touch.
        calibrating_ = false;
        red_ = green_ = 0;
        lampsChanged();
        break;
    case 'L':
        high_ = false;
        break;
    case 'H':
        high_ = true;
        break;
    case 'N':
        calibrating_ = true;
        break;
    case 'K':
        // A new patient: the body energy is drawn from 30 up to 70 uA, and each point gets a
        // factor from 0.75 up to 1.25.
        touches_ = 0;
        bodyEnergy_ = 30.0 + random_.bounded(40.0);
        for (double& factor : pointFactor_)
            factor = 0.75 + random_.bounded(0.5); // centred on 1: the body energy stays as drawn
        break;
    case 'C':
        // A lamp takes the four hex digits after the letter; the patient logic recognises only the
        // exact values it tests.
        red_ = int(argument(1, 4));
        lampsChanged();
        break;
    case 'F':
        green_ = int(argument(1, 4));
        lampsChanged();
        break;
    case 'I':
    // Accepted and echoed, with no effect.
    case 'A':
    case 'S':
        break;
    // The gain goes to the potential last selected with L or H, read from characters 4 and 5 as
    // GainCommand writes them.
    case 'G':
        (high_ ? gainHigh_ : gainNormal_) = int(argument(3, 2));
        saveBank();
        break;
    case 'D':
        if (options_.ProbeFault)
            return QStringLiteral("Z0001");
        // The sample as zero-filled hex digits after "D0"; for example, 2748 gives "D0ABC".
        return QStringLiteral("D0") + QStringLiteral("%1").arg(sample(), 3, 16, QLatin1Char('0')).toUpper();
    case 'R': {
        const int reg = int(argument(1, 2));
        // The register number has two hex digits, so 0 to 255; a number beyond the bank reads as
        // 0.
        const int value = reg < RegisterCount ? registers_[std::size_t(reg)] : 0;
        return QStringLiteral("R") + hex2(reg) + hex2(value);
    }
    case 'W': {
        const int reg = int(argument(1, 2));
        // Writes beyond the bank are ignored.
        if (reg < RegisterCount)
            SetRegister(reg, quint8(argument(3, 2)));
        break;
    }
    default:
        // Unknown letters and an empty command are refused.
        return QStringLiteral("Z0000");
    }
    // Every other handled command is echoed back as its reply.
    return command;
}

// A 200 uA reading at the selected potential, as a fraction of its target,
// moves with the gain on device-calibrating instruments.
double SimulatedInstrument::gainFactor() const
{
    // Example: a normal target of 4060 with gainNormal_ two steps above IdealGainNormal gives
    // (4060 + 6) / 4060, so a reading comes out about 0.15% high.
    if (!options_.DeviceCalibration)
        return 1.0;
    const int target = high_ ? (registers_[0x09] << 8 | registers_[0x0A]) : (registers_[0x0B] << 8 | registers_[0x0C]);
    const int offset = high_ ? gainHigh_ - IdealGainHigh : gainNormal_ - IdealGainNormal;
    // A zero target leaves readings unchanged.
    return target > 0 ? (target + offset * CountsPerGainStep) / target : 1.0;
}

int SimulatedInstrument::sample()
{
    double reading = 0;
    // Queued readings are used as given: truncated and clamped, with no gain factor and no patient
    // update.
    if (!queued_.empty()) {
        reading = queued_.front();
        queued_.pop_front();
        return std::clamp(int(reading), 0, MaxReading);
    }
    // A probe signal takes the place of the automatic patient; with neither, the probe reads 0.
    if (probe_)
        reading = probe_(clock().ticks());
    else if (options_.AutomaticPatient)
        reading = patientReading();
    // Only a positive reading is scaled by the gain.
    if (reading > 0)
        reading *= gainFactor();
    return std::clamp(int(std::lround(reading)), 0, MaxReading);
}

// ---------------------------------------------------------------------------
// The automatic patient: touches when the lamp shows the program waiting for
// contact (dim green), holds, and lifts shortly after a result lamp.

void SimulatedInstrument::lampsChanged()
{
    // When a probe signal is set or the patient is off, the lamps move nobody.
    if (!options_.AutomaticPatient || probe_)
        return;
    const quint32 now = clock().ticks();
    // Waiting, result and calibration phase are recognised only by these exact lamp values.
    const bool waiting = green_ == 0x7F && red_ == 0x00;
    const bool result = (green_ == 0xFF && (red_ == 0x00 || red_ == 0xFF)) || (green_ == 0x00 && red_ == 0xFF);
    const bool calibrationPhase = calibrating_ && green_ == 0x00 && red_ == 0x7F;
    // In lift-in-phase mode, the first calibration phase seen during a touch schedules one lift
    // LiftIntoPhaseMs later, and liftedInPhase_ keeps it to that one.
    if (calibrationPhase && options_.LiftInPhase && !liftedInPhase_ && contact_ == Contact::Touching) {
        liftedInPhase_ = true;
        liftAt_ = now + LiftIntoPhaseMs;
    }
    if (waiting && contact_ == Contact::Away) {
        contact_ = Contact::Approaching;
        touchAt_ = now + TouchPauseMs;
    } else if (result && contact_ == Contact::Touching && !resultAt_) {
        // Only the first result lamp of a touch is recorded, so the lift is timed from it.
        resultAt_ = now;
    } else if (red_ == 0 && green_ == 0 && contact_ == Contact::Approaching) {
        contact_ = Contact::Away; // the run was stopped before the touch
    }
}

void SimulatedInstrument::updatePatient()
{
    const quint32 now = clock().ticks();
    // The touch lands TouchPauseMs after the waiting lamp and ends after LongestHoldMs at the
    // latest.
    if (contact_ == Contact::Approaching && reached(now, touchAt_)) {
        contact_ = Contact::Touching;
        resultAt_.reset();
        holdUntil_ = now + LongestHoldMs;
        ++touches_;
        // The touch count picks the point and wraps after PointCount touches; the first touch is
        // position 1.
        const int point = PositionToPoint((touches_ - 1) % PointCount + 1);
        // A measuring touch reads the patient's energy at that point; a calibration touch reads
        // the reference current.
        touchValue_ = !calibrating_            ? bodyEnergy_ * pointFactor_[std::size_t(point)]
                      : options_.WeakReference ? WeakReferenceMicroamps
                                               : 200.0;
        // A scripted value, while any is left, fixes the reading for the whole touch.
        scriptedTouch_.reset();
        if (!scriptedTouches_.empty()) {
            scriptedTouch_ = scriptedTouches_.front();
            scriptedTouches_.pop_front();
        }
    } else if (contact_ == Contact::Touching) {
        // A touch ends LiftAfterResultMs after the first result lamp, at a scheduled lift in a
        // phase, or when the hold runs out.
        const bool lifted =
            (resultAt_ && elapsed(*resultAt_, now) >= LiftAfterResultMs) || (liftAt_ && reached(now, *liftAt_));
        if (lifted || reached(now, holdUntil_)) {
            contact_ = Contact::Away;
            liftAt_.reset();
            // The program asked for contact again while the probe was still
            // held (a calibration that starts over): touch again.
            if (green_ == 0x7F && red_ == 0x00) {
                contact_ = Contact::Approaching;
                touchAt_ = now + TouchPauseMs;
            }
        }
    }
}

double SimulatedInstrument::patientReading()
{
    updatePatient();
    // Between touches, a scripted patient reads exactly 0 and the automatic one a small random
    // count.
    if (contact_ != Contact::Touching)
        return scripted_ ? 0 : random_.bounded(3); // an untouched probe reads almost nothing
    if (scriptedTouch_)
        return *scriptedTouch_;
    const double fullScale = high_ ? TrueFullScaleHigh : TrueFullScaleNormal;
    // Example: 200 uA at normal potential gives 3950 counts, and a patient of 50 uA gives 987.5
    // before noise.
    const double counts = touchValue_ * fullScale / 200.0;
    // Two draws from 0 up to 4, minus 4, give noise from -4 up to 4 that is most often near 0.
    const double noise = random_.bounded(4.0) + random_.bounded(4.0) - 4.0;
    return counts + noise;
}

// ---------------------------------------------------------------------------
// The register bank survives restarts, like the instrument's own memory.

// A bank is about a hundred bytes.
constexpr qint64 BankFileLimit = 64 * 1024;

void SimulatedInstrument::loadBank()
{
    // Without a bank file name, the registers and gains live only in memory.
    if (options_.BankFile.isEmpty())
        return;
    const DataFileRead read = ReadDataFile(options_.BankFile, BankFileLimit);
    // A missing file is created from the current values.
    if (read.Status == ReadStatus::Missing) {
        saveBank();
        return;
    }
    if (read.Status != ReadStatus::Ok) {
        // The simulator is no reason to stop the program: it starts from a
        // fresh bank, and a refused file is left alone (the save refuses it too).
        qWarning("Simulated instrument: %s", qPrintable(read.Error));
        return;
    }
    const QJsonObject bank = QJsonDocument::fromJson(read.Data).object();
    const QByteArray bytes = QByteArray::fromHex(bank.value(QStringLiteral("registers")).toString().toLatin1());
    // Registers are replaced only when the hex text holds exactly RegisterCount bytes; otherwise
    // the constructor's values stay.
    if (bytes.size() == RegisterCount)
        for (int reg = 0; reg < RegisterCount; ++reg)
            registers_[std::size_t(reg)] = quint8(bytes[reg]);
    // A missing gain falls back to the ideal one, and the gains are read even when the registers
    // were rejected.
    gainNormal_ = bank.value(QStringLiteral("gainNormal")).toInt(IdealGainNormal);
    gainHigh_ = bank.value(QStringLiteral("gainHigh")).toInt(IdealGainHigh);
}

void SimulatedInstrument::saveBank() const
{
    if (options_.BankFile.isEmpty())
        return;
    QJsonObject bank;
    // All registers are stored as one upper-case hex string.
    bank.insert(QStringLiteral("registers"),
                QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(registers_.data()), RegisterCount)
                                        .toHex()
                                        .toUpper()));
    bank.insert(QStringLiteral("gainNormal"), gainNormal_);
    bank.insert(QStringLiteral("gainHigh"), gainHigh_);
    // A failed write is only reported, and the simulator carries on.
    if (const QString error = WriteDataFile(options_.BankFile, QJsonDocument(bank).toJson()); !error.isEmpty())
        qWarning("Simulated instrument: %s", qPrintable(error));
}

} // namespace qern
