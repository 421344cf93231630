#include "ZeProM.h"

#include "ProtocolPicture.h"

#include "instrument/Protocol.h"
#include "records/windows/ListLook.h"
#include "setup/ProtocolFiles.h"
#include "setup/ProtocolManager.h"
#include "shell/LaunchExternal.h"
#include "shell/Messages.h"
#include "shell/windows/FileDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

namespace {

QLineEdit* Edit(const QString& name, int length, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(length);
    return edit;
}

QPushButton* SmallButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    return label;
}

} // namespace

TZeProM::TZeProM(qint64 protocolKey, QWidget* parent) : QDialog(parent), key_(protocolKey)
{
    setObjectName(QStringLiteral("ZeProM"));
    setWindowTitle(QStringLiteral("Protocol Addition and Revision"));
    setModal(true);

    ToolButton1 = RecordToolButton(QStringLiteral("ToolButton1"), QStringLiteral("Save"),
                                   QStringLiteral("Save protocol and exit"), RecordIcon::Save, this);
    ToolButton2 = RecordToolButton(QStringLiteral("ToolButton2"), QStringLiteral("      Exit      "),
                                   QStringLiteral("Abort and exit"), RecordIcon::Exit, this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->addWidget(ToolButton1);
    toolbar->addWidget(ToolButton2);
    connect(ToolButton1, &QToolButton::clicked, this, &TZeProM::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TZeProM::ToolButton2Click);

    NumberEdit = Edit(QStringLiteral("NumberEdit"), ProtocolNumberLength, this);
    NumberEdit->setFixedWidth(140);
    connect(NumberEdit, &QLineEdit::textChanged, this,
            [this](const QString& number) { ToolButton1->setEnabled(!number.trimmed().isEmpty()); });
    NameEdit = Edit(QStringLiteral("NameEdit"), ProtocolNameLength, this);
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
    connect(pictureClear, &QPushButton::clicked, this, [this] { Picture->SetPicture({}); });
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
    keys->addWidget(Caption(QStringLiteral("Description"), this), 0, 1);
    keys->addWidget(Caption(QStringLiteral("Execution File"), this), 0, 2, 1, 2);
    keys->addWidget(Caption(QStringLiteral("Parameter or File"), this), 0, 4, 1, 2);
    for (int k = 1; k <= 4; ++k) {
        KeyRow& row = keys_[k];
        row.Enabled = new QCheckBox(QStringLiteral("Funct %1").arg(k), this);
        row.Enabled->setObjectName(QStringLiteral("FunctCheck%1").arg(k));
        row.Hint = Edit(QStringLiteral("HintEdit%1").arg(k), FunctionKeyTextLength, this);
        row.Program = Edit(QStringLiteral("ProgramEdit%1").arg(k), FunctionKeyTextLength, this);
        row.Parameter = Edit(QStringLiteral("ParameterEdit%1").arg(k), FunctionKeyTextLength, this);
        // A long path shows whole in its hint.
        for (QLineEdit* edit : {row.Hint, row.Program, row.Parameter})
            connect(edit, &QLineEdit::textChanged, edit, &QLineEdit::setToolTip);
        QPushButton* program = SmallButton(QStringLiteral("ProgramBrowse%1").arg(k), QStringLiteral("..."), this);
        QPushButton* parameter = SmallButton(QStringLiteral("ParameterBrowse%1").arg(k), QStringLiteral("..."), this);
        QPushButton* test = SmallButton(QStringLiteral("TestButton%1").arg(k), QStringLiteral("Test"), this);
        for (QPushButton* b : {program, parameter})
            b->setFixedWidth(30);
        connect(program, &QPushButton::clicked, this, [this, k] { BrowseProgram(k); });
        connect(parameter, &QPushButton::clicked, this, [this, k] { BrowseParameter(k); });
        connect(test, &QPushButton::clicked, this, [this, k] {
            LaunchExternal(keys_[k].Program->text().trimmed(), keys_[k].Parameter->text().trimmed());
        });
        keys->addWidget(row.Enabled, k, 0);
        keys->addWidget(row.Hint, k, 1);
        keys->addWidget(row.Program, k, 2);
        keys->addWidget(program, k, 3);
        keys->addWidget(row.Parameter, k, 4);
        keys->addWidget(parameter, k, 5);
        keys->addWidget(test, k, 6);
    }
    keys->setColumnStretch(1, 2);
    keys->setColumnStretch(2, 3);
    keys->setColumnStretch(4, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(names);
    layout->addLayout(middle, 1);
    layout->addLayout(keys);
    resize(980, 660);

    FormShow();
}

void TZeProM::FormShow()
{
    UserProtocol p;
    if (key_ != 0) {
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
        keys_[k].Enabled->setChecked(p.KeyEnabled[k]);
        keys_[k].Hint->setText(p.Hint[k]);
        keys_[k].Program->setText(p.Program[k]);
        keys_[k].Parameter->setText(p.Parameter[k]);
    }
    ToolButton1->setEnabled(!NumberEdit->text().trimmed().isEmpty());
    (key_ == 0 ? NumberEdit : NameEdit)->setFocus();
}

void TZeProM::ToolButton1Click()
{
    UserProtocol p;
    p.Number = NumberEdit->text();
    p.Name = NameEdit->text();
    p.Data = TherapyMemo->toPlainText();
    p.Picture = Picture->Picture();
    p.NaturalSize = RatioCheck->isChecked();
    for (int k = 1; k <= 4; ++k) {
        p.KeyEnabled[k] = keys_[k].Enabled->isChecked();
        p.Hint[k] = keys_[k].Hint->text();
        p.Program[k] = keys_[k].Program->text();
        p.Parameter[k] = keys_[k].Parameter->text();
    }
    const ProtocolSave saved = SaveProtocol(key_, p);
    switch (saved.Result) {
    case ProtocolSave::Outcome::Saved:
        savedKey_ = saved.Key;
        accept();
        return;
    case ProtocolSave::Outcome::NumberTaken:
        PlaySound(Sound::Attention);
        ShowMessageBox(MessageKind::Caution, saved.Message);
        NumberEdit->setFocus();
        return;
    case ProtocolSave::Outcome::Failed:
        ShowMessageBox(MessageKind::Important, saved.Message);
        return;
    }
}

void TZeProM::ToolButton2Click() { reject(); }

void TZeProM::BrowseProgram(int k)
{
    const QString file = ChooseOpenFile(this, QStringLiteral("Execution File"), QDir::homePath(), ProgramFileFilters());
    if (file.isEmpty())
        return;
    const QString problem = ProgramFileProblem(file);
    if (!problem.isEmpty()) {
        ShowMessageBox(MessageKind::Caution, problem);
        return;
    }
    SetPath(keys_[k].Program, file);
}

void TZeProM::BrowseParameter(int k)
{
    const QString file =
        ChooseOpenFile(this, QStringLiteral("Parameter or File"), QDir::homePath(), QStringLiteral("All Files (*)"));
    if (!file.isEmpty())
        SetPath(keys_[k].Parameter, file);
}

void TZeProM::SetPath(QLineEdit* edit, const QString& path)
{
    // Cut to the field's length, the path would name another file.
    if (path.size() > edit->maxLength()) {
        ShowMessageBox(MessageKind::Caution, PathTooLongText(path, edit->maxLength()));
        return;
    }
    edit->setText(path);
}

} // namespace qern
