/*
 * Writes a Jet 3 or Jet 4 database from the table definitions and rows the Writer holds. Build
 * checks every user table, row and value, then fills a File of numbered pages in order: the header
 * page, the first usage-map page, the definition pages (MSysObjects first, so its definition lands
 * on page 2), data pages filled by encodeRow with long memo and OLE values placed by a
 * LongValueStore, then the usage maps with any 0x05 bitmap pages they need. The definitions are
 * rendered last, since they point at their map rows. Page numbers are indices into File::Pages,
 * and a row pointer joins a page number with a row index.
 */
#include "JetWriter.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qern::jet {

namespace {

// RowPage::Fits enforces this by refusing a 256th row.
constexpr int MaxRowsPerPage = 255; // the row number of a page/row pointer is one byte
// The limit is inclusive: a value of exactly 64 bytes stays in the row.
constexpr int InlineLongValue = 64; // longer memo/OLE values go to long-value pages
constexpr int CodePage = 1252;      // Jet 3 text; Jet 4 keeps it in the header too
constexpr int GeneralSortOrder = 0x0409;

// Where the two versions part in page size and layout.
struct Format {
    bool Jet3 = false;
    int PageSize = 4096;
    int RowCountOffset = 12; // data pages: type, 1, free space, owner, (Jet 4: 4 unknown), row count
    int MapRowBytes = 69;    // type byte + pointers, or type + start page + bitmap

    // Where the row offsets start: 14 in Jet 4, 10 in Jet 3.
    constexpr int DataHeader() const { return RowCountOffset + 2; }
    // The largest row an empty page takes, leaving room for its 2-byte offset: 4096 - 14 - 2 =
    // 4080 in Jet 4, 2036 in Jet 3.
    constexpr int MaxRowBytes() const { return PageSize - DataHeader() - 2; }
    // A chained long-value row starts with the next pointer.
    constexpr int ChainChunk() const { return MaxRowBytes() - 4; }
    // Pages an inline map row covers with the bitmap after its type byte and 4-byte start page:
    // (69 - 5) * 8 = 512 in Jet 4, 1024 in Jet 3.
    constexpr int InlineMapPages() const { return (MapRowBytes - 5) * 8; }
    // 32736 pages in Jet 4 and 16352 in Jet 3; the bitmap starts after the 4-byte page header.
    constexpr int MapPageBits() const { return (PageSize - 4) * 8; } // pages covered by one 0x05 usage page
    // Bucket slots in a type-1 map row: 17 in Jet 4, 33 in Jet 3. Build fails once a bucket
    // reaches past them.
    constexpr int MapPagePointers() const { return (MapRowBytes - 1) / 4; }
    // Two bytes per character in Jet 4 (UCS-2), one code-page byte in Jet 3.
    constexpr int TextBytes(int characters) const { return Jet3 ? characters : 2 * characters; }
};

constexpr Format Jet4Format{false, 4096, 12, 69};
constexpr Format Jet3Format{true, 2048, 8, 133};
// Used as the creation and update date of every catalog row and in the Jet 4 header.
constexpr double CatalogDate = 37716.5; // 5 Apr 2003 12:00, so that files do not depend on the clock

// Jet column type codes; Binary only for the system tables.
enum Code : quint8 {
    CodeBoolean = 0x01,
    CodeByte = 0x02,
    CodeInteger = 0x03,
    CodeLong = 0x04,
    CodeCurrency = 0x05,
    CodeSingle = 0x06,
    CodeDouble = 0x07,
    CodeDateTime = 0x08,
    CodeBinary = 0x09,
    CodeText = 0x0a,
    CodeOle = 0x0b,
    CodeMemo = 0x0c,
};

struct Column {
    QString Name;
    quint8 Code = CodeText;
    int Length = 0; // bytes: the fixed size, or the most a variable value may hold
    bool Fixed = false;
    bool AutoNumber = false;
    int Number = 0;      // position in the row's null mask
    int FixedOffset = 0; // within the fixed area
    int VarIndex = 0;    // within the variable offsets
    // Memo and OLE leave a 12-byte field in the row and may put their data on long-value pages.
    // Each such column gets its own pair of usage maps.
    bool LongValue() const { return Code == CodeMemo || Code == CodeOle; }
    // Text and memo columns carry the sort order and the zero-length and (Jet 4) compression
    // properties.
    bool Textual() const { return Code == CodeText || Code == CodeMemo; }
};

// FixedBytes is the size of the row's fixed area. VarCount counts the variable columns, whose
// order gives their VarIndex.
struct Layout {
    QString Name;
    bool System = false;
    std::vector<Column> Columns;
    int FixedBytes = 0;
    int VarCount = 0;
};

// Bytes a fixed column takes in the row. -1 marks the variable types, which is how systemLayout
// tells fixed from variable.
int fixedSize(quint8 code)
{
    switch (code) {
    case CodeBoolean:
        return 0; // lives in the null mask
    case CodeByte:
        return 1;
    case CodeInteger:
        return 2;
    case CodeLong:
    case CodeSingle:
        return 4;
    case CodeCurrency:
    case CodeDouble:
    case CodeDateTime:
        return 8;
    default:
        return -1;
    }
}

quint8 codeOf(Type type)
{
    switch (type) {
    case Type::Boolean:
        return CodeBoolean;
    case Type::Byte:
        return CodeByte;
    case Type::Integer:
        return CodeInteger;
    case Type::Long:
        return CodeLong;
    case Type::Currency:
        return CodeCurrency;
    case Type::Single:
        return CodeSingle;
    case Type::Double:
        return CodeDouble;
    case Type::DateTime:
        return CodeDateTime;
    case Type::Text:
        return CodeText;
    case Type::Ole:
        return CodeOle;
    case Type::Memo:
        return CodeMemo;
    }
    // Reached only for a Type value outside the listed cases.
    return CodeText;
}

// Little-endian at an existing position. put32 and the append helpers use the same byte order, as
// do all multi-byte fields written here.
void put16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

void append16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void append32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

void append64(QByteArray& b, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// Copies the IEEE bits and writes them little-endian, whatever the host byte order.
void appendDouble(QByteArray& b, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    append64(b, bits);
}

// UTF-16 code units of two bytes each; a character outside the BMP takes two units, four bytes.
QByteArray ucs2(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (const QChar c : s)
        append16(out, c.unicode());
    return out;
}

// Jet 4's compressed text: FF FE, then one byte per character whose high byte
// is zero, a zero byte switching between that and two-byte characters. A
// character whose low byte is zero would read as a switch, so such text stays
// plain; so does text the scheme would not make shorter.
QByteArray encodeText(const QString& s, bool mayCompress)
{
    // With MAYCOMPRESS false, or in Jet 3 through storedText, the result is the plain UCS-2.
    const QByteArray plain = ucs2(s);
    if (!mayCompress)
        return plain;
    // A character with a zero low byte, such as U+0100, would be read as a mode switch, so the
    // whole text is stored plain.
    for (const QChar c : s)
        if ((c.unicode() & 0xff) == 0)
            return plain;
    QByteArray packed("\xff\xfe", 2);
    // Packed text starts in one-byte mode, so a leading wide character costs a switch byte.
    bool narrow = true;
    for (const QChar c : s) {
        const bool fits = c.unicode() < 0x100;
        if (fits != narrow) {
            packed.append('\0');
            narrow = fits;
        }
        if (narrow)
            packed.append(char(c.unicode()));
        else
            append16(packed, c.unicode());
    }
    // Packed text is kept only when strictly shorter. "Müller" packs to 8 bytes against 12 and
    // stays packed. "Ōta" would take 2 + 3 + 3 = 8 bytes against 6, so it stays plain, and an
    // empty string stays empty.
    return packed.size() < plain.size() ? packed : plain;
}

// Windows-1252 at 0x80..0x9f; 0 where it has no character. The rest is Latin-1.
constexpr char16_t Cp1252High[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                     0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
                                     0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                     0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

// The code page's byte for C, or -1.
int cp1252Byte(QChar c)
{
    // ASCII and 0xa0..0xff map to the same byte. A character in between becomes a byte in
    // 0x80..0x9f only when the table lists it.
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xa0 && u <= 0xff))
        return u;
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] != 0 && Cp1252High[i] == u)
            return 0x80 + i;
    return -1;
}

// Why S cannot be kept as Jet 3 text, or nothing.
QString notInCodePage(const QString& s)
{
    // Reports only the first character outside the code page, for example "'Ō' (U+014C) is not in
    // code page 1252".
    for (const QChar c : s)
        if (cp1252Byte(c) < 0)
            return QStringLiteral("'%1' (U+%2) is not in code page %3")
                .arg(c)
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QChar('0')))
                .arg(CodePage);
    return {};
}

QByteArray cp1252(const QString& s)
{
    // Precondition: the text passed notInCodePage. A character that did not would be written as
    // byte 0xff, since cp1252Byte returns -1.
    QByteArray out;
    out.reserve(s.size());
    for (const QChar c : s)
        out.append(char(cp1252Byte(c))); // checked before
    return out;
}

// Text as the version stores it; Jet 3 text has been checked against the code page.
QByteArray storedText(const Format& f, const QString& s, bool mayCompress)
{
    // In Jet 4, encodeRow always lets text columns compress and lets memos compress only up to
    // 1024 characters.
    return f.Jet3 ? cp1252(s) : encodeText(s, mayCompress);
}

// A name in a table definition or property list.
QByteArray storedName(const Format& f, const QString& s) { return f.Jet3 ? cp1252(s) : ucs2(s); }

// The RC4 stream that masks part of the header page.
void rc4(const QByteArray& key, char* data, int length)
{
    // RC4: a key schedule over a 256-byte state, then a keystream XORed into DATA in place, so
    // applying it twice restores the bytes. KEY must not be empty, since the schedule reads key[i
    // % key.size()].
    quint8 state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + state[i] + quint8(key[i % key.size()]));
        std::swap(state[i], state[j]);
    }
    quint8 x = 0;
    quint8 y = 0;
    for (int n = 0; n < length; ++n) {
        x = quint8(x + 1);
        y = quint8(y + state[x]);
        std::swap(state[x], state[y]);
        data[n] = char(quint8(data[n]) ^ state[quint8(state[x] + state[y])]);
    }
}

QByteArray headerPage(const Format& f)
{
    // The fields from 0x3a on lie in the range rc4 masks at the end. They are written in clear
    // first and masked together, so a field written after the rc4 call would be stored unmasked.
    QByteArray page(f.PageSize, '\0');
    page[1] = 1;
    std::memcpy(page.data() + 4, "Standard Jet DB", 15);
    QByteArray key;
    append32(key, 0x6b39dac7);
    if (f.Jet3) {
        // The version field at 0x14: 0 here for Jet 3, 1 below for Jet 4.
        put32(page, 0x14, 0);
        put16(page, 0x3a, GeneralSortOrder);
        put16(page, 0x3c, CodePage);
        put32(page, 0x3e, 0); // no encryption key; the password stays zeros
        // Jet 3 masks 126 bytes from 0x18, Jet 4 masks 128.
        rc4(key, page.data() + 0x18, 126);
        return page;
    }
    put32(page, 0x14, 1); // Jet 4
    put16(page, 0x3c, 1252);
    put32(page, 0x3e, 0); // no encryption key
    // An empty password is stored as the mask derived from the creation date.
    const quint32 mask = quint32(qint32(CatalogDate));
    for (int i = 0; i < 40; ++i)
        page[0x42 + i] = char((mask >> (8 * (i % 4))) & 0xff);
    put16(page, 0x6e, 0x0409); // General sort order
    QByteArray date;
    // The date at 0x72 is CatalogDate as well, so two builds of the same Writer give the same
    // header.
    appendDouble(date, CatalogDate);
    std::memcpy(page.data() + 0x72, date.constData(), 8);
    rc4(key, page.data() + 0x18, 128);
    return page;
}

// A page being filled with rows from its end down, the row offsets at its top.
struct RowPage {
    // Rows keep the order they were added in; Render stacks the first at the page's end and each
    // later one below it. Fmt must be set by File::Allocate, since the default is Jet 4's format.
    const Format* Fmt = &Jet4Format;
    quint32 Owner = 0; // the table definition page; 0 on long-value and map pages
    bool LongValues = false;
    std::vector<QByteArray> Rows;
    std::vector<bool> Deleted;
    int Used = 0;

    // An empty Jet 4 page has 4096 - 14 = 4082 bytes free; each row takes its length plus a 2-byte
    // offset.
    int Free() const { return Fmt->PageSize - Fmt->DataHeader() - 2 * int(Rows.size()) - Used; }
    // An empty page always takes a row of MaxRowBytes, because 4082 >= 4080 + 2.
    bool Fits(int bytes) const { return int(Rows.size()) < MaxRowsPerPage && Free() >= bytes + 2; }
    int Add(const QByteArray& row, bool deleted)
    {
        Rows.push_back(row);
        Deleted.push_back(deleted);
        Used += row.size();
        // The returned index is the row number in pointers to this row.
        return int(Rows.size()) - 1;
    }
    QByteArray Render() const
    {
        QByteArray page(Fmt->PageSize, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        // Free space at byte 2. A long-value page carries LVAL at byte 4 where a data page carries
        // its owner.
        put16(page, 2, quint32(Free()));
        if (LongValues)
            std::memcpy(page.data() + 4, "LVAL", 4);
        else
            put32(page, 4, Owner);
        put16(page, Fmt->RowCountOffset, quint32(Rows.size()));
        int end = Fmt->PageSize;
        for (size_t i = 0; i < Rows.size(); ++i) {
            // A first row of 100 bytes on a Jet 4 page fills bytes 3996..4095, and its offset 3996
            // goes at byte 14.
            end -= Rows[i].size();
            std::memcpy(page.data() + end, Rows[i].constData(), size_t(Rows[i].size()));
            // Deletion sets both high bits: the row is gone and is no overflow pointer.
            put16(page, Fmt->DataHeader() + 2 * int(i), quint32(end) | (Deleted[i] ? 0xc000u : 0u));
        }
        return page;
    }
};

struct PageRow {
    quint32 Page = 0;
    int Row = 0;
    // The page number in the upper 24 bits, the row in the low byte: page 5, row 3 gives 0x503.
    quint32 Pointer() const { return (Page << 8) | quint32(Row); }
};

// Every page of the file under construction, by number.
struct File {
    // Kind decides what Render emits: a Rows page renders Content, every other kind its stored
    // Bytes.
    enum class Kind { Header, Rows, Definition, Map };
    struct Page {
        Kind PageKind = Kind::Rows;
        QByteArray Bytes; // header, definition and usage pages
        RowPage Content;  // data, long-value and map-row pages
    };
    const Format* Fmt = &Jet4Format;
    std::vector<Page> Pages;

    // Returns the new page's number, which is its index in Pages. Pages may reallocate, so a
    // RowPage& taken from Rows must not be kept across an Allocate.
    quint32 Allocate(Kind kind)
    {
        Pages.push_back(Page{kind, {}, {}});
        // Content needs the file's format, as its default is Jet 4's.
        Pages.back().Content.Fmt = Fmt;
        return quint32(Pages.size() - 1);
    }
    RowPage& Rows(quint32 page) { return Pages[page].Content; }
};

// Where a table's long values go: one open page shared by its memo and OLE
// columns, new pages as it fills.
struct LongValueStore {
    File* Out = nullptr;
    // 0 means no page is open yet; page 0 is the header and never a long-value page.
    quint32 Current = 0;
    // A page shared by several columns is listed under each of them, so it appears in each
    // column's maps.
    std::map<int, std::set<quint32>> PagesOfColumn; // by column number

    PageRow Put(int column, const QByteArray& row, bool deleted)
    {
        // A new LVAL page opens when none is open or the row plus its offset would not fit.
        if (Current == 0 || !Out->Rows(Current).Fits(row.size())) {
            Current = Out->Allocate(File::Kind::Rows);
            Out->Rows(Current).LongValues = true;
        }
        PagesOfColumn[column].insert(Current);
        return {Current, Out->Rows(Current).Add(row, deleted)};
    }
};

// The 12-byte field a memo or OLE value leaves in its row, and the data behind it.
QByteArray longValueField(const QByteArray& data, int column, bool deleted, LongValueStore& store)
{
    // The field is a 4-byte length with flag bits, a 4-byte row pointer and 4 more bytes. The
    // value's size picks one of three forms: inline, one row, or a chain.
    QByteArray field;
    // Up to 64 bytes: the length with flag 0x80000000, eight zero bytes, then the data itself in
    // the field.
    if (data.size() <= InlineLongValue) {
        append32(field, quint32(data.size()) | 0x80000000u);
        append32(field, 0);
        append32(field, 0);
        field.append(data);
        return field;
    }
    const Format& f = *store.Out->Fmt;
    // Up to a page row: flag 0x40000000 and a pointer to that single row.
    if (data.size() <= f.MaxRowBytes()) {
        const PageRow at = store.Put(column, data, deleted);
        append32(field, quint32(data.size()) | 0x40000000u);
        append32(field, at.Pointer());
        append32(field, 0);
        return field;
    }
    // A chain: each row points at the next, the last at nothing.
    std::vector<PageRow> links;
    // In Jet 4, 9200 bytes (a 4600-character memo too long to compress) become rows of 4076, 4076
    // and 1048 data bytes, each after a 4-byte next pointer.
    for (int from = 0; from < data.size(); from += f.ChainChunk()) {
        QByteArray row;
        append32(row, 0);
        row.append(data.mid(from, f.ChainChunk()));
        links.push_back(store.Put(column, row, deleted));
    }
    // Next pointers are patched after every link is placed, because a row's address is known only
    // once Put returns. The last link keeps 0.
    for (size_t i = 0; i + 1 < links.size(); ++i)
        put32(store.Out->Rows(links[i].Page).Rows[size_t(links[i].Row)], 0, links[i + 1].Pointer());
    // No flag bits marks a chain; the pointer names its first row.
    append32(field, quint32(data.size()));
    append32(field, links.front().Pointer());
    append32(field, 0);
    return field;
}

// Returns true and stores the value in *OUT when V converts to an integer within LOW..HIGH;
// otherwise returns false and leaves *OUT untouched.
bool toInteger(const QVariant& v, qint64 low, qint64 high, qint64* out)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < low || n > high)
        return false;
    *out = n;
    return true;
}

// Encodes a row; values are already checked.
QByteArray encodeRow(const Format& f, const Layout& layout, const QVariantList& values, bool deleted,
                     LongValueStore& store)
{
    // Row layout: the column count (1 byte in Jet 3, 2 in Jet 4), the fixed area, the variable
    // values, the offset trailer, then the null mask with one bit per column number.
    const int count = int(layout.Columns.size());
    QByteArray fixed(layout.FixedBytes, '\0');
    QByteArray mask((count + 7) / 8, '\0');
    std::vector<QByteArray> vars(size_t(layout.VarCount));
    std::vector<bool> varPresent(size_t(layout.VarCount), false);
    for (int i = 0; i < count; ++i) {
        const Column& c = layout.Columns[size_t(i)];
        const QVariant& v = values[i];
        // A Boolean has no bytes: its null-mask bit is its value, so NULL and false both store as
        // false.
        if (c.Code == CodeBoolean) {
            if (!v.isNull() && v.toBool())
                mask[c.Number / 8] = char(quint8(mask[c.Number / 8]) | (1 << (c.Number % 8)));
            continue;
        }
        // A NULL leaves its mask bit clear. A NULL fixed column keeps zero bytes in the fixed
        // area, and a NULL variable column gets an empty slot.
        if (v.isNull())
            continue;
        mask[c.Number / 8] = char(quint8(mask[c.Number / 8]) | (1 << (c.Number % 8)));
        QByteArray bytes;
        switch (c.Code) {
        case CodeByte:
            bytes.append(char(v.toLongLong()));
            break;
        case CodeInteger:
            append16(bytes, quint32(v.toLongLong()));
            break;
        case CodeLong:
            append32(bytes, quint32(v.toLongLong()));
            break;
        case CodeCurrency:
            // Currency is a 64-bit count of ten-thousandths: 1234567.8901 stores 12345678901.
            // checkValue keeps the magnitude below 9.2e14, so the product fits.
            append64(bytes, quint64(qint64(std::llround(v.toDouble() * 10000.0))));
            break;
        case CodeSingle: {
            // Narrowed to float, so values such as 3.5 and -1.25 stay exact and others round.
            const float f = float(v.toDouble());
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            append32(bytes, bits);
            break;
        }
        case CodeDouble:
        case CodeDateTime:
            appendDouble(bytes, v.toDouble());
            break;
        case CodeText:
            bytes = storedText(f, v.toString(), true);
            break;
        case CodeBinary:
            bytes = v.toByteArray();
            break;
        case CodeMemo: {
            const QString text = v.toString();
            // Memos longer than 1024 characters are never compressed.
            bytes = longValueField(storedText(f, text, text.size() <= 1024), c.Number, deleted, store);
            break;
        }
        case CodeOle:
            bytes = longValueField(v.toByteArray(), c.Number, deleted, store);
            break;
        }
        // Fixed bytes go to the column's place in the fixed area; variable bytes are placed after
        // the loop, in VarIndex order.
        if (c.Fixed) {
            std::memcpy(fixed.data() + c.FixedOffset, bytes.constData(), size_t(bytes.size()));
        } else {
            vars[size_t(c.VarIndex)] = bytes;
            varPresent[size_t(c.VarIndex)] = true;
        }
    }
    QByteArray row;
    if (f.Jet3)
        row.append(char(count));
    else
        append16(row, quint32(count));
    row.append(fixed);
    // Jet 3 offsets are single bytes, written after the values, followed by the jump table and the
    // variable column count.
    if (f.Jet3 && layout.VarCount > 0) {
        std::vector<int> offsets;
        for (const QByteArray& v : vars) {
            offsets.push_back(row.size());
            row.append(v);
        }
        const int eod = row.size();
        offsets.push_back(eod);
        // Offsets are single bytes: the jump table names the first entry past
        // each 256 bytes. Its length goes by the row's length, not by eod, so
        // it may end in an entry that names nothing.
        const int fixedTail = layout.VarCount + 1 + 1 + mask.size();
        int jumps = 0;
        // Adds a jump entry for each 256-byte mark the row's last byte passes. With eod 300, two
        // variable columns and a 1-byte mask, fixedTail is 5: one jump gives a 306-byte row, and
        // (306 - 1) / 256 = 1, so one entry suffices.
        while ((eod + fixedTail + jumps - 1) / 256 > jumps)
            ++jumps;
        // The offsets go out in reverse, end of data first, each as its low byte only; the jump
        // table records which ones lie past each 256-byte mark.
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            row.append(char(*it & 0xff));
        for (int k = jumps - 1; k >= 0; --k) {
            // Entry k holds the index of the first offset at or past 256 * (k + 1), or 0xff when
            // there is none. Entries go out from the highest k down.
            const auto past = std::find_if(offsets.begin(), offsets.end(), [&](int o) { return o >= 256 * (k + 1); });
            row.append(past == offsets.end() ? char(0xff) : char(past - offsets.begin()));
        }
        row.append(char(layout.VarCount));
    } else if (layout.VarCount > 0) {
        // Jet 4 offsets are 2 bytes, so no jump table is needed.
        std::vector<int> offsets;
        for (const QByteArray& v : vars) {
            offsets.push_back(row.size());
            row.append(v);
        }
        append16(row, quint32(row.size())); // end of the variable data
        // Then the offsets in reverse column order and the count. An absent value's offset equals
        // the next one, so its length is zero.
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            append16(row, quint32(*it));
        append16(row, quint32(layout.VarCount));
    }
    // The null mask ends the row, (count + 7) / 8 bytes: 17 columns take 3.
    row.append(mask);
    return row;
}

// A usage map row and the 0x05 pages a long one needs.
struct UsageMap {
    // Map rows come in two forms. Type 0 holds a 4-byte start page, a multiple of 8, and a bitmap
    // over InlineMapPages pages. Type 1 holds one 4-byte pointer per bucket to a 0x05 page, each
    // covering MapPageBits pages.
    const Format* Fmt = &Jet4Format;
    std::set<quint32> Pages;
    std::vector<std::pair<quint32, quint32>> Buckets; // bucket, its 0x05 page

    bool Inline() const
    {
        // Inline when the span from the first page, rounded down to 8, to the last page fits the
        // bitmap. In Jet 4, pages {9, 500} span 492 and stay inline; pages {9, 600} span 592,
        // which is not below 512, so they need type 1.
        return Pages.empty() || *Pages.rbegin() - (*Pages.begin() & ~7u) < quint32(Fmt->InlineMapPages());
    }
    std::set<quint32> BucketsNeeded() const
    {
        std::set<quint32> b;
        if (!Inline())
            for (quint32 p : Pages)
                b.insert(p / quint32(Fmt->MapPageBits()));
        return b;
    }
    QByteArray Row() const
    {
        QByteArray row(Fmt->MapRowBytes, '\0');
        if (Inline()) {
            // An empty map is inline, with start page 0 and an all-zero bitmap.
            const quint32 start = Pages.empty() ? 0 : (*Pages.begin() & ~7u);
            put32(row, 1, start);
            for (quint32 p : Pages)
                row[5 + int((p - start) / 8)] = char(quint8(row[5 + int((p - start) / 8)]) | (1 << ((p - start) % 8)));
            return row;
        }
        // Type 1: bucket b's pointer goes at byte 1 + 4b; buckets without pages stay 0.
        row[0] = 1;
        for (const auto& [bucket, page] : Buckets)
            put32(row, 1 + 4 * int(bucket), page);
        return row;
    }
    // The bitmap starts at byte 4 of the 0x05 page, one bit per page of that bucket.
    QByteArray BucketPage(quint32 bucket) const
    {
        QByteArray page(Fmt->PageSize, '\0');
        page[0] = 0x05;
        page[1] = 0x01;
        const quint32 bits = quint32(Fmt->MapPageBits());
        for (quint32 p : Pages) {
            if (p / bits != bucket)
                continue;
            const quint32 bit = p % bits;
            page[4 + int(bit / 8)] = char(quint8(page[4 + int(bit / 8)]) | (1 << (bit % 8)));
        }
        return page;
    }
};

// On failure, sets *ERROR and returns an empty Layout, which Build detects by its missing columns.
Layout layoutOf(const Format& f, const QString& name, bool system, const QList<ColumnDef>& defs, QString* error)
{
    Layout layout;
    layout.Name = name;
    layout.System = system;
    int number = 0;
    for (const ColumnDef& d : defs) {
        Column c;
        c.Name = d.Name;
        c.Code = codeOf(d.ColumnType);
        c.Number = number++;
        c.AutoNumber = d.AutoNumber;
        if (d.AutoNumber && d.ColumnType != Type::Long) {
            *error = QStringLiteral("%1.%2: only a Long column can be an autonumber").arg(name, d.Name);
            return {};
        }
        if (d.ColumnType == Type::Text) {
            if (d.Size < 1 || d.Size > 255) {
                *error = QStringLiteral("%1.%2: a text column holds 1 to 255 characters, not %3")
                             .arg(name, d.Name)
                             .arg(d.Size);
                return {};
            }
            // A Jet 4 text column of 50 characters allows 100 bytes.
            c.Length = f.TextBytes(d.Size);
        } else if (d.ColumnType == Type::Memo || d.ColumnType == Type::Ole) {
            c.Length = 0;
        } else {
            // Every other type is fixed, Boolean included with 0 bytes.
            c.Fixed = true;
            c.Length = fixedSize(c.Code);
        }
        layout.Columns.push_back(c);
    }
    // Build reports a definition without columns as no such table before calling this, so here the
    // count check rejects tables of more than 255 columns.
    if (layout.Columns.empty() || layout.Columns.size() > 255) {
        *error = QStringLiteral("%1: a table has 1 to 255 columns").arg(name);
        return {};
    }
    // Fixed offsets follow column order. In ZeCust, MKEY takes fixed bytes 0..3, Sex 0 bytes at 4
    // and DBirth bytes 4..11, while CustNo and Name become variable 0 and 1.
    for (Column& c : layout.Columns) {
        if (c.Fixed) {
            c.FixedOffset = layout.FixedBytes;
            layout.FixedBytes += c.Length;
        } else {
            c.VarIndex = layout.VarCount++;
        }
    }
    // 0xff marks an unused jump entry in a Jet 3 row, so it must not be an index.
    if (f.Jet3 && layout.VarCount > 254) {
        *error = QStringLiteral("%1: a Jet 3 table has at most 254 text, memo and OLE columns").arg(name);
        return {};
    }
    return layout;
}

// The system tables: the catalog the reader starts from and the empty tables
// it looks for relationships, queries and permissions in.
// Text sizes are in characters, binary sizes in bytes.
Layout systemLayout(const Format& f, const QString& name,
                    const std::vector<std::pair<QString, std::pair<quint8, int>>>& columns)
{
    // Lays out columns as layoutOf does, without any check. Each size counts only for text
    // (characters) and binary (bytes); fixed types take fixedSize and memo and OLE ignore it.
    Layout layout;
    layout.Name = name;
    layout.System = true;
    int number = 0;
    for (const auto& [columnName, kind] : columns) {
        Column c;
        c.Name = columnName;
        c.Code = kind.first;
        c.Number = number++;
        const int fixed = fixedSize(c.Code);
        c.Fixed = fixed >= 0;
        c.Length = c.Fixed ? fixed : c.Code == CodeText ? f.TextBytes(kind.second) : kind.second;
        layout.Columns.push_back(c);
    }
    for (Column& c : layout.Columns) {
        if (c.Fixed) {
            c.FixedOffset = layout.FixedBytes;
            layout.FixedBytes += c.Length;
        } else {
            c.VarIndex = layout.VarCount++;
        }
    }
    return layout;
}

// MSysObjects must stay first. Build appends the catalog rows to rows[0] in this column order and
// relies on its definition being allocated first, on page 2.
std::vector<Layout> systemLayouts(const Format& f)
{
    return {
        systemLayout(f, QStringLiteral("MSysObjects"),
                     {{"Id", {CodeLong, 0}},
                      {"ParentId", {CodeLong, 0}},
                      {"Name", {CodeText, 128}},
                      {"Type", {CodeInteger, 0}},
                      {"DateCreate", {CodeDateTime, 0}},
                      {"DateUpdate", {CodeDateTime, 0}},
                      {"Owner", {CodeBinary, 255}},
                      {"Flags", {CodeLong, 0}},
                      {"Database", {CodeMemo, 0}},
                      {"Connect", {CodeMemo, 0}},
                      {"ForeignName", {CodeText, 128}},
                      {"RmtInfoShort", {CodeBinary, 255}},
                      {"RmtInfoLong", {CodeOle, 0}},
                      {"Lv", {CodeOle, 0}},
                      {"LvProp", {CodeOle, 0}},
                      {"LvModule", {CodeOle, 0}},
                      {"LvExtra", {CodeOle, 0}}}),
        systemLayout(f, QStringLiteral("MSysACEs"),
                     {{"ACM", {CodeLong, 0}},
                      {"FInheritable", {CodeBoolean, 0}},
                      {"ObjectId", {CodeLong, 0}},
                      {"SID", {CodeBinary, 255}}}),
        systemLayout(f, QStringLiteral("MSysQueries"),
                     {{"Attribute", {CodeByte, 0}},
                      {"Expression", {CodeMemo, 0}},
                      {"Flag", {CodeInteger, 0}},
                      {"LvExtra", {CodeOle, 0}},
                      {"Name1", {CodeMemo, 0}},
                      {"Name2", {CodeMemo, 0}},
                      {"ObjectId", {CodeLong, 0}},
                      {"Order", {CodeBinary, 255}}}),
        systemLayout(f, QStringLiteral("MSysRelationships"),
                     {{"ccolumn", {CodeLong, 0}},
                      {"grbit", {CodeLong, 0}},
                      {"icolumn", {CodeLong, 0}},
                      {"szColumn", {CodeText, 64}},
                      {"szObject", {CodeText, 64}},
                      {"szReferencedColumn", {CodeText, 64}},
                      {"szReferencedObject", {CodeText, 64}},
                      {"szRelationship", {CodeText, 64}}}),
    };
}

// The design properties of a table and its columns (LvProp in the catalog),
// the few the earlier program's files always carry. Readers take a table's
// description from here and expect every table to have one.
// Jet 3 has no compressed text, and so no property for it.
QByteArray propertyBlob(const Format& f, const Layout& layout)
{
    // The entry data types reuse the column codes (Boolean, Integer).
    enum Name : quint16 { OrderByOn, DefaultView, Required, AllowZeroLength, UnicodeCompression, DisplayControl };
    const char* const allNames[] = {"OrderByOn",       "DefaultView",        "Required",
                                    "AllowZeroLength", "UnicodeCompression", "DisplayControl"};
    std::vector<Name> names;
    for (quint16 n = OrderByOn; n <= DisplayControl; ++n)
        if (!(f.Jet3 && n == UnicodeCompression))
            names.push_back(Name(n));
    // An entry names its property by its position in the written list, not by its enum value. In
    // Jet 3, without UnicodeCompression, DisplayControl is index 4 instead of 5.
    auto index = [&](Name name) { return quint32(std::find(names.begin(), names.end(), name) - names.begin()); };
    // A chunk is a 4-byte length that includes its 6-byte head, then a 2-byte chunk type, then the
    // body.
    auto chunk = [](quint16 type, const QByteArray& body) {
        QByteArray c;
        append32(c, quint32(body.size() + 6));
        append16(c, type);
        return c + body;
    };
    // An entry is a 2-byte length that includes its 8-byte head, a zero byte, the data type, the
    // name's index and the value length, then the value.
    auto entry = [&](Name name, quint8 type, const QByteArray& value) {
        QByteArray e;
        append16(e, quint32(value.size() + 8));
        e.append('\0');
        e.append(char(type));
        append16(e, index(name));
        append16(e, quint32(value.size()));
        return e + value;
    };
    // A block names its owner (empty for the table itself, the column name otherwise) and holds
    // that owner's entries; its length includes the 6-byte head.
    auto block = [&](const QString& owner, const QByteArray& entries) {
        const QByteArray name = storedName(f, owner);
        QByteArray b;
        append32(b, quint32(6 + name.size() + entries.size()));
        append16(b, quint32(name.size()));
        return b + name + entries;
    };
    // Boolean property values are one byte, 0 or 0xff.
    const QByteArray no(1, '\0');
    const QByteArray yes(1, '\xff');
    QByteArray datasheet;
    append16(datasheet, 2);
    QByteArray checkBox;
    append16(checkBox, 106);

    QByteArray list;
    for (const Name n : names) {
        const QByteArray name = storedName(f, QString::fromLatin1(allNames[n]));
        append16(list, quint32(name.size()));
        list.append(name);
    }
    // A 4-byte tag per version, then the name-list chunk 0x80, the table's chunk 0x00, and one
    // 0x01 chunk per column in column order.
    QByteArray blob(f.Jet3 ? "KKD\0" : "MR2\0", 4);
    blob += chunk(0x80, list);
    blob += chunk(0x00, block({}, entry(OrderByOn, CodeBoolean, no) + entry(DefaultView, CodeInteger, datasheet)));
    for (const Column& c : layout.Columns) {
        QByteArray entries = entry(Required, CodeBoolean, no);
        if (c.Textual())
            entries += entry(AllowZeroLength, CodeBoolean, yes);
        if (c.Textual() && !f.Jet3)
            entries += entry(UnicodeCompression, CodeBoolean, yes);
        if (c.Code == CodeBoolean)
            entries += entry(DisplayControl, CodeInteger, checkBox);
        blob += chunk(0x01, block(c.Name, entries));
    }
    return blob;
}

// The table definition's bytes as one stream; the first 8 bytes are the page
// header, which each continuation page repeats.
struct Definition {
    const Format* Fmt = &Jet4Format;
    const Layout* Table = nullptr;
    quint32 FirstPage = 0;
    int PageCount = 1;
    quint32 RowCount = 0;
    quint32 LastAutoNumber = 0;
    PageRow Owned, FreeSpace;
    std::vector<std::pair<int, std::pair<PageRow, PageRow>>> LongValueMaps; // column number, its two maps

    int LongColumns() const
    {
        return int(
            std::count_if(Table->Columns.begin(), Table->Columns.end(), [](const Column& c) { return c.LongValue(); }));
    }
    // Must equal the size of Stream's result, because PagesFor reserves pages before the map
    // pointers exist. Jet 4 counts 63 header bytes, 25 per column, a 2-byte length plus UCS-2 per
    // name, 10 per long-value column and the 2-byte end mark. Jet 3 counts 43, 18, a 1-byte length
    // plus one byte per character, the same 10 and 2.
    int Length() const
    {
        const bool jet3 = Fmt->Jet3;
        int n = (jet3 ? 43 : 63) + (jet3 ? 18 : 25) * int(Table->Columns.size());
        for (const Column& c : Table->Columns)
            n += (jet3 ? 1 : 2) + Fmt->TextBytes(int(c.Name.size()));
        return n + 10 * LongColumns() + 2;
    }
    // Continuation pages repeat the 8-byte header.
    int PagesFor(int length) const
    {
        // The first page carries PageSize stream bytes and each later one PageSize - 8. In Jet 4,
        // 4096 bytes take 1 page, 4097 take 2, and 5000 take 1 + (904 + 4087) / 4088 = 2.
        const int size = Fmt->PageSize;
        const int rest = std::max(0, length - size);
        return 1 + (rest + size - 9) / (size - 8);
    }

    // Bytes 0..7 are placeholders; Render writes each page's header over them.
    QByteArray Jet3Stream() const
    {
        QByteArray b(43, '\0');
        b[0] = 0x02;
        b[1] = 0x01;
        b[2] = 'V';
        b[3] = 'C';
        // Jet 3 positions: total length at 8, row count at 12, last autonumber at 16, column and
        // variable counts at 21..26, and the two map row pointers at 35 and 39.
        put32(b, 8, quint32(Length()));
        put32(b, 12, RowCount);
        put32(b, 16, LastAutoNumber);
        b[20] = Table->System ? 0x53 : 0x4e;
        put16(b, 21, quint32(Table->Columns.size()));
        put16(b, 23, quint32(Table->VarCount));
        put16(b, 25, quint32(Table->Columns.size()));
        put32(b, 27, 0); // no indexes
        put32(b, 31, 0);
        put32(b, 35, Owned.Pointer());
        put32(b, 39, FreeSpace.Pointer());
        for (const Column& c : Table->Columns) {
            QByteArray e(18, '\0');
            e[0] = char(c.Code);
            put16(e, 1, quint32(c.Number));
            put16(e, 3, quint32(c.Fixed ? 0 : c.VarIndex));
            put16(e, 5, quint32(c.Number));
            if (c.Textual()) {
                put16(e, 7, GeneralSortOrder);
                put16(e, 9, CodePage);
            }
            // Flag 0x01 marks a fixed column and 0x04 an autonumber; every column gets 0x02.
            e[13] = char((c.Fixed ? 0x01 : 0x00) | 0x02 | (c.AutoNumber ? 0x04 : 0x00));
            put16(e, 14, quint32(c.Fixed ? c.FixedOffset : 0));
            put16(e, 16, quint32(c.Length));
            b.append(e);
        }
        for (const Column& c : Table->Columns) {
            // A Jet 3 name is one length byte and code-page bytes; Build checked user table names
            // against the code page.
            const QByteArray name = cp1252(c.Name);
            b.append(char(name.size()));
            b.append(name);
        }
        // One entry per long-value column in column order, naming its owned and free map rows.
        for (const auto& [column, maps] : LongValueMaps) {
            append16(b, quint32(column));
            append32(b, maps.first.Pointer());
            append32(b, maps.second.Pointer());
        }
        append16(b, 0xffff);
        return b;
    }

    QByteArray Stream() const
    {
        if (Fmt->Jet3)
            return Jet3Stream();
        // Jet 4 positions: length at 8, row count at 16, last autonumber at 20, column and
        // variable counts at 41..46, and the map row pointers at 55 and 59.
        QByteArray b(63, '\0');
        b[0] = 0x02;
        b[1] = 0x01;
        put32(b, 8, quint32(Length()));
        put32(b, 16, RowCount);
        put32(b, 20, LastAutoNumber);
        b[24] = 0x01;
        b[40] = Table->System ? 0x53 : 0x4e;
        put16(b, 41, quint32(Table->Columns.size()));
        put16(b, 43, quint32(Table->VarCount));
        put16(b, 45, quint32(Table->Columns.size()));
        put32(b, 47, 0); // no indexes
        put32(b, 51, 0);
        put32(b, 55, Owned.Pointer());
        put32(b, 59, FreeSpace.Pointer());
        for (const Column& c : Table->Columns) {
            QByteArray e(25, '\0');
            e[0] = char(c.Code);
            put16(e, 5, quint32(c.Number));
            put16(e, 7, quint32(c.Fixed ? 0 : c.VarIndex));
            put16(e, 9, quint32(c.Number));
            if (c.Textual())
                put16(e, 11, 0x0409); // General sort order
            e[15] = char((c.Fixed ? 0x01 : 0x00) | 0x02 | (c.AutoNumber ? 0x04 : 0x00));
            if (c.Textual())
                e[16] = 0x01; // may be compressed
            put16(e, 21, quint32(c.Fixed ? c.FixedOffset : 0));
            put16(e, 23, quint32(c.Length));
            b.append(e);
        }
        for (const Column& c : Table->Columns) {
            const QByteArray name = ucs2(c.Name);
            append16(b, quint32(name.size()));
            b.append(name);
        }
        for (const auto& [column, maps] : LongValueMaps) {
            append16(b, quint32(column));
            append32(b, maps.first.Pointer());
            append32(b, maps.second.Pointer());
        }
        append16(b, 0xffff);
        return b;
    }

    // The definition pages are consecutive from FirstPage, because Build allocates them in one
    // run. Page 0 takes the stream's first PageSize bytes whole, the stream's own header included;
    // each later page takes PageSize - 8 bytes after an 8-byte header.
    void Render(File& out) const
    {
        const QByteArray stream = Stream();
        const int size = Fmt->PageSize;
        int from = 0;
        for (int i = 0; i < PageCount; ++i) {
            QByteArray page(size, '\0');
            const int header = i == 0 ? 0 : 8;
            // With a 5000-byte Jet 4 stream, page 0 takes 4096 bytes and leaves 0 free; the second
            // page takes 904 and leaves 4096 - 8 - 904 = 3184.
            const int take = std::min(size - header, int(stream.size()) - from);
            std::memcpy(page.data() + header, stream.constData() + from, size_t(take));
            from += take;
            page[0] = 0x02;
            page[1] = 0x01;
            if (Fmt->Jet3) {
                page[2] = 'V';
                page[3] = 'C';
            } else {
                put16(page, 2, quint32(size - header - take));
            }
            // Each page points to the next page of the same definition; the last points to 0.
            put32(page, 4, i + 1 < PageCount ? FirstPage + quint32(i) + 1 : 0);
            out.Pages[FirstPage + quint32(i)].Bytes = page;
        }
    }
};

// Returns an empty string when V may be stored in C, else the reason. NULL passes for every
// column.
QString checkValue(const Format& f, const Column& c, const QVariant& v)
{
    if (v.isNull())
        return {};
    qint64 n = 0;
    bool ok = true;
    switch (c.Code) {
    case CodeBoolean:
        return v.canConvert<bool>() ? QString() : QStringLiteral("not a yes/no value");
    case CodeByte:
        ok = toInteger(v, 0, 255, &n);
        break;
    case CodeInteger:
        ok = toInteger(v, -32768, 32767, &n);
        break;
    case CodeLong:
        ok = toInteger(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n);
        break;
    case CodeCurrency: {
        const double d = v.toDouble(&ok);
        // 9.2e14 times 10000 stays below 2^63, about 9.22e18, so encodeRow's rounding fits a
        // qint64.
        ok = ok && std::isfinite(d) && std::fabs(d) < 9.2e14;
        break;
    }
    case CodeSingle:
    case CodeDouble:
    case CodeDateTime:
        // Single, Double and DateTime only need to convert to double; no range is checked.
        v.toDouble(&ok);
        break;
    case CodeText:
        // Only a QString passes, not a number that would convert to text.
        if (v.metaType().id() != QMetaType::QString)
            return QStringLiteral("not a text");
        // In Jet 4, a 50-character column holds 100 bytes, so 51 characters (102 bytes) give "51
        // characters where 50 fit".
        if (f.TextBytes(int(v.toString().size())) > c.Length)
            return QStringLiteral("%1 characters where %2 fit")
                .arg(v.toString().size())
                .arg(f.Jet3 ? c.Length : c.Length / 2);
        return f.Jet3 ? notInCodePage(v.toString()) : QString();
    case CodeMemo:
        if (v.metaType().id() != QMetaType::QString)
            return QStringLiteral("not a text");
        return f.Jet3 ? notInCodePage(v.toString()) : QString();
    case CodeOle:
    case CodeBinary:
        // OLE and binary columns accept only a QByteArray.
        return v.metaType().id() == QMetaType::QByteArray ? QString() : QStringLiteral("not bytes");
    }
    // Integer and currency failures share this message, e.g. "300 does not fit" for a Byte.
    return ok ? QString() : QStringLiteral("%1 does not fit").arg(v.toString());
}

} // namespace

QString TypeName(Type type)
{
    switch (type) {
    case Type::Boolean:
        return QStringLiteral("Boolean");
    case Type::Byte:
        return QStringLiteral("Byte");
    case Type::Integer:
        return QStringLiteral("Integer");
    case Type::Long:
        return QStringLiteral("Long Integer");
    case Type::Currency:
        return QStringLiteral("Currency");
    case Type::Single:
        return QStringLiteral("Single");
    case Type::Double:
        return QStringLiteral("Double");
    case Type::DateTime:
        return QStringLiteral("DateTime");
    case Type::Text:
        return QStringLiteral("Text");
    case Type::Ole:
        return QStringLiteral("OLE");
    case Type::Memo:
        return QStringLiteral("Memo/Hyperlink");
    }
    return {};
}

// Tables keep the order of AddTable calls, which becomes their catalog and page order. Names are
// checked only by Build.
void Writer::AddTable(const TableDef& table) { m_tables.append(Table{table, {}}); }

// Returns the first table with exactly NAME, compared case-sensitively, or null.
Writer::Table* Writer::Find(const QString& name)
{
    for (Table& t : m_tables)
        if (t.Def.Name == name)
            return &t;
    return nullptr;
}

void Writer::AddRow(const QString& table, const QVariantList& values)
{
    // A row for an unknown table creates a placeholder without columns, which Build reports as no
    // such table.
    if (Table* t = Find(table))
        t->Rows.append(Row{values, false});
    else
        m_tables.append(Table{TableDef{table, {}}, {Row{values, false}}}); // reported by Build
}

void Writer::AddDeletedRow(const QString& table, const QVariantList& values)
{
    if (Table* t = Find(table))
        t->Rows.append(Row{values, true});
    else
        m_tables.append(Table{TableDef{table, {}}, {Row{values, true}}});
}

// Returns copies of the rows with each NULL in an autonumber column set to one above the largest
// value so far. For example, NULL, 5, NULL become 1, 5, 6. Deleted rows take numbers too, and
// *LAST carries on across autonumber columns without resetting.
QList<Writer::Row> Writer::Numbered(const Table& table, qint64* last)
{
    QList<Row> rows = table.Rows;
    *last = 0;
    for (int c = 0; c < table.Def.Columns.size(); ++c) {
        if (!table.Def.Columns[c].AutoNumber)
            continue;
        for (Row& r : rows) {
            if (c >= r.Values.size())
                continue; // reported by Build
            if (r.Values[c].isNull())
                r.Values[c] = *last + 1;
            *last = std::max(*last, r.Values[c].toLongLong());
        }
    }
    return rows;
}

QList<TableDef> Writer::Tables() const
{
    QList<TableDef> tables;
    for (const Table& t : m_tables)
        tables.append(t.Def);
    return tables;
}

// The rows as Build numbers them, deleted ones left out, in the order they were added. A name used
// by several tables collects the rows of all of them.
QList<QVariantList> Writer::LiveRows(const QString& table) const
{
    QList<QVariantList> live;
    for (const Table& t : m_tables) {
        if (t.Def.Name != table)
            continue;
        qint64 last = 0;
        for (const Row& r : Numbered(t, &last))
            if (!r.Deleted)
                live.append(r.Values);
    }
    return live;
}

bool Writer::Write(const QString& path, QString* error) const
{
    QByteArray bytes;
    if (!Build(&bytes, error))
        return false;
    // QSaveFile replaces PATH only on commit, so a failed write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool Writer::Build(QByteArray* result, QString* error) const
{
    const Format& f = m_version == Version::Jet3 ? Jet3Format : Jet4Format;
    // Layouts and checked rows, the system tables first.
    std::vector<Layout> layouts = systemLayouts(f);
    const size_t systemCount = layouts.size();
    std::vector<std::vector<Row>> rows(systemCount);
    std::vector<qint64> lastAutoNumber(systemCount, 0);
    std::set<QString> names;
    // Names are compared lower-cased, the system tables included, so "msysobjects", or two tables
    // that differ only in case, are rejected.
    for (const Layout& l : layouts)
        names.insert(l.Name.toLower());
    for (const Table& t : m_tables) {
        // A table with no columns is the placeholder AddRow or AddDeletedRow made for a name that
        // AddTable never added.
        if (t.Def.Columns.isEmpty()) {
            *error = QStringLiteral("%1: no such table").arg(t.Def.Name);
            return false;
        }
        if (t.Def.Name.isEmpty() || t.Def.Name.size() > 64 || !names.insert(t.Def.Name.toLower()).second) {
            *error = QStringLiteral("%1: a table needs a name of its own of up to 64 characters").arg(t.Def.Name);
            return false;
        }
        if (const QString why = f.Jet3 ? notInCodePage(t.Def.Name) : QString(); !why.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(t.Def.Name, why);
            return false;
        }
        // layoutOf has already set *error when it returns no columns.
        Layout layout = layoutOf(f, t.Def.Name, false, t.Def.Columns, error);
        if (layout.Columns.empty())
            return false;
        std::set<QString> columnNames;
        for (const Column& c : layout.Columns) {
            if (c.Name.isEmpty() || c.Name.size() > 64 || !columnNames.insert(c.Name.toLower()).second) {
                *error = QStringLiteral("%1.%2: a column needs a name of its own of up to 64 characters")
                             .arg(t.Def.Name, c.Name);
                return false;
            }
            if (const QString why = f.Jet3 ? notInCodePage(c.Name) : QString(); !why.isEmpty()) {
                *error = QStringLiteral("%1.%2: %3").arg(t.Def.Name, c.Name, why);
                return false;
            }
        }
        // N counts rows from 1 for the messages.
        int n = 0;
        for (const Row& r : t.Rows) {
            ++n;
            if (r.Values.size() != int(layout.Columns.size())) {
                *error = QStringLiteral("%1 row %2: %3 values for %4 columns")
                             .arg(t.Def.Name)
                             .arg(n)
                             .arg(r.Values.size())
                             .arg(layout.Columns.size());
                return false;
            }
            for (size_t i = 0; i < layout.Columns.size(); ++i) {
                const Column& c = layout.Columns[i];
                if (c.AutoNumber && r.Values[int(i)].isNull())
                    continue;
                const QString why = checkValue(f, c, r.Values[int(i)]);
                if (!why.isEmpty()) {
                    *error = QStringLiteral("%1 row %2, %3: %4").arg(t.Def.Name).arg(n).arg(c.Name, why);
                    return false;
                }
            }
        }
        // Checking comes first, on the rows as given; numbering then fills NULL autonumbers in the
        // order the rows were added, deleted rows included.
        qint64 last = 0;
        const QList<Row> numbered = Numbered(t, &last);
        layouts.push_back(layout);
        rows.push_back(std::vector<Row>(numbered.begin(), numbered.end()));
        lastAutoNumber.push_back(last);
    }

    File out;
    out.Fmt = &f;
    // Page 0 is the header and page 1 the first map page, so the first definition allocated,
    // MSysObjects', lands on page 2.
    out.Allocate(File::Kind::Header);
    out.Pages[0].Bytes = headerPage(f);
    const quint32 firstMapPage = out.Allocate(File::Kind::Rows);

    // The definitions first, so that the catalog can name their pages; the
    // catalog's own must be page 2, where a reader starts.
    std::vector<Definition> defs(layouts.size());
    for (size_t i = 0; i < layouts.size(); ++i) {
        defs[i].Fmt = &f;
        defs[i].Table = &layouts[i];
        // Sized before any map pointer exists, which works because Length already counts 10 bytes
        // per long-value column.
        defs[i].PageCount = defs[i].PagesFor(defs[i].Length());
        defs[i].FirstPage = out.Allocate(File::Kind::Definition);
        for (int p = 1; p < defs[i].PageCount; ++p)
            out.Allocate(File::Kind::Definition);
    }
    for (size_t i = 0; i < layouts.size(); ++i) {
        // System tables are flagged 0x80000002 and user tables 0. The flag is passed as its signed
        // 32-bit value; encodeRow writes the same four bytes either way.
        const quint32 flags = i < systemCount ? 0x80000002u : 0u;
        // One catalog row per table, the catalog's own included, in MSysObjects' column order: Id
        // is the definition's first page, then the name, Type 1, the fixed dates, Flags, and the
        // property blob in LvProp.
        rows[0].push_back(Row{{QVariant(qint64(defs[i].FirstPage)), QVariant(qint64(0x0f000001)), layouts[i].Name,
                               QVariant(1), QVariant(CatalogDate), QVariant(CatalogDate), QVariant(),
                               QVariant(qint64(qint32(flags))), QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant(), propertyBlob(f, layouts[i]), QVariant(), QVariant()},
                              false});
    }

    // The rows, page by page; the autonumbers as the rows come.
    std::vector<std::set<quint32>> dataPages(layouts.size());
    std::vector<LongValueStore> stores(layouts.size());
    for (size_t i = 0; i < layouts.size(); ++i) {
        const Layout& layout = layouts[i];
        Definition& def = defs[i];
        LongValueStore& store = stores[i];
        store.Out = &out;
        quint32 current = 0;
        // Each table opens its own data pages, so no page holds rows of two tables. A deleted row
        // takes space but is not counted.
        for (const Row& r : rows[i]) {
            const QByteArray row = encodeRow(f, layout, r.Values, r.Deleted, store);
            if (row.size() > f.MaxRowBytes()) {
                *error = QStringLiteral("%1: a row of %2 bytes is longer than a page holds")
                             .arg(layout.Name)
                             .arg(row.size());
                return false;
            }
            // An empty page always takes a row that passed the check above, so each row needs at
            // most one new page.
            if (current == 0 || !out.Rows(current).Fits(row.size())) {
                current = out.Allocate(File::Kind::Rows);
                out.Rows(current).Owner = def.FirstPage;
                dataPages[i].insert(current);
            }
            out.Rows(current).Add(row, r.Deleted);
            if (!r.Deleted)
                ++def.RowCount;
        }
        // Truncated to 32 bits, within the Long range that checkValue enforces for given values.
        def.LastAutoNumber = quint32(lastAutoNumber[i]);
    }

    // The usage maps: the file's own, then each table's owned and free pages,
    // then those of each long-value column.
    std::vector<UsageMap> maps;
    maps.emplace_back(); // all pages, filled in last
    maps.back().Fmt = &f;
    for (size_t i = 0; i < layouts.size(); ++i) {
        UsageMap owned, free;
        owned.Fmt = free.Fmt = &f;
        owned.Pages = dataPages[i];
        // A page with any free byte counts as having free space.
        for (quint32 p : dataPages[i])
            if (out.Rows(p).Free() > 0)
                free.Pages.insert(p);
        maps.push_back(owned);
        maps.push_back(free);
        for (const Column& c : layouts[i].Columns) {
            if (!c.LongValue())
                continue;
            UsageMap lvOwned, lvFree;
            lvOwned.Fmt = lvFree.Fmt = &f;
            lvOwned.Pages = stores[i].PagesOfColumn[c.Number];
            for (quint32 p : lvOwned.Pages)
                if (out.Rows(p).Free() > 0)
                    lvFree.Pages.insert(p);
            maps.push_back(lvOwned);
            maps.push_back(lvFree);
        }
    }
    // Map rows beyond the first map page go on further ones.
    const int rowsPerMapPage = (f.PageSize - f.DataHeader()) / (f.MapRowBytes + 2);
    std::vector<PageRow> mapRows;
    std::vector<quint32> mapPages{firstMapPage};
    for (size_t m = 0; m < maps.size(); ++m) {
        if (int(m) >= rowsPerMapPage * int(mapPages.size()))
            mapPages.push_back(out.Allocate(File::Kind::Rows));
        // Map m goes to row m % rowsPerMapPage on map page m / rowsPerMapPage; in Jet 4, map 57
        // opens a second map page.
        mapRows.push_back({mapPages[m / size_t(rowsPerMapPage)], int(m % size_t(rowsPerMapPage))});
    }
    // Bucket pages for the table maps are allocated here, after all data and map pages, so they
    // change none of those maps.
    for (size_t m = 1; m < maps.size(); ++m)
        for (quint32 bucket : maps[m].BucketsNeeded())
            maps[m].Buckets.push_back({bucket, out.Allocate(File::Kind::Map)});
    // The file's map covers its own 0x05 pages too.
    for (;;) {
        // The file map lists every page up to now, and its bucket pages add pages, so it repeats
        // until the bucket count stops changing. In Jet 4, 600 pages need bucket 0, page 600
        // becomes its 0x05 page, and the next pass still needs only bucket 0 and stops. A file of
        // at most 512 pages stays inline and needs no bucket page.
        UsageMap& all = maps[0];
        all.Pages.clear();
        for (quint32 p = 0; p < quint32(out.Pages.size()); ++p)
            all.Pages.insert(p);
        const std::set<quint32> needed = all.BucketsNeeded();
        if (needed.size() == all.Buckets.size())
            break;
        for (quint32 bucket : needed)
            if (std::none_of(all.Buckets.begin(), all.Buckets.end(), [&](const auto& b) { return b.first == bucket; }))
                all.Buckets.push_back({bucket, out.Allocate(File::Kind::Map)});
    }
    for (const UsageMap& m : maps) {
        for (const auto& [bucket, page] : m.Buckets) {
            // Bucket b needs slot b of the map row, so a Jet 4 file can reach 17 * 32736 pages
            // before this fails.
            if (bucket >= quint32(f.MapPagePointers())) {
                *error = QStringLiteral("the file would be larger than a usage map reaches");
                return false;
            }
            out.Pages[page].Bytes = m.BucketPage(bucket);
        }
    }
    // Map rows are added only now, because Row depends on Buckets. Adding them in map order makes
    // each row's index match mapRows.
    for (size_t m = 0; m < maps.size(); ++m)
        out.Rows(mapRows[m].Page).Add(maps[m].Row(), false);

    // Walks the maps in the order they were pushed: map 0, the file's own, is skipped, then each
    // table's owned and free maps and each of its long-value columns' pairs follow.
    size_t m = 1;
    for (size_t i = 0; i < layouts.size(); ++i) {
        defs[i].Owned = mapRows[m++];
        defs[i].FreeSpace = mapRows[m++];
        for (const Column& c : layouts[i].Columns)
            if (c.LongValue()) {
                defs[i].LongValueMaps.push_back({c.Number, {mapRows[m], mapRows[m + 1]}});
                m += 2;
            }
        // Definitions render last, once their map pointers are known.
        defs[i].Render(out);
    }

    result->clear();
    result->reserve(qsizetype(out.Pages.size()) * f.PageSize);
    for (const File::Page& p : out.Pages)
        result->append(p.PageKind == File::Kind::Rows ? p.Content.Render() : p.Bytes);
    return true;
}

} // namespace qern::jet
