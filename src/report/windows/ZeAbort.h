#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace qern {

// The small window shown while a report prints: "Cancel" tells the job to
// stop and closes the window.
class TZeAbort : public QDialog {
    Q_OBJECT
public:
    explicit TZeAbort(std::function<void()> cancel, QWidget* parent = nullptr);

    bool Cancelled() const { return cancelled_; }

public Q_SLOTS:
    // Escape cancels too.
    void reject() override { Button1Click(); }

private:
    void Button1Click();

    std::function<void()> cancel_;
    bool cancelled_ = false;
    QLabel* Label1;
    QPushButton* Button1;
};

} // namespace qern
