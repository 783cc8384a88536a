// The volumes a person browses: real file systems and removable media, not the
// kernel's pseudo file systems or the runtime folders of the system; on
// Windows, its drives as it lists them (C:\, removable, network drives).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Whether a volume mounted at root with that file system type is one to offer.
bool IsBrowsableVolume(const QString& root, const QByteArray& type);

struct BrowsableVolume {
    QString Root;
    // Its file system did not say its size in time, as a FUSE mount whose server
    // has stopped does not: it is listed, but the window does not wait on it.
    bool NotAnswering = false;
};

struct MountedVolume {
    QByteArray Key;  // the mount's number and device: one mount while it stays
    QString Root;
    QByteArray Type;
};

// What the kernel's mount table says (on Windows, its list of drives), which
// asks no file system anything.
std::vector<MountedVolume> MountedVolumes();

// The root always listed, unasked: "/"; none on Windows, where each drive is asked.
QString AlwaysListedRoot();

// Whether the volume at root is ready and holds any space. May wait for as
// long as its file system does.
using VolumeQuestion = std::function<bool(const QString& root)>;
bool VolumeIsReady(const QString& root);

// The browsable ones among the mounts, sorted by root, AlwaysListedRoot among them,
// less those that are not ready. Each is asked off this thread, all of them
// within a limit; one that has not answered by then is not asked again while
// the program runs, and is listed as not answering until it does.
std::vector<BrowsableVolume> BrowsableVolumes(
    const std::vector<MountedVolume>& mounts = MountedVolumes(),
    const VolumeQuestion& ask = VolumeIsReady);

// The root of the volume that path is shown on: its own volume's, or when that
// is not one to offer, the one it is mounted on, and so on up to "/". A path
// through a link, whose volume's root is not among its ancestors, shows from "/".
// On Windows, the drive or share the path starts with.
QString BrowsedVolumeRoot(const QString& path);
