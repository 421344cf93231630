/*
 * Shared helpers for the record tests: a byte snapshot of a file, statements run on a side
 * connection, and a test base whose SetUp creates and opens an empty main database file and keeps
 * its connection in db_. The fill helpers write rows either straight through SQL or through the
 * store's InsertMeasurement. TearDown drops db_ before closing every database.
 */
#pragma once

#include "support/TestSupport.h"

#include "records/Connection.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace qern::test {

// A file's whole contents: what must not change.
inline QByteArray FileBytes(const QString& path)
{
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs statements on a database file through a connection of its own.
inline void ExecOn(const QString& path, const QStringList& statements)
{
    {
        // The inner block ends db and q before removeDatabase runs, since Qt warns when a
        // connection is removed while a QSqlDatabase or QSqlQuery still refers to it; the name
        // fixture keeps this connection apart from the role connections.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements)
            ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// The first column of every row a statement selects in the main database, as
// text.
inline QStringList MainColumn(const QString& statement)
{
    // Runs unprepared, so statement must be complete SQL; a failed exec is reported and yields an
    // empty list.
    QSqlQuery q(Database(DbRole::Main));
    EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
    QStringList values;
    while (q.next())
        values.append(q.value(0).toString());
    return values;
}

// An empty main database as the main connection, and helpers that fill it.
class RecordTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The file must be created first, since OpenDatabase does not create a missing file.
        ASSERT_TRUE(CreateDatabaseFile(folder_.File("qern6.mdb"), Layout::Main).Ok);
        ASSERT_TRUE(OpenDatabase(DbRole::Main, folder_.File("qern6.mdb"), Layout::Main).Ok);
        db_ = Database(DbRole::Main);
    }
    void TearDown() override
    {
        // Released before CloseAllDatabases so no handle held by the test still refers to the main
        // connection.
        db_ = QSqlDatabase();
        CloseAllDatabases();
    }

    static double Day(int year, int month, int day, int hour = 0, int minute = 0)
    {
        // Converts a local date and time to the day count the database stores.
        return ToDayCount(QDateTime(QDate(year, month, day), QTime(hour, minute)));
    }

    qint64 AddPatient(const QString& number, const QString& name, bool male = true, double birth = 0,
                      double latest = 0, const QString& memo = {})
    {
        QSqlQuery q(db_);
        // The raw insert bypasses the patient store, so the number is stored exactly as given; Tel
        // is built from the name.
        q.prepare(QStringLiteral("INSERT INTO ZeCust (CustNo, Name, Sex, DBirth, PreMea, Memo, Tel) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const QVariant& v : {QVariant(number), QVariant(name), QVariant(male ? 1 : 0), QVariant(birth),
                                  QVariant(latest), QVariant(memo), QVariant(QStringLiteral("tel ") + name)})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // On a failed insert lastInsertId is invalid and toLongLong gives 0.
        return q.lastInsertId().toLongLong();
    }

    // A stored measurement; `std` false leaves STD empty, as manual entry does.
    qint64 AddMeasurement(const QString& number, double date, double value, bool std = true)
    {
        Measurement m;
        m.DateTime = date;
        // Points are indexed from 1: with value 30, Raw[1] is 31 and Raw[24] is 54, while Quality
        // runs from 90.3 to 97.2.
        for (int k = 1; k <= PointCount; ++k) {
            m.Raw[k] = value + k;
            m.Quality[k] = 90 + k * 0.3;
        }
        m.Memo = QStringList{QStringLiteral("memo of %1").arg(value)};
        // A failed insert gives key 0, which the UPDATE below matches to no row.
        const qint64 key = InsertMeasurement(number, m).value_or(0);
        if (!std) {
            QSqlQuery q(db_);
            q.prepare(QStringLiteral("UPDATE ZeData SET STD = NULL WHERE MKEY = ?"));
            q.addBindValue(key);
            EXPECT_TRUE(q.exec());
        }
        return key;
    }

    int Count(const QString& table, const QString& where = {}, const QVariantList& values = {})
    {
        QSqlQuery q(db_);
        // table and where are pasted into the SQL text; only values are bound, in the order of the
        // ? marks in where.
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where));
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toInt();
    }

    // A missing key gives a default Patient or Measurement instead of stopping the test here.
    Patient StoredPatient(qint64 key) { return PatientByKey(key).value_or(Patient{}); }
    Measurement StoredRow(qint64 key) { return ReadMeasurement(key).Found.value_or(Measurement{}); }

    TempDataFolder folder_;
    QSqlDatabase db_;
};

} // namespace qern::test
