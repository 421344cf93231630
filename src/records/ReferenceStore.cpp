#include "ReferenceStore.h"

#include "shell/TextCipher.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qern {

namespace {
constexpr int ReferenceKey = 1;
}

ReferenceLookup ReadReferenceTexts(QSqlDatabase db, int code)
{
    ReferenceLookup lookup;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM ZEMTDB WHERE MKEY = ?"));
    q.addBindValue(code);
    if (!q.exec()) {
        lookup.Error = DatabaseError(q.lastError());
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

} // namespace qern
