/*
 * Checks the writes to user protocols in ZePro and their condition records in ZePrDt. It covers
 * adding, revising, renumbering and deleting, saving a condition together with its protocol row,
 * the case-insensitive number lookup, matching saved conditions against analysis results, and the
 * manager's lists. ProtocolWrites wraps the store calls with expectations and returns the new
 * keys. The rollback test forces the last step of a write to fail with a SQLite trigger and
 * compares a text dump of both tables before and after.
 */
#include "ProtocolFixture.h"
#include "RecordFixture.h"

#include "analysis/Analysis.h"
#include "records/ProtocolStore.h"

#include <QSqlRecord>

#include <functional>

using namespace qern;

namespace {

UserProtocol protocol(const QString& number, const QString& name)
{
    // Data is derived from the name, so two protocols never share their Data text.
    return test::Protocol(number, name, QStringLiteral("therapy of ") + name);
}

using test::Condition;
QString item(int i, char code) { return test::OneCode(i, code); }

class ProtocolWrites : public test::RecordTest {
protected:
    // The key is returned even when the write failed; the expectation reports the failure.
    qint64 Add(const UserProtocol& p)
    {
        const ProtocolWrite w = AddUserProtocol(p);
        EXPECT_TRUE(w.Result.Ok) << w.Result.Error.toStdString();
        return w.Key;
    }
    qint64 AddCondition(qint64 key, const UserProtocol& p, const ConditionRecord& c)
    {
        // A condition key of 0 asks for a new condition row.
        const ProtocolWrite w = SaveConditionWithProtocol(key, p, 0, c);
        EXPECT_TRUE(w.Result.Ok) << w.Result.Error.toStdString();
        return w.Key;
    }
    QString Tables() { return test::ProtocolTables(db_); }
    void Exec(const QString& statement)
    {
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
};

} // namespace

TEST_F(ProtocolWrites, AddedAndRevisedProtocolsReadBack)
{
    UserProtocol p = protocol(QStringLiteral(" P-1 "), QStringLiteral("Sleep"));
    p.NaturalSize = true;
    // The picture contains a NUL byte and is nine bytes long, so it must be stored as bytes, not
    // as text.
    p.Picture = QByteArray("\x89PNG\0data", 9);
    p.KeyEnabled[1] = true;
    p.KeyEnabled[3] = true;
    for (int k = 1; k <= 4; ++k) {
        p.Hint[k] = QStringLiteral("hint %1").arg(k);
        p.Program[k] = QStringLiteral("prog%1.exe ").arg(k);
        p.Parameter[k] = QStringLiteral("param %1").arg(k);
    }
    const qint64 key = Add(p);
    UserProtocol view = ReadUserProtocol(key).Found.value_or(UserProtocol{});
    // Worked example: keys 1 and 3 enabled give ProFN "1010", one character per key from 1 to 4.
    EXPECT_EQ(Count(QStringLiteral("ZePro"), QStringLiteral("ProFN = '1010'")), 1) << "four characters";
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(view.KeyEnabled[k], k == 1 || k == 3) << k;
    EXPECT_EQ(view.Number, p.Number);
    EXPECT_EQ(view.Name, p.Name);
    EXPECT_TRUE(view.NaturalSize);
    EXPECT_EQ(view.Picture, p.Picture);
    EXPECT_EQ(view.Data, p.Data);
    EXPECT_EQ(view.Program[2], QStringLiteral("prog2.exe ")) << "stored as typed";
    EXPECT_EQ(view.Hint[4], QStringLiteral("hint 4"));
    EXPECT_EQ(view.Parameter[3], QStringLiteral("param 3"));

    p.Name = QStringLiteral("Sleep well");
    p.NaturalSize = false;
    p.Picture.clear();
    p.KeyEnabled.fill(false);
    p.KeyEnabled[4] = true;
    p.Parameter[1] = QStringLiteral("https://example.org/video");
    ASSERT_TRUE(ReviseUserProtocol(key, p).Ok);
    view = ReadUserProtocol(key).Found.value_or(UserProtocol{});
    // With only key 4 enabled, ProFN reads "0001".
    EXPECT_EQ(Count(QStringLiteral("ZePro"), QStringLiteral("ProFN = '0001'")), 1);
    EXPECT_TRUE(view.KeyEnabled[4]);
    EXPECT_FALSE(view.NaturalSize);
    EXPECT_TRUE(view.Picture.isEmpty());
    EXPECT_EQ(view.Parameter[1], p.Parameter[1]);
    EXPECT_EQ(Count(QStringLiteral("ZePro"), QStringLiteral("ProName = ?"), {p.Name}), 1);
}

TEST_F(ProtocolWrites, ConditionsAreAddedAndEditedWithTheirProtocolRow)
{
    UserProtocol p = protocol(QStringLiteral("A1"), QStringLiteral("Back"));
    const qint64 key = Add(p);
    p.Data = QStringLiteral("changed while adding a condition");
    p.NaturalSize = true;
    // The condition save also writes the protocol row, so the Data and NaturalSize changed here
    // reach ZePro.
    const qint64 first = AddCondition(key, p, Condition(QStringLiteral("first"), item(6, '1')));
    ASSERT_NE(first, 0);
    EXPECT_EQ(ReadUserProtocol(key).Found.value_or(UserProtocol{}).Data, p.Data);
    EXPECT_TRUE(ReadUserProtocol(key).Found.value_or(UserProtocol{}).NaturalSize);

    ConditionRecord edited = Condition(QStringLiteral("first, edited"), item(6, '3'), item(6, '1'));
    edited.ProFlg = true;
    edited.ProAGL = 20;
    edited.ProAGH = 70;
    edited.ProEng = 42;
    const ProtocolWrite w = SaveConditionWithProtocol(key, p, first, edited);
    ASSERT_TRUE(w.Result.Ok) << w.Result.Error.toStdString();
    // Saving an existing condition returns that condition's key, not a new one.
    EXPECT_EQ(w.Key, first);
    AddCondition(key, p, Condition(QStringLiteral("second"), item(24, '2')));

    const ProtocolSet set = LoadProtocolSet(ProtocolSource::User);
    ASSERT_EQ(set.Protocols.size(), 1);
    // The records come back in the order they were added; the edited first condition stays first.
    ASSERT_EQ(set.Protocols[0].Records.size(), 2);
    const ConditionRecord& back = set.Protocols[0].Records[0];
    EXPECT_EQ(back.ProSubN, edited.ProSubN);
    EXPECT_EQ(back.ProCond, edited.ProCond);
    EXPECT_EQ(back.ProAnd, edited.ProAnd);
    EXPECT_TRUE(back.ProFlg);
    EXPECT_EQ(back.ProAGL, 20);
    EXPECT_EQ(back.ProAGH, 70);
    EXPECT_EQ(back.ProEng, 42);
    EXPECT_EQ(set.Protocols[0].Records[1].ProSubN, QStringLiteral("second"));

    ASSERT_TRUE(DeleteCondition(first).Ok);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt")), 1);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProSubN = ?"), {QStringLiteral("second")}), 1);
}

TEST_F(ProtocolWrites, ANewNumberTakesTheConditionsAlong)
{
    UserProtocol p = protocol(QStringLiteral("OLD"), QStringLiteral("Moved"));
    const qint64 key = Add(p);
    AddCondition(key, p, Condition(QStringLiteral("a"), item(2, '1')));
    AddCondition(key, p, Condition(QStringLiteral("b"), item(3, '1')));
    const UserProtocol other = protocol(QStringLiteral("OTHER"), QStringLiteral("Stays"));
    AddCondition(Add(other), other, Condition(QStringLiteral("c"), item(4, '1')));

    // Changing the protocol number must move its condition rows with it, while the other
    // protocol's condition stays where it is.
    p.Number = QStringLiteral("NEW");
    ASSERT_TRUE(ReviseUserProtocol(key, p).Ok);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = ?"), {QStringLiteral("OLD")}), 0);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = ?"), {QStringLiteral("NEW")}), 2);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = ?"), {QStringLiteral("OTHER")}), 1);
}

TEST_F(ProtocolWrites, DeletingAProtocolDeletesExactlyItsConditions)
{
    const UserProtocol gone = protocol(QStringLiteral("D1"), QStringLiteral("Gone"));
    const UserProtocol kept = protocol(QStringLiteral("D2"), QStringLiteral("Kept"));
    const qint64 goneKey = Add(gone);
    const qint64 keptKey = Add(kept);
    for (const char* name : {"x", "y", "z"})
        AddCondition(goneKey, gone, Condition(QString::fromLatin1(name), item(1, '1')));
    AddCondition(keptKey, kept, Condition(QStringLiteral("k1"), item(1, '2')));
    AddCondition(keptKey, kept, Condition(QStringLiteral("k2"), item(1, '3')));
    // A protocol without conditions shows that deleting another protocol leaves it alone.
    Add(protocol(QStringLiteral("D3"), QStringLiteral("No conditions")));

    ASSERT_TRUE(DeleteUserProtocol(goneKey).Ok);
    EXPECT_EQ(Count(QStringLiteral("ZePro")), 2);
    EXPECT_EQ(Count(QStringLiteral("ZePro"), QStringLiteral("MKEY = ?"), {goneKey}), 0);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = ?"), {QStringLiteral("D1")}), 0);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = ?"), {QStringLiteral("D2")}), 2);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt")), 2);

    // Deleting a key that no longer exists fails.
    EXPECT_FALSE(DeleteUserProtocol(goneKey).Ok) << "a protocol that is gone";
}

TEST_F(ProtocolWrites, AFailedWriteLeavesBothTablesAsTheyWere)
{
    UserProtocol p = protocol(QStringLiteral("F1"), QStringLiteral("Fails"));
    const qint64 key = Add(p);
    const qint64 first = AddCondition(key, p, Condition(QStringLiteral("one"), item(1, '1')));
    AddCondition(key, p, Condition(QStringLiteral("two"), item(2, '1')));

    UserProtocol changed = p;
    changed.Data = QStringLiteral("changed");
    UserProtocol revised = p;
    revised.Number = QStringLiteral("F2");
    revised.Data = QStringLiteral("revised");
    struct Case {
        const char* name;
        const char* trigger; // makes the last step of the write fail
        std::function<DbResult()> write;
    };
    // Each trigger aborts the last step of its write, so the earlier steps must be rolled back
    // too. The last case fails without a trigger, on a condition key with no row.
    const QList<Case> cases = {
        {"delete protocol", "BEFORE DELETE ON ZePro", [&] { return DeleteUserProtocol(key); }},
        {"renumber protocol", "BEFORE UPDATE ON ZePrDt", [&] { return ReviseUserProtocol(key, revised); }},
        {"add condition", "BEFORE INSERT ON ZePrDt",
         [&] {
             return SaveConditionWithProtocol(key, revised, 0, Condition(QStringLiteral("new"), item(3, '1'))).Result;
         }},
        {"edit condition", "BEFORE UPDATE ON ZePrDt",
         [&] {
             return SaveConditionWithProtocol(key, changed, first, Condition(QStringLiteral("ed"), item(4, '1')))
                 .Result;
         }},
        {"edit a condition that is gone", nullptr,
         [&] {
             return SaveConditionWithProtocol(key, changed, first + 100, Condition(QStringLiteral("?"), item(4, '1')))
                 .Result;
         }},
    };
    for (const Case& c : cases) {
        const QString before = Tables();
        if (c.trigger)
            Exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(QString::fromLatin1(c.trigger)));
        EXPECT_FALSE(c.write().Ok) << c.name;
        // The trigger is dropped before the tables are compared, so each case starts without one.
        if (c.trigger)
            Exec(QStringLiteral("DROP TRIGGER refuse"));
        EXPECT_EQ(Tables(), before) << c.name;
    }

    // The test's own handle is released before every database is closed; after that, each store
    // call must report failure.
    db_ = QSqlDatabase();
    CloseAllDatabases();
    EXPECT_FALSE(DeleteUserProtocol(key).Ok);
    EXPECT_FALSE(SaveConditionWithProtocol(key, p, 0, Condition(QStringLiteral("x"), item(1, '1'))).Result.Ok);
    EXPECT_FALSE(AddUserProtocol(p).Result.Ok);
    EXPECT_FALSE(FindProtocolNumber(QStringLiteral("F1")).Error.isEmpty());
}

TEST_F(ProtocolWrites, TheNumberLookupIgnoresLetterCase)
{
    const qint64 key = Add(protocol(QStringLiteral("Ab-1"), QStringLiteral(" Taken ")));
    const qint64 umlaut = Add(protocol(QStringLiteral("Äx"), QStringLiteral("Umlaut")));
    struct Case {
        const char* number;
        qint64 except;
        qint64 found;
    };
    // Blanks and letter case are ignored, including for Ä. except excludes a key, so a protocol
    // does not clash with its own number, and an empty number finds nothing.
    const Case cases[] = {
        {"Ab-1", 0, key}, {"aB-1", 0, key}, {"  AB-1 ", 0, key}, {"äX", 0, umlaut},
        {"Ab-2", 0, 0},   {"Ab-1", key, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        const ProtocolNumberLookup found = FindProtocolNumber(QString::fromUtf8(c.number), c.except);
        EXPECT_TRUE(found.Error.isEmpty());
        EXPECT_EQ(found.Key, c.found) << c.number;
    }
    // The name comes back as stored, with its blanks.
    EXPECT_EQ(FindProtocolNumber(QStringLiteral("ab-1")).Name, QStringLiteral(" Taken "));
}

TEST_F(ProtocolWrites, ASavedConditionIsMatchedAgainstMeasurements)
{
    // Lung hypo, required; the protocol without conditions is never suggested.
    UserProtocol p = protocol(QStringLiteral("M1"), QStringLiteral("Lung"));
    const qint64 key = Add(p);
    ConditionEdit edit;
    // Item 6 is set and marked as required; the second protocol has no conditions and must never
    // be suggested.
    edit.Items[6].First = true;
    edit.Items[6].Required = true;
    AddCondition(key, p, EncodeCondition(edit));
    Add(protocol(QStringLiteral("M2"), QStringLiteral("Empty")));

    const ProtocolSet set = LoadProtocolSet(ProtocolSource::User);
    ASSERT_TRUE(set.Error.isEmpty());
    ASSERT_EQ(set.Protocols.size(), 2);

    AnalysisResult weakLung;
    // Both sides of item 6's meridian have negative classes, which is the case that matches.
    weakLung.PointClass[PointOf(ItemMeridian(6), Side::Left)] = -1;
    weakLung.PointClass[PointOf(ItemMeridian(6), Side::Right)] = -2;
    const QList<ProtocolRecord> suggested = MatchProtocols(set.Protocols, MatchSubject{weakLung, true, 40});
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_EQ(suggested[0].Key, key);

    AnalysisResult even;
    EXPECT_TRUE(MatchProtocols(set.Protocols, MatchSubject{even, true, 40}).isEmpty());
    // A negative class on one side only does not match.
    AnalysisResult oneSide;
    oneSide.PointClass[PointOf(ItemMeridian(6), Side::Left)] = -1;
    EXPECT_TRUE(MatchProtocols(set.Protocols, MatchSubject{oneSide, true, 40}).isEmpty());
}

TEST_F(ProtocolWrites, TheManagerListsProtocolsByNumberAndTheirConditionsWithKeys)
{
    UserProtocol b = protocol(QStringLiteral("b2"), QStringLiteral("Second"));
    UserProtocol a = protocol(QStringLiteral("A1"), QStringLiteral("First"));
    const qint64 bKey = Add(b);
    const qint64 aKey = Add(a);
    const qint64 c1 = AddCondition(bKey, b, Condition(QStringLiteral("one"), item(7, '2')));
    const qint64 c2 = AddCondition(bKey, b, Condition(QStringLiteral("two"), item(8, '1')));
    AddCondition(aKey, a, Condition(QStringLiteral("other"), item(9, '1')));

    const UserProtocolList list = ListUserProtocols();
    ASSERT_TRUE(list.Error.isEmpty());
    ASSERT_EQ(list.Protocols.size(), 2);
    // A1 is listed before b2 although it was added later, because the list is sorted by number
    // without regard to case.
    EXPECT_EQ(list.Protocols[0].Key, aKey) << "sorted by number, ignoring letter case";
    EXPECT_EQ(list.Protocols[1].Number, QStringLiteral("b2"));
    EXPECT_EQ(list.Protocols[1].Name, QStringLiteral("Second"));

    const UserConditionList conditions = ListConditions(QStringLiteral("b2"));
    ASSERT_TRUE(conditions.Error.isEmpty());
    ASSERT_EQ(conditions.Conditions.size(), 2);
    // The conditions come back in the order they were added, each with its own key.
    EXPECT_EQ(conditions.Conditions[0].Key, c1);
    EXPECT_EQ(conditions.Conditions[0].Record.ProCond, item(7, '2'));
    EXPECT_EQ(conditions.Conditions[1].Key, c2);
    EXPECT_EQ(conditions.Conditions[1].Record.ProSubN, QStringLiteral("two"));
}
