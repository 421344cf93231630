/*
 * Moves the User Setup fields between the settings and the window's form. Links run
 * 1..UserLinkCount, as do the settings' per-link lists. The shown flags are one string, with
 * character k-1 for link k. SaveUserSetup snapshots the settings in force, applies the fields,
 * writes them, and puts the snapshot back if writing fails.
 */
#include "UserSetup.h"

#include "shell/AppState.h"

namespace qern {

UserSetupFields UserSetupFromSettings(const Settings& settings)
{
    UserSetupFields fields;
    fields.UserCaption = settings.UserCaption;
    fields.ReportTitle1 = settings.ReportTitle1;
    fields.ReportTitle2 = settings.ReportTitle2;
    fields.ReportTitle3 = settings.ReportTitle3;
    for (int k = 1; k <= UserLinkCount; ++k) {
        // Example: flags "10" with six links tick link 1 only; links 3 to 6 fall past the string's
        // end and stay unticked.
        UserLink& link = fields.Links[k];
        // The box is ticked for "1" only, whatever else a hand-made file holds.
        link.Shown = settings.LinkFlags.size() >= k && settings.LinkFlags[k - 1] == QLatin1Char('1');
        link.Description = settings.LinkDescription[k];
        link.Program = settings.LinkProgram[k];
        link.Parameter = settings.LinkParameter[k];
    }
    return fields;
}

void ApplyUserSetup(const UserSetupFields& fields, Settings& settings)
{
    settings.UserCaption = fields.UserCaption;
    settings.ReportTitle1 = fields.ReportTitle1;
    settings.ReportTitle2 = fields.ReportTitle2;
    settings.ReportTitle3 = fields.ReportTitle3;
    QString flags;
    for (int k = 1; k <= UserLinkCount; ++k) {
        const UserLink& link = fields.Links[k];
        // The string is rebuilt whole, always UserLinkCount characters such as "100100", whatever
        // length the stored one had.
        flags += link.Shown ? QLatin1Char('1') : QLatin1Char('0');
        settings.LinkDescription[k] = link.Description.trimmed();
        settings.LinkProgram[k] = link.Program.trimmed();
        settings.LinkParameter[k] = link.Parameter.trimmed();
    }
    settings.LinkFlags = flags;
}

FileResult SaveUserSetup(const UserSetupFields& fields)
{
    Settings& inForce = appState().Settings;
    // A full copy, taken before anything is applied, so a failed write can restore titles and
    // links alike.
    const Settings before = inForce;
    ApplyUserSetup(fields, inForce);
    const FileResult written = WriteSettings();
    if (!written.Ok)
        inForce = before;
    return written;
}

} // namespace qern
