#pragma once

#include <QObject>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qern {

// One row of links to outside programs, as the protocol editor's function
// keys and the user setup's links have them: the box that shows the link, its
// description, the program with a browse button, the parameter (a document or
// web address) with a browse button, and "Test", which launches what is typed.
// Every field's hint is its whole text. Object names end in the row's number:
// FunctCheckK, HintEditK, ProgramEditK, ProgramBrowseK, ParameterEditK,
// ParameterBrowseK, TestButtonK.
class TLinkRow : public QObject {
public:
    TLinkRow(int k, const QString& boxCaption, int textLength, QWidget* window);

    // The row's controls in columns 0..6 of `row`.
    void AddTo(QGridLayout* grid, int row) const;
    // The column headings above the rows; "Test" above its column when asked.
    static void AddHeadings(QGridLayout* grid, int row, bool testHeading, QWidget* window);

    QCheckBox* Enabled;
    QLineEdit* Hint;
    QLineEdit* Program;
    QLineEdit* Parameter;
    QPushButton* ProgramBrowse;
    QPushButton* ParameterBrowse;
    QPushButton* Test;

private:
    void BrowseProgram();
    void BrowseParameter();
    void SetPath(QLineEdit* edit, const QString& path);

    QWidget* window_;
};

} // namespace qern
