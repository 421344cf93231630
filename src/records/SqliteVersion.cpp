#include "SqliteVersion.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace qern {

QString SqliteVersion()
{
    // A connection of its own in memory: no database of the data folder is
    // touched, whether or not one is open.
    const QString name = QStringLiteral("qern-sqlite-version");
    QString version;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT sqlite_version()")) && query.next())
                version = query.value(0).toString();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

} // namespace qern
