#pragma once

// The practitioner's own texts: the status-bar caption, the report's three
// title lines and the six links of the main window, as "User Setup" edits them.

#include "shell/OneBased.h"
#include "shell/Settings.h"

#include <QString>

namespace qern {

inline constexpr int UserLinkCount = 6;
// A link's description, program or parameter: a long path or web address
// fits, and the settings file stays far below its size limit.
inline constexpr int UserLinkTextLength = 255;

struct UserLink {
    bool Shown = false;
    QString Description;
    QString Program;
    QString Parameter;
    bool operator==(const UserLink&) const = default;
};

// What the window shows and the user types.
struct UserSetupFields {
    QString UserCaption;
    QString ReportTitle1;
    QString ReportTitle2;
    QString ReportTitle3;
    OneBased<UserLink, UserLinkCount> Links;
    bool operator==(const UserSetupFields&) const = default;
};

UserSetupFields UserSetupFromSettings(const Settings& settings);
// The titles as typed (a blank line is the user's to choose), the links
// trimmed, the flags "1"/"0" from the boxes.
void ApplyUserSetup(const UserSetupFields& fields, Settings& settings);

// Applies the fields to the settings in force and writes the settings file.
// A file that cannot be written leaves the settings in force as they were,
// so that memory and file never disagree.
FileResult SaveUserSetup(const UserSetupFields& fields);

} // namespace qern
