#pragma once

#include <QWidget>

namespace qern {

// A dial from 0 to 3000 with a needle: while a software calibration waits for
// contact it sweeps to show that the system is alive, during a phase it shows
// the time passed.
class TCalibrationGauge : public QWidget {
    Q_OBJECT
public:
    static constexpr int Full = 3000;

    explicit TCalibrationGauge(const QString& name, QWidget* parent = nullptr);

    void SetValue(int value);
    int Value() const { return value_; }

    QSize sizeHint() const override { return {150, 96}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 0;
};

} // namespace qern
