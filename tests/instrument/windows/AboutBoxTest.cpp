/*
 * Checks the About box against a simulated instrument and the product texts. It covers what the
 * box reads from the instrument when it is built, the product, version and library lines, the
 * click on the web address, and the timed fade on OK. Before each test the fixture attaches the
 * simulator and fixes the locale, so number formatting is stable, and it restores the system
 * locale afterwards. Counter loads the register bytes that a box reads when it is constructed.
 */
#include "instrument/InstrumentFixture.h"
#include "support/WindowTestSupport.h"

#include "instrument/windows/ZeAbout.h"
#include "shell/AppState.h"
#include "shell/ProductTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace qern;
using qern::test::RecordedLaunches;

namespace {

// Looks a label up by object name. A missing label records a failure that names it and yields an
// empty string, so the test goes on without dereferencing null.
QString Label(QWidget& w, const char* name)
{
    auto* label = w.findChild<QLabel*>(QLatin1String(name));
    EXPECT_TRUE(label) << name;
    return label ? label->text() : QString();
}

class AboutBox : public test::InstrumentTest {
protected:
    void SetUp() override
    {
        Attach();
        // US English gives the comma group separator that the counter text is compared against.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Three bytes of one count, high to low: 0x00, 0x03, 0xE8 make 3 × 256 + 232 = 1000, which the
    // box shows as "[    1,000 ]".
    void Counter(quint8 high, quint8 middle, quint8 low)
    {
        sim_->SetRegister(0x06, high);
        sim_->SetRegister(0x07, middle);
        sim_->SetRegister(0x08, low);
    }
};

TEST_F(AboutBox, ShowsTheInstrumentAsItAnswersNow)
{
    Counter(0x00, 0x03, 0xE8);
    TAboutBox box;
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    // Every line fits: the box takes the size its texts need.
    EXPECT_GE(box.height(), box.sizeHint().height());
    EXPECT_GT(box.height(), 300) << box.width() << "x" << box.height() << " hint " << box.sizeHint().width() << "x"
                                 << box.sizeHint().height();
    EXPECT_EQ(Label(box, "StaticText6"), appState().InstrumentIdentity);
    EXPECT_FALSE(Label(box, "StaticText6").isEmpty());
    EXPECT_EQ(Label(box, "StaticText17"), appState().HardwareVersion);
    EXPECT_EQ(Label(box, "StaticText14"), QStringLiteral("[    1,000 ]"));

    // A second box built after the simulator changes must show the new state: an empty hardware
    // version and, with Silent set, a counter of 0.
    sim_->Options().EmptyHardwareVersion = true;
    sim_->Options().Silent = true;
    TAboutBox later;
    later.show();
    EXPECT_EQ(Label(later, "StaticText17"), QString()) << "read again, not remembered";
    EXPECT_EQ(Label(later, "StaticText14"), QStringLiteral("[        0 ]"));
}

TEST_F(AboutBox, ProductTextsVersionsAndTheWebAddress)
{
    TAboutBox box;
    box.show();
    const ProductTexts& product = Product();
    EXPECT_EQ(Label(box, "ProductName"), product.ProductTitle);
    EXPECT_EQ(Label(box, "Version"), product.ProductShortName + QStringLiteral(" Version ") + QERN_VERSION);
    EXPECT_EQ(Label(box, "SupportEmail"), QStringLiteral("support@qern.example.org"));
    EXPECT_TRUE(Label(box, "Copyright").contains(product.CompanyName));
    EXPECT_FALSE(Label(box, "Licence").isEmpty());
    const QString libraries = Label(box, "Libraries");
    EXPECT_TRUE(libraries.startsWith(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())))
        << libraries.toStdString();
    EXPECT_TRUE(libraries.contains(QRegularExpression(QStringLiteral("SQLite \\d+\\.\\d+"))))
        << libraries.toStdString();
    EXPECT_TRUE(libraries.contains(QRegularExpression(QStringLiteral("hidapi \\d+\\.\\d+"))))
        << libraries.toStdString();

    RecordedLaunches launches;
    // RecordedLaunches collects launch requests instead of acting on them. The click on
    // StaticText5 must ask for exactly one, opening the product's web address as a document.
    QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("StaticText5")), Qt::LeftButton);
    ASSERT_EQ(launches.Launches.size(), 1);
    EXPECT_TRUE(launches.Launches[0].Document);
    EXPECT_EQ(launches.Launches[0].Parameter, product.WebAddress);
}

TEST_F(AboutBox, OkFadesOutOverHalfASecond)
{
    TAboutBox box;
    box.show();
    const quint32 start = Now();
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    // The click returns only after the fade has run, so the elapsed clock time must be at least
    // FadeMs and under FadeMs + 50.
    EXPECT_GE(Now() - start, quint32(TAboutBox::FadeMs));
    EXPECT_LT(Now() - start, quint32(TAboutBox::FadeMs + 50));
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
