#pragma once

#include "analysis/ProtocolConditions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;

namespace qern {

// The four panels that show and edit a condition record, laid out as its
// items: body energy and mental state, age and gender, the twelve meridians,
// the five elements. Every item's label is its required check box.
class TConditionPanels : public QWidget {
    Q_OBJECT
public:
    explicit TConditionPanels(QWidget* parent = nullptr);

    void Show(const ConditionEdit& edit);
    // What the panels hold now. Names, description and "MUST" are the
    // record's as last shown; an unchanged value keeps its stored form.
    ConditionEdit Read() const;
    // Disabled panels only display.
    void SetEditable(bool editable);

    static constexpr int MaximumEnergy = 200;
    static constexpr int MaximumAge = 150;

private:
    struct ItemBoxes {
        QCheckBox* Required = nullptr;
        QCheckBox* First = nullptr;
        QCheckBox* Second = nullptr; // none for a one-option item
    };

    QGroupBox* ItemPanel(const QString& title, int firstItem, int lastItem, const QString& name);
    QGroupBox* AgePanel();
    void RangeClick(bool ticked);
    void ApplyRange(bool ticked);
    void ApplyAge();
    void ApplyGender();

    ConditionEdit shown_;
    // The up-downs' positions right after Show: a value nobody moved is stored
    // as it came, even one the up-down cannot show.
    int shownEnergy_ = 0;
    int shownLow_ = 0;
    int shownHigh_ = 0;

    QGroupBox* panels_[4];
    OneBased<ItemBoxes, RequiredItemCount> items_;
    QCheckBox* RangeCheck;
    QComboBox* RangeList;
    QSpinBox* EnergyValue;
    QCheckBox* AgeAtLeast;
    QSpinBox* AgeLowValue;
    QCheckBox* AgeAtMost;
    QSpinBox* AgeHighValue;
    QCheckBox* GenderCheck;
    QRadioButton* MaleButton;
    QRadioButton* FemaleButton;
};

} // namespace qern
