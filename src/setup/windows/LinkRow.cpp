/*
 * Builds one row of link controls on a given window and wires its buttons. A browse button opens a
 * file dialog and puts the chosen path into its field only if it fits. Test launches what the
 * program and parameter fields hold at that moment, trimmed. The row is a QObject child of the
 * window, so its slots live as long as the window. Its widgets are parented to the window and
 * placed by AddTo in a grid the caller owns, and AddHeadings sets the column stretches the rows
 * share.
 */
#include "LinkRow.h"

#include "SetupParts.h"

#include "setup/ProtocolFiles.h"
#include "shell/LaunchExternal.h"
#include "shell/Messages.h"
#include "shell/windows/FileDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qern {

using namespace setup_parts;

namespace {

// A long path shows whole in its hint.
QLineEdit* HintedEdit(const QString& name, int length, QWidget* parent)
{
    QLineEdit* edit = LengthEdit(name, length, parent);
    // The hint follows every text change, including setText from code, so it always shows the
    // whole text.
    QObject::connect(edit, &QLineEdit::textChanged, edit, &QLineEdit::setToolTip);
    return edit;
}

} // namespace

TLinkRow::TLinkRow(int k, const QString& boxCaption, int textLength, QWidget* window) : QObject(window), window_(window)
{
    Enabled = new QCheckBox(boxCaption, window);
    Enabled->setObjectName(QStringLiteral("FunctCheck%1").arg(k));
    Hint = HintedEdit(QStringLiteral("HintEdit%1").arg(k), textLength, window);
    Program = HintedEdit(QStringLiteral("ProgramEdit%1").arg(k), textLength, window);
    Parameter = HintedEdit(QStringLiteral("ParameterEdit%1").arg(k), textLength, window);
    ProgramBrowse = SmallButton(QStringLiteral("ProgramBrowse%1").arg(k), QStringLiteral("..."), window);
    ParameterBrowse = SmallButton(QStringLiteral("ParameterBrowse%1").arg(k), QStringLiteral("..."), window);
    Test = SmallButton(QStringLiteral("TestButton%1").arg(k), QStringLiteral("Test"), window);
    // Only the two browse buttons are fixed at 30 pixels; Test keeps its natural width.
    for (QPushButton* b : {ProgramBrowse, ParameterBrowse})
        b->setFixedWidth(30);
    connect(ProgramBrowse, &QPushButton::clicked, this, &TLinkRow::BrowseProgram);
    connect(ParameterBrowse, &QPushButton::clicked, this, &TLinkRow::BrowseParameter);
    connect(Test, &QPushButton::clicked, this,
            [this] { LaunchExternal(Program->text().trimmed(), Parameter->text().trimmed()); });
}

void TLinkRow::AddTo(QGridLayout* grid, int row) const
{
    grid->addWidget(Enabled, row, 0);
    grid->addWidget(Hint, row, 1);
    grid->addWidget(Program, row, 2);
    grid->addWidget(ProgramBrowse, row, 3);
    grid->addWidget(Parameter, row, 4);
    grid->addWidget(ParameterBrowse, row, 5);
    grid->addWidget(Test, row, 6);
}

void TLinkRow::AddHeadings(QGridLayout* grid, int row, bool testHeading, QWidget* window)
{
    grid->addWidget(Caption(QStringLiteral("Description"), window), row, 1);
    // The headings span two columns each: the field and its browse button.
    grid->addWidget(Caption(QStringLiteral("Execution File"), window), row, 2, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Parameter or File"), window), row, 4, 1, 2);
    if (testHeading)
        grid->addWidget(Caption(QStringLiteral("Test"), window), row, 6, Qt::AlignHCenter);
    // Description, program and parameter share the spare width 2:3:3; the check box, browse and
    // Test columns keep their own widths.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    grid->setColumnStretch(4, 3);
}

void TLinkRow::BrowseProgram()
{
    const QString file =
        ChooseOpenFile(window_, QStringLiteral("Execution File"), QDir::homePath(), ProgramFileFilters());
    // A cancelled dialog gives an empty name, and the field keeps its text.
    if (file.isEmpty())
        return;
    // A chosen file that is not an executable is refused with a Caution box, and the field keeps
    // what it had.
    const QString problem = ProgramFileProblem(file);
    if (!problem.isEmpty()) {
        ShowMessageBox(MessageKind::Caution, problem);
        return;
    }
    SetPath(Program, file);
}

void TLinkRow::BrowseParameter()
{
    // Any file may serve as a parameter; only its length is checked.
    const QString file =
        ChooseOpenFile(window_, QStringLiteral("Parameter or File"), QDir::homePath(), QStringLiteral("All Files (*)"));
    if (!file.isEmpty())
        SetPath(Parameter, file);
}

void TLinkRow::SetPath(QLineEdit* edit, const QString& path)
{
    // Cut to the field's length, the path would name another file.
    if (path.size() > edit->maxLength()) {
        ShowMessageBox(MessageKind::Caution, PathTooLongText(path, edit->maxLength()));
        return;
    }
    // setText sends textChanged, so the hint takes the new path too.
    edit->setText(path);
}

} // namespace qern
