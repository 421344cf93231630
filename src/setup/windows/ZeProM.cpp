/*
 * A modal dialog that edits one protocol record: its number, name, therapy description, picture
 * with its 1:1 flag, and four function-key rows. The constructor builds the widgets and then calls
 * FormShow, which loads the protocol for key_ through ReadUserProtocol when that key is nonzero; a
 * key of 0 leaves every field empty so a new protocol can be added. "Save" gathers all fields back
 * into a UserProtocol and passes it to SaveProtocol, and only a Saved outcome records the returned
 * key and accepts the dialog. "Exit" rejects the dialog without storing anything, so SavedKey
 * stays 0.
 */
#include "ZeProM.h"

#include "LinkRow.h"
#include "ProtocolPicture.h"
#include "SetupParts.h"

#include "instrument/Protocol.h"
#include "records/windows/ListLook.h"
#include "setup/ProtocolManager.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

using namespace setup_parts;

TZeProM::TZeProM(qint64 protocolKey, QWidget* parent) : QDialog(parent), key_(protocolKey)
{
    setObjectName(QStringLiteral("ZeProM"));
    setWindowTitle(QStringLiteral("Protocol Addition and Revision"));
    setModal(true);

    ToolButton1 = RecordToolButton(QStringLiteral("ToolButton1"), QStringLiteral("Save"),
                                   QStringLiteral("Save protocol and exit"), RecordIcon::Save, this);
    ToolButton2 = RecordToolButton(QStringLiteral("ToolButton2"), QStringLiteral("      Exit      "),
                                   QStringLiteral("Abort and exit"), RecordIcon::Exit, this);
    QToolBar* toolbar = RecordToolBar(this, {ToolButton1, ToolButton2});
    connect(ToolButton1, &QToolButton::clicked, this, &TZeProM::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TZeProM::ToolButton2Click);

    NumberEdit = LengthEdit(QStringLiteral("NumberEdit"), ProtocolNumberLength, this);
    NumberEdit->setFixedWidth(140);
    // Save stays disabled while the number is blank or only spaces; for example "   " trims to
    // empty and disables it. FormShow also sets this state itself, because setting an empty number
    // on an empty field emits no textChanged.
    connect(NumberEdit, &QLineEdit::textChanged, this,
            [this](const QString& number) { ToolButton1->setEnabled(!number.trimmed().isEmpty()); });
    NameEdit = LengthEdit(QStringLiteral("NameEdit"), ProtocolNameLength, this);
    NameEdit->setFixedWidth(260);
    auto* note = new QLabel(QStringLiteral("(Do not repeat a previous number)"), this);
    note->setStyleSheet(QStringLiteral("QLabel { color: #a03020; }"));
    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("Protocol No:"), this), 0, 0);
    names->addWidget(NumberEdit, 0, 1);
    names->addWidget(note, 0, 2);
    names->addWidget(new QLabel(QStringLiteral("Protocol Name:"), this), 1, 0);
    names->addWidget(NameEdit, 1, 1, 1, 2);
    names->setColumnStretch(3, 1);

    TherapyMemo = new QPlainTextEdit(this);
    TherapyMemo->setObjectName(QStringLiteral("TherapyMemo"));
    TherapyMemo->setTabChangesFocus(true);
    auto* description = new QVBoxLayout;
    description->addWidget(Caption(QStringLiteral("Therapy Description"), this));
    description->addWidget(TherapyMemo, 1);

    Picture = new TProtocolPicture(QStringLiteral("PictureFrame"), this);
    Picture->setMinimumSize(300, 240);
    QPushButton* pictureEdit = SmallButton(QStringLiteral("PictureEdit"), QStringLiteral("Edit"), this);
    QPushButton* pictureClear = SmallButton(QStringLiteral("PictureClear"), QStringLiteral("X"), this);
    pictureClear->setFixedWidth(32);
    pictureClear->setToolTip(QStringLiteral("Clear The Picture"));
    RatioCheck = new QCheckBox(QStringLiteral("Ratio of Original ( 1 : 1 )"), this);
    RatioCheck->setObjectName(QStringLiteral("RatioCheck"));
    connect(pictureEdit, &QPushButton::clicked, Picture, &TProtocolPicture::ChooseFile);
    // Clearing hands SetPicture an empty value, and Save stores whatever Picture() returns
    // afterwards.
    connect(pictureClear, &QPushButton::clicked, this, [this] { Picture->SetPicture({}); });
    // The checkbox drives the preview directly, and its checked state is what Save stores as
    // NaturalSize.
    connect(RatioCheck, &QCheckBox::toggled, Picture, &TProtocolPicture::SetNaturalSize);
    auto* pictureHead = new QHBoxLayout;
    pictureHead->addWidget(Caption(QStringLiteral("Picture"), this));
    pictureHead->addStretch();
    pictureHead->addWidget(RatioCheck);
    pictureHead->addWidget(pictureEdit);
    pictureHead->addWidget(pictureClear);
    auto* picture = new QVBoxLayout;
    picture->addLayout(pictureHead);
    picture->addWidget(Picture, 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(description, 1);
    middle->addLayout(picture, 1);

    // The function keys: one row each.
    auto* keys = new QGridLayout;
    TLinkRow::AddHeadings(keys, 0, false, this);
    // keys_ is one-based, so k runs from 1 to 4, and FormShow and Save use the same k for the
    // protocol's per-key arrays.
    for (int k = 1; k <= 4; ++k) {
        keys_[k] = new TLinkRow(k, QStringLiteral("Funct %1").arg(k), FunctionKeyTextLength, this);
        // Row k goes into grid row k because the headings added just above occupy row 0.
        keys_[k]->AddTo(keys, k);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(names);
    layout->addLayout(middle, 1);
    layout->addLayout(keys);
    resize(980, 660);

    // Loading happens in the constructor, so the fields are already filled when the caller runs
    // the dialog.
    FormShow();
}

void TZeProM::FormShow()
{
    UserProtocol p;
    if (key_ != 0) {
        // A lookup error is reported but loading goes on; if nothing was found, the fields fall
        // back to a default UserProtocol.
        const UserProtocolLookup lookup = ReadUserProtocol(key_);
        if (!lookup.Error.isEmpty())
            ShowMessageBox(MessageKind::Important, lookup.Error);
        p = lookup.Found.value_or(UserProtocol{});
    }
    NumberEdit->setText(p.Number);
    // A protocol's number links its condition records: it stays as it is.
    NumberEdit->setEnabled(key_ == 0);
    NameEdit->setText(p.Name);
    TherapyMemo->setPlainText(p.Data);
    RatioCheck->setChecked(p.NaturalSize);
    Picture->SetPicture(p.Picture);
    Picture->SetNaturalSize(p.NaturalSize);
    for (int k = 1; k <= 4; ++k) {
        keys_[k]->Enabled->setChecked(p.KeyEnabled[k]);
        keys_[k]->Hint->setText(p.Hint[k]);
        keys_[k]->Program->setText(p.Program[k]);
        keys_[k]->Parameter->setText(p.Parameter[k]);
    }
    ToolButton1->setEnabled(!NumberEdit->text().trimmed().isEmpty());
    (key_ == 0 ? NumberEdit : NameEdit)->setFocus();
}

void TZeProM::ToolButton1Click()
{
    // Every field is read back from the widgets, so the stored record is exactly what is shown,
    // including a picture cleared with "X".
    UserProtocol p;
    p.Number = NumberEdit->text();
    p.Name = NameEdit->text();
    p.Data = TherapyMemo->toPlainText();
    p.Picture = Picture->Picture();
    p.NaturalSize = RatioCheck->isChecked();
    for (int k = 1; k <= 4; ++k) {
        p.KeyEnabled[k] = keys_[k]->Enabled->isChecked();
        p.Hint[k] = keys_[k]->Hint->text();
        p.Program[k] = keys_[k]->Program->text();
        p.Parameter[k] = keys_[k]->Parameter->text();
    }
    // key_ is passed along with the record and is 0 when the dialog was opened to add a protocol.
    const ProtocolSave saved = SaveProtocol(key_, p);
    switch (saved.Result) {
    case ProtocolSave::Outcome::Saved:
        // SavedKey returns this value once the dialog has closed.
        savedKey_ = saved.Key;
        accept();
        return;
    // A number already in use keeps the dialog open and returns focus to the number field, so the
    // user can change it and save again.
    case ProtocolSave::Outcome::NumberTaken:
        PlaySound(Sound::Attention);
        ShowMessageBox(MessageKind::Caution, saved.Message);
        NumberEdit->setFocus();
        return;
    case ProtocolSave::Outcome::Failed:
        // Any other failure also keeps the dialog open with the entered values intact.
        ShowMessageBox(MessageKind::Important, saved.Message);
        return;
    }
}

// Rejecting leaves savedKey_ at 0.
void TZeProM::ToolButton2Click() { reject(); }

} // namespace qern
