/*
 * Builds a modal About box of fixed size. It shows the product texts, a clickable web address, the
 * instrument's serial, hardware version and measurement counter, and the library versions. The
 * constructor fills everything that does not need the instrument; the first showEvent calls
 * FormShow, which reads the instrument facts into the three labels. eventFilter catches clicks on
 * the web address and passes them to StaticText5Click, and every close goes through done, which
 * fades the window out once before closing.
 */
#include "ZeAbout.h"

#include "instrument/AboutFacts.h"
#include "records/SqliteVersion.h"
#include "shell/LaunchExternal.h"
#include "shell/ProductTexts.h"
#include "shell/windows/Fade.h"
#include "shell/windows/Icons.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qern {

namespace {

// Labels made here can be selected with the mouse, so their text can be copied.
QLabel* Line(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(AppIcon().pixmap(72, 72));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    QLabel* title = Line(QStringLiteral("ProductName"), this);
    title->setStyleSheet(QStringLiteral("QLabel { font-size: 15pt; font-weight: bold; color: #203a60; }"));
    QLabel* phrase = Line(QStringLiteral("ProductPhrase"), this);
    phrase->setStyleSheet(QStringLiteral("QLabel { font-style: italic; }"));
    QLabel* version = Line(QStringLiteral("Version"), this);
    QLabel* company = Line(QStringLiteral("Copyright"), this);
    QLabel* email = Line(QStringLiteral("SupportEmail"), this);
    // A plain label rather than a link widget; the click is caught by the event filter installed
    // below.
    StaticText5 = new QLabel(this);
    StaticText5->setObjectName(QStringLiteral("StaticText5"));
    StaticText5->setCursor(Qt::PointingHandCursor);
    StaticText5->setStyleSheet(QStringLiteral("QLabel { color: #1a5fb4; text-decoration: underline; }"));
    StaticText5->setToolTip(QStringLiteral("Open in the web browser"));
    StaticText5->installEventFilter(this);

    auto* instrument = new QGroupBox(QStringLiteral("Instrument"), this);
    auto* facts = new QGridLayout(instrument);
    StaticText6 = Line(QStringLiteral("StaticText6"), instrument);
    StaticText17 = Line(QStringLiteral("StaticText17"), instrument);
    StaticText14 = Line(QStringLiteral("StaticText14"), instrument);
    // The counter's eight columns line up only in a fixed font.
    StaticText14->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    facts->addWidget(new QLabel(QStringLiteral("Device SerialNo:"), instrument), 0, 0);
    facts->addWidget(StaticText6, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("Hardware Version:"), instrument), 1, 0);
    facts->addWidget(StaticText17, 1, 1);
    facts->addWidget(new QLabel(QStringLiteral("Measurement Counter:"), instrument), 2, 0);
    facts->addWidget(StaticText14, 2, 1);
    facts->setColumnStretch(1, 1);

    QLabel* libraries = Line(QStringLiteral("Libraries"), this);
    libraries->setStyleSheet(QStringLiteral("QLabel { color: #505050; }"));
    QLabel* licence = Line(QStringLiteral("Licence"), this);
    licence->setWordWrap(true);
    // The fixed width with word wrap makes a long licence line wrap instead of widening the box.
    licence->setFixedWidth(400);
    licence->setStyleSheet(QStringLiteral("QLabel { color: #505050; }"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setMinimumWidth(90);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(phrase);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(company);
    texts->addWidget(email);
    texts->addWidget(StaticText5);
    texts->addSpacing(8);
    texts->addWidget(instrument);
    texts->addSpacing(4);
    texts->addWidget(libraries);
    texts->addWidget(licence);
    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addSpacing(12);
    body->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    // The dialog follows the layout's size hint and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // The fixed texts; the instrument's are read when the box is shown.
    const ProductTexts& product = Product();
    title->setText(product.ProductTitle);
    phrase->setText(product.ProductPhrase);
    version->setText(product.ProductShortName + QStringLiteral(" Version ") + QStringLiteral(QERN_VERSION));
    company->setText(QStringLiteral("\u00A9 ") + product.CompanyName);
    email->setText(product.SupportEmail);
    StaticText5->setText(product.WebAddress);
    const QString sqlite = SqliteVersion();
    // An empty SQLite version is shown as "(not available)".
    libraries->setText(QStringLiteral("Qt %1, SQLite %2, hidapi %3")
                           .arg(QString::fromLatin1(qVersion()),
                                sqlite.isEmpty() ? QStringLiteral("(not available)") : sqlite, HidapiVersion()));
    licence->setText(product.LicenceLine);
    // Sized before it is shown: reading the instrument on show lets events
    // run, and a window resized in the middle of being shown may keep its
    // first size on some displays.
    for (QLabel* fact : {StaticText6, StaticText17, StaticText14})
        fact->setMinimumWidth(220);
    adjustSize();
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // shown_ makes FormShow run on the first show only, so later shows of the same box keep the
    // facts read at that time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TAboutBox::FormShow()
{
    // Resets the closing guard and the opacity that done changes, then fills the three instrument
    // labels.
    closing_ = false;
    setWindowOpacity(1.0);
    const InstrumentFacts facts = ReadInstrumentFacts();
    StaticText6->setText(facts.Identity);
    StaticText17->setText(facts.HardwareVersion);
    StaticText14->setText(facts.Counter);
    OKButton->setFocus();
}

void TAboutBox::StaticText5Click() { LaunchExternal(QString(), Product().WebAddress); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the release so the label does not handle it too. Other events and
    // other watched objects go to the base filter.
    if (watched == StaticText5 && event->type() == QEvent::MouseButtonRelease) {
        StaticText5Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every way of closing ends here.
void TAboutBox::done(int result)
{
    // A second done, made while the first is fading or closing, returns at once, so the fade and
    // the close each run only once.
    if (closing_)
        return;
    closing_ = true;
    // The fade runs before QDialog::done hides the window.
    FadeOut(*this, FadeMs);
    QDialog::done(result);
}

} // namespace qern
