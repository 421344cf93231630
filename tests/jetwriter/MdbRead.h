#pragma once

// Reads written files back through libmdb, the reader the import uses, so
// that the writer's tests check what the import will see.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qern::test {

struct MdbCell {
    bool Empty = false; // libmdb reads NULL and an empty text alike
    QString Text;       // as libmdb formats it; dates as yyyy-MM-dd HH:mm:ss
    QByteArray Raw;     // fixed columns: the stored bytes; OLE: the whole value
};

struct MdbTable {
    QStringList Columns;
    QList<int> Types; // libmdb's column types
    int DeclaredRows = -1;
    QList<QList<MdbCell>> Rows;
};

// The user tables of PATH, or an error.
QStringList MdbTables(const QString& path, QString* error);
bool MdbReadTable(const QString& path, const QString& table, MdbTable* out, QString* error);

} // namespace qern::test
