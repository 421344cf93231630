/*
 * Reads and writes the settings file: one line per setting, each enciphered as hex and ended with
 * CR LF, in the order of a fixed table of SettingsLine rules. buildLines pairs each Settings field
 * with a reader that parses it, checks it and falls back to a default, and with writers to text
 * and JSON. SettingsFromLines and SettingsToLines walk that table by position, so a line's meaning
 * is its index. The appState functions use the file in the install folder and then reselect the
 * meridian coefficients in force, and LoadOrCreateSettings writes defaults when no file exists and
 * sets a damaged one aside.
 */
#include "Settings.h"

#include "AppState.h"
#include "DataFiles.h"
#include "ProductTexts.h"
#include "TextCipher.h"

#include <QStandardPaths>
#include <QDate>
#include <QDir>
#include <QLocale>

#include <cctype>
#include <cmath>
#include <optional>

namespace qern {

namespace {

constexpr int SettingsKey = 5;

// Today's date in the user's short format, the form the calibration date is kept in as text.
QString today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

std::optional<int> parseInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Decimals are written with a point whatever the locale; a comma is accepted
// on reading so that a file written under a comma locale still reads back.
std::optional<double> parseDecimal(const QString& text)
{
    QString t = text.trimmed();
    // Only when there is no point: "1,5" becomes "1.5", but "1,234.5" keeps its comma and, with
    // group separators rejected, fails to parse.
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(t, &ok);
    // Infinity and NaN are refused like text that is not a number, so the caller's fallback
    // applies.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fifteen significant digits, always with a point: 0.8541 is written as "0.8541".
QString formatDecimal(double value) { return QString::number(value, 'g', 15); }

// Line builders. `get` is a generic lambda returning a reference to the field,
// usable on both const and mutable settings.
template <typename Get>
SettingsLine intLine(const QString& name, Get get, int fallback, int index = 0)
{
    // A line that does not parse as an integer, an empty one included, takes `fallback`; the value
    // is written back in decimal.
    return {name, index, [get, fallback](Settings& s, const QString& line) { get(s) = parseInt(line).value_or(fallback); },
            [get](const Settings& s) { return QString::number(get(s)); },
            [get](const Settings& s) { return QJsonValue(get(s)); }};
}

// Full-scale counts: a value below 2000 means a damaged calibration.
template <typename Get>
SettingsLine fullScaleLine(const QString& name, Get get)
{
    SettingsLine line = intLine(name, get, 4000);
    // Only the reader is replaced: 1500 and an unreadable line both become 4000, while 2000 and
    // above are kept.
    line.Read = [get](Settings& s, const QString& text) {
        const int value = parseInt(text).value_or(4000);
        get(s) = value < 2000 ? 4000 : value;
    };
    return line;
}

template <typename Get>
SettingsLine decimalLine(const QString& name, Get get, double fallback, int index = 0)
{
    return {name, index,
            [get, fallback](Settings& s, const QString& line) { get(s) = parseDecimal(line).value_or(fallback); },
            [get](const Settings& s) { return formatDecimal(get(s)); },
            [get](const Settings& s) { return QJsonValue(get(s)); }};
}

template <typename Get>
SettingsLine flagLine(const QString& name, Get get)
{
    // Only "1" after trimming sets the flag; "0", "yes" or an empty line clear it.
    return {name, 0, [get](Settings& s, const QString& line) { get(s) = line.trimmed() == QLatin1String("1"); },
            [get](const Settings& s) { return QString::fromLatin1(get(s) ? "1" : "0"); },
            [get](const Settings& s) { return QJsonValue(get(s)); }};
}

// Trimmed; an empty line takes `whenEmpty()`.
template <typename Get>
SettingsLine textLine(const QString& name, Get get, std::function<QString()> whenEmpty)
{
    return {name, 0,
            [get, whenEmpty](Settings& s, const QString& line) {
                // Whitespace around the text is lost on reading; `whenEmpty` is called at each
                // read, so `today` gives the date of that read.
                const QString t = line.trimmed();
                get(s) = t.isEmpty() ? whenEmpty() : t;
            },
            [get](const Settings& s) { return get(s); }, [get](const Settings& s) { return QJsonValue(get(s)); }};
}

// Taken exactly as deciphered.
template <typename Get>
SettingsLine asReadLine(const QString& name, Get get, int index)
{
    // Not trimmed, and an empty line stays empty, so a blank link field reads back blank.
    return {name, index, [get](Settings& s, const QString& line) { get(s) = line; },
            [get](const Settings& s) { return get(s); }, [get](const Settings& s) { return QJsonValue(get(s)); }};
}

std::function<QString()> fixed(const QString& text)
{
    return [text] { return text; };
}

std::vector<SettingsLine> buildLines()
{
    // The table is built once, so the text lines' fallbacks are the defaults of that first build;
    // only CalibrationDate's `today` is evaluated anew at each read.
    const Settings d = DefaultSettings();
    std::vector<SettingsLine> lines;
    lines.reserve(SettingsLineCount);

// Each FIELD lambda takes Settings or const Settings and returns a reference to the same member,
// so one lambda serves the reader and both writers.
#define FIELD(f) [](auto& s) -> auto& { return s.f; }
    // The push order is the file's line order: inserting or moving a line here shifts every later
    // setting and misreads existing files.
    lines.push_back(fullScaleLine("ProbeFullScaleNormal", FIELD(ProbeFullScaleNormal)));
    lines.push_back(fullScaleLine("ProbeFullScaleHigh", FIELD(ProbeFullScaleHigh)));
    lines.push_back(fullScaleLine("ElectrodeFullScaleNormal", FIELD(ElectrodeFullScaleNormal)));
    lines.push_back(fullScaleLine("ElectrodeFullScaleHigh", FIELD(ElectrodeFullScaleHigh)));
    lines.push_back(textLine("PrintOptions", FIELD(PrintOptions), fixed(DefaultPrintOptions)));
    lines.push_back(decimalLine("Sensitivity", FIELD(Sensitivity), 1.0));
    lines.push_back(textLine("CalibrationDate", FIELD(CalibrationDate), today));
    lines.push_back(textLine("UserCaption", FIELD(UserCaption), fixed(d.UserCaption)));
    lines.push_back(textLine("ReportTitle1", FIELD(ReportTitle1), fixed(d.ReportTitle1)));
    lines.push_back(textLine("ReportTitle2", FIELD(ReportTitle2), fixed(d.ReportTitle2)));
    lines.push_back(textLine("ReportTitle3", FIELD(ReportTitle3), fixed(d.ReportTitle3)));
    lines.push_back(textLine("Spare12", FIELD(Spare12), fixed(QStringLiteral("11000"))));
    lines.push_back(flagLine("Spare13", FIELD(Spare13)));
    lines.push_back(flagLine("Spare14", FIELD(Spare14)));
    lines.push_back(intLine("Spare15", FIELD(Spare15), 2));
    lines.push_back(decimalLine("Spare16", FIELD(Spare16), 0.0));
    lines.push_back(flagLine("Spare17", FIELD(Spare17)));
    lines.push_back(intLine("PictureStyle", FIELD(PictureStyle), 1));
    lines.push_back(intLine("SoundMode", FIELD(SoundMode), 1));
    lines.push_back(intLine("CalibrationSoundMode", FIELD(CalibrationSoundMode), 1));
    lines.push_back(intLine("Spare21", FIELD(Spare21), 1));
    lines.push_back(intLine("AutoAdvance", FIELD(AutoAdvance), 1));
    lines.push_back(intLine("InputChannel", FIELD(InputChannel), 0));
    lines.push_back(intLine("CustomTiming", FIELD(CustomTiming), 0));
    lines.push_back(intLine("SettleTime", FIELD(SettleTime), 2000));
    lines.push_back(intLine("AverageTime", FIELD(AverageTime), 500));
    // An empty flag line hides every button, unlike a fresh file's "111000".
    lines.push_back(textLine("LinkFlags", FIELD(LinkFlags), fixed(QStringLiteral("000000"))));
    // Six lines for each link array, elements k = 1..6: all captions first, then all descriptions,
    // programs and parameters.
    for (int k = 1; k <= 6; ++k)
        lines.push_back(asReadLine("LinkCaption", [k](auto& s) -> auto& { return s.LinkCaption[k]; }, k));
    for (int k = 1; k <= 6; ++k)
        lines.push_back(asReadLine("LinkDescription", [k](auto& s) -> auto& { return s.LinkDescription[k]; }, k));
    for (int k = 1; k <= 6; ++k)
        lines.push_back(asReadLine("LinkProgram", [k](auto& s) -> auto& { return s.LinkProgram[k]; }, k));
    for (int k = 1; k <= 6; ++k)
        lines.push_back(asReadLine("LinkParameter", [k](auto& s) -> auto& { return s.LinkParameter[k]; }, k));
    lines.push_back(intLine("Spare52", FIELD(Spare52), 0));
    // Twelve order lines, then the mode, then twelve factors; an unreadable order line k falls
    // back to k, and an unreadable factor to 1.0.
    for (int k = 1; k <= MeridianCount; ++k)
        lines.push_back(intLine("MeridianOrder", [k](auto& s) -> auto& { return s.MeridianOrder[k]; }, k, k));
    lines.push_back(intLine("CompensationMode", FIELD(CompensationMode), 0));
    for (int k = 1; k <= MeridianCount; ++k)
        lines.push_back(
            decimalLine("UserCoefficients", [k](auto& s) -> auto& { return s.UserCoefficients[k]; }, 1.0, k));
    lines.push_back(intLine("IntegratedDisplay", FIELD(IntegratedDisplay), 1));
#undef FIELD

    return lines;
}

void selectCoefficientsInForce()
{
    AppState& state = appState();
    // Compensate(point, raw) reads the factors stored here.
    state.MeridianCoefficients =
        SelectCoefficients(state.Settings.CompensationMode, state.Settings.UserCoefficients);
}

} // namespace

Settings DefaultSettings()
{
    const ProductTexts& product = Product();
    Settings s;
    // The default calibration date is the day the defaults are built.
    s.CalibrationDate = today();
    s.UserCaption = product.ProductShortName + QStringLiteral(" Meridian Energy Analysis System");
    s.ReportTitle1 = QStringLiteral("Q.E.R.N Analysis Data Report");
    s.ReportTitle2 = QStringLiteral("Meridian Energy Practice");
    s.ReportTitle3 = QStringLiteral("Practice address and telephone (System / User Setup)");
    // No program names: what is installed differs from desktop to desktop. The
    // desktop opens the user's music and documents folders, and from there
    // each file with its own default application.
    s.LinkDescription = {product.ProductShortName + QStringLiteral(" Internet Web Site"),
                         QStringLiteral("Music and Media Files"),
                         QStringLiteral("Documents"),
                         {},
                         {},
                         {}};
    s.LinkProgram = {{}, {}, {}, {}, {}, {}};
    s.LinkParameter = {product.WebAddress,
                       QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       {},
                       {},
                       {}};
    return s;
}

const std::vector<SettingsLine>& SettingsLines()
{
    // Built on first use and shared by every reader and writer.
    static const std::vector<SettingsLine> lines = buildLines();
    return lines;
}

Settings SettingsFromLines(const QStringList& lines)
{
    Settings settings = DefaultSettings();
    const auto& rules = SettingsLines();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const qsizetype n = static_cast<qsizetype>(i);
        // A file shorter than the table gives empty text for the rest, so each missing setting
        // takes its fallback; lines beyond the table are ignored.
        rules[i].Read(settings, n < lines.size() ? lines[n] : QString());
    }
    return settings;
}

QStringList SettingsToLines(const Settings& settings)
{
    QStringList lines;
    // One line per rule in table order, so a written file always has as many lines as the table.
    for (const SettingsLine& rule : SettingsLines())
        lines.append(rule.Write(settings));
    return lines;
}

namespace {

// What Encipher writes for a text: an even number of hex digits, at least two,
// that decipher to UTF-8 (a byte sequence that is not gives U+FFFD).
bool isCipherText(const QByteArray& line)
{
    // An odd length or a byte that is not a hex digit means a line Encipher did not write.
    if (line.size() < 2 || line.size() % 2 != 0)
        return false;
    for (const char c : line)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return !Decipher(QString::fromLatin1(line), SettingsKey).contains(QChar::ReplacementCharacter);
}

FileResult failed(SettingsProblem problem, const QString& error) { return {false, error, problem, {}}; }

} // namespace

FileResult ReadSettingsFile(const QString& path, Settings& settings)
{
    // Reset first, so every failing return leaves the defaults in `settings`.
    settings = DefaultSettings();
    const DataFileRead read = ReadDataFile(path, SettingsFileLimit);
    switch (read.Status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Refused:
        return failed(SettingsProblem::Refused, read.Error);
    case ReadStatus::TooLarge:
        return failed(SettingsProblem::Damaged,
                      QStringLiteral("The settings file %1 is damaged: it is larger than %2 kB, and a settings file "
                                     "is a few kB.")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(SettingsFileLimit / 1024));
    // A missing file is reported like one that cannot be read; LoadOrCreateSettings checks for
    // absence before it calls here.
    case ReadStatus::Missing:
    case ReadStatus::Failed:
        return failed(SettingsProblem::Unreadable, read.Error);
    }

    QStringList plain;
    bool anyCipherText = false;
    for (const QByteArray& raw : read.Data.split('\n')) {
        // Lines beyond the table's count are neither deciphered nor checked.
        if (plain.size() == SettingsLineCount)
            break;
        // The data is split on LF only; trimming removes the CR of each CR LF ending.
        const QByteArray line = raw.trimmed();
        // One enciphered line is enough to accept the file; lines that are not are still passed
        // through Decipher, and their readers apply their fallbacks.
        anyCipherText = anyCipherText || isCipherText(line);
        plain.append(Decipher(QString::fromLatin1(line), SettingsKey));
    }
    // An empty file is accepted and gives every fallback; a non-empty one with no enciphered line
    // is reported as damaged rather than read as defaults.
    if (!read.Data.isEmpty() && !anyCipherText)
        return failed(SettingsProblem::Damaged,
                      QStringLiteral("The settings file %1 is damaged: none of its lines holds a setting.")
                          .arg(QDir::toNativeSeparators(path)));
    settings = SettingsFromLines(plain);
    return {};
}

FileResult WriteSettingsFile(const QString& path, const Settings& settings)
{
    QByteArray data;
    for (const QString& line : SettingsToLines(settings)) {
        // Each line ends with CR LF; reading trims the CR away again.
        data += Encipher(line, SettingsKey).toLatin1();
        data += "\r\n";
    }
    // The same limit ReadSettingsFile applies, so a saved file is never too large to be read back;
    // nothing is written when it is exceeded.
    if (data.size() > SettingsFileLimit)
        return failed(SettingsProblem::NotSaved,
                      QStringLiteral("The settings would not fit in %1: their texts are longer than %2 kB in all. "
                                     "Shorten the report titles, captions or links.")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(SettingsFileLimit / 1024));
    if (const QString error = WriteDataFile(path, data); !error.isEmpty())
        return failed(SettingsProblem::NotSaved, error);
    return {};
}

QString SettingsProblemText(const FileResult& result)
{
    switch (result.Problem) {
    case SettingsProblem::None:
        return {};
    case SettingsProblem::NotSaved:
        return QStringLiteral("The settings could not be saved. ") + result.Error;
    case SettingsProblem::Refused:
        return result.Error + QStringLiteral(" The settings file is left as it is, the default settings are in "
                                             "use, and settings cannot be saved until it is replaced by an ordinary "
                                             "file or removed.");
    case SettingsProblem::Unreadable:
    case SettingsProblem::Damaged:
        // Without a KeptAs path the text makes no claim that a copy was kept.
        if (result.KeptAs.isEmpty())
            return result.Error + QStringLiteral(" The default settings are in use.");
        return result.Error + QStringLiteral(" It has been kept as %1, and the default settings are in use.")
                                  .arg(QDir::toNativeSeparators(result.KeptAs));
    }
    // Reached only for a Problem value outside the enum's named ones.
    return result.Error;
}

// InstallFolder ends with '/', the form FolderPath gives, so the file name is simply appended.
QString SettingsPath() { return appState().InstallFolder + SettingsFileName; }

FileResult ReadSettings()
{
    const FileResult result = ReadSettingsFile(SettingsPath(), appState().Settings);
    // Reselected even when reading failed, from the defaults ReadSettingsFile left in place, so
    // the factors in force match the settings held.
    selectCoefficientsInForce();
    return result;
}

FileResult WriteSettings()
{
    const FileResult result = WriteSettingsFile(SettingsPath(), appState().Settings);
    // Reselected after saving too, failed or not, since the settings in memory may have changed
    // since the last read.
    selectCoefficientsInForce();
    return result;
}

FileResult LoadOrCreateSettings()
{
    // Only a missing path counts as new; a link or folder there goes to ReadSettings and comes
    // back Refused, so it is neither replaced nor set aside.
    if (DataFileKind(SettingsPath()) == FileKind::Missing) {
        appState().Settings = DefaultSettings();
        return WriteSettings();
    }
    FileResult result = ReadSettings();
    // A good read or a refused path returns here; only unreadable or damaged files go on to be set
    // aside.
    if (result.Problem != SettingsProblem::Unreadable && result.Problem != SettingsProblem::Damaged)
        return result;

    // Kept for whoever can make sense of it; a fresh file takes its place so
    // that the settings of this run can be saved.
    QString error;
    // Renamed to the settings name plus ".damaged", or ".damaged.2" and upward when that name is
    // taken, so an earlier damaged copy survives.
    result.KeptAs = SetAside(SettingsPath(), QStringLiteral(".damaged"), &error);
    if (result.KeptAs.isEmpty()) {
        // Without the rename no fresh file is written, so the damaged one stays in place.
        result.Error += QStringLiteral(" It could not be set aside: ") + error;
        return result;
    }
    // Writes the defaults ReadSettings left in place; a failure is added to the report, which
    // keeps the kept-as path.
    if (const FileResult fresh = WriteSettings(); !fresh.Ok)
        result.Error += QStringLiteral(" A fresh settings file could not be written: ") + fresh.Error;
    return result;
}

} // namespace qern
