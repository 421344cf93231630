/*
 * Reads Access databases of the Jet 3 and Jet 4 formats through libmdb, working from a whole copy
 * of the file held in memory. Open checks the header, size, page alignment, encryption and that
 * the catalog reads to its end, then records each user table's name, declared row count and typed
 * columns, keeping its catalog entry beside it. ReadRows later rereads one table's definition,
 * fetches its rows, takes each raw row apart and decodes the values itself through Private::decode
 * and longValue, handing each row to a callback that may stop the scan. Damage at any step becomes
 * an error naming the file and, where known, the table.
 */
#include "JetDatabase.h"

#include "shell/DataFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

// libmdb is C and declares its own bool-ish names; keep it to this file.
extern "C" {
#include <mdbtools.h>
}

namespace qern {

namespace {

// Access itself stops at 2 GB.
constexpr qint64 JetFileLimit = qint64(2) * 1024 * 1024 * 1024;
constexpr int RowOffsetMask = 0x1fff;
constexpr int LongValueHeader = 12; // length with flags, page and row, unused

// Reads four bytes as a little-endian unsigned value; the top byte is widened before shifting so
// bit 31 does not pass through a signed int. E.g. 01 00 00 80 gives 0x80000001.
quint32 le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24); }

// Tells the format from the first bytes alone: SQLite by its 16-byte magic string with the NUL,
// Access by four leading bytes, a 15-character name at offset 4 and a 32-bit version at 0x14,
// which needs at least 0x18 bytes. A Jet header whose version is neither of libmdb's Jet 3 or Jet
// 4 values is taken as Ace.
DatabaseFormat formatOfHeader(const QByteArray& head)
{
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return DatabaseFormat::Sqlite;
    if (head.size() < 0x18 || !head.startsWith(QByteArray("\x00\x01\x00\x00", 4)))
        return DatabaseFormat::Other;
    if (head.mid(4, 15) == "Standard ACE DB")
        return DatabaseFormat::Ace;
    if (head.mid(4, 15) != "Standard Jet DB")
        return DatabaseFormat::Other;
    switch (le32(reinterpret_cast<const unsigned char*>(head.constData()) + 0x14)) {
    case MDB_VER_JET3:
        return DatabaseFormat::Jet3;
    case MDB_VER_JET4:
        return DatabaseFormat::Jet4;
    default:
        return DatabaseFormat::Ace;
    }
}

// Maps libmdb's column type codes; any other code becomes Other, whose values decode keeps as raw
// bytes.
JetType jetType(int type)
{
    switch (type) {
    case MDB_BOOL:
        return JetType::Boolean;
    case MDB_BYTE:
        return JetType::Byte;
    case MDB_INT:
        return JetType::Integer;
    case MDB_LONGINT:
        return JetType::Long;
    case MDB_MONEY:
        return JetType::Currency;
    case MDB_FLOAT:
        return JetType::Single;
    case MDB_DOUBLE:
        return JetType::Double;
    case MDB_DATETIME:
        return JetType::DateTime;
    case MDB_TEXT:
        return JetType::Text;
    case MDB_MEMO:
        return JetType::Memo;
    case MDB_OLE:
        return JetType::Ole;
    case MDB_BINARY:
        return JetType::Binary;
    default:
        return JetType::Other;
    }
}

// The size a fixed column's value must have; 0 for the variable ones.
int fixedSize(JetType type)
{
    // decode checks a value's size against this before reading it; Boolean counts as variable
    // since its value has no bytes at all.
    switch (type) {
    case JetType::Byte:
        return 1;
    case JetType::Integer:
        return 2;
    case JetType::Long:
    case JetType::Single:
        return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime:
        return 8;
    default:
        return 0;
    }
}

// Jet 4 text is UTF-16; a value that starts with FF FE is stored compressed:
// single bytes for characters below 256, a zero byte switching between that
// and two-byte units.
QString jet4Text(const unsigned char* p, qsizetype n)
{
    // Compressed form, traced: FF FE 41 42 gives "AB"; FF FE 41 00 42 00 gives "A", then the zero
    // switches to two-byte units and 42 00 gives "B". A lone last byte in two-byte mode is
    // dropped.
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        QString text;
        text.reserve(n);
        bool compressed = true;
        for (qsizetype i = 2; i < n;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text.append(QChar(p[i++]));
            } else if (i + 1 < n) {
                text.append(QChar(char16_t(p[i] | (p[i + 1] << 8))));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    // Plain UTF-16 little-endian, n/2 units, so an odd final byte is ignored; 41 00 42 00 gives
    // "AB".
    QString text(n / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < n / 2; ++i)
        text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

} // namespace

// Missing covers both a path UnusableFileReason rejects and one that cannot be opened; only the
// first 0x20 bytes are read.
DatabaseFormat DatabaseFormatOf(const QString& path)
{
    if (!UnusableFileReason(path).isEmpty())
        return DatabaseFormat::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DatabaseFormat::Missing;
    return formatOfHeader(file.read(0x20));
}

bool IsAccessFormat(DatabaseFormat format)
{
    return format == DatabaseFormat::Jet3 || format == DatabaseFormat::Jet4 || format == DatabaseFormat::Ace;
}

// Names for showing a format to the user; Other falls through to "not a database".
QString DatabaseFormatName(DatabaseFormat format)
{
    switch (format) {
    case DatabaseFormat::Missing:
        return QStringLiteral("missing");
    case DatabaseFormat::Sqlite:
        return QStringLiteral("SQLite 3");
    case DatabaseFormat::Jet3:
        return QStringLiteral("Access 97 (Jet 3)");
    case DatabaseFormat::Jet4:
        return QStringLiteral("Access 2000-2003 (Jet 4)");
    case DatabaseFormat::Ace:
        return QStringLiteral("Access 2007 or later");
    case DatabaseFormat::Other:
        break;
    }
    return QStringLiteral("not a database");
}

QString JetTypeName(JetType type)
{
    switch (type) {
    case JetType::Boolean:
        return QStringLiteral("yes/no");
    case JetType::Byte:
        return QStringLiteral("byte");
    case JetType::Integer:
        return QStringLiteral("integer");
    case JetType::Long:
        return QStringLiteral("long integer");
    case JetType::Currency:
        return QStringLiteral("currency");
    case JetType::Single:
        return QStringLiteral("single");
    case JetType::Double:
        return QStringLiteral("double");
    case JetType::DateTime:
        return QStringLiteral("date/time");
    case JetType::Text:
        return QStringLiteral("text");
    case JetType::Memo:
        return QStringLiteral("memo");
    case JetType::Ole:
        return QStringLiteral("OLE object");
    case JetType::Binary:
        return QStringLiteral("binary");
    case JetType::Other:
        break;
    }
    return QStringLiteral("other");
}

// Owns the libmdb handle and everything read through it; Tables and Entries are filled in Open and
// not changed afterwards.
struct JetDatabase::Private {
    QByteArray Bytes; // what libmdb reads; must outlive the handle
    QString Name;
    DatabaseFormat Format = DatabaseFormat::Other;
    MdbHandle* Mdb = nullptr;
    QList<JetTable> Tables;
    // Entries[i] belongs to Tables[i]; ReadRows finds it by the position of the JetTable pointer
    // that Table() returns.
    QList<MdbCatalogEntry*> Entries; // beside Tables

    // The destructor's body runs before the members are destroyed, so the handle is closed while
    // Bytes, which it reads from, still exists.
    ~Private()
    {
        if (Mdb)
            mdb_close(Mdb);
    }

    // Jet 3 bytes go through libmdb's conversion into a buffer of four bytes per input byte plus
    // four, and the length it returns is read as UTF-8.
    QString text(const unsigned char* p, qsizetype n)
    {
        if (Format == DatabaseFormat::Jet4)
            return jet4Text(p, n);
        // Jet 3 keeps text in the database's code page; libmdb knows which.
        QByteArray out(n * 4 + 4, '\0');
        const int length =
            mdb_unicode2ascii(Mdb, reinterpret_cast<const char*>(p), size_t(n), out.data(), size_t(out.size()));
        return QString::fromUtf8(out.constData(), length);
    }

    // A memo or OLE value: inline, in one row of a long-value page, or in a
    // chain of them. Every byte the header promises must be there.
    bool longValue(const unsigned char* field, int size, QByteArray& value, QString& why)
    {
        // value is cleared first because the chained case appends to it.
        value.clear();
        if (size == 0)
            return true;
        if (size < LongValueHeader) {
            why = QStringLiteral("a long value is cut short");
            return false;
        }
        // The low 30 bits are the length; set bit 31 means the bytes follow the 12-byte header in
        // the field itself, set bit 30 means one long-value row holds them whole, and neither
        // means a chain of rows.
        const quint32 header = le32(field);
        const quint32 length = header & 0x3fffffff;
        if (header & 0x80000000) {
            if (quint32(size - LongValueHeader) < length) {
                why = QStringLiteral("a long value is cut short");
                return false;
            }
            value = QByteArray(reinterpret_cast<const char*>(field + LongValueHeader), length);
            return true;
        }
        // The page and row of the first long-value row; 0 means none.
        qint32 pageRow = qint32(le32(field + 4));
        const bool onePage = header & 0x40000000;
        // A chain can have no more links than its bytes; a loop in a damaged
        // file must not run forever.
        for (quint32 links = 0; links <= length + 1; ++links) {
            void* page = nullptr;
            int start = 0;
            size_t rowSize = 0;
            if (pageRow == 0 || mdb_find_pg_row(Mdb, pageRow, &page, &start, &rowSize) != 0) {
                why = QStringLiteral("a long value's page is missing");
                return false;
            }
            const auto* p = static_cast<const unsigned char*>(page);
            // The four bytes at offset 4 of the page must read LVAL, else the pointer leads into a
            // page of some other kind.
            if (std::memcmp(p + 4, "LVAL", 4) != 0) {
                why = QStringLiteral("a long value points to a page that holds none");
                return false;
            }
            const unsigned char* row = p + start;
            if (onePage) {
                if (rowSize < length) {
                    why = QStringLiteral("a long value is cut short");
                    return false;
                }
                value = QByteArray(reinterpret_cast<const char*>(row), length);
                return true;
            }
            // In a chain each row starts with four bytes pointing to the next row, and its data
            // follows them.
            if (rowSize < 4) {
                why = QStringLiteral("a long value's page is damaged");
                return false;
            }
            const qsizetype take = qMin<qsizetype>(qsizetype(rowSize) - 4, qsizetype(length) - value.size());
            value.append(reinterpret_cast<const char*>(row + 4), take);
            pageRow = qint32(le32(row));
            if (quint32(value.size()) == length)
                return true;
            // A chain ending before all promised bytes arrived is cut short, as is one running
            // past the link limit.
            if (pageRow == 0)
                break;
        }
        why = QStringLiteral("a long value is cut short");
        return false;
    }

    // Decodes one cracked field into value: a null field gives a null QVariant, fixed-size numbers
    // are read from their little-endian bytes after a size check, text and memo go through text(),
    // and OLE, Binary and unknown types stay raw bytes. On false, why names the column.
    bool decode(const MdbColumn* column, const MdbField& field, QVariant& value, QString& why)
    {
        const JetType type = jetType(column->col_type);
        if (type == JetType::Boolean) {
            value = !field.is_null; // a yes/no lives in the null mask
            return true;
        }
        if (field.is_null) {
            value = QVariant();
            return true;
        }
        const auto* p = static_cast<const unsigned char*>(field.value);
        const int size = field.siz;
        // E.g. a Long field of 3 bytes fails here rather than being read past its end.
        if (const int fixed = fixedSize(type); fixed && size != fixed) {
            why = QStringLiteral("the column %1 holds a value of the wrong size").arg(QString::fromUtf8(column->name));
            return false;
        }
        switch (type) {
        case JetType::Byte:
            value = qint64(p[0]);
            return true;
        case JetType::Integer:
            // Sign-extended through qint16: bytes FF FF give -1, not 65535.
            value = qint64(qint16(p[0] | (p[1] << 8)));
            return true;
        case JetType::Long:
            value = qint64(qint32(le32(p)));
            return true;
        case JetType::Currency: {
            qint64 units = 0;
            std::memcpy(&units, p, 8);
            // Currency is a 64-bit count of ten-thousandths: 123450000 becomes 12345.0.
            value = double(units) / 10000.0;
            return true;
        }
        case JetType::Single: {
            float f = 0;
            std::memcpy(&f, p, 4);
            value = double(f);
            return true;
        }
        case JetType::Double:
        case JetType::DateTime: {
            double d = 0;
            // A date/time keeps its stored double as it is, with no conversion to a date.
            std::memcpy(&d, p, 8);
            value = d;
            return true;
        }
        case JetType::Text:
            value = text(p, size);
            return true;
        case JetType::Memo:
        case JetType::Ole: {
            QByteArray bytes;
            if (!longValue(p, size, bytes, why)) {
                why = QStringLiteral("%1 in the column %2").arg(why, QString::fromUtf8(column->name));
                return false;
            }
            if (type == JetType::Memo)
                value = text(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
            else
                value = bytes;
            return true;
        }
        case JetType::Binary:
        case JetType::Other:
        case JetType::Boolean:
            break;
        }
        // Binary and Other keep their bytes as stored.
        value = QByteArray(reinterpret_cast<const char*>(p), size);
        return true;
    }
};

JetDatabase::JetDatabase(std::unique_ptr<Private> d) : d_(std::move(d)) {}

JetDatabase::~JetDatabase() = default;

// Loads the whole file, refusing more than 2 GB with a message of its own, then opens the bytes
// under the name messages use.
std::unique_ptr<JetDatabase> JetDatabase::Open(const QString& path, QString* error, const QString& shownName)
{
    const QString name = shownName.isEmpty() ? QFileInfo(path).fileName() : shownName;
    const DataFileRead read = ReadDataFile(path, JetFileLimit);
    if (read.Status != ReadStatus::Ok) {
        if (error)
            *error = read.Status == ReadStatus::TooLarge
                         ? QStringLiteral("%1 is larger than an Access database can be").arg(name)
                         : read.Error;
        return nullptr;
    }
    return Open(read.Data, name, error);
}

std::unique_ptr<JetDatabase> JetDatabase::Open(const QByteArray& bytes, const QString& name, QString* error)
{
    // Each failure puts the name in front, e.g. "old.mdb is encrypted; decrypt it in Access
    // first". Returning through fail destroys d, which closes any handle already opened.
    const auto fail = [&](const QString& why) -> std::unique_ptr<JetDatabase> {
        if (error)
            *error = QStringLiteral("%1 %2").arg(name, why);
        return nullptr;
    };
    auto d = std::make_unique<Private>();
    d->Name = name;
    d->Format = formatOfHeader(bytes.left(0x20));
    if (d->Format == DatabaseFormat::Ace)
        return fail(QStringLiteral("is an Access database of a version after 2003, which cannot be read here; save it "
                                   "in the Access 2000-2003 format first"));
    if (d->Format != DatabaseFormat::Jet3 && d->Format != DatabaseFormat::Jet4)
        return fail(QStringLiteral("is not an Access database"));
    // Jet 4 pages are 4096 bytes, Jet 3 pages 2048: a Jet 4 file of 12288 bytes passes, one of
    // 8192 or 12289 bytes does not.
    const qsizetype pageSize = d->Format == DatabaseFormat::Jet4 ? 4096 : 2048;
    // The catalog starts on page 2; a whole database has at least that.
    if (bytes.size() < 3 * pageSize || bytes.size() % pageSize != 0)
        return fail(QStringLiteral("is cut short: it ends inside a page, so part of it is missing"));

    // The bytes are kept in d before opening so the buffer libmdb reads lives as long as the
    // handle.
    d->Bytes = bytes;
    d->Mdb = mdb_open_buffer(d->Bytes.data(), size_t(d->Bytes.size()), MDB_NOFLAGS);
    if (!d->Mdb)
        return fail(QStringLiteral("cannot be opened as an Access database"));
    // A nonzero key marks an encrypted file, refused before its catalog is read.
    if (d->Mdb->f->db_key != 0)
        return fail(QStringLiteral("is encrypted; decrypt it in Access first"));
    if (!mdb_read_catalog(d->Mdb, MDB_TABLE))
        return fail(QStringLiteral("is damaged: its list of tables cannot be read"));
    // libmdb reads the catalog as far as it can; a cut or damaged catalog
    // would otherwise look like a database with fewer tables.
    // The catalog lists itself; without that entry it was not read at all.
    MdbCatalogEntry* catalog = mdb_get_catalogentry_by_name(d->Mdb, "MSysObjects");
    if (!catalog)
        return fail(QStringLiteral("is damaged: its list of tables cannot be read"));
    {
        // Fetches every catalog row and compares their number with the count the catalog declares;
        // fewer fetched than declared means the catalog stopped early.
        MdbTableDef* table = mdb_read_table(catalog);
        if (!table || !mdb_read_columns(table)) {
            if (table)
                mdb_free_tabledef(table);
            return fail(QStringLiteral("is damaged: its list of tables cannot be read"));
        }
        qint64 rows = 0;
        mdb_rewind_table(table);
        while (mdb_fetch_row(table))
            ++rows;
        const qint64 counted = table->num_rows;
        mdb_free_tabledef(table);
        if (rows < counted)
            return fail(QStringLiteral("is damaged: its list of tables is incomplete"));
    }
    // Only user tables are kept; other catalog entries are skipped, and any user table whose
    // definition cannot be read fails the whole open.
    for (unsigned i = 0; i < d->Mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->Mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        MdbTableDef* table = mdb_read_table(entry);
        if (!table || !mdb_read_columns(table)) {
            if (table)
                mdb_free_tabledef(table);
            return fail(QStringLiteral("is damaged: the definition of its table %1 cannot be read")
                            .arg(QString::fromUtf8(entry->object_name)));
        }
        JetTable t;
        t.Name = QString::fromUtf8(entry->object_name);
        // The count the table declares; ReadRows holds a full scan to it.
        t.Rows = table->num_rows;
        for (unsigned c = 0; c < table->num_cols; ++c) {
            const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, c));
            const JetType type = jetType(column->col_type);
            // Jet 4 declares text sizes in bytes of UTF-16.
            const int size =
                type == JetType::Text && d->Format == DatabaseFormat::Jet4 ? column->col_size / 2 : column->col_size;
            // E.g. a Jet 4 text column with col_size 100 is recorded with size 50.
            t.Columns.append({QString::fromUtf8(column->name), type, size});
        }
        mdb_free_tabledef(table);
        d->Tables.append(t);
        d->Entries.append(entry);
    }
    return std::unique_ptr<JetDatabase>(new JetDatabase(std::move(d)));
}

DatabaseFormat JetDatabase::Format() const { return d_->Format; }

const QList<JetTable>& JetDatabase::Tables() const { return d_->Tables; }

// The first table whose name matches regardless of case; the pointer stays valid while this
// JetDatabase lives, since Tables is not changed after Open.
const JetTable* JetDatabase::Table(const QString& name) const
{
    for (const JetTable& t : d_->Tables)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Scans the table from its first row, calling row with one value per column in column order. A
// handler returning false ends the scan with true; otherwise every declared row must be read or
// the scan fails as damage, possibly after some rows were already handed on.
bool JetDatabase::ReadRows(const QString& tableName, const RowHandler& row, QString* error)
{
    const JetTable* wanted = Table(tableName);
    if (!wanted) {
        if (error)
            *error = QStringLiteral("%1 has no table %2").arg(d_->Name, tableName);
        return false;
    }
    MdbCatalogEntry* entry = d_->Entries[wanted - d_->Tables.constData()];
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1 is damaged: %2 (table %3)").arg(d_->Name, why, wanted->Name);
        return false;
    };
    // The definition is read again for each scan, and owned frees it on every return below.
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table)) {
        if (table)
            mdb_free_tabledef(table);
        return fail(QStringLiteral("its definition cannot be read"));
    }
    const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> owned(table, mdb_free_tabledef);
    MdbHandle* mdb = d_->Mdb;
    const int columns = int(table->num_cols);
    // At least one element, so data() is a usable pointer even for a table without columns.
    std::vector<MdbField> fields(size_t(qMax(columns, 1)));
    QVariantList values;
    qint64 read = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // The row just fetched, taken apart again for its raw values: the
        // bound form would turn dates and numbers into text.
        int start = 0;
        size_t size = 0;
        // mdb_fetch_row has already moved cur_row past the row it returned, hence the minus one.
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0)
            return fail(QStringLiteral("a row cannot be found on its page"));
        const int count = mdb_crack_row(table, start & RowOffsetMask, size, fields.data());
        // A row must crack into exactly as many fields as the table has columns; colnum then
        // places each decoded value at its column's index.
        if (count != columns)
            return fail(QStringLiteral("a row does not hold its columns"));
        values = QVariantList(columns);
        QString why;
        for (int i = 0; i < count; ++i) {
            const int at = fields[size_t(i)].colnum;
            if (at < 0 || at >= columns)
                return fail(QStringLiteral("a row does not hold its columns"));
            const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, at));
            if (!d_->decode(column, fields[size_t(i)], values[at], why))
                return fail(why);
        }
        // read counts rows handed on, including one whose handler stops the scan; a table
        // declaring 100 rows that yields only 90 fails with "only 90 of its 100 rows can be read".
        ++read;
        if (!row(values))
            return true;
    }
    // A missing or foreign page ends the scan early: rows would be lost.
    if (read < wanted->Rows)
        return fail(QStringLiteral("only %1 of its %2 rows can be read").arg(read).arg(wanted->Rows));
    return true;
}

} // namespace qern
