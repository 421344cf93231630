#pragma once

#include "records/Exchange.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeView;

namespace qern {

class ExchangePreviewModel;

// "File Import and Export": the protocols and/or the patients with their
// measurements written to an exchange file ZeTran.mdb in a folder the user
// chooses, or brought in from one, added or in place of the records here.
// The folders are chosen in trees of the file system ("DirectoryListBox1"
// on the export page, "DirectoryListBox2" on the import page); the box above
// each offers the home folder, the mounted removable media and the root.
class TZeFil : public QDialog {
    Q_OBJECT
public:
    explicit TZeFil(QWidget* parent = nullptr);

    // The folders chosen on the two pages.
    QString ExportFolder() const;
    QString ImportFolder() const;
    bool Busy() const { return busy_; }

public Q_SLOTS:
    void ToolButton1Click(); // "Export"
    void ToolButton2Click(); // "Import"
    void ToolButton3Click(); // "Exit"
    void PageControl1Change();
    void ExportCheckBoxClick();
    void ImportCheckBoxClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    QWidget* ExportPage();
    QWidget* ImportPage();
    QComboBox* MediaBox(const QString& name, QTreeView* tree);
    QTreeView* FolderTree(const QString& name);
    // A record group's check box of a page, both pages offering the same two.
    QCheckBox* GroupBox(QWidget* group, const QString& caption, const QString& name, void (TZeFil::*clicked)());
    void FolderChanged();
    void RefreshFileList();
    void RefreshPreviews();
    void UpdateButtons();
    void SetBusy(bool busy);
    void ShowProgress(int value);
    ExchangeGroups ExportGroups() const;
    ExchangeGroups ImportGroups() const;

    bool busy_ = false;
    QFileSystemModel* folders_;

    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QLabel* Label2; // the data folder
    QProgressBar* ProgressBar1;
    QTabWidget* PageControl1;
    QLabel* StatusBar1;

    QComboBox* DriveComboBox1;
    QTreeView* DirectoryListBox1;
    QLabel* Label5;       // the export folder
    QCheckBox* CheckBox1; // "Customized Therapy Data "
    QCheckBox* CheckBox2; // "Patient Data"
    QTableView* DBGrid1;  // the protocols
    QTableView* DBGrid2;  // the patients
    QLabel* Label6;       // the protocols' count
    QLabel* Label7;       // the patients' count
    ExchangePreviewModel* protocols_;
    ExchangePreviewModel* patients_;

    QComboBox* DriveComboBox2;
    QTreeView* DirectoryListBox2;
    QListWidget* FileListBox1;
    QCheckBox* CheckBox3;       // "Customized Therapy Data "
    QCheckBox* CheckBox4;       // "Patient Data"
    QRadioButton* RadioButton1; // "Add to Existing Database"
    QRadioButton* RadioButton2; // "Replace Existing Database"
};

} // namespace qern
