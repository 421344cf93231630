#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace qern {

// What a database file is, told by its first bytes, never by its name: the
// earlier Windows program wrote Access files under the same names this one
// gives its SQLite files.
enum class DatabaseFormat {
    Missing, // nothing to read, or it cannot be read
    Sqlite,
    Jet3, // Access 97
    Jet4, // Access 2000 to 2003
    Ace,  // Access 2007 and later (.accdb), not read
    Other,
};
DatabaseFormat DatabaseFormatOf(const QString& path);
// Any Access file, the ones after 2003 included: the reader names the versions
// it cannot read, which says more than "not a database".
bool IsAccessFormat(DatabaseFormat format);
QString DatabaseFormatName(DatabaseFormat format);

// How an Access column stores its values; what a value comes out as.
enum class JetType {
    Boolean,  // bool
    Byte,     // qint64
    Integer,  // qint64 (16 bits)
    Long,     // qint64 (32 bits; also autonumbers)
    Currency, // double
    Single,   // double
    Double,   // double
    DateTime, // double: days since 30 December 1899, the time of day as the fraction
    Text,     // QString
    Memo,     // QString
    Ole,      // QByteArray, the stored bytes unchanged
    Binary,   // QByteArray
    Other,    // QByteArray of the stored bytes (replication ids, decimals, ...)
};
QString JetTypeName(JetType type);

struct JetColumn {
    QString Name;
    JetType Type = JetType::Other;
    int Size = 0; // text: characters; others: bytes as declared
};

struct JetTable {
    QString Name;
    QList<JetColumn> Columns;
    qint64 Rows = 0; // as the table's definition counts them
};

// An Access database, read only. The file is read whole into memory first
// and only that copy is ever looked at, so the file itself is never opened
// for writing, and what is read is exactly what the caller hashed or saw.
// Damage the reader can notice (a cut file, a table whose rows do not add
// up to its count, a long value whose pages are gone) fails the read with a
// reason; nothing is made up or silently left out.
class JetDatabase {
public:
    // Null with `error` set when the file is not an Access database this
    // reader takes, or cannot be opened. Messages name the file `name`, its
    // own name when empty.
    static std::unique_ptr<JetDatabase> Open(const QString& path, QString* error, const QString& name = {});
    // The same, over bytes already read.
    static std::unique_ptr<JetDatabase> Open(const QByteArray& bytes, const QString& name, QString* error);
    ~JetDatabase();
    JetDatabase(const JetDatabase&) = delete;
    JetDatabase& operator=(const JetDatabase&) = delete;

    DatabaseFormat Format() const;
    // The user tables, in catalog order.
    const QList<JetTable>& Tables() const;
    // The table of that name, without regard to case; null when there is none.
    const JetTable* Table(const QString& name) const;

    // Hands every row of `table` that is not deleted to `row`, in stored
    // order, one value per column (a null QVariant for NULL). `row` returns
    // false to stop; that is not an error. False with `error` set when the
    // table is missing or damaged.
    using RowHandler = std::function<bool(const QVariantList& values)>;
    bool ReadRows(const QString& table, const RowHandler& row, QString* error);

private:
    struct Private;
    explicit JetDatabase(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d_;
};

} // namespace qern
