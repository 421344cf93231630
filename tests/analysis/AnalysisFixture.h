/*
 * Builds the on-disk data the analysis tests read. SetUp creates the main, reference and protocol
 * database files, opens only the main one through the program, and fills reference rows 1 to 17
 * through a separate write connection; the patient goes into the shared application state.
 * Protocols are written by InsertProtocol as one ZePro row plus one ZePrDt row per condition,
 * linked by ProNo. Reference protocols must be seeded before OpenReadOnlyDatabases, because the
 * program's reference and protocol connections are read only; TearDown closes every database the
 * program opened.
 */
#pragma once

#include "support/TestSupport.h"

#include "records/Connection.h"
#include "records/MeasurementStore.h"
#include "records/Records.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"
#include "shell/TextCipher.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace qern::test {

// Writes fixture rows into a database file through a connection of its own
// (the reference and protocol connections of the program are read only).
class SeedConnection {
public:
    // The connection name is derived from the path, so seeding two different files uses two
    // distinct Qt connections. A failed open is recorded as a test failure but construction goes
    // on, and later inserts then fail through Insert's own expectation.
    explicit SeedConnection(const QString& path) : name_(QStringLiteral("seed-") + path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    // The handle is fetched and closed inside its own block so that no QSqlDatabase copy is alive
    // when removeDatabase runs; Qt otherwise reports the connection as still in use.
    ~SeedConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    // Passing false means the call does not try to open the connection; the constructor already
    // opened it.
    QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

// Builds one positional placeholder per column and binds the values in the same order, so values
// must match columns in count and order. Table and column names are spliced into the SQL text
// rather than bound, so they must be fixture constants. For example, columns {MKEY, DtMA1} give
// INSERT INTO t (MKEY, DtMA1) VALUES (?, ?). Returns the new row id; an invalid id reads as 0.
inline qint64 Insert(QSqlDatabase db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    QSqlQuery q(db);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QVariant& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.lastInsertId().toLongLong();
}

// A protocol row and its condition records.
struct SeedProtocol {
    QString No;
    QString Name;
    QString Data;
    QStringList Conditions; // ProCond of each record, nothing required
    // Written to ProFN as given; the default is four zero characters.
    QString Keys = QStringLiteral("0000");
    // InsertProtocol reads Programs, Parameters and Hints at indexes 0 to 3, so each list must
    // keep at least four entries.
    QStringList Programs = {QString(), QString(), QString(), QString()};
    QStringList Parameters = {QString(), QString(), QString(), QString()};
    QStringList Hints = {QString(), QString(), QString(), QString()};
    QByteArray Picture;
    // Stored as 1 or 0 in ProScal.
    bool NaturalSize = false;
    // Med (three entries) and Hel (five entries) are read only when InsertProtocol is called with
    // extended set, as reference seeding does.
    QStringList Med = {QString(), QString(), QString()};
    QStringList Hel = {QString(), QString(), QString(), QString(), QString()};
};

// Writes the fixed columns, then ProScrp, ProPrg and ProParm 1 to 4 from Hints, Programs and
// Parameters. With extended set it also writes ProMed1..3 and ProHel1..5. Each condition then
// becomes its own ZePrDt row, tied to the protocol by ProNo rather than by the returned key, with
// a ProAnd of 24 zeros and the flag columns at 0. An empty Conditions list leaves the protocol
// without records.
inline qint64 InsertProtocol(QSqlDatabase db, const SeedProtocol& p, bool extended)
{
    QStringList columns{QStringLiteral("ProNo"),   QStringLiteral("ProName"), QStringLiteral("ProData"),
                        QStringLiteral("ProPict"), QStringLiteral("ProScal"), QStringLiteral("ProFN")};
    QVariantList values{p.No, p.Name, p.Data, p.Picture, p.NaturalSize ? 1 : 0, p.Keys};
    for (int k = 1; k <= 4; ++k) {
        columns << QStringLiteral("ProScrp%1").arg(k) << QStringLiteral("ProPrg%1").arg(k)
                << QStringLiteral("ProParm%1").arg(k);
        values << p.Hints[k - 1] << p.Programs[k - 1] << p.Parameters[k - 1];
    }
    if (extended) {
        for (int i = 1; i <= 3; ++i) {
            columns << QStringLiteral("ProMed%1").arg(i);
            values << p.Med[i - 1];
        }
        for (int i = 1; i <= 5; ++i) {
            columns << QStringLiteral("ProHel%1").arg(i);
            values << p.Hel[i - 1];
        }
    }
    const qint64 key = Insert(db, QStringLiteral("ZePro"), columns, values);
    for (const QString& condition : p.Conditions)
        Insert(db, QStringLiteral("ZePrDt"),
               {QStringLiteral("ProNo"), QStringLiteral("ProCond"), QStringLiteral("ProAnd"), QStringLiteral("ProFlg"),
                QStringLiteral("ProEng"), QStringLiteral("ProAGL"), QStringLiteral("ProAGH")},
               {p.No, condition, QString(24, QLatin1Char('0')), 0, 0, 0, 0});
    return key;
}

// A condition code string with `code` at item `item` (1-based) and 0 elsewhere.
inline QString Condition(int item, int code)
{
    // Item must lie in 1..24, and code in 0..9 to give one digit. For example, Condition(3, 1)
    // gives "001" followed by 21 zeros.
    QString text(24, QLatin1Char('0'));
    text[item - 1] = QChar(u'0' + code);
    return text;
}

// The reference text of a ZEMTDB column for a code, as the fixture stores it.
inline QString RefText(const QString& column, int code) { return column + QLatin1Char('-') + QString::number(code); }

// The three databases of an analysis: a main database with patient "P-1",
// a reference database with a text in every column of rows 1..17, and an
// empty protocol database; helpers that store measurements and protocols.
class AnalysisDataTest : public testing::Test {
protected:
    TempDataFolder folder_;
    ScriptedMessages messages_;

    void SetUp() override
    {
        AppState& state = appState();
        // The analysis reads its coefficients from the shared application state, so each test
        // starts from Coefficients(1.0) whatever an earlier test left there.
        state.MeridianCoefficients = Coefficients(1.0);
        ASSERT_TRUE(CreateDatabaseFile(folder_.File(QStringLiteral("qern6.mdb")), Layout::Main).Ok);
        ASSERT_TRUE(CreateDatabaseFile(folder_.File(QStringLiteral("qernE.mdb")), Layout::Reference).Ok);
        ASSERT_TRUE(CreateDatabaseFile(folder_.File(QStringLiteral("qernZE.mdb")), Layout::Protocol).Ok);
        // Only the main database is opened through the program here. The reference and protocol
        // files stay closed until a test opens them, so they can still be seeded through
        // SeedConnection.
        ASSERT_TRUE(OpenDatabase(DbRole::Main, folder_.File(QStringLiteral("qern6.mdb")), Layout::Main).Ok);
        {
            // The block scope destroys the seed connection, closing the file, before any test
            // opens it through the program.
            SeedConnection seed(folder_.File(QStringLiteral("qernE.mdb")));
            for (int code = 1; code <= 17; ++code) {
                QStringList columns{QStringLiteral("MKEY")};
                QVariantList values{code};
                // prefix[3] is the fourth character, 'A' only for "DtMA". So each row gets
                // DtMA1..3, DtMH1..5 and DtML1..5, thirteen text columns besides MKEY.
                for (const char* prefix : {"DtMA", "DtMH", "DtML"})
                    for (int i = 1; i <= (prefix[3] == 'A' ? 3 : 5); ++i) {
                        const QString column = QLatin1String(prefix) + QString::number(i);
                        columns << column;
                        // Each text is stored enciphered, so a reader that deciphers gets back the
                        // RefText value, e.g. "DtMH2-7" for column DtMH2 of row 7.
                        values << Encipher(RefText(column, code), 1);
                    }
                Insert(seed.Db(), QStringLiteral("ZEMTDB"), columns, values);
            }
        }
        // The patient number matches Store's default number, so measurements stored without a
        // number belong to this patient.
        state.CurrentPatient.Number = QStringLiteral("P-1");
        state.CurrentPatient.Name = QStringLiteral("Ann Example");
        state.CurrentPatient.Male = true;
        state.CurrentPatient.BirthDate = ToDayCount(QDateTime(QDate(1980, 5, 1), QTime(0, 0)));
    }

    void TearDown() override { CloseAllDatabases(); }

    // Seeds through a write connection of its own, with the extended therapy columns. Call it
    // before OpenReadOnlyDatabases, because the program's protocol connection cannot write.
    void SeedReferenceProtocol(const SeedProtocol& p)
    {
        SeedConnection seed(folder_.File(QStringLiteral("qernZE.mdb")));
        InsertProtocol(seed.Db(), p, true);
    }
    // User protocols go into the main database through the program's own connection, without the
    // extended columns.
    qint64 SeedUserProtocol(const SeedProtocol& p) { return InsertProtocol(Database(DbRole::Main), p, false); }

    // Sets every raw value and every quality to the same figure; Uniform(50, d) gives 50 at each
    // point with quality 90.
    static Measurement Uniform(double value, double date)
    {
        Measurement m;
        m.Raw.fill(value);
        m.Quality.fill(90);
        m.DateTime = date;
        return m;
    }
    static double Day(int year, int month, int day, int hour = 10)
    {
        return ToDayCount(QDateTime(QDate(year, month, day), QTime(hour, 0)));
    }
    // On failure the expectation records it and 0 is returned, so the test continues with a key
    // that no row has.
    qint64 Store(const Measurement& m, const QString& number = QStringLiteral("P-1"))
    {
        const std::optional<qint64> key = InsertMeasurement(number, m);
        EXPECT_TRUE(key.has_value());
        return key.value_or(0);
    }
    // Reads the Memo1 column directly, without the program's readers. With no such row the
    // expectation fails and an empty string comes back.
    QString StoredMemo(qint64 key)
    {
        QSqlQuery q(Database(DbRole::Main));
        q.prepare(QStringLiteral("SELECT Memo1 FROM ZeData WHERE MKEY = ?"));
        q.addBindValue(key);
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toString();
    }
    // Deletes a stored measurement behind the window's back, as another
    // program (or a second window) might.
    void DeleteElsewhere(qint64 key)
    {
        QSqlQuery q(Database(DbRole::Main));
        q.prepare(QStringLiteral("DELETE FROM ZeData WHERE MKEY = ?"));
        q.addBindValue(key);
        ASSERT_TRUE(q.exec());
    }

    // The reference and protocol connections, read only, as the start-up
    // check opens them.
    void OpenReadOnlyDatabases()
    {
        // Each database is opened only if it is not open yet, so a test may call this more than
        // once, or after opening one of them itself.
        if (!DatabaseOpen(DbRole::Reference)) {
            EXPECT_TRUE(
                OpenDatabase(DbRole::Reference, folder_.File(QStringLiteral("qernE.mdb")), Layout::Reference).Ok);
        }
        if (!DatabaseOpen(DbRole::Protocol)) {
            EXPECT_TRUE(
                OpenDatabase(DbRole::Protocol, folder_.File(QStringLiteral("qernZE.mdb")), Layout::Protocol).Ok);
        }
    }
};

} // namespace qern::test
