/*
 * Builds the four group boxes of a condition record and keeps their controls in step with a
 * ConditionEdit. Show copies the record into the widgets with signals blocked, remembers the
 * record and the up-downs' positions, then sets the enabled states itself. Read starts from the
 * remembered record and overwrites what the widgets hold; an up-down's value is written back only
 * when it moved. Items are spread over the panels by number: 1 to 5 body, 6 to 17 meridians, 18 to
 * 22 elements.
 */
#include "ConditionPanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qern {

namespace {

// Sets the object name and hands back the same pointer with its own type, so creating and naming
// fit in one expression.
template <typename T>
T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QCheckBox* box(const QString& text, const QString& name, QWidget* parent)
{
    return named(new QCheckBox(text, parent), name);
}

QSpinBox* upDown(const QString& name, int maximum, QWidget* parent)
{
    auto* spin = named(new QSpinBox(parent), name);
    spin->setRange(0, maximum);
    spin->setFixedWidth(64);
    return spin;
}

// A stored value as its up-down shows it.
int position(double value, int maximum) { return std::clamp(int(std::lround(value)), 0, maximum); }

void setTicked(QCheckBox* box, bool on)
{
    // Blocked, setChecked emits no toggled, so ApplyAge and ApplyGender do not run on half-set
    // widgets; Show calls them itself once everything is set.
    const QSignalBlocker block(box);
    box->setChecked(on);
}

} // namespace

TConditionPanels::TConditionPanels(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConditionPanels"));
    panels_[0] =
        ItemPanel(QStringLiteral(" Body Energy and Mental State Condition  "), 1, 5, QStringLiteral("BodyPanel"));
    panels_[1] = AgePanel();
    panels_[2] = ItemPanel(QStringLiteral(" Individual Meridian Condition  "), 6, 17, QStringLiteral("MeridianPanel"));
    panels_[3] = ItemPanel(QStringLiteral(" Five Elements Condition  "), 18, 22, QStringLiteral("ElementPanel"));

    // Item 1's range: the list and the value beside Weak and Strong.
    auto* body = static_cast<QGridLayout*>(panels_[0]->layout());
    RangeCheck = box(QStringLiteral("Range"), QStringLiteral("RangeCheck"), panels_[0]);
    RangeList = named(new QComboBox(panels_[0]), QStringLiteral("RangeList"));
    // An entry's position is its index: RangeClick selects RangeEntry::EqualTo by its number, and
    // Read stores currentIndex as it is.
    RangeList->addItems(
        {QStringLiteral("= Equal to"), QStringLiteral("> Greater then"), QStringLiteral("< Smaller then")});
    EnergyValue = upDown(QStringLiteral("EnergyValue"), MaximumEnergy, panels_[0]);
    auto* range = new QHBoxLayout;
    range->addWidget(RangeCheck);
    range->addWidget(RangeList, 1);
    range->addWidget(EnergyValue);
    // Items 1 to 5 fill rows 0 to 4, so row 5 is the first free one; the range line spans all
    // three columns.
    body->addLayout(range, 5, 0, 1, 3);
    // clicked, not toggled: only a user's click runs RangeClick, so Show ticking the box never
    // picks a list entry by itself.
    connect(RangeCheck, &QCheckBox::clicked, this, &TConditionPanels::RangeClick);

    auto* left = new QVBoxLayout;
    left->addWidget(panels_[0]);
    left->addWidget(panels_[1]);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(panels_[2]);
    right->addWidget(panels_[3]);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(right);
}

QGroupBox* TConditionPanels::ItemPanel(const QString& title, int firstItem, int lastItem, const QString& name)
{
    auto* panel = named(new QGroupBox(title, this), name);
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(1);
    grid->setColumnStretch(0, 1);
    for (int i = firstItem; i <= lastItem; ++i) {
        const ConditionItem& item = ConditionItemOf(i);
        ItemBoxes& boxes = items_[i];
        // Rows count from the panel's first item: in the meridian panel, item 6 sits in row 0 and
        // item 17 in row 11.
        const int row = i - firstItem;
        // "Bone & Muscle": an ampersand, not a shortcut.
        const QString label = QLatin1String(item.Label).toString().replace(QLatin1Char('&'), QStringLiteral("&&"));
        boxes.Required = box(label, QStringLiteral("Required%1").arg(i), panel);
        boxes.First = box(QLatin1String(item.First), QStringLiteral("First%1").arg(i), panel);
        grid->addWidget(boxes.Required, row, 0);
        grid->addWidget(boxes.First, row, 1);
        // A one-option item gets no Second box, and the null pointer it leaves is what Show and
        // Read test for.
        if (item.Kind != ItemKind::OneOption) {
            boxes.Second = box(QLatin1String(item.Second), QStringLiteral("Second%1").arg(i), panel);
            grid->addWidget(boxes.Second, row, 2);
        }
    }
    return panel;
}

QGroupBox* TConditionPanels::AgePanel()
{
    auto* panel = named(new QGroupBox(QStringLiteral(" Age Condition  "), this), QStringLiteral("AgePanel"));
    AgeAtLeast = box(QStringLiteral("  >="), QStringLiteral("AgeAtLeast"), panel);
    AgeLowValue = upDown(QStringLiteral("AgeLowValue"), MaximumAge, panel);
    AgeAtMost = box(QStringLiteral("  <="), QStringLiteral("AgeAtMost"), panel);
    AgeHighValue = upDown(QStringLiteral("AgeHighValue"), MaximumAge, panel);
    GenderCheck = box(QStringLiteral("Gender"), QStringLiteral("GenderCheck"), panel);
    MaleButton = named(new QRadioButton(QStringLiteral("Male"), panel), QStringLiteral("MaleButton"));
    FemaleButton = named(new QRadioButton(QStringLiteral("Female"), panel), QStringLiteral("FemaleButton"));
    auto* sexes = new QButtonGroup(panel);
    sexes->addButton(MaleButton);
    sexes->addButton(FemaleButton);
    // Starting with Male, the exclusive group always has one button checked, so Read's Male is
    // false only when Female is chosen.
    MaleButton->setChecked(true);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(AgeAtLeast, 0, 0);
    grid->addWidget(AgeLowValue, 0, 1);
    grid->addWidget(AgeAtMost, 0, 2);
    grid->addWidget(AgeHighValue, 0, 3);
    grid->addWidget(GenderCheck, 1, 0);
    grid->addWidget(MaleButton, 1, 1);
    grid->addWidget(FemaleButton, 1, 2);
    grid->setColumnStretch(4, 1);

    connect(AgeAtLeast, &QCheckBox::toggled, this, &TConditionPanels::ApplyAge);
    connect(AgeAtMost, &QCheckBox::toggled, this, &TConditionPanels::ApplyAge);
    connect(GenderCheck, &QCheckBox::toggled, this, &TConditionPanels::ApplyGender);
    // Each limit pulls the other along, so the lower never passes the upper.
    connect(AgeLowValue, &QSpinBox::valueChanged, this, [this](int low) {
        // Setting the other up-down fires its own valueChanged, whose test then fails, so the pull
        // stops after one step: low 40 against high 30 moves high to 40, and high's handler sees
        // nothing to do.
        if (low > AgeHighValue->value())
            AgeHighValue->setValue(low);
    });
    connect(AgeHighValue, &QSpinBox::valueChanged, this, [this](int high) {
        if (high < AgeLowValue->value())
            AgeLowValue->setValue(high);
    });
    return panel;
}

void TConditionPanels::Show(const ConditionEdit& edit)
{
    // The copy keeps what no widget shows, so Read can hand it back unchanged.
    shown_ = edit;
    for (int i = 1; i <= RequiredItemCount; ++i) {
        setTicked(items_[i].Required, edit.Items[i].Required);
        setTicked(items_[i].First, edit.Items[i].First);
        if (items_[i].Second)
            setTicked(items_[i].Second, edit.Items[i].Second);
    }
    setTicked(RangeCheck, edit.Range);
    // Index -1 leaves the list blank while Range is off; RangeClick fills it once the user ticks
    // the box.
    RangeList->setCurrentIndex(edit.Range ? edit.RangeIndex : -1);
    setTicked(AgeAtLeast, edit.AgeAtLeast);
    setTicked(AgeAtMost, edit.AgeAtMost);
    setTicked(GenderCheck, edit.Gender);
    (edit.Male ? MaleButton : FemaleButton)->setChecked(true);
    {
        // Without blocking, setting the low value first would push the high one up before its own
        // stored value arrived; blocked, each shows exactly its stored value.
        const QSignalBlocker low(AgeLowValue);
        const QSignalBlocker high(AgeHighValue);
        EnergyValue->setValue(position(edit.ProEng, MaximumEnergy));
        AgeLowValue->setValue(position(edit.ProAGL, MaximumAge));
        AgeHighValue->setValue(position(edit.ProAGH, MaximumAge));
    }
    // Taken after clamping: a stored ProEng of 250 shows as 200, so shownEnergy_ is 200 and Read
    // keeps 250 unless the up-down is moved.
    shownEnergy_ = EnergyValue->value();
    shownLow_ = AgeLowValue->value();
    shownHigh_ = AgeHighValue->value();
    // The enabled states must follow the record, because the signals that would set them were
    // blocked or never sent.
    ApplyRange(edit.Range);
    ApplyAge();
    ApplyGender();
}

ConditionEdit TConditionPanels::Read() const
{
    ConditionEdit edit = shown_;
    for (int i = 1; i <= RequiredItemCount; ++i) {
        edit.Items[i].Required = items_[i].Required->isChecked();
        edit.Items[i].First = items_[i].First->isChecked();
        // An item without a Second box always reads false for it.
        edit.Items[i].Second = items_[i].Second && items_[i].Second->isChecked();
    }
    edit.Range = RangeCheck->isChecked();
    edit.RangeIndex = RangeList->currentIndex();
    edit.AgeAtLeast = AgeAtLeast->isChecked();
    edit.AgeAtMost = AgeAtMost->isChecked();
    edit.Gender = GenderCheck->isChecked();
    edit.Male = MaleButton->isChecked();
    if (EnergyValue->value() != shownEnergy_)
        edit.ProEng = EnergyValue->value();
    if (AgeLowValue->value() != shownLow_)
        edit.ProAGL = AgeLowValue->value();
    if (AgeHighValue->value() != shownHigh_)
        edit.ProAGH = AgeHighValue->value();
    return edit;
}

void TConditionPanels::SetEditable(bool editable)
{
    // Disabling a group box disables its children without touching their own enabled flags, so the
    // Range, Age and Gender states come back as they were.
    for (QGroupBox* panel : panels_)
        panel->setEnabled(editable);
}

void TConditionPanels::RangeClick(bool ticked)
{
    // A range ticked by the user with no entry chosen gets "= Equal to", so its list is never left
    // blank.
    if (ticked && RangeList->currentIndex() < 0)
        RangeList->setCurrentIndex(int(RangeEntry::EqualTo));
    ApplyRange(ticked);
}

void TConditionPanels::ApplyRange(bool ticked)
{
    items_[1].First->setEnabled(!ticked);
    items_[1].Second->setEnabled(!ticked);
    RangeList->setEnabled(ticked);
    EnergyValue->setEnabled(ticked);
}

void TConditionPanels::ApplyAge()
{
    AgeLowValue->setEnabled(AgeAtLeast->isChecked());
    AgeHighValue->setEnabled(AgeAtMost->isChecked());
}

void TConditionPanels::ApplyGender()
{
    MaleButton->setEnabled(GenderCheck->isChecked());
    FemaleButton->setEnabled(GenderCheck->isChecked());
}

} // namespace qern
