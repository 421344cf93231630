/*
 * Drives the protocol manager window and its protocol editor as a user would, through named child
 * widgets. It checks what the windows show and what ends up in the ZePro and ZePrDt tables. Tests
 * seed protocols and conditions through the store functions, then open a fresh manager. Every
 * message is answered from a queue of scripted yes/no replies and recorded with its kind, its text
 * and whether the simulated instrument's log ended with one command just before it. A chooser
 * lambda set per test answers the file dialogs, and RecordedLaunches captures program launches.
 */
#include "records/ProtocolFixture.h"
#include "instrument/InstrumentFixture.h"
#include "records/RecordFixture.h"
#include "support/WindowTestSupport.h"

#include "records/ProtocolStore.h"
#include "setup/ProtocolManager.h"
#include "setup/windows/ZeProM.h"
#include "setup/windows/ZeProf.h"
#include "shell/Messages.h"
#include "shell/windows/FileDialogs.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <memory>

using namespace qern;
using qern::test::FindChild;
using qern::test::Condition;
using qern::test::OneCode;
using qern::test::RecordedLaunches;
using qern::test::WhenModal;

namespace {


// Waits until the window is really active, so focus-driven toolbar changes behave as they do for a
// user. A failed ASSERT ends only this helper, not the calling test.
void Show(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Encodes a 12 by 9 image of one colour as PNG bytes, so tests can tell stored pictures apart by
// comparing bytes against a fresh call.
QByteArray Png(Qt::GlobalColor colour)
{
    QImage image(12, 9, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The main database, an instrument to beep, and every question answered from
// a script and noted with whether sound 1 came just before it.
class ProtocolWindows : public test::RecordTest {
protected:
    // One message as the handler received it. Kind is the MessageKind cast to int: the tests below
    // see 2 for delete questions, 5 for a taken number, and 6 for a refused file or a failed
    // write.
    struct Asked {
        int Kind;
        QString Text;
        bool Beeped;
    };

    void SetUp() override
    {
        RecordTest::SetUp();
        SimulationOptions options;
        options.AutomaticPatient = false;
        test::PlugInSimulator(sim_, link_, options);
        // Before answering, the handler notes whether the simulator's command log ends with that
        // command. It then clears the log, so the next message sees only commands sent after this
        // one. The reply comes from the front of answers_; a message with no queued reply fails
        // the test and gets false.
        setMessageHandler([this](MessageKind kind, const QString& text) {
            asked_.append({int(kind), text, sim_->Commands().endsWith(QStringLiteral("S8863"))});
            sim_->ClearLog();
            EXPECT_FALSE(answers_.empty()) << "unexpected message: " << text.toStdString();
            if (answers_.empty())
                return false;
            const bool yes = answers_.front();
            answers_.pop_front();
            return yes;
        });
    }
    void TearDown() override
    {
        // A reply left unused means a message the test expected never came.
        EXPECT_TRUE(answers_.empty()) << "unasked answers";
        link_.reset();
        sim_.reset();
        RecordTest::TearDown();
    }

    // Queues the reply for the next message. Replies are used in order, one per message.
    void Answer(bool yes) { answers_.push_back(yes); }

    // Writes a protocol through the store rather than the window and returns its key, which
    // AddCondition and ReadUserProtocol take.
    qint64 AddProtocol(const QString& number, const QString& name, const QString& data = {})
    {
        const ProtocolWrite w = AddUserProtocol(test::Protocol(number, name, data));
        EXPECT_TRUE(w.Result.Ok);
        return w.Key;
    }
    qint64 AddCondition(qint64 protocol, const ConditionRecord& c)
    {
        // Reads the protocol back and passes it to the save unchanged, so storing the condition
        // leaves the protocol's fields as they are. A protocol that cannot be read is passed as a
        // default UserProtocol.
        const UserProtocol p = ReadUserProtocol(protocol).Found.value_or(UserProtocol{});
        const ProtocolWrite w = SaveConditionWithProtocol(protocol, p, 0, c);
        EXPECT_TRUE(w.Result.Ok);
        return w.Key;
    }
    // A text snapshot of both protocol tables, compared before and after an action to show that
    // nothing was written.
    QString Tables() { return test::ProtocolTables(db_); }
    // One stored condition record's column.
    QVariant ConditionColumn(qint64 key, const char* column)
    {
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("SELECT %1 FROM ZePrDt WHERE MKEY = ?").arg(QLatin1String(column)));
        q.addBindValue(key);
        EXPECT_TRUE(q.exec() && q.next()) << column;
        return q.value(0);
    }
    // The highest MKEY in ZePrDt, which the tests take as the condition just appended.
    qint64 LastConditionKey()
    {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT MAX(MKEY) FROM ZePrDt")) && q.next());
        return q.value(0).toLongLong();
    }

    // The window, shown, as the main window opens it.
    TZeProf& Open()
    {
        window_ = std::make_unique<TZeProf>();
        Show(*window_);
        return *window_;
    }
    template <typename T = QWidget>
    T* W(const QString& name)
    {
        return FindChild<T>(window_.get(), name);
    }
    void Click(const QString& tool) { QTest::mouseClick(W<QToolButton>(tool), Qt::LeftButton); }
    void Tick(const QString& box) { W<QAbstractButton>(box)->click(); }
    QString Status() { return W<QLabel>(QStringLiteral("StatusBar1"))->text(); }
    QString Counter() { return W<QLabel>(QStringLiteral("Counter"))->text(); }
    QTableWidget* Grid(const char* name) { return W<QTableWidget>(QLatin1String(name)); }
    // Reads one column top to bottom, expecting every row to have an item in that column.
    QStringList Column(const char* grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < Grid(grid)->rowCount(); ++row)
            texts << Grid(grid)->item(row, column)->text();
        return texts;
    }
    // The nine toolbar buttons' states, "1" for enabled.
    QString Toolbar()
    {
        QString states;
        for (int i = 1; i <= 9; ++i)
            states += W<QToolButton>(QStringLiteral("ToolButton%1").arg(i))->isEnabled() ? QLatin1Char('1')
                                                                                         : QLatin1Char('0');
        return states;
    }
    // The window records which grid it treats as focused in the qernFocused property.
    bool Marked(const char* grid) { return Grid(grid)->property("qernFocused").toBool(); }

    test::VirtualTime time_;
    std::unique_ptr<SimulatedInstrument> sim_;
    std::unique_ptr<InstrumentLink> link_;
    std::deque<bool> answers_;
    QList<Asked> asked_;
    std::unique_ptr<TZeProf> window_;
};

// ---------------------------------------------------------------------------
// The manager in inquire mode

TEST_F(ProtocolWindows, TheManagerListsProtocolsByNumberWithTheConditionsOfTheCurrentOne)
{
    // B-2 is added first. The grid still lists a-1 before B-2, which a case-sensitive sort would
    // reverse, and column 0 numbers the rows 1 and 2.
    const qint64 back = AddProtocol(QStringLiteral("B-2"), QStringLiteral("Back"), QStringLiteral("Stretch."));
    const qint64 lung = AddProtocol(QStringLiteral("a-1"), QStringLiteral("Lung"), QStringLiteral("Breathe."));
    // ProCond holds 1 at position 1, 2 at position 6, 2 at position 23 and 1 at position 24. The
    // checks below read these as First1, Second6, the upper age limit alone, and male. The 1 at
    // position 6 of ProAnd reads as Required6.
    ConditionRecord weak = Condition(QStringLiteral("Weak lung"), QStringLiteral("100002000000000000000021"),
                                     QStringLiteral("000001000000000000000000"));
    weak.ProFlg = true;
    weak.ProAGL = 18;
    weak.ProAGH = 65;
    weak.ProNote = QStringLiteral("with weak energy");
    AddCondition(lung, weak);
    AddCondition(lung, Condition(QStringLiteral("Range"), OneCode(1, '6')));
    AddCondition(back, Condition(QStringLiteral("Other's"), OneCode(3, '1')));
    // Enabling function key 2 with a hint shows up as an enabled FunctionKey2 with that tooltip,
    // while FunctionKey1 stays disabled.
    UserProtocol keys = ReadUserProtocol(lung).Found.value_or(UserProtocol{});
    keys.KeyEnabled[2] = true;
    keys.Hint[2] = QStringLiteral("Handout");
    ASSERT_TRUE(ReviseUserProtocol(lung, keys).Ok);

    TZeProf& window = Open();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Customized Therapy"));
    EXPECT_EQ(Column("ProtocolGrid", 1), QStringList({QStringLiteral("a-1"), QStringLiteral("B-2")}));
    EXPECT_EQ(Column("ProtocolGrid", 0), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Column("ConditionGrid", 2), QStringList({QStringLiteral("Weak lung"), QStringLiteral("Range")}));
    // The X marks Weak lung, the condition stored with ProFlg set, which also ticks MustCheck.
    EXPECT_EQ(Column("ConditionGrid", 1), QStringList({QStringLiteral("X"), QString()}));
    EXPECT_EQ(Counter(), TotalRecordsText(2, 2));
    EXPECT_EQ(Status(), QStringLiteral("[Inquire mode]"));
    // The protocol grid has focus on opening, so the protocol buttons 1 to 3 are live, together
    // with 9.
    EXPECT_EQ(Toolbar(), QStringLiteral("111000001"));
    EXPECT_TRUE(Marked("ProtocolGrid"));
    EXPECT_FALSE(Marked("ConditionGrid"));
    EXPECT_EQ(W<QLabel>(QStringLiteral("ProtocolNumber"))->text(), QStringLiteral("a-1"));
    EXPECT_EQ(W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->toPlainText(), QStringLiteral("Breathe."));
    EXPECT_TRUE(W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->isReadOnly());
    EXPECT_FALSE(W<QPushButton>(QStringLiteral("FunctionKey1"))->isEnabled());
    EXPECT_TRUE(W<QPushButton>(QStringLiteral("FunctionKey2"))->isEnabled());
    EXPECT_EQ(W<QPushButton>(QStringLiteral("FunctionKey2"))->toolTip(), QStringLiteral("Handout"));
    // In inquire mode, the picture controls and the body and age panels cannot be changed.
    for (const char* control : {"PictureEdit", "PictureClear", "ScaledCheck", "BodyPanel", "AgePanel"})
        EXPECT_FALSE(W(QLatin1String(control))->isEnabled()) << control;

    // The panels show the current condition record.
    EXPECT_EQ(W<QLineEdit>(QStringLiteral("ConditionName"))->text(), QStringLiteral("Weak lung"));
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("MustCheck"))->isChecked());
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("First1"))->isChecked()) << "Weak";
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("Second6"))->isChecked()) << "Lung hyper";
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("Required6"))->isChecked());
    EXPECT_FALSE(W<QCheckBox>(QStringLiteral("Required1"))->isChecked());
    EXPECT_FALSE(W<QCheckBox>(QStringLiteral("AgeAtLeast"))->isChecked());
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("AgeAtMost"))->isChecked());
    EXPECT_EQ(W<QSpinBox>(QStringLiteral("AgeHighValue"))->value(), 65);
    EXPECT_TRUE(W<QRadioButton>(QStringLiteral("MaleButton"))->isChecked());
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("GenderCheck"))->isChecked());

    // Into the condition grid: its buttons, its marking; the panels follow its rows.
    Grid("ConditionGrid")->setFocus();
    EXPECT_EQ(Toolbar(), QStringLiteral("000111001"));
    EXPECT_TRUE(Marked("ConditionGrid"));
    EXPECT_FALSE(Marked("ProtocolGrid"));
    EXPECT_EQ(Grid("ConditionGrid")->horizontalHeader()->styleSheet().contains(QStringLiteral("255, 176, 128")), true);
    // Row 1 is Range, stored as OneCode(1, '6'). It ticks RangeCheck with "< Smaller then", and
    // First1 is disabled because it shares position 1 with the range.
    Grid("ConditionGrid")->setCurrentCell(1, 2);
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("RangeCheck"))->isChecked());
    EXPECT_EQ(W<QComboBox>(QStringLiteral("RangeList"))->currentText(), QStringLiteral("< Smaller then"));
    EXPECT_FALSE(W<QCheckBox>(QStringLiteral("First1"))->isEnabled());

    // Another protocol: its own conditions and counter.
    Grid("ProtocolGrid")->setFocus();
    // Making B-2 current reloads the condition grid and the counter for that protocol alone.
    Grid("ProtocolGrid")->setCurrentCell(1, 1);
    EXPECT_EQ(Column("ConditionGrid", 2), QStringList({QStringLiteral("Other's")}));
    EXPECT_EQ(Counter(), TotalRecordsText(2, 1));
    EXPECT_EQ(W<QLabel>(QStringLiteral("ProtocolName"))->text(), QStringLiteral("Back"));
    EXPECT_TRUE(W<QCheckBox>(QStringLiteral("First3"))->isChecked());
}

// ---------------------------------------------------------------------------
// Adding and editing condition records

TEST_F(ProtocolWindows, AnEmptyConditionStoresZerosAndNothingRequired)
{
    AddProtocol(QStringLiteral("P1"), QStringLiteral("Plain"));
    Open();
    Grid("ConditionGrid")->setFocus();
    EXPECT_EQ(Toolbar(), QStringLiteral("000100001")) << "no record to edit or delete yet";
    // ToolButton4 appends a condition to the current protocol P1.
    Click(QStringLiteral("ToolButton4"));
    EXPECT_EQ(Status(), QStringLiteral("[Append Mode]"));
    // In append mode only OK (7) and Abort (8) are live. Both grids are disabled, so the current
    // protocol cannot change under the panels while editing.
    EXPECT_EQ(Toolbar(), QStringLiteral("000000110"));
    EXPECT_FALSE(Grid("ProtocolGrid")->isEnabled());
    EXPECT_FALSE(Grid("ConditionGrid")->isEnabled());
    EXPECT_TRUE(W(QStringLiteral("MeridianPanel"))->isEnabled());
    EXPECT_FALSE(W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->isReadOnly());
    Click(QStringLiteral("ToolButton7"));

    const qint64 key = LastConditionKey();
    // Nothing ticked stores all 24 positions of ProCond and ProAnd as '0'.
    EXPECT_EQ(ConditionColumn(key, "ProCond").toString(), QStringLiteral("000000000000000000000000"));
    EXPECT_EQ(ConditionColumn(key, "ProAnd").toString(), QString(22, QLatin1Char('0')) + QStringLiteral("00"));
    // ProNo holds the owning protocol's number, which the later counts use to find a protocol's
    // conditions.
    EXPECT_EQ(ConditionColumn(key, "ProNo").toString(), QStringLiteral("P1"));
    EXPECT_EQ(ConditionColumn(key, "ProFlg").toInt(), 0);
    EXPECT_EQ(Status(), QStringLiteral("[Inquire Mode]"));
    EXPECT_EQ(Toolbar(), QStringLiteral("000111001"));
    // One protocol and its one new condition.
    EXPECT_EQ(Counter(), TotalRecordsText(1, 1));
    EXPECT_TRUE(Grid("ConditionGrid")->isEnabled());
}

TEST_F(ProtocolWindows, ThePanelsStoreTheCodesTheirBoxesMean)
{
    const qint64 protocol = AddProtocol(QStringLiteral("P1"), QStringLiteral("Plain"));
    ConditionRecord stored = Condition(QStringLiteral("Old"), QString());
    stored.ProAGL = 30;
    stored.ProAGH = 60;
    stored.ProEng = 42.5; // more exact than the up-down shows
    const qint64 key = AddCondition(protocol, stored);
    Open();
    Grid("ConditionGrid")->setFocus();
    Click(QStringLiteral("ToolButton5"));
    EXPECT_EQ(Status(), QStringLiteral("[Edit Mode]"));

    Tick(QStringLiteral("RangeCheck")); // no list entry chosen: "= Equal to"
    EXPECT_EQ(W<QComboBox>(QStringLiteral("RangeList"))->currentIndex(), 0);
    // First1 is disabled once RangeCheck is ticked, because both are read from position 1 of
    // ProCond.
    EXPECT_FALSE(W<QCheckBox>(QStringLiteral("First1"))->isEnabled());
    Tick(QStringLiteral("First8"));
    Tick(QStringLiteral("Second8")); // Pericardium hypo and hyper
    Tick(QStringLiteral("Required8"));
    Tick(QStringLiteral("First3"));   // Bone & Muscle atypical
    Tick(QStringLiteral("Second20")); // Earth hyper
    Tick(QStringLiteral("Required22"));
    Tick(QStringLiteral("AgeAtMost")); // the upper limit only
    Tick(QStringLiteral("GenderCheck"));
    Tick(QStringLiteral("FemaleButton"));
    Tick(QStringLiteral("MustCheck"));
    W<QLineEdit>(QStringLiteral("ConditionName"))->setText(QStringLiteral("New name"));
    Click(QStringLiteral("ToolButton7"));

    //                     1        10        20   24
    EXPECT_EQ(ConditionColumn(key, "ProCond").toString(), QStringLiteral("401000030000000000020022"));
    // The 1s at positions 8 and 22 come from Required8 and Required22.
    EXPECT_EQ(ConditionColumn(key, "ProAnd").toString(), QStringLiteral("000000010000000000000100"));
    EXPECT_EQ(ConditionColumn(key, "ProAGL").toDouble(), 30) << "kept, though its box is clear";
    EXPECT_EQ(ConditionColumn(key, "ProAGH").toDouble(), 60);
    EXPECT_EQ(ConditionColumn(key, "ProEng").toDouble(), 42.5) << "a value nobody moved stays as it was";
    EXPECT_EQ(ConditionColumn(key, "ProFlg").toInt(), 1);
    EXPECT_EQ(ConditionColumn(key, "ProSubN").toString(), QStringLiteral("New name"));
    // The ticked MustCheck shows as the X in column 1.
    EXPECT_EQ(Column("ConditionGrid", 1), QStringList{QStringLiteral("X")});
    EXPECT_EQ(Column("ConditionGrid", 2), QStringList{QStringLiteral("New name")});
}

TEST_F(ProtocolWindows, TheAgeLimitsPullEachOtherAlong)
{
    const qint64 protocol = AddProtocol(QStringLiteral("P1"), QStringLiteral("Plain"));
    // A 3 at position 23 switches on both age limits, so both spin boxes take part in edit mode.
    ConditionRecord c = Condition(QStringLiteral("Ages"), OneCode(23, '3'));
    c.ProAGL = 20;
    c.ProAGH = 40;
    AddCondition(protocol, c);
    Open();
    Grid("ConditionGrid")->setFocus();
    Click(QStringLiteral("ToolButton5"));
    auto* low = W<QSpinBox>(QStringLiteral("AgeLowValue"));
    auto* high = W<QSpinBox>(QStringLiteral("AgeHighValue"));
    // Low set to 55 crosses high at 40, so high is raised to 55. High set to 10 then crosses low
    // at 55, so low drops to 10. High set to 70 crosses nothing, so low stays at 10.
    low->setValue(55);
    EXPECT_EQ(high->value(), 55);
    high->setValue(10);
    EXPECT_EQ(low->value(), 10);
    high->setValue(70);
    EXPECT_EQ(low->value(), 10) << "only a crossing pulls";
    // Abort stores nothing, so no message and no reply are needed.
    Click(QStringLiteral("ToolButton8"));
}

TEST_F(ProtocolWindows, AbortLeavesBothTablesAsTheyWere)
{
    UserProtocol p;
    p.Number = QStringLiteral("P1");
    p.Name = QStringLiteral("Pictured");
    p.Data = QStringLiteral("Before.");
    p.Picture = Png(Qt::blue);
    // The protocol is written directly so it can carry a picture that the abort must keep.
    const qint64 protocol = AddUserProtocol(p).Key;
    AddCondition(protocol, Condition(QStringLiteral("Kept"), OneCode(6, '1')));
    const QString before = Tables();
    Open();

    // Append and edit run in one window. The first abort must return the window to inquire mode
    // for the second round to start from the same state.
    for (const char* tool : {"ToolButton4", "ToolButton5"}) {
        Grid("ConditionGrid")->setFocus();
        Click(QLatin1String(tool));
        Tick(QStringLiteral("Second7"));
        W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->setPlainText(QStringLiteral("Changed."));
        QTest::mouseClick(W<QPushButton>(QStringLiteral("PictureClear")), Qt::LeftButton);
        Click(QStringLiteral("ToolButton8"));
        EXPECT_EQ(Status(), QStringLiteral("[Inquire mode]")) << tool;
        // No change to the box, the memo or the picture reached either table.
        EXPECT_EQ(Tables(), before) << tool;
        EXPECT_EQ(W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->toPlainText(), QStringLiteral("Before."));
        EXPECT_FALSE(W<QCheckBox>(QStringLiteral("Second7"))->isChecked()) << tool;
        // The panels show the stored Kept condition again, from OneCode(6, '1').
        EXPECT_TRUE(W<QCheckBox>(QStringLiteral("First6"))->isChecked()) << tool;
        EXPECT_EQ(Column("ConditionGrid", 2), QStringList{QStringLiteral("Kept")}) << tool;
        EXPECT_EQ(Toolbar(), QStringLiteral("000111001")) << tool;
    }
}

TEST_F(ProtocolWindows, OkStoresTheProtocolsPictureAndDescriptionWithTheCondition)
{
    test::TempDataFolder files;
    const QString picture = files.File(QStringLiteral("chart.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Png(Qt::green));
    }
    // The file is named .png but holds plain text, so its refusal depends on its contents rather
    // than its name.
    const QString text = files.File(QStringLiteral("notes.png"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture");
    }
    QStringList answers{text, picture};
    // Each PictureEdit click takes the next path, the text file first and the real picture second.
    // Each question must be for opening a file, not saving one.
    setFileChooser([&](const FileQuestion& question) {
        EXPECT_FALSE(question.Save);
        return answers.takeFirst();
    });
    const qint64 protocol = AddProtocol(QStringLiteral("P1"), QStringLiteral("Plain"), QStringLiteral("Old."));
    Open();
    Grid("ConditionGrid")->setFocus();
    Click(QStringLiteral("ToolButton4"));
    W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->setPlainText(QStringLiteral("New."));
    // This reply answers the message about notes.png.
    Answer(true);
    QTest::mouseClick(W<QPushButton>(QStringLiteral("PictureEdit")), Qt::LeftButton); // not a picture
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_EQ(asked_[0].Kind, 6);
    EXPECT_TRUE(asked_[0].Text.contains(QStringLiteral("notes.png")));
    QTest::mouseClick(W<QPushButton>(QStringLiteral("PictureEdit")), Qt::LeftButton);
    // Ticking ScaledCheck ends up as NaturalSize set on the stored protocol.
    Tick(QStringLiteral("ScaledCheck"));
    Click(QStringLiteral("ToolButton7"));

    const UserProtocol stored = ReadUserProtocol(protocol).Found.value_or(UserProtocol{});
    EXPECT_EQ(stored.Data, QStringLiteral("New."));
    EXPECT_EQ(stored.Picture, Png(Qt::green));
    EXPECT_TRUE(stored.NaturalSize);
    // One condition for P1 shows that OK wrote the appended condition together with the protocol's
    // new description and picture.
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = 'P1'")), 1);
}

TEST_F(ProtocolWindows, AFailedOkSaysWhyAndKeepsTheRecordForAbort)
{
    AddProtocol(QStringLiteral("P1"), QStringLiteral("Plain"), QStringLiteral("Before."));
    const QString before = Tables();
    QSqlQuery trigger(db_);
    // The trigger makes every insert into ZePrDt fail with "disk full", and the window must pass
    // that text on in its message.
    ASSERT_TRUE(trigger.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZePrDt BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    Open();
    Grid("ConditionGrid")->setFocus();
    Click(QStringLiteral("ToolButton4"));
    W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->setPlainText(QStringLiteral("Changed."));
    // This reply answers the message about the failed write.
    Answer(true);
    Click(QStringLiteral("ToolButton7"));
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_EQ(asked_[0].Kind, 6);
    EXPECT_TRUE(asked_[0].Text.contains(QStringLiteral("disk full"))) << asked_[0].Text.toStdString();
    EXPECT_EQ(Tables(), before) << "the protocol row is not written without its condition";
    // After the failed OK the window stays in append mode with OK and Abort live, so the typed
    // changes can be retried or dropped.
    EXPECT_EQ(Status(), QStringLiteral("[Append Mode]"));
    EXPECT_EQ(Toolbar(), QStringLiteral("000000110"));
    // Abort then discards the changes and shows the stored description again.
    Click(QStringLiteral("ToolButton8"));
    EXPECT_EQ(Tables(), before);
    EXPECT_EQ(W<QPlainTextEdit>(QStringLiteral("TherapyMemo"))->toPlainText(), QStringLiteral("Before."));
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(ProtocolWindows, DeletingAsksWithSoundOneAndTakesExactlyItsRecords)
{
    // The names keep their blanks so the question texts show that names are quoted as stored.
    const qint64 first = AddProtocol(QStringLiteral("A"), QStringLiteral(" First "));
    const qint64 second = AddProtocol(QStringLiteral("B"), QStringLiteral("Second"));
    AddCondition(first, Condition(QStringLiteral(" One "), OneCode(6, '1')));
    AddCondition(first, Condition(QStringLiteral("Two"), OneCode(7, '1')));
    AddCondition(second, Condition(QStringLiteral("Theirs"), OneCode(8, '1')));
    Open();

    Grid("ConditionGrid")->setFocus();
    // The first question gets No and the second gets Yes. Both concern the current condition, One.
    Answer(false);
    Click(QStringLiteral("ToolButton6"));
    EXPECT_EQ(Count(QStringLiteral("ZePrDt")), 3) << "NO deletes nothing";
    Answer(true);
    // Deleting One leaves Two in the grid and in the counter, and the window stays in inquire
    // mode.
    Click(QStringLiteral("ToolButton6"));
    EXPECT_EQ(Column("ConditionGrid", 2), QStringList{QStringLiteral("Two")});
    EXPECT_EQ(Counter(), TotalRecordsText(2, 1));
    EXPECT_EQ(Status(), QStringLiteral("[Inquire mode]"));

    Grid("ProtocolGrid")->setFocus();
    Answer(true);
    // Deleting protocol A takes its remaining condition with it and leaves B's condition alone. B
    // becomes current, with the protocol buttons live again.
    Click(QStringLiteral("ToolButton3"));
    EXPECT_EQ(Count(QStringLiteral("ZePro")), 1);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = 'A'")), 0);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = 'B'")), 1) << "another protocol's";
    EXPECT_EQ(Column("ProtocolGrid", 1), QStringList{QStringLiteral("B")});
    EXPECT_EQ(Column("ConditionGrid", 2), QStringList{QStringLiteral("Theirs")});
    EXPECT_EQ(Toolbar(), QStringLiteral("111000001"));

    Answer(true);
    // With no protocol left, only append (1) and 9 stay live.
    Click(QStringLiteral("ToolButton3"));
    EXPECT_EQ(Count(QStringLiteral("ZePro")), 0);
    EXPECT_EQ(Count(QStringLiteral("ZePrDt")), 0);
    EXPECT_EQ(Toolbar(), QStringLiteral("100000001")) << "nothing left to edit or delete";
    EXPECT_EQ(Counter(), TotalRecordsText(0, 0));

    ASSERT_EQ(asked_.size(), 4);
    // Each question quotes the name with its blanks, " One " inside the brackets. asked_[1] and
    // asked_[3] are the yes to One and the question for Second.
    EXPECT_EQ(asked_[0].Text, QStringLiteral("Are you sure you want to delete this condition? [ One ]"));
    EXPECT_EQ(asked_[2].Text, QStringLiteral("Are you sure you want to delete this protocol? [ First ]"));
    for (const Asked& a : asked_) {
        EXPECT_EQ(a.Kind, 2) << a.Text.toStdString();
        EXPECT_TRUE(a.Beeped) << a.Text.toStdString();
    }
}

// ---------------------------------------------------------------------------
// The protocol editor

TEST_F(ProtocolWindows, TheEditorAddsAProtocolAndTheManagerShowsIt)
{
    AddProtocol(QStringLiteral("Z9"), QStringLiteral("Last"));
    Open();
    bool editorSeen = false;
    // The callback is set up before ToolButton1 opens the editor for a new protocol. It runs while
    // the manager is hidden.
    WhenModal<TZeProM>([&](TZeProM& editor) {
        editorSeen = true;
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Protocol Addition and Revision"));
        EXPECT_FALSE(window_->isVisible()) << "the manager steps aside";
        auto* number = FindChild<QLineEdit>(&editor, QStringLiteral("NumberEdit"));
        auto* save = FindChild<QToolButton>(&editor, QStringLiteral("ToolButton1"));
        EXPECT_TRUE(number->isEnabled());
        EXPECT_FALSE(save->isEnabled());
        // Save stays disabled until the number has a non-blank character.
        number->setText(QStringLiteral("   "));
        EXPECT_FALSE(save->isEnabled()) << "blanks are no number";
        // The three blanks left by setText count toward the length, so typing stops after 12
        // characters: "   N-1 and m".
        QTest::keyClicks(number, QStringLiteral("N-1 and more than twelve"));
        EXPECT_EQ(number->text(), QStringLiteral("   N-1 and m")) << "stops at the column's length";
        number->setText(QStringLiteral(" N-1"));
        EXPECT_TRUE(save->isEnabled());
        FindChild<QLineEdit>(&editor, QStringLiteral("NameEdit"))->setText(QStringLiteral("Neck"));
        FindChild<QPlainTextEdit>(&editor, QStringLiteral("TherapyMemo"))->setPlainText(QStringLiteral("Turn."));
        // Enabling key 3 of four is stored as ProFN "0010", as the count at the end checks.
        FindChild<QCheckBox>(&editor, QStringLiteral("FunctCheck3"))->setChecked(true);
        auto* hint = FindChild<QLineEdit>(&editor, QStringLiteral("HintEdit3"));
        hint->setText(QStringLiteral("Exercise video"));
        EXPECT_EQ(hint->toolTip(), QStringLiteral("Exercise video"));
        // The parameter is stored with its blanks, but the launch below receives it trimmed.
        FindChild<QLineEdit>(&editor, QStringLiteral("ParameterEdit3"))->setText(QStringLiteral(" https://example.org "));
        QTest::mouseClick(save, Qt::LeftButton);
    });
    Click(QStringLiteral("ToolButton1"));
    ASSERT_TRUE(editorSeen);
    EXPECT_TRUE(window_->isVisible());

    EXPECT_EQ(Column("ProtocolGrid", 1), QStringList({QStringLiteral(" N-1"), QStringLiteral("Z9")}));
    // The new protocol " N-1" sorts first and becomes the current row.
    EXPECT_EQ(Grid("ProtocolGrid")->currentRow(), 0) << "the new protocol is current";
    EXPECT_EQ(Toolbar(), QStringLiteral("111000001"));
    EXPECT_TRUE(W<QPushButton>(QStringLiteral("FunctionKey3"))->isEnabled());
    EXPECT_EQ(W<QPushButton>(QStringLiteral("FunctionKey3"))->toolTip(), QStringLiteral("Exercise video"));
    RecordedLaunches launches;
    // FunctionKey3 launches the protocol's third link, and RecordedLaunches captures the launch
    // instead of starting anything.
    QTest::mouseClick(W<QPushButton>(QStringLiteral("FunctionKey3")), Qt::LeftButton);
    ASSERT_EQ(launches.Launches.size(), 1);
    EXPECT_EQ(launches.Launches[0].Parameter, QStringLiteral("https://example.org"));
    EXPECT_EQ(Count(QStringLiteral("ZePro"), QStringLiteral("ProFN = '0010' AND ProParm3 = ' https://example.org '")),
              1)
        << "texts are stored as typed";
}

TEST_F(ProtocolWindows, TheEditorRefusesANumberTakenInAnyLetterCase)
{
    // The stored name keeps its blanks so the refusal text can be checked to the character.
    AddProtocol(QStringLiteral("Ab-1"), QStringLiteral(" Back pain "));
    Open();
    Answer(true);
    WhenModal<TZeProM>([&](TZeProM& editor) {
        auto* number = FindChild<QLineEdit>(&editor, QStringLiteral("NumberEdit"));
        // "aB-1 " differs from the stored Ab-1 in letter case and a trailing blank, yet counts as
        // taken.
        number->setText(QStringLiteral("aB-1 "));
        // Focus is moved away first, so hasFocus below shows the editor put it back on the number.
        FindChild<QLineEdit>(&editor, QStringLiteral("NameEdit"))->setFocus();
        QTest::mouseClick(FindChild<QToolButton>(&editor, QStringLiteral("ToolButton1")), Qt::LeftButton);
        EXPECT_TRUE(editor.isVisible()) << "stays open";
        EXPECT_TRUE(number->hasFocus());
        // ToolButton2 closes the editor without saving, leaving one row in ZePro.
        QTest::mouseClick(FindChild<QToolButton>(&editor, QStringLiteral("ToolButton2")), Qt::LeftButton);
    });
    Click(QStringLiteral("ToolButton1"));
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_EQ(asked_[0].Kind, 5);
    // The text quotes the taken protocol's name as stored, " Back pain " inside the brackets.
    EXPECT_EQ(asked_[0].Text,
              QStringLiteral("Protocol number is already taken and named [ Back pain ]!!Please input a new number."));
    EXPECT_TRUE(asked_[0].Beeped);
    EXPECT_EQ(Count(QStringLiteral("ZePro")), 1);
}

TEST_F(ProtocolWindows, TheEditorRevisesAProtocolButNotItsNumber)
{
    UserProtocol p;
    p.Number = QStringLiteral("R1");
    p.Name = QStringLiteral("Before");
    p.Picture = Png(Qt::red);
    // NaturalSize and key 4's program must survive a revision that never touches them.
    p.NaturalSize = true;
    p.KeyEnabled[4] = true;
    p.Program[4] = QStringLiteral("viewer");
    const qint64 key = AddUserProtocol(p).Key;
    AddCondition(key, Condition(QStringLiteral("Stays"), OneCode(6, '1')));

    test::TempDataFolder files;
    const QString script = files.File(QStringLiteral("show.sh"));
    const QString plain = files.File(QStringLiteral("readme.txt"));
    // Both files hold the same text. They differ only in name and in the execute permission given
    // to script below.
    for (const QString& f : {script, plain}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    // The first browse gets readme.txt, which is refused with a message answered below, and the
    // second browse gets script.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList answers{plain, script};
    setFileChooser([&](const FileQuestion&) { return answers.takeFirst(); });
    // This reply answers the message refusing readme.txt.
    Answer(true);

    Open();
    WhenModal<TZeProM>([&](TZeProM& editor) {
        auto* number = FindChild<QLineEdit>(&editor, QStringLiteral("NumberEdit"));
        EXPECT_EQ(number->text(), QStringLiteral("R1"));
        EXPECT_FALSE(number->isEnabled());
        // RatioCheck shows the stored NaturalSize.
        EXPECT_TRUE(FindChild<QCheckBox>(&editor, QStringLiteral("RatioCheck"))->isChecked());
        EXPECT_TRUE(FindChild<QCheckBox>(&editor, QStringLiteral("FunctCheck4"))->isChecked());
        EXPECT_EQ(FindChild<QLineEdit>(&editor, QStringLiteral("ProgramEdit4"))->text(), QStringLiteral("viewer"));
        FindChild<QLineEdit>(&editor, QStringLiteral("NameEdit"))->setText(QStringLiteral("After"));
        auto* browse = FindChild<QPushButton>(&editor, QStringLiteral("ProgramBrowse1"));
        QTest::mouseClick(browse, Qt::LeftButton); // not a program
        EXPECT_TRUE(FindChild<QLineEdit>(&editor, QStringLiteral("ProgramEdit1"))->text().isEmpty());
        QTest::mouseClick(browse, Qt::LeftButton);
        EXPECT_EQ(FindChild<QLineEdit>(&editor, QStringLiteral("ProgramEdit1"))->text(), script);
        RecordedLaunches launches;
        launches.ExistingFiles = {script};
        // With script listed in ExistingFiles, TestButton1 records exactly one launch while the
        // editor is still open.
        QTest::mouseClick(FindChild<QPushButton>(&editor, QStringLiteral("TestButton1")), Qt::LeftButton);
        EXPECT_EQ(launches.Launches.size(), 1) << "tried before saving";
        QTest::mouseClick(FindChild<QToolButton>(&editor, QStringLiteral("ToolButton1")), Qt::LeftButton);
    });
    // ToolButton2 on the manager opens the editor for the current protocol, with its number
    // locked.
    Click(QStringLiteral("ToolButton2"));
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(asked_[0].Text.contains(QStringLiteral("readme.txt")));

    const UserProtocol stored = ReadUserProtocol(key).Found.value_or(UserProtocol{});
    EXPECT_EQ(stored.Number, QStringLiteral("R1"));
    EXPECT_EQ(stored.Name, QStringLiteral("After"));
    EXPECT_EQ(stored.Picture, p.Picture) << "the picture goes back as it came";
    EXPECT_EQ(stored.Program[1], script);
    // Revising the protocol leaves its one condition in place.
    EXPECT_EQ(Count(QStringLiteral("ZePrDt"), QStringLiteral("ProNo = 'R1'")), 1);
    EXPECT_EQ(W<QLabel>(QStringLiteral("ProtocolName"))->text(), QStringLiteral("After"));
}

} // namespace
