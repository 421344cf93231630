#pragma once

#include "shell/Messages.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

namespace qern {

// The system's message box: caption and picture by kind, maroon centred
// text, YES and NO or OK, a short fade when it closes.
class TZeMsag : public QDialog {
    Q_OBJECT
public:
    static constexpr int FadeMs = 300;

    explicit TZeMsag(QWidget* parent = nullptr);

    // Shows the box modally and waits for the answer.
    bool Ask(MessageKind kind, const QString& text);
    // The program's message handler: a box over the active window.
    static bool Present(MessageKind kind, const QString& text);

    static QString CaptionOf(MessageKind kind);

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    MessageKind kind_ = MessageKind::Information;
    QString text_;
    bool closing_ = false;
    QLabel* Image1;
    QTextEdit* Memo1;
    QPushButton* YesButton;
    QPushButton* NoButton;
    QPushButton* OkButton;
    QTimer* Timer1;
};

} // namespace qern
