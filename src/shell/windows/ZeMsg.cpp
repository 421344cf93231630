/*
 * Shows the program's message box: Present builds one over the active window, and Ask stores the
 * kind and text, centres the box and runs it modally. Each showing, FormShow sets the caption,
 * picture and buttons from the kind. Every close goes through done, which fades the box out,
 * finishes the dialog and hides the picture and buttons again. A timer repaints the box while it
 * is shown.
 */
#include "ZeMsg.h"

#include "Fade.h"
#include "Icons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qern {

namespace {

MessageIconKind iconOf(MessageKind kind)
{
    // Kinds map in a cycle of three: values 1, 2, 3 and 4 give remainders 0, 1, 2 and 0, so
    // Information, Caution, Important, then Information again. A value of 0 gives −1 and falls to
    // Important.
    switch ((int(kind) - 1) % 3) {
    case 0:
        return MessageIconKind::Information;
    case 1:
        return MessageIconKind::Caution;
    default:
        return MessageIconKind::Important;
    }
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(88, 30);
    // Buttons start hidden; FormShow shows either YES and NO or OK.
    button->hide();
    return button;
}

} // namespace

bool TZeMsag::Present(MessageKind kind, const QString& text)
{
    // The parent is whatever window is active, and may be null.
    TZeMsag box(QApplication::activeWindow());
    return box.Ask(kind, text);
}

TZeMsag::TZeMsag(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeMsag"));
    setFixedSize(385, 200);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(64, 64);
    Image1->hide();

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: #800000; }"));
    QFont font = Memo1->font();
    font.setPointSize(11);
    Memo1->setFont(font);

    YesButton = makeButton(QStringLiteral("YesButton"), QStringLiteral("YES"), this);
    NoButton = makeButton(QStringLiteral("NoButton"), QStringLiteral("NO"), this);
    OkButton = makeButton(QStringLiteral("OkButton"), QStringLiteral("OK"), this);
    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(Image1, 0, Qt::AlignTop);
    body->addSpacing(8);
    body->addWidget(Memo1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesButton);
    buttons->addWidget(NoButton);
    buttons->addWidget(OkButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    // While the box is shown it repaints every 100 ms; done stops this.
    connect(Timer1, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QString TZeMsag::CaptionOf(MessageKind kind)
{
    // Uses the same cycle of three as iconOf, so the caption always matches the picture.
    switch ((int(kind) - 1) % 3) {
    case 0:
        return QStringLiteral("Information");
    case 1:
        return QStringLiteral("Caution");
    default:
        return QStringLiteral("Important");
    }
}

bool TZeMsag::Ask(MessageKind kind, const QString& text)
{
    kind_ = kind;
    text_ = text;
    // The box is centred on the primary screen, not on its parent; with no primary screen it keeps
    // its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Only YES or OK give true. NO, the close button or Escape all give false, since the result
    // starts as Rejected.
    return exec() == QDialog::Accepted;
}

void TZeMsag::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TZeMsag::FormShow()
{
    // Clearing closing_ and restoring full opacity lets the same box show again after an earlier
    // done.
    closing_ = false;
    setWindowOpacity(1.0);
    setResult(QDialog::Rejected);
    Memo1->clear();
    Memo1->setPlainText(text_);
    // Selecting all first makes the centre alignment apply to every paragraph, and moving to the
    // start drops the selection.
    Memo1->selectAll();
    Memo1->setAlignment(Qt::AlignCenter);
    Memo1->moveCursor(QTextCursor::Start);

    setWindowTitle(CaptionOf(kind_));
    Image1->setPixmap(MessageIcon(iconOf(kind_)));
    Image1->show();
    const bool question = IsQuestion(kind_);
    YesButton->setVisible(question);
    NoButton->setVisible(question);
    OkButton->setVisible(!question);
    QPushButton* first = question ? YesButton : OkButton;
    // Enter answers YES for a question and OK otherwise.
    first->setDefault(true);
    first->setFocus(Qt::OtherFocusReason);
    Timer1->start();
}

// Every way of closing ends here: fade out, then hide the pictures and buttons
// again for the next use.
void TZeMsag::done(int result)
{
    // closing_ makes any further done call a no-op until FormShow runs again, so the fade and
    // finish happen once.
    if (closing_)
        return;
    closing_ = true;
    Timer1->stop();
    FadeOut(*this, FadeMs);
    // The fade comes before QDialog::done, so the result is set and exec returns only after the
    // fade.
    QDialog::done(result);
    Image1->hide();
    YesButton->hide();
    NoButton->hide();
    OkButton->hide();
}

} // namespace qern
