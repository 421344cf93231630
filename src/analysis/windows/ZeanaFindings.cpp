// The window's coordination of its finding pages: the three finding lists
// kept in step, the reference-protocol list over them with its therapy
// buttons, and the user's protocols of the "Applications" page.

#include "Zeana.h"

#include "ApplicationsPage.h"
#include "FindingPage.h"
#include "analysis/AnalysisDisplay.h"
#include "analysis/FindingTexts.h"
#include "records/ReferenceStore.h"
#include "shell/AppState.h"
#include "shell/Messages.h"

#include <QDate>
#include <QLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

namespace qern {

namespace {

// Detail texts arrive as line lists; the pages take one text per area.
QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// Keeps the order, so list row i stands for protocol i of the matched list that ShowUserProtocol
// and ShowReferenceProtocol index.
QStringList namesOf(const QList<ProtocolRecord>& protocols)
{
    QStringList names;
    for (const ProtocolRecord& p : protocols)
        names.append(p.Name);
    return names;
}

// The order in which FirstPicks clears and fills the pages.
constexpr FindingListKind FindingKinds[] = {FindingListKind::Analysis, FindingListKind::Dietary,
                                            FindingListKind::ProtocolTab};

} // namespace

void TZeany::MatchAllProtocols()
{
    const Patient& patient = appState().CurrentPatient;
    // The age is taken at today's date, so the same measurement can match differently on another
    // day.
    const MatchSubject subject{analysis_.Result, patient.Male, MatchingAge(QDate::currentDate(), patient.BirthDate)};

    userMatched_ = MatchProtocols(userProtocols_, subject);
    applicationsPage_->SetProtocols(namesOf(userMatched_));
    // With no match the applications page is cleared. Otherwise its first protocol is selected
    // without a signal and shown directly.
    if (userMatched_.isEmpty()) {
        applicationsPage_->ClearProtocol();
    } else {
        applicationsPage_->SelectSilently(0);
        ShowUserProtocol(0);
    }

    referenceMatched_ = MatchProtocols(referenceProtocols_, subject);
    // Refilled with its signals blocked, so nothing is shown until the user picks a row.
    // referenceShown_ is cleared because its row may be gone.
    const QSignalBlocker block(ReferenceProtocolList);
    ReferenceProtocolList->clear();
    ReferenceProtocolList->addItems(namesOf(referenceMatched_));
    referenceShown_.reset();
}

void TZeany::FirstPicks()
{
    SetTherapyButtonsEnabled(false);
    // Each detail area is cleared first, so an empty list shows nothing left from the previous
    // measurement.
    for (FindingListKind kind : FindingKinds)
        FindingPageOf(kind)->ClearDetail();
    // Each list shows its own first entry: these picks are not kept in step.
    for (FindingListKind kind : FindingKinds) {
        if (FindingListOf(kind).Codes.isEmpty())
            continue;
        FindingPageOf(kind)->SelectSilently(0);
        ShowFinding(kind, 0);
    }
}

void TZeany::PlaceReferenceList()
{
    const int page = PageControl1->currentIndex();
    auto* findings = qobject_cast<TFindingPage*>(PageControl1->currentWidget());
    // Hidden on pages that do not show reference protocols, and on any page that is not a finding
    // page.
    if (!ShowsReferenceProtocols(page) || !findings) {
        ReferenceProtocolList->hide();
        return;
    }
    QWidget* place = findings->ReferencePlace();
    // The page's layout has not run before the window is first shown.
    findings->layout()->activate();
    // The place's top-left is mapped into window coordinates, because the list is a child of the
    // window, not of the page.
    ReferenceProtocolList->setGeometry(QRect(place->mapTo(this, QPoint(0, 0)), place->size()));
    ReferenceProtocolList->show();
    // Raised above the tab widget, which was laid out after it.
    ReferenceProtocolList->raise();
}

void TZeany::SetTherapyButtonsEnabled(bool enabled)
{
    for (TFindingPage* page : {analysisPage_, protocolsPage_, dietaryPage_})
        page->SetTherapyEnabled(enabled);
}

void TZeany::CheckTherapy(Therapy therapy, bool checked)
{
    for (TFindingPage* page : {analysisPage_, protocolsPage_, dietaryPage_})
        page->SetTherapyChecked(therapy, checked);
}

// ---------------------------------------------------------------------------
// Findings

TFindingPage* TZeany::FindingPageOf(FindingListKind kind) const
{
    switch (kind) {
    case FindingListKind::Analysis:
        return analysisPage_;
    case FindingListKind::Dietary:
        return dietaryPage_;
    case FindingListKind::ProtocolTab:
        return protocolsPage_;
    }
    // Reached only for a value outside the three kinds.
    return analysisPage_;
}

const FindingList& TZeany::FindingListOf(FindingListKind kind) const
{
    switch (kind) {
    case FindingListKind::Analysis:
        return analysis_.Findings.Analysis;
    case FindingListKind::Dietary:
        return analysis_.Findings.Dietary;
    case FindingListKind::ProtocolTab:
        return analysis_.ProtocolTab;
    }
    return analysis_.Findings.Analysis;
}

void TZeany::ShowFinding(FindingListKind kind, int position)
{
    const FindingList& list = FindingListOf(kind);
    // A position outside the list does nothing and leaves the shown detail as it was.
    if (position < 0 || position >= list.Codes.size())
        return;
    TFindingPage* page = FindingPageOf(kind);
    // Cleared before the lookup, so a lookup error leaves an empty detail rather than the previous
    // entry's.
    page->ClearDetail();
    const ReferenceLookup lookup = ReadReferenceTexts(list.Codes[position]);
    if (!lookup.Error.isEmpty()) {
        ShowMessageBox(MessageKind::Important, lookup.Error);
        return;
    }
    const FindingDetail detail = ComposeFinding(kind, list.Codes[position], analysis_.Result, lookup.Texts);
    page->ShowDetail({joined(detail.Primary), joined(detail.Secondary)});
}

void TZeany::FindingPick(FindingListKind kind, int position)
{
    ShowFinding(kind, position);
    {
        // The reference selection is dropped silently, so no protocol is shown, and the window
        // returns to finding mode.
        const QSignalBlocker block(ReferenceProtocolList);
        ReferenceProtocolList->clearSelection();
    }
    referenceProtocolShown_ = false;
    SetTherapyButtonsEnabled(false);
    // An overall finding has no counterpart in the other lists.
    if (kind == FindingListKind::Analysis && position < OverallCount)
        return;

    // The same meridian entry in the other lists, by position; a list too
    // short for it is left without a pick rather than read past its end.
    const ListsInStep step = KeepListsInStep(kind, position, int(analysis_.Findings.Analysis.Codes.size()),
                                             int(analysis_.Findings.Dietary.Codes.size()), int(analysis_.ProtocolTab.Codes.size()));
    const std::pair<FindingListKind, std::optional<int>> targets[] = {
        {FindingListKind::Analysis, step.Analysis},
        {FindingListKind::Dietary, step.Dietary},
        {FindingListKind::ProtocolTab, step.ProtocolTab},
    };
    for (const auto& [target, at] : targets) {
        if (target == kind)
            continue;
        TFindingPage* page = FindingPageOf(target);
        // -1 leaves that page with no selection; its detail is cleared below.
        page->SelectSilently(at.value_or(-1));
        if (at)
            ShowFinding(target, *at);
        else
            page->ClearDetail();
    }
}

void TZeany::ShowReferenceProtocol(int position)
{
    // The row maps to referenceMatched_, which MatchAllProtocols filled in the list's order.
    if (position < 0 || position >= referenceMatched_.size())
        return;
    const ReferenceProtocolLookup lookup = ReadReferenceProtocol(referenceMatched_[position].Key);
    if (!lookup.Error.isEmpty()) {
        ShowMessageBox(MessageKind::Important, lookup.Error);
        return;
    }
    // A protocol not found changes nothing, the previous detail included.
    if (!lookup.Found)
        return;
    referenceShown_ = lookup.Found;
    // The three pages' detail areas show the protocol's Data, Med1 and Hel1 texts.
    analysisPage_->ShowDetail({referenceShown_->Data});
    protocolsPage_->ShowDetail({referenceShown_->Med1});
    dietaryPage_->ShowDetail({referenceShown_->Hel1});
    referenceProtocolShown_ = true;
    SetTherapyButtonsEnabled(true);
    // Acupuncture starts checked, matching the Med1 text just shown on the protocols page.
    CheckTherapy(Therapy::Acupuncture, true);
    CheckTherapy(Therapy::Herbs, false);
    CheckTherapy(Therapy::Massage, false);
    // The finding selections are cleared, since the detail areas no longer show a finding.
    for (TFindingPage* page : {analysisPage_, dietaryPage_, protocolsPage_})
        page->SelectSilently(-1);
}

void TZeany::TherapyButtonClick(Therapy therapy)
{
    // Ignored until a reference protocol has been shown.
    if (!referenceShown_)
        return;
    if (therapy == Therapy::Massage) {
        // Massage only changes the dietary page's text to Hel5; the acupuncture and herbs checks
        // stay as they are.
        CheckTherapy(Therapy::Massage, true);
        dietaryPage_->ShowDetail({referenceShown_->Hel5});
        return;
    }
    // Acupuncture and herbs share the protocols page's text: one of them is on.
    CheckTherapy(Therapy::Acupuncture, therapy == Therapy::Acupuncture);
    CheckTherapy(Therapy::Herbs, therapy == Therapy::Herbs);
    protocolsPage_->ShowDetail({therapy == Therapy::Acupuncture ? referenceShown_->Med1 : referenceShown_->Med2});
}

// ---------------------------------------------------------------------------
// The user's protocols

void TZeany::ShowUserProtocol(int position)
{
    if (position < 0 || position >= userMatched_.size())
        return;
    const UserProtocolLookup lookup = ReadUserProtocol(userMatched_[position].Key);
    // An error is reported. Found then decides between the protocol and an empty page.
    if (!lookup.Error.isEmpty())
        ShowMessageBox(MessageKind::Important, lookup.Error);
    if (lookup.Found)
        applicationsPage_->ShowProtocol(*lookup.Found);
    else
        applicationsPage_->ClearProtocol();
}

} // namespace qern
