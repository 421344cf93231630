#pragma once

// Whoever prepares the data folder needs its file rules too (CreatePrivateFiles).
#include "DataFiles.h"

#include <QString>
#include <QStringList>

namespace qern {

// The per-user data folder used when none is chosen on the command line.
QString DefaultDataFolder();
// The folder of the shipped files: share/qern beside the program's bin folder,
// in the build tree as in an installed tree.
QString ShareFolder();
// Absolute form with a trailing "/", the form InstallFolder is kept in.
QString FolderPath(const QString& folder);
// The picture folder inside a data folder.
QString PictureFolder(const QString& installFolder);

struct ProvisionResult {
    QStringList Copied; // relative paths of the files copied
    QString Error;      // empty on success
};

// Makes `dataFolder` a complete installation: creates it if need be and copies
// every shipped file missing from it. Files already there are never touched,
// so the practitioner's records survive; a copy is made under a temporary name,
// checked and renamed, so an interrupted start or a full disk never leaves a
// half file that would later count as present. The folders it creates are
// 0700 and the copies 0600, whatever the umask and the shipped modes; what
// exists keeps its mode. Nothing is copied through a folder that is a link.
ProvisionResult ProvisionDataFolder(const QString& shareFolder, const QString& dataFolder);

} // namespace qern
