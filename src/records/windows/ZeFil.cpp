/*
 * Builds the file import and export dialog: two tab pages sharing one folder model of the file
 * system. The export page chooses a target folder and the record groups to write, showing a
 * preview of each ticked group read from the database. The import page chooses a source folder,
 * lists the exchange file when that folder holds one, and picks the groups and whether to add or
 * replace. Folder, tab and check box changes all end in UpdateButtons, which enables only the
 * current page's action; a transfer reports progress through a callback, and busy_ keeps the
 * window open until it returns.
 */
#include "ZeFil.h"

#include "DatabaseError.h"
#include "ListLook.h"

#include "instrument/Protocol.h"
#include "shell/AppState.h"
#include "shell/Clock.h"
#include "shell/Messages.h"
#include "shell/windows/Icons.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace qern {

namespace {

// The record groups, as both pages name them.
const QString ProtocolsCaption = QStringLiteral("Customized Therapy Data ");
const QString PatientsCaption = QStringLiteral("Patient Data");

const QString ExportStatus =
    QStringLiteral("This function will export data in the Q.E.R.N. directory into the designated directory. ");
const QString ImportStatus =
    QStringLiteral("This function will import data from the designated directory into the Q.E.R.N. directory.");

// Width 6 with precision 0: 42 gives "[    42]", and 0 prints no digit at all, giving "[      ]".
// The labels use a monospace font so these line up.
QString countText(qsizetype count) { return QString::asprintf("[%6.0d]", int(count)); }

// An arrow leaving or entering a drive.
QIcon transferIcon(bool outward)
{
    // A drive with an arrow: outward points up away from it (tip at 4, tail at 34), inward points
    // down into it (tip at 34, tail at 4); the two also differ in colour.
    return DrawnIcon([outward](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(200, 205, 215));
        p.drawRoundedRect(QRectF(6, 38, 52, 18), 4, 4);
        p.setBrush(QColor(80, 200, 90));
        p.drawEllipse(QPointF(48, 47), 3, 3);
        p.setBrush(outward ? QColor(240, 170, 80) : QColor(120, 170, 230));
        const qreal tip = outward ? 4 : 34;
        const qreal base = outward ? 22 : 16;
        const qreal tail = outward ? 34 : 4;
        p.drawPolygon(QPolygonF({QPointF(32, tip), QPointF(18, base), QPointF(26, base), QPointF(26, tail),
                                 QPointF(38, tail), QPointF(38, base), QPointF(46, base)}));
    });
}

// Where a user keeps removable media mounted; a volume elsewhere is part of
// the machine.
bool removable(const QStorageInfo& volume)
{
    // A volume mounted at /media/usb counts; the home folder and the file-system root are always
    // offered by MediaBox whatever this finds.
    const QString root = volume.rootPath();
    return volume.isValid() && volume.isReady() &&
           (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
            root.startsWith(QLatin1String("/mnt/")));
}

} // namespace

// The rows of a preview list.
class ExchangePreviewModel : public QAbstractTableModel {
public:
    ExchangePreviewModel(QStringList headers, QObject* parent)
        : QAbstractTableModel(parent), headers_(std::move(headers))
    {
    }
    // Rows are replaced as a whole inside a model reset, so attached views re-read everything.
    void SetRows(QList<QStringList> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(headers_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // value() gives an empty cell for a row shorter than the headers instead of reading past
        // its end.
        return rows_[index.row()].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headers_.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList headers_;
    QList<QStringList> rows_;
};

TZeFil::TZeFil(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeFil"));
    setWindowTitle(QStringLiteral("File Import and Export"));
    setModal(true);
    resize(980, 660);

    // One model serves both trees; it lists folders and drives only, never files.
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QDir::rootPath());

    ToolButton1 =
        RecordToolButton(QStringLiteral("ToolButton1"), QStringLiteral("Export"),
                         QStringLiteral("Export selected data to a designated directory"), RecordIcon::Save, this);
    ToolButton1->setIcon(transferIcon(true));
    ToolButton2 = RecordToolButton(QStringLiteral("ToolButton2"), QStringLiteral("Import"),
                                   QStringLiteral("Import data into Q.E.R.N."), RecordIcon::Recall, this);
    ToolButton2->setIcon(transferIcon(false));
    ToolButton3 = RecordToolButton(QStringLiteral("ToolButton3"), QStringLiteral("Exit"),
                                   QStringLiteral("Exit File Import and Export menu"), RecordIcon::Exit, this);
    QToolBar* toolbar = RecordToolBar(this, {ToolButton1, ToolButton2, ToolButton3});
    connect(ToolButton1, &QToolButton::clicked, this, &TZeFil::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TZeFil::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TZeFil::ToolButton3Click);

    auto* label1 = new QLabel(QStringLiteral("Q.E.R.N. Directory:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label2->setStyleSheet(QStringLiteral("QLabel { color: #1f3f7f; font-weight: bold; }"));
    auto* label3 = new QLabel(QStringLiteral("Progress:"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, ExchangeProgressMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto* head = new QGridLayout;
    head->addWidget(label1, 0, 0);
    head->addWidget(Label2, 0, 1);
    head->addWidget(label3, 1, 0);
    head->addWidget(ProgressBar1, 1, 1);
    head->setColumnStretch(1, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(ExportPage(), QStringLiteral("Export"));
    PageControl1->addTab(ImportPage(), QStringLiteral("Import"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TZeFil::PageControl1Change);

    StatusBar1 = RecordStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(toolbar);
    layout->addLayout(head);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);

    FormShow();
}

// Lists the home folder, then each removable volume, then the root, each item carrying its path as
// data. Choosing one selects that folder in tree, which fires FolderChanged through the tree's
// selection.
QComboBox* TZeFil::MediaBox(const QString& name, QTreeView* tree)
{
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItem(QStringLiteral("Home folder (%1)").arg(QDir::toNativeSeparators(QDir::homePath())), QDir::homePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (removable(volume))
            box->addItem(QStringLiteral("%1 (%2)").arg(volume.displayName(), volume.rootPath()), volume.rootPath());
    box->addItem(QStringLiteral("File system (%1)").arg(QDir::rootPath()), QDir::rootPath());
    // A medium plugged in is the likeliest place; it comes first.
    if (box->count() > 2) {
        box->insertItem(0, box->itemText(1), box->itemData(1));
        box->removeItem(2);
    }
    connect(box, &QComboBox::activated, this, [this, box, tree](int index) {
        const QModelIndex at = folders_->index(box->itemData(index).toString());
        tree->setCurrentIndex(at);
        tree->expand(at);
        tree->scrollTo(at, QAbstractItemView::PositionAtTop);
    });
    return box;
}

// Only the name column is shown. Both trees report current-folder changes to FolderChanged.
QTreeView* TZeFil::FolderTree(const QString& name)
{
    auto* tree = new QTreeView(this);
    tree->setObjectName(name);
    tree->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setHeaderHidden(true);
    tree->setRootIndex(folders_->index(QDir::rootPath()));
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TZeFil::FolderChanged);
    // The folders load in the background: the chosen one shows once its parent is read.
    connect(folders_, &QFileSystemModel::directoryLoaded, tree, [this, tree](const QString& path) {
        if (folders_->filePath(tree->currentIndex().parent()) == path)
            tree->scrollTo(tree->currentIndex());
    });
    return tree;
}

// Makes a check box in group whose clicks call the given member of this window.
QCheckBox* TZeFil::GroupBox(QWidget* group, const QString& caption, const QString& name, void (TZeFil::*clicked)())
{
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(name);
    connect(box, &QCheckBox::clicked, this, clicked);
    return box;
}

QWidget* TZeFil::ExportPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));

    auto* where = new QLabel(QStringLiteral("Export to the following location:"), page);
    DirectoryListBox1 = FolderTree(QStringLiteral("DirectoryListBox1"));
    DriveComboBox1 = MediaBox(QStringLiteral("DriveComboBox1"), DirectoryListBox1);
    auto* location = new QLabel(QStringLiteral("File Location:"), page);
    Label5 = new QLabel(page);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    auto* left = new QVBoxLayout;
    left->addWidget(where);
    left->addWidget(DriveComboBox1);
    left->addWidget(DirectoryListBox1, 1);
    left->addWidget(location);
    left->addWidget(Label5);

    auto* group = new QGroupBox(QStringLiteral(" Data To Be Exported  "), page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = GroupBox(group, ProtocolsCaption, QStringLiteral("CheckBox1"), &TZeFil::ExportCheckBoxClick);
    CheckBox2 = GroupBox(group, PatientsCaption, QStringLiteral("CheckBox2"), &TZeFil::ExportCheckBoxClick);

    const auto preview = [&](const QString& name, ExchangePreviewModel* model) {
        auto* grid = new QTableView(group);
        grid->setObjectName(name);
        grid->setModel(model);
        SetUpRecordGrid(grid);
        grid->horizontalHeader()->setStretchLastSection(true);
        return grid;
    };
    // Monospace, so the padding from countText keeps the counts aligned.
    const auto count = [&](const QString& name) {
        auto* label = new QLabel(group);
        label->setObjectName(name);
        label->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
        return label;
    };
    protocols_ = new ExchangePreviewModel({QStringLiteral("No."), QStringLiteral("Therapy Name")}, this);
    patients_ = new ExchangePreviewModel(
        {QStringLiteral("Patient No."), QStringLiteral("Name"), QStringLiteral("Address")}, this);
    DBGrid1 = preview(QStringLiteral("DBGrid1"), protocols_);
    DBGrid2 = preview(QStringLiteral("DBGrid2"), patients_);
    Label6 = count(QStringLiteral("Label6"));
    Label7 = count(QStringLiteral("Label7"));
    auto* boxes = new QGridLayout(group);
    boxes->addWidget(CheckBox1, 0, 0);
    boxes->addWidget(Label6, 0, 1, Qt::AlignRight);
    boxes->addWidget(DBGrid1, 1, 0, 1, 2);
    boxes->addWidget(CheckBox2, 2, 0);
    boxes->addWidget(Label7, 2, 1, Qt::AlignRight);
    boxes->addWidget(DBGrid2, 3, 0, 1, 2);
    // The patient grid gets twice the spare height of the therapy grid.
    boxes->setRowStretch(1, 1);
    boxes->setRowStretch(3, 2);
    boxes->setRowStretch(4, 0);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 4);
    layout->addWidget(group, 5);
    return page;
}

QWidget* TZeFil::ImportPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));

    auto* where = new QLabel(QStringLiteral("Import from the following location:"), page);
    DirectoryListBox2 = FolderTree(QStringLiteral("DirectoryListBox2"));
    DriveComboBox2 = MediaBox(QStringLiteral("DriveComboBox2"), DirectoryListBox2);
    FileListBox1 = new QListWidget(page);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setMaximumHeight(60);
    auto* left = new QVBoxLayout;
    left->addWidget(where);
    left->addWidget(DriveComboBox2);
    left->addWidget(DirectoryListBox2, 1);
    left->addWidget(FileListBox1);

    auto* source = new QGroupBox(QStringLiteral(" Source Data to be Imported "), page);
    source->setObjectName(QStringLiteral("GroupBox2"));
    CheckBox3 = GroupBox(source, ProtocolsCaption, QStringLiteral("CheckBox3"), &TZeFil::ImportCheckBoxClick);
    CheckBox4 = GroupBox(source, PatientsCaption, QStringLiteral("CheckBox4"), &TZeFil::ImportCheckBoxClick);
    auto* sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(CheckBox3);
    sourceLayout->addWidget(CheckBox4);

    auto* modes = new QGroupBox(QStringLiteral(" Import Mode  "), page);
    modes->setObjectName(QStringLiteral("RadioGroup1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Add to Existing Database"), modes);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Replace Existing Database"), modes);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    auto* modeLayout = new QVBoxLayout(modes);
    modeLayout->addWidget(RadioButton1);
    modeLayout->addWidget(RadioButton2);

    auto* right = new QVBoxLayout;
    right->addWidget(source);
    right->addWidget(modes);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    return page;
}

// Previews stay hidden until a group is ticked; both trees start at the home folder; both actions
// stay disabled until UpdateButtons finds a group chosen.
void TZeFil::FormShow()
{
    Label2->setText(QDir::toNativeSeparators(appState().InstallFolder));
    for (QWidget* preview : std::initializer_list<QWidget*>{DBGrid1, DBGrid2, Label6, Label7})
        preview->hide();
    for (QTreeView* tree : {DirectoryListBox1, DirectoryListBox2}) {
        const QModelIndex home = folders_->index(QDir::homePath());
        tree->setCurrentIndex(home);
        tree->scrollTo(home);
    }
    PageControl1->setCurrentIndex(0);
    StatusBar1->setText(ExportStatus);
    RefreshFileList();
    ToolButton1->setEnabled(false);
    ToolButton2->setEnabled(false);
}

QString TZeFil::ExportFolder() const { return folders_->filePath(DirectoryListBox1->currentIndex()); }
QString TZeFil::ImportFolder() const { return folders_->filePath(DirectoryListBox2->currentIndex()); }

ExchangeGroups TZeFil::ExportGroups() const
{
    return {.Protocols = CheckBox1->isChecked(), .Patients = CheckBox2->isChecked()};
}

ExchangeGroups TZeFil::ImportGroups() const
{
    return {.Protocols = CheckBox3->isChecked(), .Patients = CheckBox4->isChecked()};
}

// Either tree lands here, so the export folder label and the import file list are both refreshed
// whichever one changed.
void TZeFil::FolderChanged()
{
    Label5->setText(QDir::toNativeSeparators(ExportFolder()));
    RefreshFileList();
    UpdateButtons();
}

// The list holds at most the one exchange file name; whether it is empty decides whether Import
// can be used.
void TZeFil::RefreshFileList()
{
    FileListBox1->clear();
    if (HasExchangeFile(ImportFolder()))
        FileListBox1->addItem(ExchangeFileName);
}

void TZeFil::RefreshPreviews()
{
    // Each ticked group is read again from the database on every call. Unticking hides its grid
    // and count but keeps the old rows in the model.
    const auto fill = [](bool shown, bool protocols, ExchangePreviewModel* model, QTableView* grid, QLabel* count) {
        grid->setVisible(shown);
        count->setVisible(shown);
        if (!shown)
            return;
        QList<QStringList> rows;
        ShowDatabaseError(ExportPreview(protocols, rows));
        count->setText(countText(rows.size()));
        model->SetRows(std::move(rows));
    };
    fill(CheckBox1->isChecked(), true, protocols_, DBGrid1, Label6);
    fill(CheckBox2->isChecked(), false, patients_, DBGrid2, Label7);
}

// On its own page a button works when a group is chosen, and for an import
// when the folder holds an exchange file; the other page's button does not.
void TZeFil::UpdateButtons()
{
    // While a transfer runs SetBusy holds all buttons off, and this must not switch them back on.
    if (busy_)
        return;
    const bool exporting = PageControl1->currentIndex() == 0;
    ToolButton1->setEnabled(exporting && ExportGroups().Any());
    ToolButton2->setEnabled(!exporting && ImportGroups().Any() && FileListBox1->count() > 0);
}

void TZeFil::PageControl1Change()
{
    StatusBar1->setText(PageControl1->currentIndex() == 0 ? ExportStatus : ImportStatus);
    RefreshFileList();
    RefreshPreviews();
    UpdateButtons();
}

void TZeFil::ExportCheckBoxClick()
{
    RefreshPreviews();
    UpdateButtons();
}

void TZeFil::ImportCheckBoxClick() { UpdateButtons(); }

void TZeFil::SetBusy(bool busy)
{
    busy_ = busy;
    // Disabling the tab widget also disables both pages and everything on them.
    for (QWidget* w : std::initializer_list<QWidget*>{ToolButton1, ToolButton2, ToolButton3, PageControl1})
        w->setEnabled(!busy);
    if (!busy)
        UpdateButtons();
}

void TZeFil::ShowProgress(int value)
{
    // The value lies in 0..ExchangeProgressMaximum, the range the bar was given.
    ProgressBar1->setValue(value);
    pumpEvents();
}

void TZeFil::ToolButton1Click()
{
    // Exit is off while the question is open and comes back on a "no"; on a "yes" SetBusy keeps it
    // off until the export returns.
    ToolButton3->setEnabled(false);
    PlaySound(Sound::Attention);
    if (!ShowMessageBox(MessageKind::ImportantQuestion, ExportQuestion())) {
        ToolButton3->setEnabled(true);
        return;
    }
    SetBusy(true);
    const ExchangeResult result = ExportRecords(appState().InstallFolder, ExportFolder(), ExportGroups(),
                                                [this](int value) { ShowProgress(value); });
    // Success, a database failure and any other failure each get their own message.
    if (result.Ok()) {
        ShowMessageBox(MessageKind::Important, result.Message);
    } else if (result.Outcome == ExchangeResult::Status::DatabaseFailed) {
        ShowDatabaseError(DbResult::Failure(result.Message));
    } else {
        PlaySound(Sound::Caution);
        ShowMessageBox(MessageKind::Caution, result.Message);
    }
    // The bar goes back to 0 after any outcome. The file list is refreshed because an export into
    // the folder chosen on the import page puts an exchange file there.
    ProgressBar1->setValue(0);
    SetBusy(false);
    RefreshFileList();
    UpdateButtons();
}

void TZeFil::ToolButton2Click()
{
    // The mode is read first so the question can name it.
    const ImportMode mode = RadioButton2->isChecked() ? ImportMode::Replace : ImportMode::Add;
    ToolButton3->setEnabled(false);
    PlaySound(Sound::Caution);
    if (!ShowMessageBox(MessageKind::ImportantQuestion, ImportQuestion(mode))) {
        ToolButton3->setEnabled(true);
        return;
    }
    SetBusy(true);
    const ExchangeResult result = ImportRecords(appState().InstallFolder, ImportFolder(), ImportGroups(), mode,
                                                [this](int value) { ShowProgress(value); });
    // Each skipped item gets its own caution box before the summary.
    for (const QString& skipped : result.Skipped) {
        PlaySound(Sound::Attention);
        ShowMessageBox(MessageKind::Caution, skipped);
    }
    if (result.Ok()) {
        if (!result.Message.isEmpty())
            ShowMessageBox(MessageKind::Important, result.Message);
        if (!result.RenumberedReport.isEmpty())
            ShowMessageBox(MessageKind::Information, result.RenumberedReport);
    } else if (result.Outcome == ExchangeResult::Status::DatabaseFailed) {
        ShowDatabaseError(DbResult::Failure(result.Message));
    } else {
        PlaySound(Sound::Caution);
        ShowMessageBox(MessageKind::Caution, result.Message);
    }
    ProgressBar1->setValue(0);
    SetBusy(false);
    // The import changed the database, so the export previews are read again.
    RefreshPreviews();
}

void TZeFil::ToolButton3Click() { reject(); }

// Not while records are being copied: the operation ends first.
void TZeFil::reject()
{
    if (!busy_)
        QDialog::reject();
}

// The title bar's close button comes here; ignoring the event keeps the window open while a
// transfer runs.
void TZeFil::closeEvent(QCloseEvent* event)
{
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace qern
