#pragma once

#include "shell/Clock.h"
#include "shell/LaunchExternal.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <deque>

namespace qern::test {

// Every test starts from here, whatever the test before it touched: a fresh
// application state, the real clock and event pump, no instrument link, no
// open database, and handlers that fail the test on an unexpected message
// box, program start or document open.
void ResetForTest();
void FailOnMessages();
void FailOnLaunches();

// Made anew for every test: the parent of whatever a test sets up that must
// not reach into the next one (timers waiting for a window, say).
QObject* TestScope();
// Ends it early: whatever waits in it stops waiting.
void EndTestScope();

// Answers the message box from a script and records every question and
// notice. Notices (kinds 4..6) need no scripted answer; a question without one
// fails the test. Installed for its lifetime.
class ScriptedMessages {
public:
    struct Asked {
        int Kind; // 1..6

        QString Text;
    };

    ScriptedMessages();
    ~ScriptedMessages();

    ScriptedMessages& Answer(bool yes)
    {
        answers_.push_back(yes);
        return *this;
    }
    const QList<Asked>& asked() const { return asked_; }

private:
    std::deque<bool> answers_;
    QList<Asked> asked_;
};

// Virtual time for every waiting loop: each pass of the event pump advances
// the clock by `step` milliseconds and processes pending events.
class VirtualTime {
public:
    explicit VirtualTime(quint32 step = 1, quint32 start = 0);
    ~VirtualTime();
    VirtualClock& Clock() { return clock_; }

private:
    VirtualClock clock_;
};

// A temporary data folder made the program's InstallFolder.
class TempDataFolder {
public:
    TempDataFolder();
    QString Path() const; // with trailing "/"
    QString File(const QString& name) const { return Path() + name; }

private:
    QTemporaryDir dir_;
};

// The shipped databases of a fresh installation, empty: what the database
// start-up check needs to find in a data folder.
void CreateShippedDatabases(const TempDataFolder& folder);
// Those databases, and the connections the windows use opened on them, as
// after the start-up check of a fresh installation.
void OpenFreshDatabases(const TempDataFolder& folder);

// Records what LaunchExternal would start; files "exist" when listed.
struct RecordedLaunches {
    struct Launch {
        QString Program;
        QString Parameter;
        bool Document = false;
    };
    QStringList ExistingFiles;
    QList<Launch> Launches;

    RecordedLaunches();
    ~RecordedLaunches();
};

} // namespace qern::test
