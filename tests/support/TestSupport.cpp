/*
 * Implements the test helpers declared in TestSupport.h. Message and launch hooks alternate
 * between handlers that fail the test and ones that script or record. ScriptedMessages and
 * RecordedLaunches install theirs in the constructor and put the failing ones back in the
 * destructor. VirtualTime likewise holds a virtual clock and event pump for its lifetime.
 * ResetForTest undoes all of this before each test.
 */
#include "TestSupport.h"

#include "instrument/InstrumentLink.h"
#include "records/Database.h"
#include "records/StartupCheck.h"
#include "shell/AppState.h"
#include "shell/Messages.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

#include <gtest/gtest.h>

namespace qern::test {

void FailOnMessages()
{
    setMessageHandler([](MessageKind kind, const QString& text) {
        ADD_FAILURE() << "unexpected message box, kind " << int(kind) << ": " << text.toStdString();
        // After recording the failure, an unexpected question counts as answered no.
        return false;
    });
}

void FailOnLaunches()
{
    LaunchPlatform& platform = launchPlatform();
    // No file exists, so code that checks for a program before starting it finds none.
    platform.FileExists = [](const QString&) { return false; };
    platform.StartProgram = [](const QString& program, const QString&) {
        ADD_FAILURE() << "unexpected program start: " << program.toStdString();
    };
    platform.OpenDocument = [](const QString& target) {
        ADD_FAILURE() << "unexpected document open: " << target.toStdString();
    };
}

namespace {
// Parent of per-test objects such as WhenModal timers. It is created on first use, and resetting
// it deletes those children.
std::unique_ptr<QObject> g_scope;
}

QObject* TestScope()
{
    if (!g_scope)
        g_scope = std::make_unique<QObject>();
    return g_scope.get();
}

void EndTestScope() { g_scope.reset(); }

void ResetForTest()
{
    // The scope ends first, so the last test's leftover timers are deleted before the state they
    // could touch is reset.
    EndTestScope();
    resetAppState();
    setClock(nullptr);
    setEventPump(nullptr);
    SetInstrumentLink(nullptr);
    CloseAllDatabases();
    FailOnMessages();
    FailOnLaunches();
}

ScriptedMessages::ScriptedMessages()
{
    setMessageHandler([this](MessageKind kind, const QString& text) {
        asked_.append({int(kind), text});
        // Notices answer true and use no scripted answer. Questions take answers from the front,
        // in the order Answer was called.
        if (!IsQuestion(kind))
            return true;
        if (answers_.empty()) {
            ADD_FAILURE() << "no scripted answer for question: " << text.toStdString();
            return false;
        }
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

// Puts back the failing handler, not whatever was installed before this object.
ScriptedMessages::~ScriptedMessages() { FailOnMessages(); }

VirtualTime::VirtualTime(quint32 step, quint32 start) : clock_(start)
{
    setClock(&clock_);
    // Each pass advances the clock and then processes events. With step 1, a loop waiting 300 ms
    // takes about 300 passes.
    setEventPump([this, step] {
        clock_.advance(step);
        QCoreApplication::processEvents();
    });
}

VirtualTime::~VirtualTime()
{
    setClock(nullptr);
    setEventPump(nullptr);
}

// The temporary folder, with its trailing slash, becomes InstallFolder as soon as the object
// exists.
TempDataFolder::TempDataFolder() { appState().InstallFolder = Path(); }

QString TempDataFolder::Path() const { return dir_.path() + QLatin1Char('/'); }

void CreateShippedDatabases(const TempDataFolder& folder)
{
    for (const auto& [file, layout] :
         {std::pair{"ZeSpa_60.mdb", Layout::Main}, std::pair{"qernE.mdb", Layout::Reference},
          std::pair{"qernZE.mdb", Layout::Protocol}}) {
        const QString path = folder.File(QLatin1String(file));
        // Only missing files are created, so a database already in the folder is kept. The ASSERT
        // returns from this function on failure.
        if (!QFileInfo::exists(path)) {
            ASSERT_TRUE(CreateDatabaseFile(path, layout).Ok) << file;
        }
    }
}

void OpenFreshDatabases(const TempDataFolder& folder)
{
    // Ignores lamps, progress and labels, but any start-up report fails the test.
    struct Quiet final : StartupDisplay {
        void SetLamp(int, Lamp) override {}
        void SetProgress(int) override {}
        void SetStatusText(const QString&) override {}
        void SetFirstLabel(const QString&) override {}
        void Report(const QString& text) override { ADD_FAILURE() << "start-up report: " << text.toStdString(); }
    } quiet;
    CreateShippedDatabases(folder);
    ASSERT_TRUE(RunStartupCheck(folder.Path(), quiet).Ok);
}

RecordedLaunches::RecordedLaunches()
{
    LaunchPlatform& platform = launchPlatform();
    // A file exists only when it is listed in ExistingFiles.
    platform.FileExists = [this](const QString& path) { return ExistingFiles.contains(path); };
    platform.StartProgram = [this](const QString& program, const QString& parameter) {
        Launches.append({program, parameter, false});
    };
    // A document open is recorded with an empty Program, the target in Parameter, and Document set
    // to true.
    platform.OpenDocument = [this](const QString& target) { Launches.append({QString(), target, true}); };
}

RecordedLaunches::~RecordedLaunches() { FailOnLaunches(); }

} // namespace qern::test
