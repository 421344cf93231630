#pragma once

#include "Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qern {

// Wherever the program looks a patient up, numbers match without regard to
// letter case. A patient brought in from another database under a number
// already in use here would therefore show the other patient's measurements,
// and theirs would show under it. Such an incoming number is given the first
// free number "<number>-<k>" (cut to fit the 15 characters a number may
// have); every incoming row of that number, in any case, follows it.
class PatientRenumbering {
public:
    struct Change {
        QString From;
        QString To;
    };

    // `existing`: the numbers already in the database; `incoming`: every
    // number the incoming rows carry (patients and measurements). `length`:
    // the characters a number may have (protocol numbers have 12).
    PatientRenumbering(const QStringList& existing, const QStringList& incoming, int length = 15);

    // The number an incoming row is stored under.
    QString operator()(const QString& number) const;
    // The numbers that changed, in the order they were first met.
    const QList<Change>& Changes() const { return changes_; }

    // What the user reads about the changes, naming the two databases.
    QString Report(const QString& from, const QString& into) const;

private:
    QHash<QString, QString> renamed_; // key of the incoming number -> new number
    QList<Change> changes_;
};

// The key two numbers match by: trimmed, letter case folded.
QString PatientNumberKey(const QString& number);

// Every patient number the database of `role` holds, of patients and of
// measurements (a measurement without its patient still claims its number).
DbResult CollectPatientNumbers(DbRole role, QStringList& numbers);
// The same for protocol numbers, of protocols and of condition records.
DbResult CollectProtocolNumbers(DbRole role, QStringList& numbers);

} // namespace qern
