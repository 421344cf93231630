/*
 * Builds one of three finding pages from a per-kind text table. That table sets the list's name
 * and caption, the detail areas with their headings and stretch, and the page number used for the
 * placeholder and paste buttons. A fixed-width left column holds the findings list above an empty
 * reference placeholder. The right column holds the detail areas, the kind's therapy buttons and
 * the paste buttons. User selections are reported as Picked. SetEntries and SelectSilently block
 * the list's signals, so filling the list from code reports nothing.
 */
#include "FindingPage.h"

#include "PageParts.h"
#include "PasteButtons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qern {

using namespace page_parts;

namespace {

// Name becomes the detail area's object name, Heading its caption and Stretch its share of the
// right column's height.
struct AreaText {
    const char* Name;
    const char* Heading;
    int Stretch;
};

// Page numbers the reference placeholder's object name and is passed to the paste buttons.
struct FindingPageText {
    int Page;
    const char* List;
    const char* ListCaption;
    QList<AreaText> Areas;
};

// Dietary and any unlisted value both reach the final return.
FindingPageText textOf(FindingListKind kind)
{
    switch (kind) {
    case FindingListKind::Analysis:
        return {AnalysisPage,
                "AnalysisList",
                "Diagnosis Category",
                {{"DetailMemo", "Detailed Explanation", 3}, {"RyodorakuMemo", "Ryodoraku Analysis", 2}}};
    case FindingListKind::ProtocolTab:
        return {ProtocolsPage,
                "ProtocolTabList",
                "Protocols of Points and Herbs",
                {{"ProtocolMemo", "Protocols Advice", 1}}};
    case FindingListKind::Dietary:
        break;
    }
    return {DietaryPage, "DietaryList", "Dietary Regimen", {{"DietaryMemo", "Dietary Advice", 1}}};
}

} // namespace

TFindingPage::TFindingPage(FindingListKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), therapies_(new QButtonGroup(this))
{
    const FindingPageText text = textOf(kind);
    list_ = EntryList(QLatin1String(text.List), this);
    // Fires on deselection too, so a pick is reported only when a current row exists and is
    // selected.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const int position = list_->currentRow();
        if (position >= 0 && list_->item(position)->isSelected())
            Q_EMIT Picked(position);
    });

    referencePlace_ = Named(new QWidget(this), QStringLiteral("ReferencePlaceholder%1").arg(text.Page));
    // The fixed height reserves room below the list for the reference list that lies over it.
    referencePlace_->setFixedHeight(210);

    auto* left = new QVBoxLayout;
    left->addWidget(Heading(QLatin1String(text.ListCaption), this));
    left->addWidget(list_, 1);
    left->addWidget(Heading(QStringLiteral("Reference Protocols"), this));
    left->addWidget(referencePlace_);

    auto* right = new QVBoxLayout;
    for (const AreaText& area : text.Areas)
        areas_.append(DetailArea(QLatin1String(area.Name), this));
    // Headings are matched to areas by index, so the areas stay in table order.
    for (int i = 0; i < areas_.size(); ++i) {
        right->addWidget(Heading(QLatin1String(text.Areas[i].Heading), this));
        right->addWidget(areas_[i], text.Areas[i].Stretch);
    }

    auto* buttons = new QHBoxLayout;
    // Non-exclusive, so each therapy button toggles on its own. On the analysis page the group
    // stays empty.
    therapies_->setExclusive(false);
    if (kind == FindingListKind::ProtocolTab) {
        AddTherapyButton(Therapy::Acupuncture, QStringLiteral("AcupunctureButton"), QStringLiteral("Acupuncture"),
                         QStringLiteral("Suggested treatment protocols"));
        AddTherapyButton(Therapy::Herbs, QStringLiteral("HerbsButton"), QStringLiteral("Herbs"),
                         QStringLiteral("Single and compound herbal remedies"));
    } else if (kind == FindingListKind::Dietary) {
        AddTherapyButton(Therapy::Massage, QStringLiteral("MassageButton"), QStringLiteral("Massage"),
                         QStringLiteral("Massages that relieve and soothe"));
    }
    for (QAbstractButton* b : therapies_->buttons())
        buttons->addWidget(b);
    // The id is int(Therapy), as given in AddTherapyButton, so converting back yields the clicked
    // therapy.
    connect(therapies_, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT TherapyClicked(Therapy(id)); });
    buttons->addStretch();
    // The paste buttons receive the same detail areas the page shows.
    auto* paste = new TPasteButtons(text.Page, areas_, this);
    paste->AddTo(buttons);
    connect(paste, &TPasteButtons::Paste, this, &TFindingPage::Paste);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    auto* leftBox = new QWidget(this);
    leftBox->setFixedWidth(280);
    leftBox->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(leftBox);
    layout->addLayout(right, 1);
}

void TFindingPage::AddTherapyButton(Therapy therapy, const QString& name, const QString& caption, const QString& hint)
{
    QPushButton* b = Button(name, caption, this, hint);
    b->setCheckable(true);
    b->setMinimumWidth(100);
    therapies_->addButton(b, int(therapy));
}

void TFindingPage::SetEntries(const QStringList& texts)
{
    const QSignalBlocker block(list_);
    list_->clear();
    list_->addItems(texts);
}

void TFindingPage::SelectSilently(int row)
{
    const QSignalBlocker block(list_);
    // The current row is left in place; only the selection goes.
    if (row < 0) {
        list_->clearSelection();
        return;
    }
    list_->setCurrentRow(row);
}

void TFindingPage::ClearDetail()
{
    for (QPlainTextEdit* area : areas_)
        area->clear();
}

void TFindingPage::ShowDetail(const QStringList& texts)
{
    for (int i = 0; i < areas_.size(); ++i) {
        // Texts beyond the number of areas are dropped.
        if (i < texts.size())
            areas_[i]->setPlainText(texts[i]);
        else
            areas_[i]->clear();
    }
}

void TFindingPage::SetTherapyEnabled(bool enabled)
{
    for (QAbstractButton* b : therapies_->buttons())
        b->setEnabled(enabled);
}

void TFindingPage::SetTherapyChecked(Therapy therapy, bool checked)
{
    // button() returns null for an id never added, which is how pages without that therapy skip
    // it.
    if (QAbstractButton* b = therapies_->button(int(therapy)))
        b->setChecked(checked);
}

} // namespace qern
