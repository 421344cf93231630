#pragma once

#include "records/Database.h"
#include "shell/Messages.h"

namespace qern {

// A database error surfaces as the database layer's own message; the window
// stays as it was.
inline void ShowDatabaseError(const DbResult& result)
{
    if (!result.Ok)
        ShowMessageBox(MessageKind::Important, result.Error);
}

} // namespace qern
