#pragma once

#include "analysis/Findings.h"

#include <QWidget>

class QButtonGroup;
class QListWidget;
class QPlainTextEdit;

namespace qern {

// The therapy buttons of a reference protocol: acupuncture and herbs on the
// protocols page, massage on the dietary page.
enum class Therapy { Acupuncture, Herbs, Massage };

// One finding page: the analysis, the protocols of points and herbs, or the
// dietary regimen. A list of findings and their detail text; below the list
// the place of the reference-protocol list, which the window lays over the
// finding page shown.
class TFindingPage : public QWidget {
    Q_OBJECT
public:
    explicit TFindingPage(FindingListKind kind, QWidget* parent = nullptr);

    FindingListKind Kind() const { return kind_; }

    // Changing the list from outside is no pick of the user's: these report none.
    void SetEntries(const QStringList& texts);
    // -1 takes the selection away.
    void SelectSilently(int row);

    void ClearDetail();
    // One text per detail area, in order; an area without one is emptied.
    void ShowDetail(const QStringList& texts);

    QWidget* ReferencePlace() const { return referencePlace_; }

    // A page without the button ignores these.
    void SetTherapyEnabled(bool enabled);
    void SetTherapyChecked(Therapy therapy, bool checked);

Q_SIGNALS:
    // The user selected the finding at `position`.
    void Picked(int position);
    void TherapyClicked(Therapy therapy);
    void Paste(const QString& text);

private:
    void AddTherapyButton(Therapy therapy, const QString& name, const QString& caption, const QString& hint);

    FindingListKind kind_;
    QListWidget* list_;
    QWidget* referencePlace_;
    QList<QPlainTextEdit*> areas_;
    QButtonGroup* therapies_;
};

} // namespace qern
