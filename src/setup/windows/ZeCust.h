#pragma once

#include "setup/UserSetup.h"

#include <QDialog>

class QLineEdit;
class QTabWidget;
class QToolButton;

namespace qern {

class TLinkRow;

// "User Information Setup": the status-bar caption, the report's title
// lines and the six links of the main window.
class TZeCust : public QDialog {
    Q_OBJECT
public:
    explicit TZeCust(QWidget* parent = nullptr);

    // What the window holds now, as "Save" would store it.
    UserSetupFields Fields() const;

public Q_SLOTS:
    void ToolButton1Click(); // "Save"
    void ToolButton2Click(); // "      Exit      "

private:
    void FormShow();
    QWidget* BuildTitlesPage();
    QWidget* BuildLinksPage();

    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QTabWidget* PageControl1;
    QLineEdit* Edit1; // "User Name 1:"  UserCaption
    QLineEdit* Edit2; // "User Name 2:"  ReportTitle1
    QLineEdit* Edit3; // "User Data 1:"  ReportTitle2
    QLineEdit* Edit4; // "User Data 2:"  ReportTitle3
    OneBased<TLinkRow*, UserLinkCount> links_;
};

} // namespace qern
