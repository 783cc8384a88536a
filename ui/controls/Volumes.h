// The volumes a person browses: real file systems and removable media, not the
// kernel's pseudo file systems or the runtime folders of the system.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether a volume mounted at root with that file system type is one to offer.
bool IsBrowsableVolume(const QString& root, const QByteArray& type);

// The root paths of the browsable volumes now mounted, sorted; "/" always among them.
QStringList BrowsableVolumeRoots();

// The root of the volume that path is shown on: its own volume's, or when that
// is not one to offer, the one it is mounted on, and so on up to "/". A path
// through a link, whose volume's root is not among its ancestors, shows from "/".
QString BrowsedVolumeRoot(const QString& path);
