/*
 * Parses one JSON object describing a measurement into an AnalysisInput. It checks each field's
 * type and range and throws BadInput with a message for the user at the first fault. The helpers
 * required, number, numbers and date each return the checked value or throw through bad, so
 * ParseAnalysisInput reads as a straight run of field reads with no error results to pass along.
 * ReadAnalysisInput runs the parse over stdin and turns a BadInput into one line on the error
 * stream and a false result. Optional fields that are left out keep AnalysisInput's defaults,
 * except Today, which falls back to the current date.
 */
#include "AnalysisInput.h"

#include "shell/DayCount.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace qern::cli {

namespace {

// The instrument's measuring range: it cannot report anything outside it.
constexpr double MeasuringRangeMicroamps = 200;

// Marked noreturn, so a check that calls it needs no value or return after it; every check below
// relies on it ending the parse.
[[noreturn]] void bad(const QString& why) { throw BadInput(why.toStdString()); }

// Throws only when the key is absent: a key that is present with a JSON null passes and comes back
// as null, which birth_date relies on. `where` is appended to the message to name the enclosing
// object, for example " in a protocol".
QJsonValue required(const QJsonObject& o, const char* key, const QString& where = {})
{
    if (!o.contains(QLatin1String(key)))
        bad(QStringLiteral("missing field \"%1\"%2").arg(QLatin1String(key), where));
    return o.value(QLatin1String(key));
}

double number(const QJsonValue& v, const QString& what)
{
    // isDouble is true for every JSON number, integers included, but false for a numeric string
    // such as "5", which is rejected. The isfinite check adds a second condition to the type test.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        bad(QStringLiteral("\"%1\" must be a number").arg(what));
    return v.toDouble();
}

QList<double> numbers(const QJsonValue& v, const char* key, int count)
{
    // The length must equal `count` exactly, so a short or long array fails before any element is
    // read; each element then goes through number, and a bad one is reported under the array's
    // key.
    if (!v.isArray() || v.toArray().size() != count)
        bad(QStringLiteral("\"%1\" must be an array of %2 numbers").arg(QLatin1String(key)).arg(count));
    QList<double> values;
    for (const QJsonValue& item : v.toArray())
        values.append(number(item, QString::fromLatin1(key)));
    return values;
}

QDate date(const QJsonValue& v, const char* key)
{
    // The text is parsed before the type is checked, so a value that is not a string and a string
    // that is not a valid yyyy-MM-dd date both end in the same message.
    const QDate d = QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd"));
    if (!v.isString() || !d.isValid())
        bad(QStringLiteral("\"%1\" must be a date YYYY-MM-DD").arg(QLatin1String(key)));
    return d;
}

} // namespace

AnalysisInput ParseAnalysisInput(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The offset is the position in `text` at which the JSON parser stopped.
    if (error.error != QJsonParseError::NoError)
        bad(QStringLiteral("the input is not valid JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        bad(QStringLiteral("the input must be one JSON object"));
    const QJsonObject o = document.object();

    AnalysisInput in;
    AnalysedMeasurement& m = in.Measurement;
    // The JSON array is 0-based while RawValues is indexed 1 to PointCount, hence k - 1. The
    // bounds are inclusive: 0 and 200 pass, while -0.1 and 200.5 are reported with their 1-based
    // position.
    const QList<double> raw = numbers(required(o, "raw"), "raw", PointCount);
    for (int k = 1; k <= PointCount; ++k) {
        if (raw[k - 1] < 0 || raw[k - 1] > MeasuringRangeMicroamps)
            bad(QStringLiteral("\"raw\" value %1 is %2 uA, outside the measuring range 0 to %3 uA")
                    .arg(k)
                    .arg(raw[k - 1])
                    .arg(MeasuringRangeMicroamps));
        m.RawValues[k] = raw[k - 1];
    }
    // quality is optional and has no range check; without it QualityValues keep the values
    // AnalysedMeasurement starts with.
    if (o.contains(QLatin1String("quality"))) {
        const QList<double> quality = numbers(o.value(QLatin1String("quality")), "quality", PointCount);
        for (int k = 1; k <= PointCount; ++k)
            m.QualityValues[k] = quality[k - 1];
    }

    const QJsonValue sex = required(o, "sex");
    // Comparing whole QJsonValues rejects other words and non-string values alike.
    if (sex != QJsonValue(QStringLiteral("male")) && sex != QJsonValue(QStringLiteral("female")))
        bad(QStringLiteral("\"sex\" must be \"male\" or \"female\""));
    m.Male = sex.toString() == QLatin1String("male");

    const QJsonValue birth = required(o, "birth_date");
    // birth_date must be present but may be null for an unknown date, which is stored as a day
    // count of 0.0. A known date is converted at midnight.
    const QDate born = birth.isNull() ? QDate() : date(birth, "birth_date");
    m.BirthDate = born.isValid() ? ToDayCount(QDateTime(born, QTime(0, 0))) : 0.0;

    const QJsonValue measured = required(o, "measured_at");
    // The format needs the literal T and the seconds, and takes no zone suffix; a value that is
    // not a string converts to an unparseable text and is caught by the same check.
    const QDateTime at = QDateTime::fromString(measured.toString(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!measured.isString() || !at.isValid())
        bad(QStringLiteral("\"measured_at\" must be a date and time YYYY-MM-DDTHH:MM:SS"));
    m.DateTime = ToDayCount(at);
    // Only the dates are compared, so a birth on the day of the measurement passes.
    if (born.isValid() && born > at.date())
        bad(QStringLiteral("\"birth_date\" %1 is after \"measured_at\" %2")
                .arg(born.toString(Qt::ISODate), at.toString(Qt::ISODate)));

    if (o.contains(QLatin1String("compensation_mode"))) {
        const double mode = number(o.value(QLatin1String("compensation_mode")), QStringLiteral("compensation_mode"));
        // Both a fraction and a magnitude check are needed: 2.5 fails, 3.0 gives 3, and the 1e9
        // bound keeps the int conversion below int's range.
        if (mode != std::trunc(mode) || std::fabs(mode) > 1e9)
            bad(QStringLiteral("\"compensation_mode\" must be a whole number"));
        in.CompensationMode = int(mode);
    }
    if (o.contains(QLatin1String("user_coefficients"))) {
        const QList<double> user = numbers(o.value(QLatin1String("user_coefficients")), "user_coefficients",
                                           MeridianCount);
        // UserCoefficients is indexed 1 to MeridianCount, like RawValues.
        for (int i = 1; i <= MeridianCount; ++i) {
            // A factor of 0 or below would wipe out or invert a meridian's values.
            if (user[i - 1] <= 0)
                bad(QStringLiteral("\"user_coefficients\" value %1 is %2; a factor must be above 0")
                        .arg(i)
                        .arg(user[i - 1]));
            in.UserCoefficients[i] = user[i - 1];
        }
    }
    // Without "today" the system date is used, so anything that depends on Today can differ
    // between runs on the same input.
    in.Today = o.contains(QLatin1String("today")) ? date(o.value(QLatin1String("today")), "today")
                                                  : QDate::currentDate();

    // Protocols is set only when the key is present, so an absent key leaves the optional empty,
    // while an empty array gives an empty list.
    if (o.contains(QLatin1String("protocols"))) {
        const QJsonValue protocols = o.value(QLatin1String("protocols"));
        if (!protocols.isArray())
            bad(QStringLiteral("\"protocols\" must be an array"));
        QList<ProtocolRecord> list;
        for (const QJsonValue& p : protocols.toArray()) {
            if (!p.isObject())
                bad(QStringLiteral("every protocol must be an object"));
            const QJsonObject po = p.toObject();
            ProtocolRecord protocol;
            const QJsonValue name = required(po, "name", QStringLiteral(" in a protocol"));
            if (!name.isString())
                bad(QStringLiteral("a protocol's \"name\" must be a text"));
            protocol.Name = name.toString();
            const QJsonValue records = required(po, "records", QStringLiteral(" in a protocol"));
            if (!records.isArray())
                bad(QStringLiteral("a protocol's \"records\" must be an array"));
            for (const QJsonValue& r : records.toArray()) {
                if (!r.isObject())
                    bad(QStringLiteral("every condition record must be an object"));
                const QJsonObject ro = r.toObject();
                const QString where = QStringLiteral(" in a condition record");
                ConditionRecord record;
                // Both keys are checked for presence and for being text before either one is read.
                for (const char* key : {"ProCond", "ProAnd"})
                    if (!required(ro, key, where).isString())
                        bad(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
                record.ProCond = ro.value(QLatin1String("ProCond")).toString();
                record.ProAnd = ro.value(QLatin1String("ProAnd")).toString();
                // ProFlg must be a JSON boolean; 0 or 1 are rejected.
                const QJsonValue must = required(ro, "ProFlg", where);
                if (!must.isBool())
                    bad(QStringLiteral("\"ProFlg\" must be true or false"));
                record.ProFlg = must.toBool();
                // The three numbers go through number, so they must be finite; no order between
                // ProAGL and ProAGH is checked.
                record.ProEng = number(required(ro, "ProEng", where), QStringLiteral("ProEng"));
                record.ProAGL = number(required(ro, "ProAGL", where), QStringLiteral("ProAGL"));
                record.ProAGH = number(required(ro, "ProAGH", where), QStringLiteral("ProAGH"));
                protocol.Records.append(record);
            }
            list.append(protocol);
        }
        in.Protocols = list;
    }
    return in;
}

bool ReadAnalysisInput(const QString& command, QTextStream& err, AnalysisInput& in)
{
    // The QFile wraps the process's stdin handle. A failed open is raised as BadInput so that it
    // gets the same one-line report as a parse fault.
    QFile input;
    try {
        if (!input.open(stdin, QIODevice::ReadOnly))
            bad(QStringLiteral("cannot read stdin"));
        in = ParseAnalysisInput(input.readAll());
        return true;
    } catch (const BadInput& problem) {
        // Every fault appears as "qern-cli <command>: <reason>" on one line.
        err << "qern-cli " << command << ": " << problem.what() << "\n";
        return false;
    }
}

} // namespace qern::cli
