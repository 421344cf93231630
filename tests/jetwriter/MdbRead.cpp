/*
 * Reads Access database files back through libmdb and copies what it reports into plain Qt values.
 * Each call opens the file itself through a scoped Handle, which closes it on every return path.
 * MdbTables reads the catalog and keeps only the user tables' names. MdbReadTable binds one
 * fixed-size buffer to each column and fetches the rows in order. It turns each value into an
 * MdbCell: booleans as text, OLE values read in full, and other columns as text plus, for
 * fixed-width columns, the stored bytes. On failure it writes a message through error, so error
 * must point somewhere.
 */
#include "MdbRead.h"

#include <QFile>

#include <mdbtools.h>

#include <memory>
#include <vector>

namespace qern::test {

namespace {

// Each column's bound buffer holds this many bytes, and mdb_set_bind_size gives libmdb the same
// size so that its writes match the buffers.
constexpr size_t BindSize = 1 << 18;

// Mdb stays null when mdb_open fails, so the destructor closes only a handle that was actually
// opened.
struct Handle {
    MdbHandle* Mdb = nullptr;
    // QFile::encodeName gives the path in the local file-system encoding that the C library
    // expects.
    explicit Handle(const QString& path) : Mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS)) {}
    ~Handle()
    {
        if (Mdb)
            mdb_close(Mdb);
    }
};

} // namespace

QStringList MdbTables(const QString& path, QString* error)
{
    Handle h(path);
    if (!h.Mdb) {
        *error = QStringLiteral("libmdb cannot open %1").arg(path);
        return {};
    }
    // The catalog must be read before num_catalog and catalog hold any entries; mdb_is_user_table
    // then drops the system tables.
    if (!mdb_read_catalog(h.Mdb, MDB_TABLE)) {
        *error = QStringLiteral("libmdb cannot read the catalog of %1").arg(path);
        return {};
    }
    QStringList names;
    for (unsigned i = 0; i < h.Mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h.Mdb->catalog, i));
        if (mdb_is_user_table(entry))
            names.append(QString::fromUtf8(entry->object_name));
    }
    return names;
}

bool MdbReadTable(const QString& path, const QString& name, MdbTable* out, QString* error)
{
    Handle h(path);
    if (!h.Mdb) {
        *error = QStringLiteral("libmdb cannot open %1").arg(path);
        return false;
    }
    // The bind size must be set before any column is bound; the date format matches the yyyy-MM-dd
    // HH:mm:ss form that MdbCell::Text promises.
    mdb_set_bind_size(h.Mdb, BindSize);
    mdb_set_date_fmt(h.Mdb, "%Y-%m-%d %H:%M:%S");
    // tableName keeps the UTF-8 bytes alive for the call, which takes a non-const pointer.
    QByteArray tableName = name.toUtf8();
    MdbTableDef* table = mdb_read_table_by_name(h.Mdb, tableName.data(), MDB_TABLE);
    if (!table) {
        *error = QStringLiteral("libmdb finds no table %1").arg(name);
        return false;
    }
    // From here on, the table definition is freed on every return, after the rows have been copied
    // out.
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> owner(table, mdb_free_tabledef);
    // The columns must be read before binding, and rewinding puts the cursor before the first row.
    mdb_read_columns(table);
    mdb_rewind_table(table);

    *out = MdbTable();
    // This is the count stored in the table definition, so a test can compare it with Rows.size().
    out->DeclaredRows = int(table->num_rows);
    // There is one buffer and one length per column; libmdb numbers bound columns from 1, hence i
    // + 1 below.
    std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(BindSize));
    std::vector<int> lengths(table->num_cols);
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        out->Columns.append(QString::fromUtf8(col->name));
        out->Types.append(col->col_type);
        mdb_bind_column(table, int(i) + 1, buffers[i].data(), &lengths[i]);
    }
    while (mdb_fetch_row(table)) {
        QList<MdbCell> row;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            MdbCell cell;
            if (col->col_type == MDB_BOOL) {
                // The buffer is read up to its terminating NUL, and Empty stays false for
                // booleans.
                cell.Text = QString::fromUtf8(buffers[i].data());
            } else if (col->col_type == MDB_OLE) {
                // A NULL value leaves the bound header as it was: only a
                // value read on this row may be followed.
                cell.Empty = col->cur_value_len == 0;
                if (!cell.Empty) {
                    size_t size = 0;
                    // The full read follows the bound OLE header to the whole value and returns
                    // its length in size; the copy is made before the memory is released with
                    // free.
                    void* bytes = mdb_ole_read_full(h.Mdb, col, &size);
                    cell.Raw = QByteArray(static_cast<const char*>(bytes), qsizetype(size));
                    free(bytes);
                }
            } else {
                cell.Empty = col->cur_value_len == 0;
                cell.Text = QString::fromUtf8(buffers[i].data(), lengths[i]);
                // Fixed-width values are copied straight from the current page buffer, at the
                // offset and length that libmdb recorded for this row.
                if (col->is_fixed && !cell.Empty)
                    cell.Raw = QByteArray(reinterpret_cast<const char*>(h.Mdb->pg_buf) + col->cur_value_start,
                                          col->cur_value_len);
            }
            row.append(cell);
        }
        out->Rows.append(row);
    }
    return true;
}

} // namespace qern::test
