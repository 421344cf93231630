/*
 * Builds the Writer contents behind the Jet test databases. MainTables declares the four tables in
 * either layout; mainFixture and Bulk fill them with hand-written or pseudo-random rows;
 * typesFixture fills one table with a column of each type at its limits; Fixtures pairs file names
 * with builders that run only when called. Rows are given by column name through add and project,
 * which put each value at its column's index in the layout at hand and leave every other column
 * NULL. JetDate, FixturePicture, LongMemo and LongBinary return the same values on every run, the
 * picture because its PNG and zlib framing are written by hand.
 */
#include "Fixtures.h"

#include <QDate>
#include <QImage>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace qern::jet {

namespace {

// Text sizes are in characters. layoutOf turns them into bytes per version, so text("Name", 50)
// allows 100 bytes in Jet 4 and 50 in Jet 3, and the Writer rejects sizes outside 1 to 255.
ColumnDef text(const char* name, int size) { return {QString::fromLatin1(name), Type::Text, size}; }
ColumnDef column(const char* name, Type type) { return {QString::fromLatin1(name), type}; }
// The Writer accepts the autonumber flag only on a Long column. A NULL in it is filled by
// Writer::Numbered, which is why no fixture row gives MKEY.
ColumnDef autoNumber(const char* name) { return {QString::fromLatin1(name), Type::Long, 0, true}; }

// A row by column names; columns it leaves out are NULL, and so the same row
// fits the older layout, which lacks some columns.
using Fields = QList<QPair<QString, QVariant>>;

// Returns a list as long as TABLE's columns, with each named value at its column's index and the
// other slots NULL. A name must exist in the same-named table of the current layout, or the
// program aborts with a message, so a misspelt column cannot pass unnoticed. A name that is known
// there but missing from TABLE, such as PreMea for the older ZeCust, is dropped.
QVariantList project(const TableDef& table, const Fields& fields)
{
    // Built once and reused. The current layout holds every column of the older one, so rows for
    // either layout are checked against it.
    static const QList<TableDef> current = MainTables(MainLayout::Current);
    QVariantList values(table.Columns.size());
    for (const auto& [name, value] : fields) {
        bool known = false;
        for (const TableDef& t : current)
            for (const ColumnDef& c : t.Columns)
                known = known || (t.Name == table.Name && c.Name == name);
        if (!known) {
            std::fprintf(stderr, "fixture: %s has no column %s\n", qPrintable(table.Name), qPrintable(name));
            std::abort();
        }
        // Matching is by exact name; when FIELDS names a column twice, the later value wins.
        for (int i = 0; i < table.Columns.size(); ++i)
            if (table.Columns[i].Name == name)
                values[i] = value;
    }
    return values;
}

// Looks a table up by exact name and aborts when TABLES lacks it. The callers pass one of the four
// literal names of MainTables.
const TableDef& tableNamed(const QList<TableDef>& tables, const QString& name)
{
    for (const TableDef& t : tables)
        if (t.Name == name)
            return t;
    std::abort();
}

// A deleted row goes through AddDeletedRow: it is encoded and stored like a live one but left out
// of the table's row count and of LiveRows.
void add(Writer& w, const QList<TableDef>& tables, const char* table, const Fields& fields, bool deleted = false)
{
    const TableDef& t = tableNamed(tables, QString::fromLatin1(table));
    if (deleted)
        w.AddDeletedRow(t.Name, project(t, fields));
    else
        w.AddRow(t.Name, project(t, fields));
}

// Appends whole copies of PATTERN until LENGTH is reached, then cuts. The 25-character
// "Standard-Zuordnung 1-24; " needs five copies, 125 characters, cut to 120; repeatTo("x", 50)
// fills colText to exactly its 50 characters.
QString repeatTo(const QString& pattern, int length)
{
    QString s;
    while (s.size() < length)
        s += pattern;
    return s.left(length);
}

// Measurements: 24 values, some of them 0.
Fields measurementValues(const std::array<double, 24>& v)
{
    Fields f;
    // The names follow array order: v[0] lands in Ze1 and v[23] in Ze24.
    for (int i = 0; i < 24; ++i)
        f.append({QStringLiteral("Ze%1").arg(i + 1), v[size_t(i)]});
    return f;
}

// Bitwise CRC-32 as PNG chunks carry it: reflected, started at all ones and inverted at the end.
// 0u - (crc & 1u) is all ones when the low bit is set, so the polynomial is applied without a
// branch.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBig32(QByteArray& b, quint32 v)
{
    // Most significant byte first, as PNG lengths, sizes and checksums need. The Writer's own
    // helpers write little-endian instead.
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// PNG chunk framing: the big-endian data length (the type is not counted), the four type letters,
// the data, then the CRC over type and data together.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    appendBig32(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    appendBig32(png, crc32(typed));
}

// A simple pseudo-random sequence, the same everywhere.
struct Sequence {
    quint32 State;
    // An xorshift step with shifts 13, 17 and 5. A State of zero would stay zero, so every seed
    // used here is nonzero.
    quint32 Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    // A value in 0..n-1 taken by remainder; n must be positive.
    int Below(int n) { return int(Next() % quint32(n)); }
    // Steps of a 100000th of the range, from LOW up to just under HIGH: Between(45, 120) yields 45
    // to 119.99925.
    double Between(double low, double high) { return low + (high - low) * double(Next() % 100000u) / 100000.0; }
};

// Two ZePro rows and three ZePrDt rows, shared by the main fixtures and Bulk. For the older
// layout, project drops ProFN, the script, program and parameter columns, and ProAGL/ProAGH.
void addProtocols(Writer& w, const QList<TableDef>& t)
{
    add(w, t, "ZePro",
        {{"ProNo", QStringLiteral("PR-01")},
         {"ProName", QStringLiteral("Grundprotokoll")},
         {"ProData", QStringLiteral("Ablauf:\r\n1. Ruhe 5 min\r\n2. Messung aller 24 Punkte")},
         {"ProPict", FixturePicture()},
         {"ProScal", true},
         {"PrtFG", false},
         {"ProFN", QStringLiteral("grund.png")},
         {"ProScrp1", QStringLiteral("Hände trocknen")},
         {"ProScrp2", QStringLiteral("Elektrode anfeuchten")},
         {"ProScrp3", QString()},
         {"ProPrg1", QStringLiteral("P1")},
         {"ProParm1", QStringLiteral("gain=2;range=200")},
         {"ProParm2", QStringLiteral("")}});
    // PR-02 leaves ProData, ProPict and ProFN NULL and sets only the fourth program and parameter
    // columns, so their first three stay NULL.
    add(w, t, "ZePro",
        {{"ProNo", QStringLiteral("PR-02")},
         {"ProName", QStringLiteral("Kurzprotokoll")},
         {"ProData", QVariant()},
         {"ProPict", QVariant()},
         {"ProScal", false},
         {"PrtFG", true},
         {"ProFN", QVariant()},
         {"ProScrp1", QStringLiteral("Nur Hände")},
         {"ProPrg4", QStringLiteral("P4")},
         {"ProParm4", QStringLiteral("x")}});
    add(w, t, "ZePrDt",
        {{"ProNo", QStringLiteral("PR-01")},
         {"ProSubN", QStringLiteral("Ruhe")},
         {"ProNote", QStringLiteral("sitzend, Augen geschlossen")},
         {"ProAnd", QStringLiteral("und")},
         {"ProCond", QStringLiteral("Puls < 90")},
         {"ProAGL", 18},
         {"ProAGH", 65},
         {"ProEng", 1.5},
         {"ProFlg", true},
         {"PrtFG", false}});
    // ProAGL 0 and ProAGH 32767 reach zero and the Integer column's upper end; the next row adds
    // the negative -1 and -2.25.
    add(w, t, "ZePrDt",
        {{"ProNo", QStringLiteral("PR-01")},
         {"ProSubN", QStringLiteral("Belastung")},
         {"ProNote", QStringLiteral("")},
         {"ProAnd", QVariant()},
         {"ProCond", QStringLiteral("nach 10 Kniebeugen")},
         {"ProAGL", 0},
         {"ProAGH", 32767},
         {"ProEng", 0.0},
         {"ProFlg", false},
         {"PrtFG", true}});
    add(w, t, "ZePrDt",
        {{"ProNo", QStringLiteral("PR-02")},
         {"ProSubN", QStringLiteral("Kinder")},
         {"ProNote", QStringLiteral("mit Begleitperson")},
         {"ProAnd", QStringLiteral("oder")},
         {"ProCond", QStringLiteral("Alter < 12")},
         {"ProAGL", -1},
         {"ProAGH", 12},
         {"ProEng", -2.25},
         {"ProFlg", true},
         {"PrtFG", true}});
}

// Jet 3 keeps text in code page 1252: its rows trade the Japanese and Cyrillic
// text for Western text, and one row carries the characters where 1252 is not
// Latin-1.
Writer mainFixture(MainLayout layout, Version version = Version::Jet4)
{
    // For Jet 3, pick returns the Western text. The Writer rejects any Jet 3 text outside code
    // page 1252 before writing.
    const bool jet3 = version == Version::Jet3;
    auto pick = [jet3](const QString& any, const QString& western) { return jet3 ? western : any; };
    Writer w(version);
    // The tables come from the requested layout, while add checks column names against the current
    // one.
    const QList<TableDef> t = MainTables(layout);
    for (const TableDef& table : t)
        w.AddTable(table);

    add(w, t, "ZeCust",
        {{"CustNo", QStringLiteral("P0001")},
         {"Name", QStringLiteral("Zoë Müller")},
         {"Sex", false},
         {"DBirth", JetDate(1975, 3, 14)},
         {"Addr", QStringLiteral("Hauptstraße 5, 8001 Zürich")},
         {"Tel", QStringLiteral("+41 44 123 45 67")},
         {"Tel2", QStringLiteral("")},
         {"Tel3", QVariant()},
         {"EMail", QStringLiteral("zoe.mueller@example.ch")},
         {"BType", QStringLiteral("A+")},
         {"Height", 168.5},
         {"Weight", 61.2},
         {"Memo", QStringLiteral("Allergie: Pollen")},
         {"CustCat", QStringLiteral("Std")},
         {"CustFG", QStringLiteral("0")},
         {"PrtFG", true},
         {"PreMea", JetDate(2003, 4, 5, 14, 30, 15)}});
    // P0002 has DBirth 0.0, which is 30 Dec 1899 itself. It leaves EMail and the extra phones
    // unset. Its Memo is set only for Jet 3, with the code-page characters.
    add(w, t, "ZeCust",
        {{"CustNo", QStringLiteral("P0002")},
         {"Name", pick(QStringLiteral("Ōta Hiroshi 太田"), QStringLiteral("Ota Hiroshi"))},
         {"Sex", true},
         {"DBirth", 0.0},
         {"Addr", pick(QStringLiteral("東京都港区 1-2-3"), QStringLiteral("Minato-ku 1-2-3, Tokyo"))},
         {"Tel", QStringLiteral("03-1234-5678")},
         {"BType", QStringLiteral("O")},
         {"Height", 172.0},
         {"Weight", 70.0},
         {"Memo", jet3 ? QVariant(QStringLiteral("Rechnung 120 € – „bezahlt“ … Œuvre ™")) : QVariant()},
         {"CustCat", QStringLiteral("")},
         {"PrtFG", false}});
    add(w, t, "ZeCust",
        {{"CustNo", QStringLiteral("P0003")},
         {"Name", pick(QStringLiteral("Ивана Петрова"), QStringLiteral("Ivana Petrova"))},
         {"Sex", false},
         {"DBirth", JetDate(1988, 11, 2)},
         {"Addr", pick(QStringLiteral("ул. Ленина 10, Москва"), QStringLiteral("ul. Lenina 10, Moskva"))},
         {"Tel", QStringLiteral("+7 495 000 00 00")},
         {"Tel2", QStringLiteral("+7 916 111 22 33")},
         {"Tel3", QStringLiteral("")},
         {"EMail", QStringLiteral("ivana@example.ru")},
         {"BType", QStringLiteral("B-")},
         {"Height", 160.0},
         {"Weight", 55.5},
         {"Memo", QStringLiteral("Erstbefund unauffällig.\r\nKontrolle in 3 Monaten.")},
         {"CustCat", QStringLiteral("Neu")},
         {"CustFG", QStringLiteral("1")},
         {"PrtFG", true},
         {"PreMea", JetDate(2003, 6, 1, 9, 15)}});
    add(w, t, "ZeCust",
        {{"CustNo", QStringLiteral("P0004")},
         {"Name", QStringLiteral("O'Brien \"Jack\"")},
         {"Sex", true},
         {"DBirth", JetDate(1960, 1, 31)},
         {"Addr", QStringLiteral("12 Main St., Cork")},
         {"Tel", QStringLiteral("")},
         {"EMail", QStringLiteral("")},
         {"BType", QVariant()},
         {"Height", 0.0},
         {"Weight", 0.0},
         {"Memo", QStringLiteral("He said \"fine\"; it's ok, isn't it?")},
         {"CustCat", QStringLiteral("Std")},
         {"CustFG", QStringLiteral("0")},
         {"PrtFG", false},
         {"PreMea", JetDate(2003, 4, 5)}});
    // P0005 is stored as deleted: it takes page space but is not counted in the catalog's row
    // count.
    add(w, t, "ZeCust",
        {{"CustNo", QStringLiteral("P0005")},
         {"Name", QStringLiteral("Gelöscht Gustav")},
         {"Sex", true},
         {"DBirth", JetDate(1950, 5, 5)},
         {"Memo", QStringLiteral("removed by the practitioner")},
         {"PrtFG", false}},
        true);
    // P0006 sets only a few columns; the rest, DBirth and PreMea included, stay NULL.
    add(w, t, "ZeCust",
        {{"CustNo", QStringLiteral("P0006")},
         {"Name", QStringLiteral("Ana Lima")},
         {"Sex", false},
         {"Addr", QStringLiteral("")},
         {"Tel", QVariant()},
         {"Memo", QStringLiteral("")},
         {"PrtFG", false}});

    // Five copies of the 25-character pattern cut to 120 characters. stdOther is 120 characters
    // too, with umlauts, and both fit the 200-character STD column.
    const QString std120 = repeatTo(QStringLiteral("Standard-Zuordnung 1-24; "), 120);
    const QString stdOther = repeatTo(QStringLiteral("Ref ÄÖÜ äöü ß 0123456789 "), 120);
    // One ZeData row in short form. MKEY is never given, so the Writer numbers the rows 1, 2, ...
    // in array order, the deleted one included.
    struct Measurement {
        const char* Patient;
        double Date;
        bool Vota;
        QVariant Memo1, Memo2;
        const char* AutoKey;
        std::array<double, 24> Values;
        QVariant Std;
        bool Deleted = false;
    };
    const std::array<double, 24> flat{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120,
                                      15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115, 125};
    // Half of the 24 points are 0; the others are fractions that a double holds exactly.
    const std::array<double, 24> withZeros{0, 12.5, 0,    44.25, 0, 61.125, 70, 0,     91.5, 0, 110, 120.75,
                                           0, 0,    35.5, 45,    0, 65.5,   0,  85.25, 0,    0, 115, 0};
    const std::array<double, 24> small{1.5,  2.5,  3.5,  4.5,  5.5,  6.5,  7.5,  8.5,  9.5,  10.5, 11.5, 12.5,
                                       13.5, 14.5, 15.5, 16.5, 17.5, 18.5, 19.5, 20.5, 21.5, 22.5, 23.5, 24.5};
    // The dates include seconds and the turn of the year at 23:59:59 and 00:00:00. LongMemo(4600)
    // needs more than one long-value row in both versions. The P0002 row with an empty AutoKey and
    // empty texts sets empty strings beside NULLs.
    const Measurement measurements[] = {
        {"P0001", JetDate(2003, 4, 5, 14, 30, 15), true, QStringLiteral("Erste Messung.\r\nPatientin ruhig."),
         QStringLiteral("Therapie A"), "K-0001", flat, std120},
        {"P0001", JetDate(2003, 5, 6, 9, 0, 1), false, LongMemo(4600), QVariant(), "K-0002", withZeros, stdOther},
        {"P0001", JetDate(2003, 6, 7, 17, 45, 59), true, QVariant(), QStringLiteral(""), "K-0003", small, QVariant()},
        {"P0002", JetDate(2002, 12, 31, 23, 59, 59), false, QStringLiteral("Jahresende"), QVariant(), "K-0004", flat,
         std120},
        {"P0002", JetDate(2003, 1, 1, 0, 0, 0), true, QStringLiteral(""), QStringLiteral("Neujahr"), "", withZeros,
         QStringLiteral("")},
        {"P0003", JetDate(2003, 6, 1, 9, 15, 30), true, pick(QStringLiteral("Кратко."), QStringLiteral("Kurz.")),
         QVariant(), "K-0006", small, std120},
        {"P0003", JetDate(2003, 6, 2, 10, 0, 0), false, QVariant(), QVariant(), "K-0007", flat, QVariant(), true},
        {"P0003", JetDate(2003, 7, 1, 8, 5, 7), false, QStringLiteral("Zeile 1\r\nZeile 2\r\nZeile 3"), QVariant(),
         "K-0008", withZeros, stdOther},
        {"P0004", JetDate(2003, 4, 5, 12, 0, 0), true, QStringLiteral("O'Brien: \"all good\""), QVariant(), "K-0009",
         small, std120},
        {"P0004", JetDate(2003, 4, 6, 12, 0, 0), false, QVariant(), QVariant(), "K-0010", flat, QVariant()},
    };
    for (const Measurement& m : measurements) {
        // PrtFG is the inverse of ZeVota in each of these rows. For the older layout, project
        // drops STD.
        Fields f{{"CustNo", QString::fromLatin1(m.Patient)},
                 {"ZeDate", m.Date},
                 {"ZeVota", m.Vota},
                 {"Memo1", m.Memo1},
                 {"Memo2", m.Memo2},
                 {"AutoKey", QString::fromLatin1(m.AutoKey)},
                 {"PrtFG", !m.Vota},
                 {"STD", m.Std}};
        f.append(measurementValues(m.Values));
        add(w, t, "ZeData", f, m.Deleted);
    }
    addProtocols(w, t);
    return w;
}

// AllTypes is not in MainTables, so its rows bypass add and project and go to the Writer by
// position. Each list must follow the eleven columns in order.
Writer typesFixture()
{
    Writer w;
    const TableDef all{QStringLiteral("AllTypes"),
                       {column("colBoolean", Type::Boolean), column("colByte", Type::Byte),
                        column("colInteger", Type::Integer), column("colLong", Type::Long),
                        column("colCurrency", Type::Currency), column("colSingle", Type::Single),
                        column("colDouble", Type::Double), column("colDateTime", Type::DateTime), text("colText", 50),
                        column("colOle", Type::Ole), column("colMemo", Type::Memo)}};
    w.AddTable(all);
    // Row 1: zero and empty values, including an empty OLE value and an empty memo.
    w.AddRow(all.Name, {true, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, QStringLiteral(""), QByteArray(""), QStringLiteral("")});
    // Row 2: the upper limits (Byte 255, Integer 32767, Long 2147483647). Currency 1234567.8901 is
    // stored as 12345678901 ten-thousandths.
    w.AddRow(all.Name,
             {false, 255, 32767, 2147483647, 1234567.8901, 3.5, 123456.789012, JetDate(2003, 4, 5, 18, 0, 0),
              QStringLiteral("Größe ± 5 %"), QByteArray("\x00\x01\x02\xff", 4), QStringLiteral("short memo")});
    // Row 3: the lower limits; -2147483647 - 1 gives the Long minimum while keeping the literal an
    // int. The 6000 OLE bytes and the 5000-character memo both become chained long-value rows.
    w.AddRow(all.Name, {true, 1, -32768, -2147483647 - 1, -42.5, -1.25, -0.001, 2.75, QStringLiteral("Ωμέγα 太田"),
                        LongBinary(6000, 7), LongMemo(5000)});
    // Row 4: NULL in every column. The Boolean reads as false, since booleans live only in the
    // null mask.
    w.AddRow(all.Name, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant(), QVariant()});
    // Row 5: 37716.75 is 37716 days after 30 Dec 1899 plus three quarters of a day, the same
    // instant as JetDate(2003, 4, 5, 18) in row 2. 1.7976931348623157e308 is the largest finite
    // double. The 3000 OLE bytes and 1500-character memo each fit one long-value row.
    w.AddRow(all.Name, {false, 128, -1, 100000, 0.0001, 1e-3, 1.7976931348623157e308, 37716.75,
                        repeatTo(QStringLiteral("x"), 50), LongBinary(3000, 11), LongMemo(1500)});
    return w;
}

} // namespace

// The current layout extends all four tables. It adds PreMea at the end of ZeCust, STD at the end
// of ZeData, ProFN and twelve 150-character columns at the end of ZePro, and ProAGL/ProAGH in the
// middle of ZePrDt. So ProEng and the later columns sit at different positions in the two layouts.
QList<TableDef> MainTables(MainLayout layout)
{
    const bool current = layout == MainLayout::Current;
    TableDef cust{QStringLiteral("ZeCust"),
                  {autoNumber("MKEY"), text("CustNo", 15), text("Name", 50), column("Sex", Type::Boolean),
                   column("DBirth", Type::DateTime), text("Addr", 100), text("Tel", 30), text("Tel2", 30),
                   text("Tel3", 30), text("EMail", 50), text("BType", 10), column("Height", Type::Double),
                   column("Weight", Type::Double), column("Memo", Type::Memo), text("CustCat", 10), text("CustFG", 10),
                   column("PrtFG", Type::Boolean)}};
    if (current)
        cust.Columns.append(column("PreMea", Type::DateTime));

    TableDef data{QStringLiteral("ZeData"),
                  {autoNumber("MKEY"), text("CustNo", 15), column("ZeDate", Type::DateTime),
                   column("ZeVota", Type::Boolean), column("Memo1", Type::Memo), column("Memo2", Type::Memo),
                   text("AutoKey", 20)}};
    // Ze1 to Ze24 are Doubles between AutoKey and PrtFG.
    for (int i = 1; i <= 24; ++i)
        data.Columns.append({QStringLiteral("Ze%1").arg(i), Type::Double});
    data.Columns.append(column("PrtFG", Type::Boolean));
    if (current)
        data.Columns.append(text("STD", 200));

    TableDef pro{QStringLiteral("ZePro"),
                 {autoNumber("MKEY"), text("ProNo", 12), text("ProName", 24), column("ProData", Type::Memo),
                  column("ProPict", Type::Ole), column("ProScal", Type::Boolean), column("PrtFG", Type::Boolean)}};
    if (current) {
        pro.Columns.append(text("ProFN", 50));
        // The order is ProScrp1-4, then ProPrg1-4, then ProParm1-4.
        for (const char* group : {"ProScrp", "ProPrg", "ProParm"})
            for (int i = 1; i <= 4; ++i)
                pro.Columns.append({QStringLiteral("%1%2").arg(QLatin1String(group)).arg(i), Type::Text, 150});
    }

    TableDef conditions{QStringLiteral("ZePrDt"),
                        {autoNumber("MKEY"), text("ProNo", 12), text("ProSubN", 24), text("ProNote", 50),
                         text("ProAnd", 30), text("ProCond", 30)}};
    if (current) {
        conditions.Columns.append(column("ProAGL", Type::Integer));
        conditions.Columns.append(column("ProAGH", Type::Integer));
    }
    conditions.Columns.append(column("ProEng", Type::Double));
    conditions.Columns.append(column("ProFlg", Type::Boolean));
    conditions.Columns.append(column("PrtFG", Type::Boolean));

    return {cust, data, pro, conditions};
}

// Example: JetDate(2003, 4, 5, 18) is 37716 + 64800 / 86400 = 37716.75.
double JetDate(int year, int month, int day, int hour, int minute, int second)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

QByteArray FixturePicture()
{
    const int width = 64;
    const int height = 48;
    QImage image(width, height, QImage::Format_RGB888);
    // A disc of radius 18 around (32, 24) over a gradient. Every channel stays within 0..255 at
    // this size: x * 4 is at most 252 and y * 5 at most 235.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - 32;
            const int dy = y - 24;
            const bool disc = dx * dx + dy * dy < 18 * 18;
            image.setPixel(x, y, disc ? qRgb(200, 40 + y * 4, 40) : qRgb(x * 4, y * 5, 255 - x * 3));
        }
    }
    // Filter byte 0 before each row, in stored (uncompressed) deflate blocks.
    QByteArray raw;
    // Each PNG scanline is filter byte 0 plus the row's 192 RGB bytes. Copying width * 3 bytes
    // skips any padding QImage keeps after a line. 48 rows of 193 bytes make 9264 raw bytes.
    for (int y = 0; y < height; ++y) {
        raw.append('\0');
        raw.append(reinterpret_cast<const char*>(image.constScanLine(y)), width * 3);
    }
    // Two zlib header bytes, then stored deflate blocks of at most 65535 bytes, because a stored
    // block's length field has 16 bits.
    QByteArray zlib("\x78\x01", 2);
    for (int from = 0; from < raw.size(); from += 65535) {
        const int n = std::min<int>(65535, int(raw.size()) - from);
        // Block header: the final flag on the last block, then LEN and its one's complement NLEN,
        // little-endian. The 9264 raw bytes fit in a single final block.
        zlib.append(char(from + n >= raw.size() ? 1 : 0));
        zlib.append(char(n & 0xff));
        zlib.append(char(n >> 8));
        zlib.append(char(~n & 0xff));
        zlib.append(char((~n >> 8) & 0xff));
        zlib.append(raw.mid(from, n));
    }
    // Adler-32 of the raw bytes, which the zlib stream ends with, written big-endian.
    quint32 a = 1;
    quint32 b = 0;
    for (const char ch : raw) {
        a = (a + quint8(ch)) % 65521;
        b = (b + a) % 65521;
    }
    appendBig32(zlib, (b << 16) | a);

    // The PNG signature, then IHDR, IDAT and IEND in the order PNG requires.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBig32(header, width);
    appendBig32(header, height);
    header.append(char(8)); // bits per channel
    header.append(char(2)); // RGB
    // Compression, filter and interlace methods, all 0.
    header.append(3, '\0');
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}

// Appends lines numbered with at least three digits until the length is reached, then cuts to
// exactly CHARACTERS, so the text may end inside a line.
QString LongMemo(int characters)
{
    QString s;
    for (int line = 1; s.size() < characters; ++line)
        s +=
            QStringLiteral("Zeile %1: Verlauf der Messung, Werte stabil, Hände warm.\r\n").arg(line, 3, 10, QChar('0'));
    return s.left(characters);
}

// Each byte is the low eight bits of the next Sequence value, so the same SEED and length give the
// same bytes.
QByteArray LongBinary(int bytes, quint32 seed)
{
    Sequence s{seed * 2654435761u + 1u};
    QByteArray b(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        b[i] = char(s.Next() & 0xff);
    return b;
}

// Make builds the Writer only when called, so listing the fixtures builds nothing.
QList<Fixture> Fixtures()
{
    return {{QStringLiteral("main-current.mdb"), [] { return mainFixture(MainLayout::Current); }},
            {QStringLiteral("main-older.mdb"), [] { return mainFixture(MainLayout::Older); }},
            {QStringLiteral("types.mdb"), [] { return typesFixture(); }},
            {QStringLiteral("main-jet3.mdb"), [] { return mainFixture(MainLayout::Older, Version::Jet3); }}};
}

// Patients get numbers B000001 upward, and every value is drawn from one Sequence with a fixed
// seed. Adding, removing or reordering a draw therefore changes all later values.
Writer Bulk(int patients, int measurements, MainLayout layout)
{
    // 16 first and 14 last names, matching the s.Below(16) and s.Below(14) draws below.
    static const char* const first[] = {"Anna", "Jürg",  "Zoë",  "Hiroshi", "Ivana", "Luis",   "Marie", "Ömer",
                                        "Sven", "Lucía", "Jack", "Mei",     "Олег",  "Fatima", "Noah",  "Élise"};
    static const char* const last[] = {"Müller", "Meier",  "Ōta", "Petrova", "O'Brien", "García", "Schmid",
                                       "Keller", "Dubois", "Lee", "Иванов",  "Rossi",   "Novák",  "Yılmaz"};
    Writer w;
    const QList<TableDef> t = MainTables(layout);
    for (const TableDef& table : t)
        w.AddTable(table);
    Sequence s{20030405u};
    for (int p = 1; p <= patients; ++p) {
        const QString name =
            QStringLiteral("%1 %2").arg(QString::fromUtf8(last[s.Below(14)]), QString::fromUtf8(first[s.Below(16)]));
        add(w, t, "ZeCust",
            {{"CustNo", QStringLiteral("B%1").arg(p, 6, 10, QChar('0'))},
             {"Name", name},
             {"Sex", s.Below(2) == 1},
             {"DBirth", JetDate(1930 + s.Below(80), 1 + s.Below(12), 1 + s.Below(28))},
             {"Addr", QStringLiteral("Weg %1, %2 Ort").arg(1 + s.Below(200)).arg(1000 + s.Below(9000))},
             {"Tel", QStringLiteral("0%1").arg(100000000 + s.Below(899999999))},
             {"EMail", s.Below(3) == 0 ? QVariant() : QVariant(QStringLiteral("p%1@example.org").arg(p))},
             {"BType", QString::fromLatin1(std::array{"A+", "A-", "B+", "0+", "AB-"}[size_t(s.Below(5))])},
             {"Height", double(150 + s.Below(50))},
             {"Weight", s.Between(45, 120)},
             {"Memo", s.Below(4) == 0 ? QVariant(QStringLiteral("Notiz %1").arg(p)) : QVariant()},
             {"CustCat", QStringLiteral("Std")},
             {"PrtFG", false},
             {"PreMea", JetDate(2003, 1, 1) + s.Below(3650) + s.Below(86400) / 86400.0}});
    }
    for (int m = 1; m <= measurements; ++m) {
        // Every patient gets one while there are enough, the rest at random.
        const int patient = patients == 0 ? 0 : (m <= patients ? m : 1 + s.Below(patients));
        Fields f{{"CustNo", QStringLiteral("B%1").arg(patient, 6, 10, QChar('0'))},
                 {"ZeDate", JetDate(2000, 1, 1) + s.Below(8000) + s.Below(86400) / 86400.0},
                 {"ZeVota", s.Below(2) == 1},
                 {"Memo1", s.Below(5) == 0 ? QVariant(QStringLiteral("Befund %1\r\nok").arg(m)) : QVariant()},
                 {"AutoKey", QStringLiteral("K%1").arg(m)},
                 {"PrtFG", false},
                 {"STD", s.Below(2) == 0 ? QVariant() : QVariant(QStringLiteral("Std %1").arg(s.Below(1000)))}};
        std::array<double, 24> values{};
        for (double& v : values)
            v = s.Below(10) == 0 ? 0.0 : double(s.Below(20000)) / 100.0;
        f.append(measurementValues(values));
        add(w, t, "ZeData", f);
    }
    addProtocols(w, t);
    return w;
}

} // namespace qern::jet
