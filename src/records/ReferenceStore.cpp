/*
 * Reads ZEMTDB rows of the reference database by key `code`, passing every text column through
 * Decipher with one fixed key. ReadReferenceTexts picks the DtMA, DtMH and DtML texts into
 * ReferenceTexts; ReadReferenceRow returns every non-key column generically, pictures as stored
 * bytes.
 */
#include "ReferenceStore.h"

#include "StoreSupport.h"

#include "shell/TextCipher.h"

namespace qern {

namespace {

constexpr int ReferenceKey = 1;

std::optional<QSqlRecord> referenceRow(int code, QString& error)
{
    return RowByKey(Database(DbRole::Reference), QStringLiteral("ZEMTDB"), code, &error);
}

} // namespace

ReferenceLookup ReadReferenceTexts(int code)
{
    ReferenceLookup lookup;
    // A failed lookup leaves Error set; a missing row leaves Texts empty.
    const std::optional<QSqlRecord> q = referenceRow(code, lookup.Error);
    if (!q)
        return lookup;
    const auto text = [&q](const QString& column) { return Decipher(q->value(column).toString(), ReferenceKey); };
    ReferenceTexts texts;
    // One to three for MA, one to five for MH and ML, the counts ZemtdbTable declares.
    for (int i = 1; i <= 3; ++i)
        texts.MA[i] = text(QStringLiteral("DtMA%1").arg(i));
    for (int i = 1; i <= 5; ++i) {
        texts.MH[i] = text(QStringLiteral("DtMH%1").arg(i));
        texts.ML[i] = text(QStringLiteral("DtML%1").arg(i));
    }
    lookup.Texts = texts;
    return lookup;
}

ReferenceRow ReadReferenceRow(int code)
{
    ReferenceRow row;
    const std::optional<QSqlRecord> q = referenceRow(code, row.Error);
    if (!q)
        return row;
    QList<ReferenceColumn> columns;
    // Walking ZemtdbTable keeps the schema's column order; only the picture DtGpM bypasses
    // Decipher.
    for (const Column& column : ZemtdbTable().Columns) {
        if (column.Type == ColumnType::Key)
            continue;
        ReferenceColumn value{column.Name, column.Type == ColumnType::Picture, {}, {}};
        if (value.IsPicture)
            value.Picture = q->value(column.Name).toByteArray();
        else
            value.Text = Decipher(q->value(column.Name).toString(), ReferenceKey);
        columns.append(value);
    }
    row.Columns = columns;
    return row;
}

} // namespace qern
