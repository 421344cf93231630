// qern-cli instrument [--simulate[=OPTIONS]] [--data-dir DIR] [--json]: the
// support check for "the program cannot find the device".

#include "Cli.h"

#include "instrument/HidapiBackend.h"
#include "instrument/InstrumentLink.h"
#include "instrument/Registers.h"
#include "instrument/SimulatedInstrument.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace qern::cli {

// Only an on-line instrument gives ExitOk. An instrument that is on line but has no identity still
// returns ExitOk, with its problem on stderr.
int RunInstrument(const QStringList& args, Streams io)
{
    QStringList options = args;
    QString folder;
    if (!TakeDataDir(options, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    const bool json = TakeFlag(options, QStringLiteral("--json"));
    std::optional<QString> simulation;
    // After --data-dir and --json are taken, every remaining argument must be a --simulate form.
    // The last one wins, and "--simulate=a=b" keeps "a=b" because section takes everything after
    // the first '='.
    for (const QString& option : options) {
        if (option == QLatin1String("--simulate"))
            simulation = QString();
        else if (option.startsWith(QLatin1String("--simulate=")))
            simulation = option.section(QLatin1Char('='), 1);
        else
            return Usage(io, QStringLiteral("unknown instrument option '%1'").arg(option));
    }

    // Outlives the simulated instrument, which keeps its counter in the folder.
    std::unique_ptr<DataFolderLock> lock;
    std::unique_ptr<HidBackend> backend;
    // Kept beside the owning backend so the open error can still be asked for after ownership
    // moves; it stays null in simulation.
    HidapiBackend* hardware = nullptr;
    if (simulation) {
        QString error;
        std::optional<SimulationOptions> options =
            SimulationOptions::Parse(*simulation, &error, SimulationOptions::LikeTheInstrument());
        if (!options)
            return Usage(io, error);
        // The simulated counter lives with the program's data; a check never
        // creates a data folder of its own accord.
        if (QFileInfo(folder).isDir()) {
            // The lock is taken only when the folder already exists; otherwise the simulation runs
            // without a bank file.
            if (!(lock = LockDataFolder(folder, io)))
                return ExitFailure;
            options->BankFile = folder + QStringLiteral("simulated-instrument.json");
        }
        backend = std::make_unique<SimulatedInstrument>(*options);
    } else {
        auto real = std::make_unique<HidapiBackend>();
        hardware = real.get();
        backend = std::move(real);
    }

    InstrumentLink link(*backend);
    // The link is made program-wide and must be unset before return, because it is a local that
    // ends with this function.
    SetInstrumentLink(&link);
    link.InstallDeviceChangeHandler();

    const AppState& state = appState();
    const bool found = link.Instrument() != nullptr;
    // Found means the link holds an instrument; on line also needs a non-empty HardwareVersion in
    // the app state. A present device with an empty version therefore reports "present, not
    // usable".
    const bool online = found && !state.HardwareVersion.isEmpty();
    QString problem;
    // Only the first matching problem is reported: not found, then not on line, then on line
    // without an identity.
    if (!found) {
        problem = QStringLiteral("No instrument found (USB vendor id C925, product id A13F).");
        // The open error exists only on the hidapi backend, so a failed simulation never gets this
        // addition.
        if (hardware && !hardware->LastOpenError().isEmpty())
            problem += QStringLiteral(" One was found but could not be opened: ") + hardware->LastOpenError() +
                       QStringLiteral(" Install packaging/70-qern-instrument.rules (see the README).");
    } else if (!online) {
        problem = QStringLiteral("The instrument answers with an empty hardware version: USB connection error.");
    } else if (state.InstrumentIdentity.isEmpty()) {
        problem = QStringLiteral("The instrument is on line but does not answer commands.");
    }
    // -1: the counter did not answer.
    qint64 counter = -1;
    // The counter is asked only when on line; -1 stays when it is not asked or gives no answer.
    if (online)
        if (const std::optional<quint32> read = ReadMeasurementCounter())
            counter = qint64(*read);

    if (json) {
        QJsonObject o;
        o.insert(QStringLiteral("found"), found);
        o.insert(QStringLiteral("online"), online);
        if (found) {
            o.insert(QStringLiteral("HardwareVersion"), state.HardwareVersion);
            o.insert(QStringLiteral("DeviceCalibration"), state.DeviceCalibration);
            o.insert(QStringLiteral("InstrumentIdentity"), state.InstrumentIdentity);
            o.insert(QStringLiteral("DeviceFullScaleNormal"), state.DeviceFullScaleNormal);
            o.insert(QStringLiteral("DeviceFullScaleHigh"), state.DeviceFullScaleHigh);
            // A counter that did not answer becomes JSON null rather than -1.
            o.insert(QStringLiteral("MeasurementCounter"), counter >= 0 ? QJsonValue(counter) : QJsonValue());
        }
        if (!problem.isEmpty())
            o.insert(QStringLiteral("problem"), problem);
        io.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    } else {
        io.out << "Instrument: " << (online ? "on line" : found ? "present, not usable" : "not found") << "\n";
        if (found) {
            io.out << "HardwareVersion: " << state.HardwareVersion << "\n"
                   << "DeviceCalibration: " << (state.DeviceCalibration ? "yes" : "no") << "\n"
                   << "InstrumentIdentity: " << state.InstrumentIdentity << "\n"
                   << "DeviceFullScaleNormal: " << state.DeviceFullScaleNormal << "\n"
                   << "DeviceFullScaleHigh: " << state.DeviceFullScaleHigh << "\n"
                   << "MeasurementCounter: "
                   << (counter >= 0 ? QString::number(counter) : QStringLiteral("(no answer)")) << "\n";
        }
        if (!problem.isEmpty())
            io.err << problem << "\n";
    }
    SetInstrumentLink(nullptr);
    return online ? ExitOk : ExitFailure;
}

} // namespace qern::cli
