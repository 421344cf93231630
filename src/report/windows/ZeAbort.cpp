/*
 * A small application-modal dialog with a label and a "Cancel" button, shown while a job prints.
 * Clicking the button or pressing Escape (through reject) runs the cancel callback once and hides
 * the window.
 */
#include "ZeAbort.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qern {

TZeAbort::TZeAbort(std::function<void()> cancel, QWidget* parent) : QDialog(parent), cancel_(std::move(cancel))
{
    setObjectName(QStringLiteral("ZeAbort"));
    setWindowTitle(QStringLiteral("Print"));
    // CustomizeWindowHint with only a title hint leaves the window with no close or minimise
    // buttons, so "Cancel" is the only way out.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Only its button is served while the job runs.
    setWindowModality(Qt::ApplicationModal);
    Label1 = new QLabel(QStringLiteral("Printing ...."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Without auto-default, Return does not press "Cancel" as the dialog's default button.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TZeAbort::Button1Click);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(Label1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    setFixedSize(220, 110);
}

void TZeAbort::Button1Click()
{
    // A second click or Escape does not call the callback again, but still hides the window.
    if (!cancelled_) {
        cancelled_ = true;
        if (cancel_)
            cancel_();
    }
    hide();
}

} // namespace qern
