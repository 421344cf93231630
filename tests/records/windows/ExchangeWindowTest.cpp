/*
 * Tests the file import and export window against real database files. The install folder holds a
 * main-layout database, media_ receives or supplies the exchange file ZeTran.mdb, and empty_ stays
 * without one. Helpers find widgets by object name, tick boxes only when their state differs, and
 * pick folders by setting the current index of a page's directory tree. The tests check when the
 * export and import buttons are enabled on each page. They also check the questions, results and
 * warnings for export, adding and replacing imports and an unreadable file, and that instrument
 * sounds come before the message they belong to.
 */
#include "records/RecordFixture.h"
#include "support/WindowTestSupport.h"

#include "instrument/InstrumentLink.h"
#include "instrument/Protocol.h"
#include "instrument/SimulatedInstrument.h"
#include "records/windows/ZeFil.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <unistd.h>

using namespace qern;
using qern::test::FindChild;
using qern::test::RecordTest;
using qern::test::ScriptedMessages;

namespace {

// The status bar text for the export page, checked whenever that page is current.
const QString ExportStatus =
    QStringLiteral("This function will export data in the Q.E.R.N. directory into the designated directory. ");
// The status bar text for the import page.
const QString ImportStatus =
    QStringLiteral("This function will import data from the designated directory into the Q.E.R.N. directory.");


// Reads the enabled state of a tool button found by object name.
bool Enabled(QWidget* window, const char* name) { return FindChild<QToolButton>(window, name)->isEnabled(); }
void Click(QWidget* window, const char* name)
{
    QTest::mouseClick(FindChild<QAbstractButton>(window, name), Qt::LeftButton);
}
void SetChecked(QWidget* window, const char* name, bool on)
{
    // click(): two mouse clicks in a row on neighbouring boxes would read as a double click.
    if (QCheckBox* box = FindChild<QCheckBox>(window, name); box->isChecked() != on)
        box->click();
}

// Chooses a folder in a page's tree, as a click in it would.
void ChooseFolder(QWidget* window, const char* tree, const QString& folder)
{
    auto* view = FindChild<QTreeView>(window, tree);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_TRUE(model);
    // The path is turned into the tree's own file system model index. The assertion stops the
    // helper if the tree uses some other model.
    view->setCurrentIndex(model->index(folder));
}

void Show(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class ExchangeWindow : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // Creates the main database in the temporary folder and points the install folder at it,
        // so the window reads and writes there.
        ASSERT_TRUE(CreateDatabaseFile(folder_.File("ZeSpa_60.mdb"), Layout::Main).Ok);
        appState().InstallFolder = folder_.Path();
        AddPatient(QStringLiteral("P1"), QStringLiteral("Anna"));
        AddPatient(QStringLiteral("P2"), QStringLiteral("Bert"));
        AddMeasurement(QStringLiteral("P1"), Day(2023, 5, 6, 10, 30), 20);
        // Both temporary folders must exist, since tests export into and import from them.
        ASSERT_TRUE(media_.isValid() && empty_.isValid());
    }
    // The exchange file path in media_, used to check whether an export wrote it and to overwrite
    // it with bad data.
    QString Exchanged() const { return media_.filePath(QStringLiteral("ZeTran.mdb")); }

    QTemporaryDir media_;
    QTemporaryDir empty_;
};

TEST_F(ExchangeWindow, EachButtonNeedsAGroupAndImportAnExchangeFile)
{
    // Writes an exchange file holding patients only into media_, so the import page later finds
    // one file there.
    ASSERT_TRUE(ExportRecords(folder_.Path(), media_.path(), {.Protocols = false, .Patients = true}).Ok());
    TZeFil window;
    Show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("File Import and Export"));
    EXPECT_EQ(FindChild<QLabel>(&window, "Label2")->text(), QDir::toNativeSeparators(folder_.Path()));
    // Without a chosen folder, the export target starts at the home folder.
    EXPECT_EQ(window.ExportFolder(), QDir::homePath());
    EXPECT_FALSE(Enabled(&window, "ToolButton1"));
    EXPECT_FALSE(Enabled(&window, "ToolButton2"));
    EXPECT_EQ(FindChild<QLabel>(&window, "StatusBar1")->text(), ExportStatus);
    EXPECT_FALSE(FindChild<QTableView>(&window, "DBGrid2")->isVisible());

    // Export page: either box, or both.
    struct Boxes {
        bool protocols;
        bool patients;
    };
    // Covers each box alone, both and neither. Export is enabled when either box is ticked, and
    // each grid is shown only while its box is ticked.
    for (const Boxes b : {Boxes{true, false}, Boxes{false, true}, Boxes{true, true}, Boxes{false, false}}) {
        SetChecked(&window, "CheckBox1", b.protocols);
        SetChecked(&window, "CheckBox2", b.patients);
        EXPECT_EQ(Enabled(&window, "ToolButton1"), b.protocols || b.patients) << b.protocols << b.patients;
        EXPECT_FALSE(Enabled(&window, "ToolButton2"));
        EXPECT_EQ(FindChild<QTableView>(&window, "DBGrid1")->isVisible(), b.protocols);
        EXPECT_EQ(FindChild<QTableView>(&window, "DBGrid2")->isVisible(), b.patients);
    }
    SetChecked(&window, "CheckBox1", true);
    SetChecked(&window, "CheckBox2", true);
    // No protocols and two patients (Anna and Bert) are counted, padded to six places in brackets.
    EXPECT_EQ(FindChild<QLabel>(&window, "Label6")->text(), QStringLiteral("[     0]"));
    EXPECT_EQ(FindChild<QLabel>(&window, "Label7")->text(), QStringLiteral("[     2]"));
    EXPECT_EQ(FindChild<QTableView>(&window, "DBGrid2")->model()->index(1, 2).data().toString(), QString());
    EXPECT_EQ(FindChild<QTableView>(&window, "DBGrid2")->model()->index(1, 1).data().toString(), QStringLiteral("Bert"));

    // Import page: a box and a folder with an exchange file.
    FindChild<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    EXPECT_EQ(FindChild<QLabel>(&window, "StatusBar1")->text(), ImportStatus);
    EXPECT_FALSE(Enabled(&window, "ToolButton1")) << "not on this page, though both export boxes are ticked";
    struct Case {
        bool protocols;
        bool patients;
        bool file;
    };
    // Seven cases cover each box with and without the exchange file. Import is enabled only when a
    // box is ticked and the chosen folder holds the file.
    for (const Case c :
         {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}, Case{true, false, true},
          Case{false, true, true}, Case{true, true, true}, Case{false, false, false}}) {
        ChooseFolder(&window, "DirectoryListBox2", c.file ? media_.path() : empty_.path());
        SetChecked(&window, "CheckBox3", c.protocols);
        SetChecked(&window, "CheckBox4", c.patients);
        // The file list shows just the exchange file in media_ and nothing in empty_.
        EXPECT_EQ(FindChild<QListWidget>(&window, "FileListBox1")->count(), c.file ? 1 : 0);
        EXPECT_EQ(Enabled(&window, "ToolButton2"), (c.protocols || c.patients) && c.file)
            << c.protocols << c.patients << c.file;
        EXPECT_FALSE(Enabled(&window, "ToolButton1"));
    }
    // Back on the export page its own rule holds again.
    SetChecked(&window, "CheckBox3", true);
    // Leaves the import page in a state where its button would be enabled, to show that the export
    // page does not take that over.
    ChooseFolder(&window, "DirectoryListBox2", media_.path());
    FindChild<QTabWidget>(&window, "PageControl1")->setCurrentIndex(0);
    EXPECT_TRUE(Enabled(&window, "ToolButton1"));
    EXPECT_FALSE(Enabled(&window, "ToolButton2"));
    EXPECT_EQ(FindChild<QLabel>(&window, "StatusBar1")->text(), ExportStatus);
}

TEST_F(ExchangeWindow, ExportAndImportAskThenReport)
{
    TZeFil window;
    Show(window);
    ChooseFolder(&window, "DirectoryListBox1", media_.path());
    EXPECT_EQ(FindChild<QLabel>(&window, "Label5")->text(), QDir::toNativeSeparators(media_.path()));
    SetChecked(&window, "CheckBox2", true);
    {
        ScriptedMessages messages;
        // Declining the export question must write nothing and still leave the close button
        // enabled.
        messages.Answer(false);
        Click(&window, "ToolButton1");
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].Kind, 3);
        EXPECT_EQ(messages.asked()[0].Text, ExportQuestion());
        EXPECT_FALSE(QFile::exists(Exchanged()));
        EXPECT_TRUE(Enabled(&window, "ToolButton3"));
    }
    {
        ScriptedMessages messages;
        messages.Answer(true);
        Click(&window, "ToolButton1");
        // First the question, then the success message.
        ASSERT_EQ(messages.asked().size(), 2);
        EXPECT_EQ(messages.asked()[1].Kind, 6);
        EXPECT_EQ(messages.asked()[1].Text, QStringLiteral("Data export successful!!"));
        EXPECT_TRUE(QFile::exists(Exchanged()));
        EXPECT_EQ(FindChild<QProgressBar>(&window, "ProgressBar1")->value(), 0);
        EXPECT_TRUE(Enabled(&window, "ToolButton3"));
    }

    FindChild<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    ChooseFolder(&window, "DirectoryListBox2", media_.path());
    SetChecked(&window, "CheckBox3", true);
    SetChecked(&window, "CheckBox4", true);
    ASSERT_TRUE(Enabled(&window, "ToolButton2"));
    {
        ScriptedMessages messages;
        messages.Answer(true);
        Click(&window, "ToolButton2");
        // Adding asks first, warns that one source part is empty, reports success, then lists
        // renamed patients. P1 already exists here, so the imported P1 becomes P1-1.
        ASSERT_EQ(messages.asked().size(), 4);
        EXPECT_EQ(messages.asked()[0].Text, ImportQuestion(ImportMode::Add));
        EXPECT_EQ(messages.asked()[1].Kind, 5);
        EXPECT_EQ(messages.asked()[1].Text,
                  QStringLiteral("Customized Therapy source database is empty. Import function skipped."));
        EXPECT_EQ(messages.asked()[2].Text, QStringLiteral("Imported data successfully added!"));
        EXPECT_EQ(messages.asked()[3].Kind, 4);
        EXPECT_TRUE(messages.asked()[3].Text.contains(QStringLiteral("P1 is now P1-1")));
    }
    // The two patients already stored plus the two imported.
    EXPECT_EQ(Count("ZeCust"), 4);
    // The imported copy of Anna's measurement is stored under her new number.
    EXPECT_EQ(Count("ZeData", "CustNo = 'P1-1'"), 1);

    // RadioButton2 switches the import to replace mode, as the question text checked next shows.
    FindChild<QRadioButton>(&window, "RadioButton2")->click();
    {
        ScriptedMessages messages;
        messages.Answer(true);
        Click(&window, "ToolButton2");
        ASSERT_GE(messages.asked().size(), 3);
        EXPECT_EQ(messages.asked()[0].Text, ImportQuestion(ImportMode::Replace));
        EXPECT_EQ(messages.asked().back().Text, QStringLiteral("Database successfully replaced with imported data!"));
    }
    // Replacing leaves only the exchange file's two patients.
    EXPECT_EQ(Count("ZeCust"), 2);

    // A file that is no exchange file is refused with a caution.
    {
        QFile garbage(Exchanged());
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 3000 bytes that are not a database overwrite the exchange file.
        garbage.write(QByteArray(3000, 'g'));
    }
    {
        ScriptedMessages messages;
        messages.Answer(true);
        Click(&window, "ToolButton2");
        ASSERT_EQ(messages.asked().size(), 2);
        EXPECT_EQ(messages.asked()[1].Kind, 5);
        EXPECT_TRUE(messages.asked()[1].Text.contains(QStringLiteral("nothing was changed")));
    }
    // The refused file leaves the data as it was, and the window can still be closed.
    EXPECT_EQ(Count("ZeCust"), 2);
    EXPECT_TRUE(Enabled(&window, "ToolButton3"));
    Click(&window, "ToolButton3");
    EXPECT_FALSE(window.isVisible());
}

// The instrument beeps sound 1 before the export question and sound 2 before
// the import question and a failed copy.
TEST_F(ExchangeWindow, SoundsComeBeforeTheirMessages)
{
    // The simulated instrument keeps a command log. The log is cleared before the window opens, so
    // only commands caused by the window are seen.
    qern::test::VirtualTime time;
    SimulationOptions options;
    options.AutomaticPatient = false;
    SimulatedInstrument sim(options);
    sim.KeepLog(true);
    InstrumentLink link(sim);
    SetInstrumentLink(&link);
    link.InstallDeviceChangeHandler();
    sim.ClearLog();
    QStringList heard;
    // Each message is recorded as its first 16 characters plus the sound heard just before it, or
    // "-" for none.
    setMessageHandler([&](MessageKind, const QString& text) {
        const QStringList commands = sim.Commands();
        // A sound counts as played when the log ends with that sound's last command.
        const auto played = [&](Sound sound) { return commands.endsWith(SoundCommands(sound).last()); };
        heard.append(text.left(16) + (played(Sound::Attention) ? " 1" : played(Sound::Caution) ? " 2" : " -"));
        // Clearing after each message means the next one sees only the commands sent after this
        // one.
        sim.ClearLog();
        return true;
    });

    TZeFil window;
    Show(window);
    ChooseFolder(&window, "DirectoryListBox1", empty_.path());
    // Removing write permission from the export folder makes the export copy fail for non-root
    // users.
    QFile::setPermissions(empty_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    SetChecked(&window, "CheckBox1", true);
    Click(&window, "ToolButton1");
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(empty_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(ExportRecords(folder_.Path(), media_.path(), {.Protocols = true, .Patients = true}).Ok());
    FindChild<QTabWidget>(&window, "PageControl1")->setCurrentIndex(1);
    ChooseFolder(&window, "DirectoryListBox2", media_.path());
    // Only the protocols box is ticked for the import.
    SetChecked(&window, "CheckBox3", true);
    Click(&window, "ToolButton2");
    // Detaches the instrument link before the local link object goes out of scope.
    SetInstrumentLink(nullptr);

    const bool root = ::geteuid() == 0; // root writes into the read-only folder
    // The order is export question, export result, import question, then the note about the empty
    // source part.
    QStringList expected{QStringLiteral("Please confirm t 1"),
                         root ? QStringLiteral("Data export succ -") : QStringLiteral("The drive or fil 2"),
                         QStringLiteral("Imported data wi 2"), QStringLiteral("Customized Thera 1")};
    EXPECT_EQ(heard, expected);
}

} // namespace
