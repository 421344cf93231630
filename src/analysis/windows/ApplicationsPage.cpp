/*
 * Builds a three-column page: the protocol list on the left at a fixed width, the description with
 * paste buttons in the middle, and the picture with its mode label and four function keys on the
 * right. A user selection in the list emits `Picked(row)`, while `SetProtocols` and
 * `SelectSilently` block the list's signals so that changes made from code emit nothing.
 * `ShowProtocol` stores a copy of the protocol in `shown_` and fills the description, picture and
 * keys from it. `ClearProtocol` empties them again. A function key launches the shown protocol's
 * program only while that key is enabled.
 */
#include "ApplicationsPage.h"

#include "PageParts.h"
#include "PasteButtons.h"
#include "setup/windows/ProtocolPicture.h"
#include "shell/LaunchExternal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qern {

using namespace page_parts;

TApplicationsPage::TApplicationsPage(QWidget* parent) : QWidget(parent)
{
    UserProtocolList = EntryList(QStringLiteral("UserProtocolList"), this);
    // This signal also fires when the selection is cleared; the row check ensures only an actual
    // selected row is reported.
    connect(UserProtocolList, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = UserProtocolList->currentRow();
        if (row >= 0 && UserProtocolList->item(row)->isSelected())
            Q_EMIT Picked(row);
    });
    DescriptionMemo = DetailArea(QStringLiteral("DescriptionMemo"), this);

    PictureFrame = new TProtocolPicture(QStringLiteral("PictureFrame"), this);
    PictureFrame->setFixedSize(300, 300);
    PictureModeLabel = Label(QString(), this, QStringLiteral("PictureModeLabel"));
    PictureModeLabel->setStyleSheet(QStringLiteral("QLabel { color: #12325a; font-weight: bold; }"));

    auto* keys = new QHBoxLayout;
    // Keys are numbered 1 to 4 to match the protocol's `KeyEnabled`, `Hint`, `Program` and
    // `Parameter` entries at index k, and are stored at `FunctionKey[k-1]`. They stay disabled
    // until `ShowProtocol` runs.
    for (int k = 1; k <= 4; ++k) {
        QPushButton* b = Button(QStringLiteral("FunctionKey%1").arg(k), QStringLiteral("F%1").arg(k), this);
        b->setFixedWidth(68);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, k] { FunctionKeyClick(k); });
        FunctionKey[k - 1] = b;
        keys->addWidget(b);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(Heading(QStringLiteral("Applicable Protocols"), this));
    left->addWidget(UserProtocolList, 1);

    auto* middle = new QVBoxLayout;
    middle->addWidget(Heading(QStringLiteral("Description:"), this));
    middle->addWidget(DescriptionMemo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The paste buttons act on `DescriptionMemo`, and their `Paste` signal is forwarded as this
    // page's own `Paste`.
    auto* paste = new TPasteButtons(ApplicationsPage, {DescriptionMemo}, this);
    paste->AddTo(buttons);
    connect(paste, &TPasteButtons::Paste, this, &TApplicationsPage::Paste);
    middle->addLayout(buttons);

    auto* pictureHead = new QHBoxLayout;
    pictureHead->addWidget(Heading(QStringLiteral("Picture"), this));
    pictureHead->addStretch();
    pictureHead->addWidget(PictureModeLabel);
    auto* right = new QVBoxLayout;
    right->addLayout(pictureHead);
    right->addWidget(PictureFrame);
    right->addSpacing(6);
    right->addWidget(Heading(QStringLiteral("Function Keys"), this));
    right->addLayout(keys);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    auto* leftBox = new QWidget(this);
    leftBox->setFixedWidth(250);
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setLayout(left);
    layout->addWidget(leftBox);
    layout->addLayout(middle, 1);
    layout->addLayout(right);
}

void TApplicationsPage::SetProtocols(const QStringList& names)
{
    // The blocker holds until the end of scope, so clearing and refilling the list cannot emit
    // `itemSelectionChanged` and thus `Picked`.
    const QSignalBlocker block(UserProtocolList);
    UserProtocolList->clear();
    UserProtocolList->addItems(names);
}

void TApplicationsPage::SelectSilently(int row)
{
    const QSignalBlocker block(UserProtocolList);
    // `clearSelection` leaves the current item in place, so `CurrentRow` may still report the
    // previous row afterwards.
    if (row < 0) {
        UserProtocolList->clearSelection();
        return;
    }
    UserProtocolList->setCurrentRow(row);
}

int TApplicationsPage::CurrentRow() const { return UserProtocolList->currentRow(); }

void TApplicationsPage::ClearProtocol()
{
    // Resetting `shown_` makes any later key click a no-op, in addition to the keys being disabled
    // below.
    shown_.reset();
    DescriptionMemo->clear();
    PictureFrame->hide();
    PictureModeLabel->clear();
    for (QPushButton* key : FunctionKey) {
        key->setEnabled(false);
        key->setToolTip(QString());
    }
}

void TApplicationsPage::ShowProtocol(const UserProtocol& protocol)
{
    // The protocol is copied into `shown_`, so later key clicks use this snapshot rather than the
    // caller's object.
    shown_ = protocol;
    const UserProtocol& p = *shown_;
    DescriptionMemo->setPlainText(p.Data);
    PictureFrame->SetPicture(p.Picture);
    PictureFrame->SetNaturalSize(p.NaturalSize);
    PictureModeLabel->setText(p.NaturalSize ? QStringLiteral("Scale") : QStringLiteral("Fit"));
    for (int k = 1; k <= 4; ++k) {
        FunctionKey[k - 1]->setEnabled(p.KeyEnabled[k]);
        FunctionKey[k - 1]->setToolTip(p.Hint[k]);
    }
    // The picture is shown last because `ClearProtocol` hides it.
    PictureFrame->show();
}

void TApplicationsPage::FunctionKeyClick(int k)
{
    // A click does nothing when no protocol is shown or the shown protocol disables that key.
    // Program and parameter are trimmed of surrounding whitespace before launch.
    if (!shown_ || !shown_->KeyEnabled[k])
        return;
    LaunchExternal(shown_->Program[k].trimmed(), shown_->Parameter[k].trimmed());
}

} // namespace qern
