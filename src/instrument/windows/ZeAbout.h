#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qern {

// "About": the product, how to reach its makers, the instrument's identity,
// hardware version and measurement counter, and what the program runs on.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int FadeMs = 500;

    explicit TAboutBox(QWidget* parent = nullptr);

public Q_SLOTS:
    void done(int result) override;
    void StaticText5Click(); // the web address

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();

    bool shown_ = false;
    bool closing_ = false;
    QLabel* StaticText5;  // web address
    QLabel* StaticText6;  // "Device SerialNo:"
    QLabel* StaticText17; // "Hardware Version:"
    QLabel* StaticText14; // "Measurement Counter:"
    QPushButton* OKButton;
};

} // namespace qern
