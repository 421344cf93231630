/*
 * Builds a synthetic main database for the records benchmarks. GenerateMainDatabase creates the
 * file with the Main layout, opens a private SQLite connection with relaxed durability and runs
 * fill inside one transaction. fill draws every value from one seeded Mersenne Twister, so the
 * same seed and sizes give the same rows. It first assigns each measurement a patient and a date,
 * so each patient's newest date is known before the ZeCust rows are written; then it inserts the
 * ZeCust and ZeData rows through prepared statements. It returns the patient numbers in insertion
 * order and the patient with the most measurements; a failed prepare or exec stops filling, and
 * the caller rolls back.
 */
#include "RecordsData.h"

#include "records/Connection.h"
#include "records/Records.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace qern::bench {

namespace {

// Bounds for the measurement day counts: measurement j gets a day proportional to j divided by the
// measurement count between them.
constexpr double FirstDay = 38353; // 1 January 2005
constexpr double LastDay = 45657;  // 31 December 2024

// Every draw in fill comes from this single sequence, so the order of calls fixes every value;
// adding or reordering one draw changes all later rows for the same seed.
class Random {
public:
    explicit Random(quint32 seed) : engine(seed) {}
    // Both ends are included, e.g. Between(0, 9) yields any of ten digits.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    double Real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(engine); }
    // Real(0, 1) is below 1, so Chance(1) is always true and Chance(0) never.
    bool Chance(double p) { return Real(0, 1) < p; }
    template <typename T, std::size_t N> const T& Pick(const std::array<T, N>& items)
    {
        // Needs N of at least one, since the index range is 0..N-1.
        return items[std::size_t(Between(0, int(N) - 1))];
    }

private:
    std::mt19937 engine;
};

const std::array<const char*, 24> Syllables{"an", "ber", "cha", "do",  "el", "fin", "ga", "hei", "is",  "jo", "ka", "lin",
                                            "ma", "ner", "o",   "pet", "ra", "sch", "tu", "vo",  "wal", "xe", "yn", "zi"};
const std::array<const char*, 12> Streets{"Lind", "Berg", "Bach", "Garten", "Kirch", "Mühl",
                                          "Schul", "Wald", "Feld", "Rosen", "Hof", "Markt"};
// One of the five entries is empty, so about a fifth of the patients store no blood type.
const std::array<const char*, 5> BloodTypes{"A", "B", "AB", "0", ""};

// Concatenates the syllables and capitalises the first character, e.g. "ma" + "tu" gives "Matu";
// syllables must be at least one, or text[0] is read on an empty string.
QString word(Random& random, int syllables)
{
    QString text;
    for (int i = 0; i < syllables; ++i)
        text += QLatin1String(random.Pick(Syllables));
    text[0] = text[0].toUpper();
    return text;
}

// May start with zero, e.g. "04917".
QString digits(Random& random, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + random.Between(0, 9));
    return text;
}

// Mixed case, as years of typing leave them; unique through the digits.
QString patientNumber(Random& random, int index)
{
    // 'P' in 70% of cases, 'p' otherwise, then index + 1 padded to seven digits: index 41 gives
    // "P0000042". The numbers stay unique while the indexes stay below ten million.
    QString number = QStringLiteral("%1%2").arg(QChar(random.Chance(0.7) ? u'P' : u'p')).arg(index + 1, 7, 10, QLatin1Char('0'));
    // The second Chance is drawn only when the first fails, so 20% get an upper-case letter and 8%
    // a lower-case one, e.g. "p0000042b".
    if (random.Chance(0.2))
        number += QChar(u'a' + random.Between(0, 25)).toUpper();
    else if (random.Chance(0.1))
        number += QChar(u'a' + random.Between(0, 25));
    return number;
}

DbResult failure(const QSqlQuery& query) { return DbResult::Failure(DatabaseError(query.lastError())); }

// Needs Patients of at least one (Between(0, Patients - 1) and the dereference of busiest) and
// Measurements of at least zero.
GeneratedRecords fill(QSqlDatabase db, const RecordsDataSize& size)
{
    GeneratedRecords out;
    Random random(size.Seed);

    // Which patient each measurement belongs to: most patients a few, a
    // small group of regulars very many.
    const int regulars = std::max(1, size.Patients / 100);
    // latest stays 0.0 for a patient who gets no measurement.
    std::vector<int> owner(std::size_t(size.Measurements));
    std::vector<int> perPatient(std::size_t(size.Patients), 0);
    std::vector<double> latest(std::size_t(size.Patients), 0.0);
    std::vector<double> dates(std::size_t(size.Measurements));
    for (int j = 0; j < size.Measurements; ++j) {
        // 15% go to the first max(1, Patients / 100) patients. With 100,000 patients and 1,000,000
        // measurements each regular averages 150 + 8.5 rows, any other patient 8.5.
        const int p = random.Chance(0.15) ? random.Between(0, regulars - 1) : random.Between(0, size.Patients - 1);
        owner[std::size_t(j)] = p;
        ++perPatient[std::size_t(p)];
        // Rows come in the order they were measured, in office hours.
        const double day = std::floor(FirstDay + (LastDay - FirstDay) * j / std::max(1, size.Measurements));
        // std::max keeps a zero count from dividing by zero. Days never decrease with j; the time
        // of day is random. With 1,000,000 rows, j = 500,000 gives floor(38353 + 7304 * 0.5) =
        // 42005.
        dates[std::size_t(j)] = day + random.Real(0.33, 0.8);
        latest[std::size_t(p)] = std::max(latest[std::size_t(p)], dates[std::size_t(j)]);
    }
    // On a tie max_element returns the first patient with the largest count.
    const auto busiest = std::max_element(perPatient.begin(), perPatient.end());

    QSqlQuery patient(db);
    // Seventeen placeholders, bound by position through k in exactly the order of the column list.
    if (!patient.prepare(QStringLiteral(
            "INSERT INTO ZeCust (CustNo, Name, Sex, DBirth, Addr, Tel, Tel2, Tel3, EMail, BType, Height, Weight, "
            "Memo, CustCat, CustFG, PrtFG, PreMea) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        out.Result = failure(patient);
        return out;
    }
    for (int i = 0; i < size.Patients; ++i) {
        const QString number = patientNumber(random, i);
        // Numbers is indexed like perPatient and latest, which is how owner and busiest find a
        // patient's number later.
        out.Numbers.append(number);
        const QString first = word(random, random.Between(2, 3));
        const QString last = word(random, random.Between(2, 4));
        const QString empty;
        int k = 0;
        patient.bindValue(k++, number);
        patient.bindValue(k++, QStringLiteral("%1, %2").arg(last, first));
        // Sex is 0 or 1.
        patient.bindValue(k++, random.Between(0, 1));
        // 10% get 0.0 instead of a birth day count.
        patient.bindValue(k++, random.Chance(0.1) ? 0.0 : double(random.Between(10958, 40179))); // 1930..2010
        // 5% have no address; the rest get a street, a house number 1..120, five digits and a
        // three-syllable place.
        patient.bindValue(k++, random.Chance(0.05) ? empty
                                                   : QStringLiteral("%1straße %2, %3 %4")
                                                         .arg(QString::fromUtf8(random.Pick(Streets)))
                                                         .arg(random.Between(1, 120))
                                                         .arg(digits(random, 5), word(random, 3)));
        // Tel is filled for 90% of patients, Tel2 for 60% and Tel3 for 10%.
        patient.bindValue(k++, random.Chance(0.1) ? empty : QStringLiteral("0") + digits(random, random.Between(8, 10)));
        patient.bindValue(k++, random.Chance(0.4) ? empty : QStringLiteral("01") + digits(random, 9));
        patient.bindValue(k++, random.Chance(0.9) ? empty : QStringLiteral("0") + digits(random, 9));
        // 70% get a lower-cased first.last address.
        patient.bindValue(k++, random.Chance(0.3) ? empty
                                                  : QStringLiteral("%1.%2@example.org").arg(first, last).toLower());
        patient.bindValue(k++, QLatin1String(random.Pick(BloodTypes)));
        patient.bindValue(k++, double(random.Between(150, 200)));
        patient.bindValue(k++, double(random.Between(45, 120)));
        // 20% get a memo.
        patient.bindValue(k++, random.Chance(0.8) ? empty : QStringLiteral("Allergies: ") + word(random, 3));
        patient.bindValue(k++, empty);
        patient.bindValue(k++, empty);
        patient.bindValue(k++, 0);
        // PreMea takes the patient's newest measurement date, which is why the measurements were
        // planned before any patient row.
        patient.bindValue(k++, latest[std::size_t(i)]);
        // Rows already inserted stay in the open transaction; GenerateMainDatabase rolls it back.
        if (!patient.exec()) {
            out.Result = failure(patient);
            return out;
        }
    }

    // Seven fixed columns plus Ze1..Ze<PointCount>; the placeholder list is built from the same
    // count, so both stay aligned.
    QStringList columns{QStringLiteral("CustNo"), QStringLiteral("ZeDate"), QStringLiteral("ZeVota"),
                        QStringLiteral("Memo1"),  QStringLiteral("Memo2"),  QStringLiteral("PrtFG"),
                        QStringLiteral("STD")};
    for (int k = 1; k <= PointCount; ++k)
        columns.append(QStringLiteral("Ze%1").arg(k));
    QSqlQuery measurement(db);
    if (!measurement.prepare(
            QStringLiteral("INSERT INTO ZeData (%1) VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))))) {
        out.Result = failure(measurement);
        return out;
    }
    PointValues quality;
    for (int j = 0; j < size.Measurements; ++j) {
        for (double& q : quality)
            q = std::round(random.Real(85, 100) * 10) / 10;
        int k = 0;
        // The number is stored as generated, in its own case.
        measurement.bindValue(k++, out.Numbers[owner[std::size_t(j)]]);
        measurement.bindValue(k++, dates[std::size_t(j)]);
        // ZeVota is 1 for 10% of rows.
        measurement.bindValue(k++, random.Chance(0.1) ? 1 : 0);
        measurement.bindValue(k++, random.Chance(0.8) ? QString() : QStringLiteral("Follow-up ") + word(random, 3));
        measurement.bindValue(k++, QString());
        measurement.bindValue(k++, 0);
        measurement.bindValue(k++, EncodeStd(quality));
        for (int p = 1; p <= PointCount; ++p)
            measurement.bindValue(k++, std::round(random.Real(20, 80) * 10) / 10);
        if (!measurement.exec()) {
            out.Result = failure(measurement);
            return out;
        }
    }
    out.BusiestNumber = out.Numbers[int(busiest - perPatient.begin())];
    out.BusiestCount = *busiest;
    return out;
}

} // namespace

// Flips the case of each character; digits come back unchanged, so "P0000042a" becomes
// "p0000042A". bench_records uses it to look patients up in the other case.
QString SwappedCase(const QString& text)
{
    QString swapped = text;
    for (QChar& c : swapped)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return swapped;
}

// Seconds covers everything from file creation to closing the connection, failures included,
// except an early return when the file cannot be created.
GeneratedRecords GenerateMainDatabase(const QString& path, const RecordsDataSize& size)
{
    QElapsedTimer timer;
    timer.start();
    GeneratedRecords out;
    out.Result = CreateDatabaseFile(path, Layout::Main);
    if (!out.Result.Ok)
        return out;

    // A named connection of its own; the inner scope ends db before removeDatabase, as Qt expects
    // when no handle to the connection is still alive.
    const QString name = QStringLiteral("bench-generate");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            out.Result = DbResult::Failure(DatabaseError(db.lastError()));
        } else {
            // Nothing here needs to survive a crash; a large cache keeps the
            // index inserts in memory.
            QSqlQuery pragmas(db);
            pragmas.exec(QStringLiteral("PRAGMA synchronous = OFF"));
            pragmas.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            // A negative cache_size counts KiB: 262144 KiB is 256 MiB. The results of these three
            // statements are not checked.
            pragmas.exec(QStringLiteral("PRAGMA cache_size = -262144"));
            if (!db.transaction()) {
                out.Result = DbResult::Failure(DatabaseError(db.lastError()));
            } else {
                // All inserts share one transaction and therefore a single commit.
                out = fill(db, size);
                // On failure the rollback leaves the file with its empty tables.
                if (!out.Result.Ok)
                    db.rollback();
                else if (!db.commit())
                    out.Result = DbResult::Failure(DatabaseError(db.lastError()));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    out.Seconds = timer.nsecsElapsed() / 1e9;
    return out;
}

} // namespace qern::bench
