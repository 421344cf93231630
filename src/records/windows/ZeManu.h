#pragma once

#include "records/ManualEntry.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimeEdit;
class QToolButton;

namespace qern {

class ManualValueDelegate;

// "Meridian Energy Manual Value": the 24 values of a measurement typed or
// corrected by hand, with its date, time, potential and notes.
// ManualEntryMode says on what: the target's stored measurement
// (EditStored), a new measurement of the target's patient (NewStored) or
// the measurement in hand (InHand).
class TZeManu : public QDialog {
    Q_OBJECT
public:
    explicit TZeManu(const ManualEntryTarget& target = {}, QWidget* parent = nullptr);

    ManualMode Mode() const { return mode_; }
    // Whether "Save" stored the values.
    bool Saved() const { return saved_; }

public Q_SLOTS:
    void ToolButton1Click(); // "    Save    "
    void ToolButton2Click(); // "Clear"
    void ToolButton3Click(); // "    Exit    "
    void CheckBox1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ManualValueDelegate;

    void FormShow();
    void FillGrid(const PointValues& values);
    void SetPotential(bool high);
    void SetPickers(bool on, const QDateTime& shown);
    // Normalises a value cell; false (and the message) when its text is not
    // a number, which then stays as typed.
    bool NormaliseAt(int row, int column);
    bool NormaliseAll();
    void GridEnter();
    void CommitEditor();
    void CurrentCellChanged(int row, int column, int previousRow, int previousColumn);

    ManualMode mode_;
    ManualEntryTarget target_;
    bool highPotential_ = false;
    bool saved_ = false;
    bool normalising_ = false; // its message must not set off another

    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QLabel* StaticText1; // the title
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QCheckBox* CheckBox1;
    QToolButton* RzMenuButton1; // "Potential  "
    QPlainTextEdit* Memo1;
    QTableWidget* AdvStringGrid1;
    QLabel* StatusBar1;
    ManualValueDelegate* delegate_;
};

} // namespace qern
