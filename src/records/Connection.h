#pragma once

// The connections themselves, for the record stores (and fixtures that seed
// a database); windows and the command line call the stores instead.

#include "Database.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace qern {

// The open connection of a role (invalid when not open): the one way to a
// connection.
QSqlDatabase Database(DbRole role);

// A transaction on the connection of a role. Every write of more than one row
// runs in one, so that a failure leaves none of it behind; it is rolled back
// unless committed.
class Transaction {
public:
    explicit Transaction(DbRole role);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Started() const { return started_; }
    // Why it did not start.
    DbResult Failure() const { return DbResult::Failure(error_); }
    // A commit that fails is rolled back.
    DbResult Commit();
    void Rollback();

private:
    QSqlDatabase db_;
    QString error_;
    bool started_ = false;
    bool pending_ = false;
};

// The last error of a query or database as the user reads it.
QString DatabaseError(const QSqlError& error);

} // namespace qern
