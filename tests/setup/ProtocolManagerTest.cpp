/*
 * Tests the protocol manager: which toolbar buttons each view enables, the texts it shows, saving
 * protocols under a unique number, and taking picture files. The button and text functions are
 * tested as plain functions. Saving runs against the record fixture's database, and picture
 * reading runs against files made in a temporary folder, including a link and a FIFO.
 */
#include "records/ProtocolFixture.h"
#include "records/RecordFixture.h"

#include "setup/ProtocolFiles.h"
#include "setup/ProtocolManager.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <sys/stat.h>

using namespace qern;

using test::Protocol;

TEST(ProtocolManager, ToolbarFollowsTheGridAndWhatItHolds)
{
    using G = ManagerGrid;
    // A view holds the editing flag, the grid in focus, and the counts of protocols and
    // conditions, as the failure message prints them.
    struct Case {
        ManagerView view;
        ManagerButtons buttons;
    };
    //                       AddP   EditP  DelP   AddC   EditC  DelC   OK     Abort  Exit
    const Case cases[] = {
        {{false, G::Protocols, 0, 0}, {true, false, false, false, false, false, false, false, true}},
        {{false, G::Protocols, 3, 2}, {true, true, true, false, false, false, false, false, true}},
        {{false, G::Conditions, 3, 0}, {false, false, false, true, false, false, false, false, true}},
        {{false, G::Conditions, 3, 2}, {false, false, false, true, true, true, false, false, true}},
        // No protocol to hang a condition on.
        {{false, G::Conditions, 0, 0}, {false, false, false, false, false, false, false, false, true}},
        {{true, G::Conditions, 3, 2}, {false, false, false, false, false, false, true, true, false}},
        {{true, G::Protocols, 1, 0}, {false, false, false, false, false, false, true, true, false}},
    };
    // While editing, only OK and Abort are enabled. Otherwise Exit is enabled, and the add, edit
    // and delete buttons follow the grid and whether it holds records.
    for (const Case& c : cases)
        EXPECT_EQ(ButtonsFor(c.view), c.buttons)
            << c.view.Editing << " grid " << int(c.view.Grid) << " " << c.view.Protocols << "/" << c.view.Conditions;
}

TEST(ProtocolManager, TextsAreTheProgramsOwn)
{
    // The count is right-aligned in six characters. A longer count such as 1234567 is printed
    // whole and widens the text.
    EXPECT_EQ(TotalRecordsText(3, 2), QStringLiteral("     3  -  [ 2 ]"));
    EXPECT_EQ(TotalRecordsText(0, 0), QStringLiteral("     0  -  [ 0 ]"));
    EXPECT_EQ(TotalRecordsText(1234567, 12), QStringLiteral("1234567  -  [ 12 ]"));
    // Names are trimmed inside the brackets of every question.
    EXPECT_EQ(DeleteConditionQuestion(QStringLiteral(" Weak lung ")),
              QStringLiteral("Are you sure you want to delete this condition? [ Weak lung ]"));
    EXPECT_EQ(DeleteProtocolQuestion(QStringLiteral("Sleep ")),
              QStringLiteral("Are you sure you want to delete this protocol? [ Sleep ]"));
    EXPECT_EQ(NumberTakenText(QStringLiteral(" Back pain ")),
              QStringLiteral("Protocol number is already taken and named [ Back pain ]!!Please input a new number."));
}

class ProtocolSaving : public test::RecordTest {};

TEST_F(ProtocolSaving, ANumberTakenInAnyLetterCaseIsRefused)
{
    // Key 0 saves a new protocol, and the returned key is nonzero.
    const ProtocolSave first = SaveProtocol(0, Protocol(QStringLiteral("Ab-1"), QStringLiteral("Back pain")));
    ASSERT_EQ(first.Result, ProtocolSave::Outcome::Saved) << first.Message.toStdString();
    ASSERT_NE(first.Key, 0);

    // The number is trimmed and compared without regard to letter case, so " aB-1 " clashes with
    // "Ab-1". The message names the protocol that holds the number, and nothing is added.
    const ProtocolSave again = SaveProtocol(0, Protocol(QStringLiteral(" aB-1 "), QStringLiteral("Other")));
    EXPECT_EQ(again.Result, ProtocolSave::Outcome::NumberTaken);
    EXPECT_EQ(again.Message, NumberTakenText(QStringLiteral("Back pain")));
    EXPECT_EQ(Count(QStringLiteral("ZePro")), 1);

    // Revising keeps its own number; an empty number is never stored.
    UserProtocol revised = Protocol(QStringLiteral("Ab-1"), QStringLiteral("Back pain, revised"));
    // Saving under its own key with the same number is a revision, not a clash, and updates the
    // name.
    const ProtocolSave revise = SaveProtocol(first.Key, revised);
    EXPECT_EQ(revise.Result, ProtocolSave::Outcome::Saved) << revise.Message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("ZePro"), QStringLiteral("ProName = ?"), {revised.Name}), 1);
    // A number of blanks only trims to empty and the save fails.
    EXPECT_EQ(SaveProtocol(0, Protocol(QStringLiteral("   "), QStringLiteral("No number"))).Result,
              ProtocolSave::Outcome::Failed);
    EXPECT_EQ(Count(QStringLiteral("ZePro")), 1);
}

TEST(PictureFile, OnlyPicturesAreTakenAsTheyAre)
{
    test::TempDataFolder folder;
    // An 8 by 6 picture encoded as PNG in memory is the content every taken file must return.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const auto write = [&folder](const char* name, const QByteArray& data) {
        QFile f(folder.File(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    const QString picture = write("chart.png", png);
    const QString link = folder.File("link.png");
    // A symbolic link to the picture.
    ASSERT_TRUE(QFile::link(picture, link));
    const QString fifo = folder.File("pipe.png");
    // A FIFO named like a picture, made with POSIX mkfifo.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    struct Case {
        QString path;
        bool taken;
        const char* why;
    };
    // Only the picture itself and the link to it are taken. Text, a cut PNG, an empty file, a
    // missing file and the FIFO are all refused.
    const Case cases[] = {
        {picture, true, "a PNG file"},
        {link, true, "a link the user chose leads to the picture"},
        {write("notes.png", "not a picture at all"), false, "text named .png"},
        {write("cut.png", png.left(png.size() / 3)), false, "a cut picture"},
        {write("empty.bmp", {}), false, "an empty file"},
        {folder.File("missing.png"), false, "no such file"},
        {fifo, false, "a FIFO is never read"},
    };
    for (const Case& c : cases) {
        const PictureFileRead read = ReadPictureFile(c.path);
        EXPECT_EQ(read.Error.isEmpty(), c.taken) << c.why << ": " << read.Error.toStdString();
        // A taken file returns exactly the stored PNG bytes, and a refused one returns empty data
        // with an error.
        EXPECT_EQ(read.Data, c.taken ? png : QByteArray()) << c.why;
    }
}
