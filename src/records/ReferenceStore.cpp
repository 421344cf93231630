#include "ReferenceStore.h"

#include "StoreSupport.h"

#include "shell/TextCipher.h"

namespace qern {

namespace {
constexpr int ReferenceKey = 1;
}

ReferenceLookup ReadReferenceTexts(int code)
{
    ReferenceLookup lookup;
    QSqlQuery q(Database(DbRole::Reference));
    if (!Run(q, QStringLiteral("SELECT * FROM ZEMTDB WHERE MKEY = ?"), {code})) {
        lookup.Error = QueryError(q);
        return lookup;
    }
    if (!q.next())
        return lookup;
    const auto text = [&q](const QString& column) { return Decipher(q.value(column).toString(), ReferenceKey); };
    ReferenceTexts texts;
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
    QSqlQuery q(Database(DbRole::Reference));
    if (!Run(q, QStringLiteral("SELECT * FROM ZEMTDB WHERE MKEY = ?"), {code})) {
        row.Error = QueryError(q);
        return row;
    }
    if (!q.next())
        return row;
    QList<ReferenceColumn> columns;
    for (const Column& column : ZemtdbTable().Columns) {
        if (column.Type == ColumnType::Key)
            continue;
        ReferenceColumn value{column.Name, column.Type == ColumnType::Picture, {}, {}};
        if (value.IsPicture)
            value.Picture = q.value(column.Name).toByteArray();
        else
            value.Text = Decipher(q.value(column.Name).toString(), ReferenceKey);
        columns.append(value);
    }
    row.Columns = columns;
    return row;
}

} // namespace qern
