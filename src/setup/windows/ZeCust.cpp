/*
 * The "User Information Setup" dialog: a toolbar with Save and Exit over two tabs, with four title
 * fields and six link rows. The constructor builds both pages before FormShow fills them from the
 * settings in force. Fields reads the widgets back untrimmed, and SaveUserSetup applies and writes
 * them. Save closes with accept only after the file is written; Exit rejects and leaves the
 * settings as they were.
 */
#include "ZeCust.h"

#include "LinkRow.h"

#include "records/windows/ListLook.h"
#include "shell/AppState.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

namespace {

// A title line is printed across the page: longer would not fit.
constexpr int TitleLength = 120;

} // namespace

TZeCust::TZeCust(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeCust"));
    setWindowTitle(QStringLiteral("User Information Setup"));
    setModal(true);

    ToolButton1 = RecordToolButton(QStringLiteral("ToolButton1"), QStringLiteral("Save"),
                                   QStringLiteral("Save entered data"), RecordIcon::Save, this);
    ToolButton2 = RecordToolButton(QStringLiteral("ToolButton2"), QStringLiteral("      Exit      "),
                                   QStringLiteral("Exit User Setup menu"), RecordIcon::Exit, this);
    QToolBar* toolbar = RecordToolBar(this, {ToolButton1, ToolButton2});
    connect(ToolButton1, &QToolButton::clicked, this, &TZeCust::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TZeCust::ToolButton2Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildTitlesPage(), QStringLiteral("User Setup"));
    PageControl1->setTabToolTip(0, QStringLiteral("Enter desired title captions"));
    PageControl1->addTab(BuildLinksPage(), QStringLiteral("Links"));
    PageControl1->setTabToolTip(1, QStringLiteral("Access other applications/programs."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(PageControl1, 1);
    resize(980, 440);

    // FormShow writes to Edit1..Edit4 and links_, which exist only once both pages are built
    // above.
    FormShow();
}

QWidget* TZeCust::BuildTitlesPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setVerticalSpacing(2);
    // Each entry's Edit points at the member that receives its new line edit, so one loop fills
    // Edit1 to Edit4.
    const struct {
        QLineEdit** Edit;
        const char* Name;
        QString Caption;
        QString Note;
    } fields[] = {
        {&Edit1, "Edit1", QStringLiteral("User Name 1:"),
         QStringLiteral("(This caption will be displayed at the bottom of the main menu.)")},
        {&Edit2, "Edit2", QStringLiteral("User Name 2:"),
         QStringLiteral("(This caption will be printed as the title of the report.)")},
        {&Edit3, "Edit3", QStringLiteral("User Data 1:"),
         QStringLiteral("(This heading will be displayed at the second line of the report title.)")},
        {&Edit4, "Edit4", QStringLiteral("User Data 2:"),
         QStringLiteral("(This heading will be displayed at the third line of the report title.)")},
    };
    // Each field takes three rows: caption and field, its note below, then a 14-pixel gap. Edit3
    // takes rows 6 to 8, and row ends at 12.
    int row = 0;
    for (const auto& f : fields) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(f.Name));
        edit->setMaxLength(TitleLength);
        *f.Edit = edit;
        auto* caption = new QLabel(f.Caption, page);
        caption->setBuddy(edit);
        auto* note = new QLabel(f.Note, page);
        note->setStyleSheet(QStringLiteral("QLabel { color: #1a4f8b; }"));
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(note, row + 1, 1);
        grid->setRowMinimumHeight(row + 2, 14);
        row += 3;
    }
    grid->setColumnStretch(1, 1);
    // The stretch row below the last field keeps the fields at the top of the page.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* TZeCust::BuildLinksPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(12, 16, 12, 16);
    // The headings take row 0 and link k takes row k, so the stretch row is UserLinkCount + 1,
    // that is 7.
    TLinkRow::AddHeadings(grid, 0, true, page);
    for (int k = 1; k <= UserLinkCount; ++k) {
        // With length 255 for each field, a browse that picks a longer path is refused, not cut.
        links_[k] = new TLinkRow(k, QStringLiteral("Func %1").arg(k), UserLinkTextLength, page);
        links_[k]->AddTo(grid, k);
    }
    grid->setRowStretch(UserLinkCount + 1, 1);
    return page;
}

void TZeCust::FormShow()
{
    // The dialog always opens on the first tab.
    PageControl1->setCurrentIndex(0);
    const UserSetupFields fields = UserSetupFromSettings(appState().Settings);
    Edit1->setText(fields.UserCaption);
    Edit2->setText(fields.ReportTitle1);
    Edit3->setText(fields.ReportTitle2);
    Edit4->setText(fields.ReportTitle3);
    for (int k = 1; k <= UserLinkCount; ++k) {
        const UserLink& link = fields.Links[k];
        links_[k]->Enabled->setChecked(link.Shown);
        links_[k]->Hint->setText(link.Description);
        links_[k]->Program->setText(link.Program);
        links_[k]->Parameter->setText(link.Parameter);
    }
    Edit1->setFocus();
}

UserSetupFields TZeCust::Fields() const
{
    UserSetupFields fields;
    // Taken as typed; ApplyUserSetup trims the link texts and keeps the titles' blanks.
    fields.UserCaption = Edit1->text();
    fields.ReportTitle1 = Edit2->text();
    fields.ReportTitle2 = Edit3->text();
    fields.ReportTitle3 = Edit4->text();
    for (int k = 1; k <= UserLinkCount; ++k) {
        UserLink& link = fields.Links[k];
        link.Shown = links_[k]->Enabled->isChecked();
        link.Description = links_[k]->Hint->text();
        link.Program = links_[k]->Program->text();
        link.Parameter = links_[k]->Parameter->text();
    }
    return fields;
}

void TZeCust::ToolButton1Click()
{
    // SaveUserSetup puts the settings in force back itself when the file cannot be written.
    const FileResult saved = SaveUserSetup(Fields());
    if (!saved.Ok) {
        // Nothing changed: the user may try again or leave with "Exit".
        ShowMessageBox(MessageKind::Important, SettingsProblemText(saved));
        return;
    }
    // The dialog closes only once the settings file is written.
    accept();
}

// Edits are discarded without asking: only Save reads the fields, so the settings in force stay
// untouched.
void TZeCust::ToolButton2Click() { reject(); }

} // namespace qern
