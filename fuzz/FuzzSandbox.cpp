/*
 * Gives a fuzzing process a scratch folder and the means to look at what a run left in it. The
 * folder is made once by the constructor; each input then goes through Prepare, the calls under
 * test, ListFolder and ReadWholeFile to read back the results, and Clear to empty the folder for
 * the next input.
 */
#include "FuzzSandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsWritableFolder(const char* path) {
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) && ::access(path, W_OK) == 0;
}

// Memory-backed when we can have it: every input costs a handful of file operations.
fs::path SandboxParent() {
    // A choice that is unset or not a writable folder is passed over without a message. The last
    // resort, /tmp, is not checked here, so trouble with it shows when mkdtemp fails.
    const char* chosen = std::getenv("KORVANEL_FUZZ_TMPDIR");
    if (chosen && IsWritableFolder(chosen)) return chosen;
    if (IsWritableFolder("/dev/shm")) return "/dev/shm";
    const char* temporary = std::getenv("TMPDIR");
    if (temporary && IsWritableFolder(temporary)) return temporary;
    return "/tmp";
}

fs::path MakeUniqueFolder(const fs::path& parent) {
    // mkdtemp overwrites the six X's in place, so the string must be writable and afterwards holds
    // the real name.
    std::string pattern = (parent / "korvanel-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw fs::filesystem_error("cannot create the sandbox", parent,
                                   std::error_code(errno, std::generic_category()));
    }
    return pattern;
}

}  // namespace

// The root is canonical because the descriptor check compares it with link targets from
// /proc/self/fd, which show resolved paths.
FuzzSandbox::FuzzSandbox()
    : root_(fs::canonical(MakeUniqueFolder(SandboxParent()))),
      inputPath_(root_ / "input.bin"),
      destFolder_(root_ / "dest") {}

FuzzSandbox::~FuzzSandbox() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void FuzzSandbox::Prepare(std::span<const std::uint8_t> input) const {
    std::ofstream file(inputPath_, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
    // Closing pushes out buffered bytes, so a failed write is seen by the test below.
    file.close();
    if (!file) throw fs::filesystem_error("cannot write the input", inputPath_, std::error_code());
    fs::create_directory(destFolder_);
}

void FuzzSandbox::Clear() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(root_)) {
        fs::remove_all(entry.path());
    }
}

std::vector<FolderEntry> ListFolder(const fs::path& folder) {
    std::vector<FolderEntry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        entries.push_back({entry.path().filename().string(), entry.symlink_status().type()});
    }
    return entries;
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw fs::filesystem_error("cannot read", path, std::error_code());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
