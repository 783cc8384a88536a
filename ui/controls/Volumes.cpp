#include "Volumes.h"

#include <QStorageInfo>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Long enough for any file system that answers at all, short enough that the
// window still opens at once.
constexpr std::chrono::seconds AnswerLimit{2};

// One volume's answer, shared with the thread that waits for it.
struct Answer {
    std::mutex Lock;
    std::condition_variable Given;
    bool Done = false;
    bool Ready = false;
};

// Every volume asked while the program runs, by its mount: one that never
// answers holds a thread, never more than one.
std::map<QByteArray, std::shared_ptr<Answer>>& Asked() {
    static std::map<QByteArray, std::shared_ptr<Answer>> asked;
    return asked;
}

std::shared_ptr<Answer> AskOnce(const MountedVolume& mount, const VolumeQuestion& ask) {
    auto [at, isNew] = Asked().try_emplace(mount.Key);
    if (!isNew) return at->second;
    at->second = std::make_shared<Answer>();
    std::thread([answer = at->second, root = mount.Root, ask] {
        const bool ready = ask(root);
        const std::lock_guard<std::mutex> hold(answer->Lock);
        answer->Ready = ready;
        answer->Done = true;
        answer->Given.notify_all();
    }).detach();
    return at->second;
}

}  // namespace

bool VolumeIsReady(const QString& root) {
    const QStorageInfo volume(root);
    return volume.isValid() && volume.isReady() && volume.bytesTotal() > 0;
}

std::vector<BrowsableVolume> BrowsableVolumes(const std::vector<MountedVolume>& mounts,
                                              const VolumeQuestion& ask) {
    const QString always = AlwaysListedRoot();
    std::vector<std::pair<QString, std::shared_ptr<Answer>>> asked;
    for (const MountedVolume& mount : mounts) {
        if (mount.Root != always && IsBrowsableVolume(mount.Root, mount.Type))
            asked.emplace_back(mount.Root, AskOnce(mount, ask));
    }
    const auto deadline = std::chrono::steady_clock::now() + AnswerLimit;
    std::vector<BrowsableVolume> volumes;
    if (!always.isEmpty()) volumes.push_back({always});
    for (const auto& [root, answer] : asked) {
        std::unique_lock<std::mutex> hold(answer->Lock);
        answer->Given.wait_until(hold, deadline, [&] { return answer->Done; });
        if (!answer->Done) {
            volumes.push_back({root, true});
        } else if (answer->Ready) {
            volumes.push_back({root, false});
        }
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const BrowsableVolume& a, const BrowsableVolume& b) { return a.Root < b.Root; });
    volumes.erase(std::unique(volumes.begin(), volumes.end(),
                              [](const BrowsableVolume& a, const BrowsableVolume& b) {
                                  return a.Root == b.Root;
                              }),
                  volumes.end());
    return volumes;
}
