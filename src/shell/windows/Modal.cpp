/*
 * Runs a dialog in a local event loop that ends only when the dialog emits finished, so hiding it
 * midway does not end the wait.
 */
#include "Modal.h"

#include <QDialog>
#include <QEventLoop>

namespace qern {

int RunModal(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    int result = QDialog::Rejected;
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&](int r) {
        result = r;
        loop.quit();
    });
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    return result;
}

} // namespace qern
