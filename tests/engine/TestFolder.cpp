/*
 * Gives tests temporary folders, files with repeatable content, snapshots of a folder tree and
 * ways to run a call in another process or without root rights. A typical test writes files, takes
 * a snapshot, runs the engine and compares the snapshot or the bytes read back. Helpers that
 * cannot do their part throw, so a broken setup is not mistaken for an engine result.
 */
#include "TestFolder.h"

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

TestFolder::TestFolder() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
    // afterwards holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "korvanel-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a test folder");
    path_ = pattern;
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    // A test may have taken away its own rights to the folder, and without them the removal could
    // not list it. Errors go to a variable because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> TestFolder::NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes PatternBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    // Keeps the low eight bits of each draw. The generator's sequence is fixed by the standard, so
    // one size and seed give the same bytes on every run.
    for (auto& byte : bytes) byte = static_cast<unsigned char>(generator());
    return bytes;
}

std::map<std::string, std::string> DescribeTree(const fs::path& folder) {
    // Regular files up to 1 MiB (1048576 bytes) are described by content, so rewriting one with
    // the same bytes goes unnoticed. Larger files, folders and links are described by inode and
    // modification time instead, which avoids reading big files.
    constexpr std::uintmax_t ReadUpTo = 1 << 20;
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info;
        // lstat describes a symbolic link itself, so a link swapped for its target shows as a
        // change.
        if (::lstat(entry.path().c_str(), &info) != 0) throw std::runtime_error("cannot stat");
        std::string description = std::to_string(info.st_mode) + " " + std::to_string(info.st_size);
        if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= ReadUpTo) {
            const Bytes bytes = ReadBytes(entry.path());
            description += " " + std::string(bytes.begin(), bytes.end());
        } else {
            description += " inode " + std::to_string(info.st_ino) + " mtime " +
                           std::to_string(info.st_mtim.tv_sec) + "." +
                           std::to_string(info.st_mtim.tv_nsec);
        }
        tree[fs::relative(entry.path(), folder).string()] = description;
    }
    return tree;
}

std::string InChildProcess(const std::function<bool()>& setUp,
                           const std::function<std::string()>& call) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // The child leaves through _exit so that it does not run the test program's exit handlers
        // or flush buffers copied from the parent. Code 2 means the setup failed and 3 a short
        // write; the parent turns either into an exception.
        if (!setUp()) ::_exit(2);
        const std::string result = call();
        const bool written =
            ::write(ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(ends[1]);
    std::string result;
    char chunk[512];
    // Reads until the child's end of the pipe closes, and only then waits for it. Waiting first
    // could hang, as a child with a result larger than the pipe's buffer would block in write.
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) result.append(chunk, got);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the call in a child process did not finish");
    }
    return result;
}

std::string AsOrdinaryUser(const std::function<std::string()>& call) {
    // Without root the call runs right here. Root forks first, because the identity given up below
    // cannot be regained.
    if (::geteuid() != 0) return call();
    constexpr uid_t Nobody = 65534;
    return InChildProcess(
        [] {
            // Groups go before the user ID, since changing them needs the root rights that the
            // last call drops.
            return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0 &&
                   ::setresuid(Nobody, Nobody, Nobody) == 0;
        },
        call);
}

void Selection::Add(const fs::path& file) {
    FilePaths.push_back(file.parent_path().string());
    // The two lists stay parallel: /tmp/d/a.txt adds /tmp/d to one and \a.txt to the other at the
    // same index.
    FileNames.push_back(std::string(1, '\\').append(file.filename().string()));
}

void Combine(const std::vector<fs::path>& files, const fs::path& output, bool deleteAfter) {
    Selection selection;
    for (const auto& file : files) selection.Add(file);
    modBinary::CombineFiles(selection.FilePaths, output.string(), selection.FileNames, deleteAfter);
}
