/*
 * Seeds a reference database with twelve ZEMTDB rows and opens it in the reference role for each
 * test, closing all databases afterwards. Each text column holds its own column name and row
 * number, enciphered. The rows are written through a separate SQLite connection named "seed",
 * which is dropped before the reference connection opens the file.
 */
#pragma once

#include "support/TestSupport.h"

#include "records/Database.h"
#include "records/Schema.h"
#include "shell/TextCipher.h"

#include <QBuffer>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace qern::test {

// A reference database whose text columns say where they come from
// ("DtMH3 of 4"), enciphered as shipped, opened as the reference connection.
// Row 2 has no DtMH2; only row 1 has a chart, `ChartSize` pixels; rows 13 to
// 17 and any above 12 are absent.
class ReferenceTest : public testing::Test {
protected:
    static constexpr QSize ChartSize{420, 610};

    // Text("DtMH1", 12) gives "DtMH1 of 12", so a test can tell which column and row a shown value
    // came from.
    static QString Text(const QString& column, int row)
    {
        return column + QStringLiteral(" of ") + QString::number(row);
    }

    void SetUp() override
    {
        const QString path = folder_.File(QStringLiteral("qernE.mdb"));
        ASSERT_TRUE(CreateDatabaseFile(path, Layout::Reference).Ok);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            // MKEY gets the row number directly, and columns of Key type are left out of the
            // column list.
            for (int row = 1; row <= 12; ++row) {
                QStringList columns{QStringLiteral("MKEY")};
                QVariantList values{row};
                for (const Column& c : ZemtdbTable().Columns) {
                    if (c.Type == ColumnType::Key)
                        continue;
                    columns << c.Name;
                    if (c.Type == ColumnType::Picture)
                        values << (row == 1 ? Chart() : QByteArray());
                    else if (row == 2 && c.Name == QLatin1String("DtMH2"))
                        values << QString();
                    else
                        values << Encipher(Text(c.Name, row), 1);
                }
                QSqlQuery q(db);
                // One ? per listed column keeps the placeholders in step with the values bound
                // below, in the same order.
                q.prepare(QStringLiteral("INSERT INTO ZEMTDB (%1) VALUES (%2)")
                              .arg(columns.join(QStringLiteral(", ")),
                                   QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
                for (const QVariant& v : values)
                    q.addBindValue(v);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
        }
        // The seed QSqlDatabase has already gone out of scope in the block above, which Qt needs
        // before removeDatabase can drop that connection without it still being in use.
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
        ASSERT_TRUE(OpenDatabase(DbRole::Reference, path, Layout::Reference).Ok);
    }

    void TearDown() override { CloseAllDatabases(); }

    // Encodes a one-colour image of ChartSize pixels as PNG bytes for row 1's picture column.
    static QByteArray Chart()
    {
        QImage image(ChartSize, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    TempDataFolder folder_;
};

} // namespace qern::test
