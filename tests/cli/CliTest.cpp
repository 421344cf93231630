/*
 * Tests the built command-line program end to end: each test runs it as a child process through
 * cli(), feeding stdin where needed, and checks its exit status, stdout, stderr and any files it
 * leaves. In these tests status 2 goes with usage and input errors, mostly one line on stderr, and
 * status 1 with failures of the data folder or its files. Fixtures are built in temporary folders,
 * either by `db check` or by writing SQLite tables and settings files directly. Several tests take
 * a snapshot of a folder or file before a run to show that reading commands change nothing. The
 * lock tests hold DataFolderLock in-process to stand for a running program.
 */
#include "CliRun.h"

#include "records/StartupCheck.h"
#include "shell/DataFolderLock.h"
#include "shell/Settings.h"
#include "shell/TextCipher.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using namespace qern;
using qern::test::cli;
using qern::test::CliRun;

namespace {

// Writes each line enciphered with key 5 and ended by CR LF, the form the settings tests read back
// through the program.
void writePlainLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& line : lines)
        f.write(Encipher(line, 5).toLatin1() + "\r\n");
}

TEST(Cli, VersionNamesTheProduct)
{
    const CliRun r = cli({"--version"});
    EXPECT_EQ(r.status, 0);
    // Only the product name prefix is checked, so the version number itself may change.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Q.E.R.N. "))) << r.out.toStdString();
}

TEST(Cli, HelpGivesTheUsageOnStdout)
{
    // Asked-for help goes to stdout with status 0, unlike the usage that bad arguments send to
    // stderr with status 2.
    for (const char* flag : {"--help", "-h"}) {
        const CliRun r = cli({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: qern-cli"))) << flag << ": " << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("qern-cli db check"))) << flag;
        EXPECT_TRUE(r.err.isEmpty()) << flag << ": " << r.err.toStdString();
    }
}

TEST(Cli, CipherRoundTrip)
{
    const CliRun first = cli({"cipher", "encipher", "--key", "5", "A"});
    ASSERT_EQ(first.status, 0);
    const QString hex = first.out.trimmed();
    // One enciphered character comes out as four uppercase hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{4}$")).match(hex).hasMatch()) << hex.toStdString();

    const CliRun back = cli({"cipher", "decipher", "--key", "5", hex});
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.out, QStringLiteral("A\n"));

    const CliRun text = cli({"cipher", "encipher", "--key", "1", "Lung Meridian(LU)"});
    // The in-process Decipher reads the program's output, so the command and the library must
    // agree on the cipher.
    EXPECT_EQ(Decipher(text.out.trimmed(), 1), QStringLiteral("Lung Meridian(LU)"));
}

TEST(Cli, BadArgumentsGiveUsageAndStatusTwo)
{
    // Missing or unknown subcommands, a missing, out-of-range or non-numeric key, a missing or
    // extra text, text that is not hex, --data-dir without a value and an unknown output flag.
    const QList<QStringList> bad = {
        {},
        {"frobnicate"},
        {"cipher"},
        {"cipher", "rot13", "--key", "5", "A"},
        {"cipher", "encipher", "A"},
        {"cipher", "encipher", "--key", "8", "A"},
        {"cipher", "encipher", "--key", "five", "A"},
        {"cipher", "encipher", "--key", "5"},
        {"cipher", "encipher", "--key", "5", "A", "B"},
        {"cipher", "decipher", "--key", "5", "XYZ"},
        {"settings", "--data-dir"},
        {"settings", "--yaml"},
    };
    for (const QStringList& args : bad) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage:"))) << args.join(' ').toStdString();
        // On a usage error nothing at all goes to stdout.
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(Cli, SettingsAfterTheReadRulesWithoutWriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(SettingsFileName);
    // Starts from the defaults and edits four lines and drops the last one, so the read rules get
    // out-of-range, empty and short input.
    QStringList lines = SettingsToLines(DefaultSettings());
    lines[0] = QStringLiteral("1500");
    lines[26] = QString();
    lines[54] = QStringLiteral("9");
    lines[65] = QStringLiteral("0.8541");
    lines.removeLast();
    writePlainLines(path, lines);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes before the runs, to prove the command only reads it.
    const QByteArray before = file.readAll();
    file.close();

    const CliRun json = cli({"settings", "--data-dir", dir.path(), "--json"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(o.value("ProbeFullScaleNormal").toInt(), 4000);
    EXPECT_EQ(o.value("LinkFlags").toString(), QStringLiteral("000000"));
    EXPECT_EQ(o.value("IntegratedDisplay").toInt(), 1);
    EXPECT_EQ(o.value("Spare13").toBool(), true);
    EXPECT_EQ(o.value("Spare52").toInt(), 0);
    EXPECT_EQ(o.value("LinkDescription2").toString(), QStringLiteral("Music and Media Files"));
    const QJsonArray order = o.value("MeridianOrder").toArray();
    ASSERT_EQ(order.size(), 12);
    // The text form below shows 9 both third and ninth, so a repeated meridian in the order is
    // shown as it stands.
    EXPECT_EQ(order[2].toInt(), 9);
    const QJsonArray coefficients = o.value("UserCoefficients").toArray();
    ASSERT_EQ(coefficients.size(), 12);
    // The value written to the coefficient line is read back as the first user coefficient.
    EXPECT_DOUBLE_EQ(coefficients[0].toDouble(), 0.8541);
    // Each twelve-value list takes twelve lines but one key: 78 - 2 * 12 + 2 = 56.
    EXPECT_EQ(o.size(), 56) << "78 lines, each twelve-value list counted once";

    const CliRun text = cli({"settings", "--data-dir", dir.path()});
    ASSERT_EQ(text.status, 0);
    // The line must be whole: either the first line of the output or one after a newline.
    EXPECT_TRUE(text.out.contains(QStringLiteral("\nProbeFullScaleNormal: 4000\n")) ||
                text.out.startsWith(QStringLiteral("ProbeFullScaleNormal: 4000\n")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("\nMeridianOrder: 1 2 9 4 5 6 7 8 9 10 11 12\n")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("\nSpare12: 11000\n")));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before) << "nothing is written";
    // No other file was created beside the settings file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(Cli, SettingsOfAFolderWithoutAFileShowDefaultsAndCreateNothing)
{
    QTemporaryDir dir;
    // A folder that does not exist: defaults are shown, a note goes to stderr, and the folder is
    // not created.
    const QString folder = dir.filePath(QStringLiteral("not-yet"));
    const CliRun r = cli({"settings", "--data-dir", folder, "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object().value("LinkFlags").toString(),
              QStringLiteral("111000"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("no settings file")));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// One measurement of the analysis contract, as JSON.
QJsonObject measurement(double value = 50)
{
    // 24 equal raw values by default, so every point reads the same.
    QJsonArray raw;
    for (int i = 0; i < 24; ++i)
        raw.append(value);
    // The fields the analyse input needs here; compensation_mode 1 is the mode these tests start
    // from.
    return QJsonObject{{"raw", raw},
                       {"sex", "male"},
                       {"birth_date", "1980-06-15"},
                       {"measured_at", "2025-06-01T10:00:00"},
                       {"compensation_mode", 1}};
}

// The object is sent as JSON on stdin; analyse takes no arguments.
CliRun analyse(const QJsonObject& input) { return cli({"analyse"}, QJsonDocument(input).toJson()); }

TEST(CliAnalyse, WorkedExampleAndEveryKey)
{
    const CliRun r = analyse(measurement());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // Every key of the output, in the order the contract writes them.
    const QStringList keys = {
        "BodyEnergy", "QualityAverage", "EnergyLow", "GroupAverage", "YinAverage", "YangAverage", "UpAverage",
        "DownAverage", "LeftAverage", "RightAverage", "HighGroup", "LowGroup", "BandFactor", "UpperLimit1",
        "UpperLimit2", "LowerLimit1", "LowerLimit2", "DiffLimit1", "DiffLimit2", "Values", "Deviation",
        "PointClass", "MeridianClass", "SideClass", "CoupleAverage", "CoupleClass", "CoupleDiffClass",
        "ElementAverage", "ElementClass", "EnergyClass", "UpDownClass", "LeftRightClass", "YinYangClass",
        "NervousClass", "IntegratedIndex", "PointScore", "MeridiansIndex", "EnergyStatement", "MentalStatement",
        "SkeletalStatement", "MetabolismStatement", "NervousStatement", "AnalysisList", "DietaryList",
        "ProtocolTabList"};
    // SuggestedProtocols appears only when protocols are given, so without them the counts match
    // exactly.
    EXPECT_EQ(o.keys().size(), keys.size()) << "no SuggestedProtocols without protocols";
    for (const QString& key : keys)
        EXPECT_TRUE(o.contains(key)) << key.toStdString();
    // The keys come in the contract's order.
    qsizetype last = -1;
    for (const QString& key : keys) {
        // QJsonObject sorts its keys, so order can only be checked by position in the raw text;
        // each key must come after the previous one.
        const qsizetype at = r.out.indexOf(QLatin1Char('"') + key + QLatin1String("\":"));
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    // With all 24 points at 50, body energy is 50 itself.
    EXPECT_EQ(o.value("BodyEnergy").toDouble(), 50);
    EXPECT_NEAR(o.value("IntegratedIndex").toDouble(), 88.30, 0.005);
    // The printed digits are checked too, not only the parsed value.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"IntegratedIndex\": 88.301886792452")));
    EXPECT_EQ(o.value("GroupAverage").toArray().size(), 8);
    EXPECT_EQ(o.value("ElementClass").toArray().size(), 7);
    // Index 23 is the 24th point.
    EXPECT_EQ(o.value("PointScore").toArray().at(23).toDouble(), 10.0);
    EXPECT_EQ(o.value("AnalysisList").toArray(), QJsonArray({13, 14, 15, 16, 17}));
    // The types matter as well as the values: EnergyLow is a JSON boolean and point classes are
    // numbers.
    EXPECT_TRUE(o.value("EnergyLow").isBool());
    EXPECT_TRUE(o.value("PointClass").toArray().at(0).isDouble());
}

TEST(CliAnalyse, CompensationAndProtocols)
{
    QJsonObject input = measurement();
    // Without compensation_mode the built-in factors apply; e.g. the point at index 13 becomes 50
    // * 1.2424.
    input.remove("compensation_mode"); // built-in factors
    // Three protocols: two with one condition record each and one with none; only the first two
    // are expected among the suggestions.
    QJsonArray records{QJsonObject{{"ProCond", "000000000000000000000000"},
                                   {"ProAnd", "100000000000000000000000"},
                                   {"ProFlg", false},
                                   {"ProEng", 0},
                                   {"ProAGL", 0},
                                   {"ProAGH", 0}}};
    QJsonArray wood{QJsonObject{{"ProCond", "000000000000000002000000"},
                                {"ProAnd", ""},
                                {"ProFlg", true},
                                {"ProEng", 0},
                                {"ProAGL", 0},
                                {"ProAGH", 0}}};
    input.insert("protocols", QJsonArray{QJsonObject{{"name", "Normal energy"}, {"records", records}},
                                         QJsonObject{{"name", "Wood excess"}, {"records", wood}},
                                         QJsonObject{{"name", "Nothing"}, {"records", QJsonArray()}}});
    const CliRun r = analyse(input);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_DOUBLE_EQ(o.value("Values").toArray().at(13).toDouble(), 50 * 1.2424);
    EXPECT_EQ(o.value("PointClass").toArray().at(13).toInt(), 1);
    EXPECT_EQ(o.value("ElementClass").toArray().at(0).toInt(), 1) << "Wood: LR and GB at 62.12";
    // Suggested protocols are listed by name, in the order given.
    EXPECT_EQ(o.value("SuggestedProtocols").toArray(), QJsonArray({"Normal energy", "Wood excess"}));
    // The two added entries, 8 and 11, are also the protocol tabs.
    EXPECT_EQ(o.value("AnalysisList").toArray(), QJsonArray({13, 14, 15, 16, 17, 8, 11}));
    EXPECT_EQ(o.value("ProtocolTabList").toArray(), QJsonArray({8, 11}));

    // Mode 2 with a first user coefficient of 2 doubles the first raw value: 50 becomes 100.
    input.insert("user_coefficients", QJsonArray{2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    input.insert("compensation_mode", 2);
    input.remove("protocols");
    const QJsonObject user = QJsonDocument::fromJson(analyse(input).out.toUtf8()).object();
    EXPECT_EQ(user.value("Values").toArray().at(0).toDouble(), 100) << "left LU doubled";
    // Without protocols the key is absent again.
    EXPECT_FALSE(user.contains("SuggestedProtocols"));
}

// The measurement with one field replaced (or removed, for an undefined value).
QJsonObject with(const char* key, const QJsonValue& value)
{
    QJsonObject input = measurement();
    // An undefined value removes the key; a null is inserted as null, which the edge cases use for
    // an absent birth date.
    if (value.isUndefined())
        input.remove(QLatin1String(key));
    else
        input.insert(QLatin1String(key), value);
    return input;
}

// The measurement with raw value `index` (from 0) replaced.
QJsonObject withRaw(int index, const QJsonValue& value)
{
    // Indexes are 0-based here, while the program's messages count values from 1.
    QJsonArray raw = measurement().value("raw").toArray();
    raw[index] = value;
    return with("raw", raw);
}

QJsonArray coefficients(double first)
{
    // Twelve coefficients: the given one first, then eleven of 1.
    QJsonArray list{first};
    for (int i = 1; i < 12; ++i)
        list.append(1.0);
    return list;
}

TEST(CliAnalyse, BadInputNamesTheProblem)
{
    QJsonArray shortRaw = measurement().value("raw").toArray();
    shortRaw.removeLast();
    // Replaces every "50" in the text; 1e400 overflows a double, so the parser rejects the whole
    // document.
    const QByteArray huge = QJsonDocument(measurement()).toJson().replace("50", "1e400");

    struct Case {
        const char* name;
        QByteArray input;
        // The part of the stderr message that identifies the field, or the value counted from 1.
        const char* named; // what the line on stderr names
    };
    const auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson(); };
    // Each case alters one thing of a valid measurement; values are named counting from 1, e.g.
    // raw index 5 is "value 6".
    const Case cases[] = {
        {"not JSON", "{\"raw\": [1, 2", "not valid JSON"},
        {"not an object", "[1, 2, 3]", "one JSON object"},
        {"23 values", json(with("raw", shortRaw)), "\"raw\""},
        {"a text value", json(withRaw(3, "fifty")), "\"raw\""},
        {"no sex", json(with("sex", QJsonValue::Undefined)), "\"sex\""},
        {"sex x", json(with("sex", "x")), "\"sex\""},
        {"a date in another form", json(with("birth_date", "15.06.1980")), "\"birth_date\""},
        {"no measured_at", json(with("measured_at", QJsonValue::Undefined)), "\"measured_at\""},
        {"two qualities", json(with("quality", QJsonArray{1, 2})), "\"quality\""},
        {"three coefficients", json(with("user_coefficients", QJsonArray{1, 2, 3})), "\"user_coefficients\""},
        {"an empty condition record",
         json(with("protocols", QJsonArray{QJsonObject{{"name", "p"}, {"records", QJsonArray{QJsonObject{}}}}})),
         "\"ProCond\""},
        // What no instrument can produce.
        {"1e308 uA", json(withRaw(5, 1e308)), "\"raw\" value 6"},
        {"1e400 uA, beyond a double", huge, "not valid JSON"},
        {"-1 uA", json(withRaw(0, -1)), "\"raw\" value 1"},
        {"200.5 uA", json(withRaw(23, 200.5)), "\"raw\" value 24"},
        {"born after the measurement", json(with("birth_date", "2025-06-02")), "\"birth_date\""},
        {"born in 9999", json(with("birth_date", "9999-01-01")), "\"birth_date\""},
        {"a coefficient of 0", json(with("user_coefficients", coefficients(0))), "\"user_coefficients\" value 1"},
        {"a negative coefficient", json(with("user_coefficients", coefficients(-1))), "\"user_coefficients\""},
    };
    for (const Case& c : cases) {
        const CliRun r = cli({"analyse"}, c.input);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        // One newline: the whole complaint is a single line.
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << c.name << ": " << r.err.toStdString();
    }
    // The diagram reads the same input.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("never.png"));
    // The diagram command checks its input the same way: status 2, the same message under its own
    // prefix, and no image file.
    const CliRun diagram = cli({"diagram", "bars", "--out", png}, QJsonDocument(withRaw(0, -1)).toJson());
    EXPECT_EQ(diagram.status, 2);
    EXPECT_FALSE(QFileInfo::exists(png));
    EXPECT_TRUE(diagram.err.startsWith(QStringLiteral("qern-cli diagram: \"raw\" value 1")))
        << diagram.err.toStdString();
}

TEST(CliAnalyse, TheEdgesOfWhatAnInstrumentProducesAreAccepted)
{
    // Together with the refused cases, this bounds what is accepted: raw values 0 and 200 pass
    // while -1 and 200.5 do not, a birth date on the measurement day passes while a later one does
    // not, and 0.01 passes as a coefficient while 0 and negatives do not.
    const QList<std::pair<const char*, QJsonObject>> cases = {
        {"0 uA everywhere", measurement(0)},
        {"200 uA everywhere", measurement(200)},
        {"born on the day of the measurement", with("birth_date", "2025-06-01")},
        {"no birth date", with("birth_date", QJsonValue::Null)},
        {"a small coefficient", with("user_coefficients", coefficients(0.01))},
    };
    for (const auto& [name, input] : cases) {
        const CliRun r = analyse(input);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err.toStdString();
        EXPECT_TRUE(QJsonDocument::fromJson(r.out.toUtf8()).isObject()) << name;
    }
}

TEST(CliDiagram, EveryKindDrawsScreenAndPaper)
{
    QTemporaryDir dir;
    const QByteArray input = QJsonDocument(measurement(47)).toJson();
    // Every diagram kind is drawn both on screen and on paper.
    for (const char* kind : {"balance", "bars", "slopes", "yinyang", "qiblood", "eci", "nervous", "ryodoraku",
                             "elements"}) {
        const QString screen = dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(kind)));
        const CliRun r = cli({"diagram", kind, "--out", screen}, input);
        ASSERT_EQ(r.status, 0) << kind << ": " << r.err.toStdString();
        const QImage image(screen);
        // Without --size the image is 965 by 554 pixels.
        EXPECT_EQ(image.size(), QSize(965, 554)) << kind;
        // Something was drawn: not a blank page.
        int inked = 0;
        // Samples every seventh pixel in both directions: 138 columns by 80 rows, 11040 samples
        // for the default size; more than 200 must be non-white.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                inked += image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(inked, 200) << kind;

        const QString paper = dir.filePath(QStringLiteral("%1-paper.pdf").arg(QLatin1String(kind)));
        // The paper form in monochrome is written as a PDF; only its header is checked.
        EXPECT_EQ(cli({"diagram", kind, "--paper", "--monochrome", "--out", paper}, input).status, 0) << kind;
        QFile pdf(paper);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << kind;
        EXPECT_TRUE(pdf.read(5) == "%PDF-") << kind;
    }
    const QString sized = dir.filePath(QStringLiteral("small.png"));
    // --size takes width x height in pixels.
    ASSERT_EQ(cli({"diagram", "bars", "--size", "480x300", "--out", sized}, input).status, 0);
    EXPECT_EQ(QImage(sized).size(), QSize(480, 300));

    // No kind, an unknown kind, no --out, an unsupported extension and a size that is not WxH;
    // each is a usage error.
    for (const QStringList& bad : QList<QStringList>{{"diagram"},
                                                     {"diagram", "pie", "--out", "x.png"},
                                                     {"diagram", "eci"},
                                                     {"diagram", "eci", "--out", "x.gif"},
                                                     {"diagram", "eci", "--size", "big", "--out", "x.png"}}) {
        const CliRun r = cli(bad, input);
        EXPECT_EQ(r.status, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage:"))) << bad.join(' ').toStdString();
    }
}

TEST(CliReference, ShowsEveryColumnOfARow)
{
    // An empty folder has no databases, yet the row is still shown from the copy shipped with the
    // program.
    QTemporaryDir empty; // no data folder yet: the shipped copy is read
    const CliRun r = cli({"reference", "show", "8", "--data-dir", empty.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Columns are printed with their names in brackets.
    for (const char* column : {"[DtEA1]", "[DtPot1]", "[DtMA1]", "[DtMH5]", "[DtML5]", "[DtGpM]"})
        EXPECT_TRUE(r.out.contains(QLatin1String(column))) << column;
    // The row's text is shown deciphered, as readable meridian names.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Liver Meridian"))) << "deciphered";
    // Row 18 is refused as input, and so is an extra argument to list.
    EXPECT_EQ(cli({"reference", "show", "18"}).status, 2);
    EXPECT_EQ(cli({"reference", "list", "extra"}).status, 2);
}

TEST(CliReference, ListsTheTwelveEntriesAsTheWindowShowsThem)
{
    const CliRun r = cli({"reference", "list"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Empty parts are skipped so a trailing newline does not count as a line.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12);
    // Numbers are right-aligned to two places: " 1." and "12.".
    EXPECT_EQ(lines[0], QStringLiteral(" 1. Lung Meridian of Hand-TaiYin"));
    EXPECT_EQ(lines[7], QStringLiteral(" 8. Liver Meridian of Foot-JueYin"));
    EXPECT_EQ(lines[11], QStringLiteral("12. Stomach Meridian of Foot-YangMing"));
}

// The check prints its steps; what the program shows in a message box goes to
// stderr, one line each.
TEST(CliDb, CheckPrintsItsStepsAndReportsOnStderr)
{
    QTemporaryDir folder;
    // Writes raw bytes straight into the folder to stand in for damaged databases.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(QDir(folder.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A fresh folder: the check installs the template and creates the main database from it,
    // listing each step on stdout.
    const CliRun fresh = cli({"db", "check", "--data-dir", folder.path()});
    ASSERT_EQ(fresh.status, 0) << fresh.err.toStdString();
    EXPECT_TRUE(fresh.out.contains(QStringLiteral("Installed ZeSpa_60.mdb\n")));
    EXPECT_TRUE(fresh.out.contains(QStringLiteral("qern6.mdb created from the template\n")));
    EXPECT_TRUE(fresh.out.endsWith(QStringLiteral("Done.\n")));
    EXPECT_TRUE(fresh.err.isEmpty()) << fresh.err.toStdString();

    // An unreadable database of an earlier installation is reported and kept, but the check still
    // ends with status 0.
    write("qern.mdb", "not a database");
    const CliRun refused = cli({"db", "check", "--data-dir", folder.path()});
    EXPECT_EQ(refused.status, 0) << "the program would go on";
    EXPECT_EQ(refused.err, QStringLiteral("The database qern.mdb of an earlier installation cannot be taken over: "
                                          "qern.mdb is not a database this program can read. It was left as it "
                                          "is.\n"));

    // An unreadable main database stops the check with status 1.
    write("qern6.mdb", "not a database either");
    const CliRun failed = cli({"db", "check", "--data-dir", folder.path()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.out.endsWith(QStringLiteral("The start-up check failed.\n")));
    // simplified() collapses the message's CR LF pairs and whitespace runs to single spaces,
    // giving the one stderr line.
    EXPECT_EQ(
        failed.err,
        (StartupErrorText + QStringLiteral("\r\n\r\nqern6.mdb is not a database this program can read")).simplified() +
            QLatin1Char('\n'))
        << "no transfer is tried after a start-up error";
}

// A damaged main database is found by the check itself, not by the first
// save: both commands fail, name it, and leave it byte for byte.
TEST(CliDb, DamagedMainDatabaseFailsCheckAndStatsAndIsLeftAsItIs)
{
    QTemporaryDir folder;
    ASSERT_EQ(cli({"db", "check", "--data-dir", folder.path()}).status, 0);
    const QString main = QDir(folder.path()).filePath(QStringLiteral("qern6.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(main);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // 3000 rows with 300-character memos (printf('%.300c', 'm') repeats the character) make
        // the file long enough to damage one block in its middle.
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                          "3000) INSERT INTO ZeData (CustNo, ZeDate, Memo1) SELECT 'P' || (i % 40), "
                                          "40000 + i, printf('%.300c', 'm') FROM n")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    QFile file(main);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Rounds the middle of the file down to a multiple of 4096; e.g. for 1,000,000 bytes: 500000 /
    // 4096 = 122, offset 499712. One whole 4096-byte block is overwritten.
    ASSERT_TRUE(file.seek(file.size() / 2 / 4096 * 4096));
    file.write(QByteArray(4096, '\xa5'));
    file.close();
    // The damaged file's bytes, compared after both commands to show neither wrote to it.
    const QByteArray before = [&] {
        QFile f(main);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const CliRun check = cli({"db", "check", "--data-dir", folder.path()});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(check.err.contains(QStringLiteral("qern6.mdb is damaged"))) << check.err.toStdString();
    const CliRun stats = cli({"db", "stats", "--data-dir", folder.path()});
    EXPECT_EQ(stats.status, 1);
    EXPECT_TRUE(stats.err.contains(QStringLiteral("qern6.mdb is damaged"))) << stats.err.toStdString();
    QFile after(main);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// Rows per table of each database, as the files themselves count them.
TEST(CliDb, StatsCountTheRowsOfEveryTable)
{
    QTemporaryDir folder;
    ASSERT_EQ(cli({"db", "check", "--data-dir", folder.path()}).status, 0);
    // -1 when the file cannot be opened or the count returns no row; the ASSERT below needs a real
    // count.
    const auto rows = [&](const char* file, const char* table) {
        qint64 n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
            db.setDatabaseName(QDir(folder.path()).filePath(QLatin1String(file)));
            if (db.open()) {
                QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)), db);
                n = q.next() ? q.value(0).toLongLong() : -1;
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return n;
    };
    struct Table {
        const char* File;
        const char* Name;
    };
    // Seven tables in three files, in the order the text output is expected to list them.
    const Table tables[] = {{"qern6.mdb", "ZeCust"}, {"qern6.mdb", "ZeData"}, {"qern6.mdb", "ZePro"},
                            {"qern6.mdb", "ZePrDt"}, {"qernE.mdb", "ZEMTDB"}, {"qernZE.mdb", "ZePro"},
                            {"qernZE.mdb", "ZePrDt"}};

    const CliRun text = cli({"db", "stats", "--data-dir", folder.path()});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const CliRun json = cli({"db", "stats", "--json", "--data-dir", folder.path()});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject counts = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QStringList lines;
    for (const Table& t : tables) {
        SCOPED_TRACE(std::string(t.File) + " " + t.Name);
        const qint64 n = rows(t.File, t.Name);
        ASSERT_GE(n, 0);
        // Each expected line reads "file table: count".
        lines.append(QStringLiteral("%1 %2: %3").arg(QLatin1String(t.File), QLatin1String(t.Name)).arg(n));
        EXPECT_EQ(counts[QLatin1String(t.File)][QLatin1String(t.Name)].toInteger(-1), n);
    }
    // The text output must be exactly these lines, in this order.
    EXPECT_EQ(text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    // At least one table has rows, so the comparison is not only between zeros.
    EXPECT_GT(rows("qernZE.mdb", "ZePrDt"), 0) << "not only empty tables";

    // A missing database is named on stderr; the others are still counted.
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("qernE.mdb")));
    // Status 1 and only the missing database named on stderr, while the remaining tables are still
    // counted.
    const CliRun missing = cli({"db", "stats", "--data-dir", folder.path()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, QStringLiteral("qernE.mdb does not exist\n"));
    EXPECT_TRUE(missing.out.contains(QStringLiteral("qernZE.mdb ZePro: ")));
}

// A program on the data folder: commands that write in it wait a moment, then
// give up without touching it; commands that only read go on beside it.
TEST(CliLock, WritingCommandsGiveWayToAProgramOnTheFolder)
{
    QTemporaryDir folder;
    ASSERT_EQ(cli({"db", "check", "--data-dir", folder.path()}).status, 0);
    // A check that ran would install the template again.
    ASSERT_TRUE(QFile::remove(QDir(folder.path()).filePath(QStringLiteral("ZeSpa_60.mdb"))));
    {
        // The block bounds the lock: it is released when program goes out of scope, before the
        // final check.
        DataFolderLock program(folder.path());
        ASSERT_TRUE(program.TryLock()) << program.Error().toStdString();

        // The commands that write in the folder: the check and the simulated instrument.
        for (const QStringList& args : QList<QStringList>{{"db", "check", "--data-dir", folder.path()},
                                                          {"instrument", "--simulate", "--data-dir", folder.path()}}) {
            const CliRun r = cli(args);
            EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
            EXPECT_EQ(r.err, QStringLiteral("Q.E.R.N. is already running on this data folder.\n"))
                << args.join(' ').toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString() << ": " << r.out.toStdString();
        }
        // The template was not reinstalled and no simulation file appeared, so neither command
        // wrote anything.
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("ZeSpa_60.mdb"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("simulated-instrument.json"))));

        // The same stdin goes to every command; analyse and the diagram read the measurement from
        // it.
        const QByteArray input = QJsonDocument(measurement()).toJson();
        QTemporaryDir out;
        // Reading commands and those that do not use the folder succeed while the lock is held.
        for (const QStringList& args :
             QList<QStringList>{{"--version"},
                                {"settings", "--data-dir", folder.path()},
                                {"db", "stats", "--data-dir", folder.path()},
                                {"reference", "show", "1", "--data-dir", folder.path()},
                                {"analyse"},
                                {"diagram", "eci", "--out", out.filePath(QStringLiteral("eci.png"))},
                                {"cipher", "encipher", "--key", "5", "A"},
                                // Without a folder of its own the simulation writes nothing.
                                {"instrument", "--simulate", "--data-dir", folder.filePath(QStringLiteral("none"))}}) {
            const CliRun r = cli(args, input);
            EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        }
    }
    // Once the lock is released the check runs again and reinstalls the removed template.
    const CliRun after = cli({"db", "check", "--data-dir", folder.path()});
    EXPECT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_TRUE(after.out.contains(QStringLiteral("Installed ZeSpa_60.mdb\n")));
}

// A command killed while it held the lock leaves the lock file behind; the
// next one sees its holder is dead and takes it over.
TEST(CliLock, ALockLeftByAKilledCommandIsTakenOver)
{
    QTemporaryDir folder;
    const QString lockFile = QDir(folder.path()).filePath(QLatin1String(DataFolderLockName));
    QProcess holder;
    // A silent instrument keeps the command looking for it for a while.
    holder.start(QStringLiteral(QERN_CLI), {"instrument", "--simulate=silent", "--data-dir", folder.path()});
    ASSERT_TRUE(holder.waitForStarted());
    // Used only to read who holds the lock; getLockInfo reads the lock file without taking it.
    const QLockFile reader(lockFile);
    qint64 pid = 0;
    QString host;
    QString application;
    const QDeadlineTimer deadline(30000);
    // Polls every 5 ms, up to 30 seconds, until the lock file names the holder's process id; a
    // lock file not readable yet counts as 0.
    while (pid != holder.processId() && !deadline.hasExpired()) {
        QThread::msleep(5);
        if (!reader.getLockInfo(&pid, &host, &application))
            pid = 0;
    }
    ASSERT_EQ(pid, holder.processId()) << "the command took the lock";
    // A killed process cannot remove its lock file, so the file is still there afterwards.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(lockFile)) << "left behind by the killed command";

    // The check takes the lock over from the dead holder, runs to its end and removes the lock
    // file.
    const CliRun r = cli({"db", "check", "--data-dir", folder.path()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Done.\n")));
    EXPECT_FALSE(QFileInfo::exists(lockFile)) << "let go when the check ends";
}

// What the program refuses, the companion refuses too, on stderr with a
// non-zero status; it never reads through a link, nor waits on a FIFO.
TEST(Cli, SettingsRefuseWhatIsNotTheFileItself)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(SettingsFileName);
    const QString target = elsewhere.filePath(QStringLiteral("settings.ini"));
    // A valid settings file elsewhere, so the link case points to a real file.
    writePlainLines(target, SettingsToLines(DefaultSettings()));

    struct Case {
        const char* Name;
        std::function<bool()> Make;
        const char* Says;
    };
    // A link, a dangling link, a FIFO and an unreadable file each take the settings file's place.
    const Case cases[] = {
        {"a link to settings", [&] { return QFile::link(target, path); }, "symbolic link"},
        {"a dangling link", [&] { return QFile::link(elsewhere.filePath(QStringLiteral("none")), path); },
         "symbolic link"},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "not an ordinary file"},
        {"garbage",
         [&] {
             QFile f(path);
             return f.open(QIODevice::WriteOnly) && f.write("garbage\n") > 0;
         },
         "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A case whose entry cannot be made would test nothing, so the test stops there.
        ASSERT_TRUE(c.Make());
        const CliRun r = cli({"settings", "--data-dir", dir.path()});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.isEmpty());
        // The message names the full path of the refused entry.
        EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.Says))) << r.err.toStdString();
        // System is included so a FIFO counts as an entry too; the settings entry alone must
        // remain, with nothing written or moved beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{SettingsFileName})
            << "nothing set aside or written";
        // Cleared so the next case can create its own entry at the same path.
        QFile::remove(path);
    }
}

// The report of a stored measurement, read back from the PDF; the data folder
// is only read.
TEST(CliReport, WritesTheReportOfAStoredMeasurementAndLeavesTheFolderAlone)
{
    QTemporaryDir folder;
    ASSERT_EQ(cli({"db", "check", "--data-dir", folder.path()}).status, 0);
    const QString main = QDir(folder.path()).filePath(QStringLiteral("qern6.mdb"));
    qint64 complete = 0;
    qint64 unfinished = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(main);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Sex 0 is expected to print as "Female" in the report below.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO ZeCust (CustNo, Name, Sex, DBirth, Addr, Tel) VALUES "
                                          "('R-12', 'Rita Report', 0, 25000, '9 Elm Road', '555 0123')")));
        // Stores one measurement with points at 30 + 2k (32 for k = 1 up to 78 for k = 24),
        // setting the missing point to 0, and returns the new row's id.
        const auto store = [&](int missingPoint) {
            QStringList columns{QStringLiteral("CustNo"), QStringLiteral("ZeDate"), QStringLiteral("Memo1")};
            QStringList values{QStringLiteral("'R-12'"), QStringLiteral("45000.5"), QStringLiteral("'memo line'")};
            for (int k = 1; k <= 24; ++k) {
                columns.append(QStringLiteral("Ze%1").arg(k));
                values.append(QString::number(k == missingPoint ? 0 : 30 + 2 * k));
            }
            EXPECT_TRUE(q.exec(
                QStringLiteral("INSERT INTO ZeData (%1) VALUES (%2)").arg(columns.join(u','), values.join(u','))));
            return q.lastInsertId().toLongLong();
        };
        complete = store(0);
        // Point 5 at zero makes this measurement unfinished.
        unfinished = store(5);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    // Name, size and modification time to the millisecond of each entry, so any write in the
    // folder shows up.
    const auto snapshot = [&] {
        QStringList entries;
        for (const QFileInfo& f : QDir(folder.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            entries.append(f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                           f.lastModified().toString(Qt::ISODateWithMs));
        return entries;
    };
    const QStringList before = snapshot();

    QTemporaryDir outDir;
    const QString out = outDir.filePath(QStringLiteral("report.pdf"));
    const QStringList base{"report", "--data-dir", folder.path(), "--out", out, "--notes-from-memo"};
    const CliRun r = cli(base + QStringList{"--measurement", QString::number(complete)});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // A successful report prints nothing on stderr.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    QProcess text;
    // pdftotext with "-" writes the text to stdout; -layout keeps the words in their printed
    // places.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) reads the report back";
    ASSERT_EQ(text.exitCode(), 0);
    // One blank stands for any run of them: the layout places the words.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    // The default options: header, detailed patient block.
    QList<qsizetype> at;
    for (const char* expected : {"Printed.", "Q.E.R.N. Analysis Data Report", "Measurement Date:", "No: R-12",
                                 "Name: Rita Report", "Female", "Address: 9 Elm Road", "Tel No: 555 0123"}) {
        at.append(printed.indexOf(QLatin1String(expected)));
        EXPECT_GE(at.last(), 0) << expected << "\n" << printed.toStdString();
    }
    // The positions must rise, so these items appear in this order; a missing item gives -1 and
    // fails the check before.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << printed.toStdString();
    EXPECT_EQ(snapshot(), before) << "the data folder is not changed";

    // Options given on the command line replace the saved ones: here no patient block.
    const QString none = QStringLiteral("000000000000000000000000000000100000201000");
    // Options given on the command line apply to this run only, and the folder snapshot stays
    // unchanged.
    ASSERT_EQ(cli(base + QStringList{"--measurement", QString::number(complete), "--options", none}).status, 0);
    // Read without -layout this time; only presence is checked.
    text.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString headerOnly = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(headerOnly.contains(QStringLiteral("Measurement Date:"))) << headerOnly.toStdString();
    EXPECT_FALSE(headerOnly.contains(QStringLiteral("R-12"))) << headerOnly.toStdString();

    // Every block: the table, summary and sections in the report's order.
    const QString every = QStringLiteral("111111111110011111100000010100111 20111111");
    ASSERT_EQ(cli(base + QStringList{"--measurement", QString::number(complete), "--options", every}).status, 0);
    text.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString full = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QList<qsizetype> order;
    for (const char* expected :
         {"No: R-12", "Measuring potential:", "Bar Diagram", "Slope Diagram", "E.C.I. Pie Diagram",
          "Five Elements Analysis With Yin-Zang And Yang-Fu Integrated", "E.C.I.:", "Body Energy:", "(28 - 61)",
          "Analysis of meridian energy", "Symptom description and notes", "memo line", "Protocols of points and herbs",
          "Health food and dietary regimen", "Customized treatments"}) {
        // Each search starts at the previous hit, so every item must follow the one before; max
        // guards a previous miss of -1 by searching from the start again.
        order.append(full.indexOf(QLatin1String(expected), order.isEmpty() ? 0 : std::max<qsizetype>(0, order.last())));
        EXPECT_GE(order.last(), 0) << expected << "\n" << full.toStdString();
    }

    struct Case {
        const char* Name;
        QStringList Args;
        int Status;
        const char* Says;
    };
    QTemporaryDir empty;
    // An unknown id, an unfinished measurement and a folder that cannot be written are input
    // errors (2); a folder without databases is a failure (1) that names qern6.mdb.
    const Case cases[] = {
        {"no such measurement", base + QStringList{"--measurement", "99999"}, 2, "there is no measurement 99999"},
        {"unfinished", base + QStringList{"--measurement", QString::number(unfinished)}, 2, "unfinished"},
        {"unwritable file",
         QStringList{"report", "--data-dir", folder.path(), "--measurement", QString::number(complete), "--out",
                     outDir.filePath(QStringLiteral("no/such/folder/r.pdf"))},
         2, "cannot write"},
        {"options of the wrong length", base + QStringList{"--measurement", "1", "--options", "0101"}, 2, "42"},
        {"no databases", QStringList{"report", "--data-dir", empty.path(), "--measurement", "1", "--out", out}, 1,
         "qern6.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const CliRun failed = cli(c.Args);
        EXPECT_EQ(failed.status, c.Status);
        // Every failure line starts with the program's name.
        EXPECT_TRUE(failed.err.startsWith(QStringLiteral("qern-cli"))) << failed.err.toStdString();
        EXPECT_TRUE(failed.err.contains(QLatin1String(c.Says))) << failed.err.toStdString();
        EXPECT_TRUE(failed.out.isEmpty());
    }
    // The failed runs left the data folder unchanged too.
    EXPECT_EQ(snapshot(), before) << "the data folder is not changed";
}

} // namespace
