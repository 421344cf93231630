#pragma once

#include "support/TestSupport.h"

#include "instrument/InstrumentLink.h"
#include "instrument/SimulatedInstrument.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace qern::test {

// Plugs a simulated instrument with `options` in on a new link, which finds it
// and becomes the program's; its command log is kept, and starts empty.
inline void PlugInSimulator(std::unique_ptr<SimulatedInstrument>& sim, std::unique_ptr<InstrumentLink>& link,
                            SimulationOptions options)
{
    link.reset(); // before the instrument it holds
    sim = std::make_unique<SimulatedInstrument>(std::move(options));
    sim->KeepLog(true);
    link = std::make_unique<InstrumentLink>(*sim);
    SetInstrumentLink(link.get());
    link->InstallDeviceChangeHandler();
    sim->ClearLog();
}

// A simulated instrument on its link, in virtual time: every pass of the event
// pump (every wait for a reply) advances the clock by 1 ms.
class InstrumentTest : public testing::Test {
protected:
    // Plugs the instrument in with `options` and lets the link find it.
    void Attach(SimulationOptions options = NoPatient()) { PlugInSimulator(sim_, link_, std::move(options)); }

    static SimulationOptions NoPatient()
    {
        SimulationOptions options;
        options.AutomaticPatient = false;
        options.Seed = 1;
        return options;
    }

    // Lets queued notifications (device changes, replies) run.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            pumpEvents();
    }

    quint32 Now() { return time_.Clock().ticks(); }

    VirtualTime time_;
    std::unique_ptr<SimulatedInstrument> sim_;
    std::unique_ptr<InstrumentLink> link_; // destroyed first
};

// The simulated instrument in a data folder that holds the shipped databases:
// what the status check and the main window need to start as the program does.
class InstalledInstrumentTest : public InstrumentTest {
protected:
    void SetUp() override { CreateShippedDatabases(folder_); }

    TempDataFolder folder_;
};

} // namespace qern::test
