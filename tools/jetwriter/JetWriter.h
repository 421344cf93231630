#pragma once

// Writes Jet 4 and Jet 3 database files (the .mdb of the earlier Windows
// program; older installations kept Jet 3) from scratch, so that the import can
// be tested against files of every shape without a copy of that program. Only
// what a reader needs is written: the header page, the system catalog, table
// definitions without indexes, usage maps, data pages and long-value pages.

#include <QList>
#include <QString>
#include <QVariant>

namespace qern::jet {

// Jet 3: pages of 2 kB, text in code page 1252. Jet 4: pages of 4 kB, UCS-2 text.
enum class Version { Jet3, Jet4 };

enum class Type { Boolean, Byte, Integer, Long, Currency, Single, Double, DateTime, Text, Ole, Memo };

struct ColumnDef {
    QString Name;
    Type ColumnType = Type::Text;
    int Size = 0;            // Text: characters, 1..255
    bool AutoNumber = false; // Long only
};

struct TableDef {
    QString Name;
    QList<ColumnDef> Columns;
};

// Collects tables and rows, then writes them in one go. Values, in column order:
// a null QVariant is NULL (a NULL Boolean reads as false: Jet keeps no NULL for
// it); Boolean takes bool; Byte, Integer and Long integers; Currency a double,
// kept to 1/10000; Single and Double doubles; DateTime a double day count since
// 30 Dec 1899 with the time of day as fraction; Text and Memo QString; Ole
// QByteArray. A null AutoNumber value is numbered on from the highest so far.
// Jet 3 keeps names and text in code page 1252: Build refuses what it lacks.
class Writer {
public:
    explicit Writer(Version version = Version::Jet4) : m_version(version) {}
    Version FileVersion() const { return m_version; }

    void AddTable(const TableDef& table);
    void AddRow(const QString& table, const QVariantList& values);
    // Written and then marked deleted, as the earlier program leaves a removed
    // row: a reader must skip it. It still uses up its autonumber.
    void AddDeletedRow(const QString& table, const QVariantList& values);

    // Checks every row against its table first (types, sizes, row length) and
    // writes nothing on error. Writes to a temporary name and renames, so PATH
    // is never left half written. The same input gives the same bytes.
    bool Write(const QString& path, QString* error) const;

    // The file as bytes, for callers that keep it elsewhere.
    bool Build(QByteArray* file, QString* error) const;

    // What a reader finds: the tables, and the rows of one without the deleted
    // ones, autonumbers filled in. For tests that compare what they read.
    QList<TableDef> Tables() const;
    QList<QVariantList> LiveRows(const QString& table) const;

private:
    struct Row {
        QVariantList Values;
        bool Deleted = false;
    };
    struct Table {
        TableDef Def;
        QList<Row> Rows;
    };
    Table* Find(const QString& name);
    // The rows with their autonumbers, and the highest one given.
    static QList<Row> Numbered(const Table& table, qint64* last);

    Version m_version = Version::Jet4;
    QList<Table> m_tables;
};

// The text of a type as mdb-schema prints it, for messages.
QString TypeName(Type type);

} // namespace qern::jet
