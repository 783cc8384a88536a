// Out of memory at every allocation of a command in turn: the command ends as an
// Error with a message, never as a crash, and leaves what any failure leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>

#include "CaseNames.h"
#include "TestFolder.h"
#include "modBinary.h"

namespace {

// Allocations left before the one that fails; negative while no failure is armed.
std::atomic<long> allocationsLeft{-1};
// Set in the child whose armed allocation was reached and never cleared. The parent arms nothing,
// so each forked child starts with false.
std::atomic<bool> failed{false};

// Fails exactly one allocation. Armed with 2, the calls see 2, 1 and 0: the first two pass, the
// third fails and leaves the counter at -1, which disarms it. Later allocations succeed again, so
// the code that handles the failure has memory to work with.
bool ShouldFail() {
    if (allocationsLeft.load(std::memory_order_relaxed) < 0) return false;
    // Threads may pass the check above together, but the atomic decrement hands the value 0 to one
    // of them only; the others get a negative value and go on.
    if (allocationsLeft.fetch_sub(1) != 0) return false;
    failed = true;
    return true;
}

// Null stands for the armed failure as well as for a real lack of memory. An alignment of 0 means
// the caller asked for none, so malloc serves it.
void* Allocate(std::size_t size, std::size_t alignment) {
    if (ShouldFail()) return nullptr;
    // malloc may answer a size of 0 with null, which would pass for a failure here.
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes aligned to 64
    // become (100 + 63) / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* memory = Allocate(size, alignment);
    if (!memory) throw std::bad_alloc();
    return memory;
}

}  // namespace

// These replace the operators for the whole program, gtest and static initialisation included.
// That is harmless while the counter is negative, and it holds -1 before any dynamic initialiser
// runs.
void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
// The nothrow forms hand the null to the caller, so code using them has to check for it; such
// allocations are counted like the others.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
// Memory from malloc and from aligned_alloc both go back through free, so every form of delete can
// do the same whatever size or alignment it is given.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace {

enum class Outcome : char { Success, Error, BadAlloc, OtherException, Terminate };

// Crosses the pipe as raw bytes, so it must stay free of pointers and of members that own memory.
struct Ending {
    Outcome How = Outcome::Success;
    bool Failed = false;  // the armed allocation was reached
    bool HasMessage = false;
};

constexpr unsigned HangSeconds = 60;
// Where a child's terminate handler reports.
int terminateReport = -1;

// Runs the command in a child whose allocation number `failing` fails (counting
// from 0), so that a terminate or a crash ends the child, not the table.
std::optional<Ending> RunFailing(long failing, const std::function<void()>& command, int& signal) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
    // The child gets its own copy of the counter and the flag, so arming it never touches the
    // parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // The handler below captures nothing, as set_terminate takes a plain function pointer; it
        // finds the pipe through this global.
        terminateReport = ends[1];
        std::set_terminate([] {
            const Ending ended{Outcome::Terminate, true, false};
            ::_exit(::write(terminateReport, &ended, sizeof ended) == sizeof ended ? 2 : 1);
        });
        // A command that hangs ends as a row too (SIGALRM).
        ::alarm(HangSeconds);
        Ending ending;
        // Armed last, so that the setup above does not use up the count.
        allocationsLeft = failing;
        try {
            command();
        } catch (const modBinary::Error& error) {
            ending.How = Outcome::Error;
            ending.HasMessage = error.what()[0] != '\0';
        } catch (const std::bad_alloc&) {
            ending.How = Outcome::BadAlloc;
        } catch (...) {
            ending.How = Outcome::OtherException;
        }
        // Disarmed before reporting, in case the command ended with allocations still to go.
        allocationsLeft = -1;
        ending.Failed = failed;
        const bool sent = ::write(ends[1], &ending, sizeof ending) == sizeof ending;
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    Ending ending;
    // The parent has closed its own writing end, so a child that dies without reporting gives end
    // of file here instead of blocking. A short read counts as no report.
    const bool received = ::read(ends[0], &ending, sizeof ending) == sizeof ending;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (!received) return std::nullopt;
    return ending;
}

using Tree = std::map<std::string, std::string>;

// A folder's size and times follow the names it holds, which are checked one by one.
Tree FilesAndFolders(const fs::path& root) {
    Tree tree = DescribeTree(root);
    for (auto& [path, description] : tree) {
        // symlink_status does not follow links, so a link to a folder keeps its own description.
        if (fs::is_directory(fs::symlink_status(root / path))) description = "a folder";
    }
    return tree;
}

// Bind runs in the parent before the fork; only the function it returns runs with the failure
// armed.
struct Command {
    const char* Label;
    // Writes the files the command starts from into the folder.
    std::function<void(const fs::path&)> Prepare;
    // The engine call with its arguments made, so that only the engine's own allocations count.
    std::function<std::function<void()>(const fs::path&)> Bind;
    std::vector<std::string> Sources;  // files a combine may delete
    std::string Output;                // the combined file it writes, if any
};

// A missing path gets a description too, so that absent and present states compare as plain
// strings.
std::string Describe(const Tree& tree, const std::string& path) {
    const auto found = tree.find(path);
    return found == tree.end() ? "(none)" : found->second;
}

// The rules a failed command broke, given where it started and where a whole run ends.
std::vector<std::string> BrokenRules(const Command& command, const Tree& before, const Tree& done,
                                     const Tree& now) {
    std::vector<std::string> broken;
    std::set<std::string> paths;
    // All three trees give paths, so a file that vanished is looked at as well as one that
    // appeared.
    for (const Tree* tree : {&before, &done, &now}) {
        for (const auto& [path, description] : *tree) paths.insert(path);
    }
    const bool outputComplete =
        command.Output.empty() || Describe(now, command.Output) == Describe(done, command.Output);
    for (const std::string& path : paths) {
        const std::string state = Describe(now, path);
        const bool source = std::find(command.Sources.begin(), command.Sources.end(), path) !=
                            command.Sources.end();
        // A source may be gone only once the output matches that of a whole run. One that is still
        // there falls to the next test and must be unchanged.
        if (source && state == "(none)") {
            // Each path is judged alone, so work half done passes: after a failed extract, one
            // file may be new while dest/s1 still holds its older text.
            if (!outputComplete) broken.push_back(path + " deleted, the output incomplete");
        } else if (state != Describe(before, path) && state != Describe(done, path)) {
            broken.push_back(path + " is " +
                             (before.contains(path) || done.contains(path)
                                  ? "neither as before nor as a whole run leaves it"
                                  : "a stray file"));
        }
    }
    return broken;
}

std::vector<std::string> OutcomeRules(const Ending& ending, const Tree& done, const Tree& now) {
    std::vector<std::string> broken;
    if (ending.How == Outcome::BadAlloc) broken.push_back("std::bad_alloc left the engine");
    if (ending.How == Outcome::OtherException) broken.push_back("an exception that is no Error");
    if (ending.How == Outcome::Terminate) broken.push_back("std::terminate");
    if (ending.How == Outcome::Error && !ending.HasMessage) broken.push_back("an empty message");
    // Success after a failed allocation is allowed, provided the result equals that of a whole
    // run.
    if (ending.How == Outcome::Success && ending.Failed && now != done) {
        broken.push_back("success, though the work is not done");
    }
    if (ending.How == Outcome::Success && !ending.Failed && now != done) {
        broken.push_back("a whole run left another state");
    }
    return broken;
}

// Runs in the test's own process with nothing armed, to give the state the failing runs are
// measured against.
Tree WholeRun(const Command& command) {
    TestFolder folder;
    command.Prepare(folder.Path());
    command.Bind(folder.Path())();
    return FilesAndFolders(folder.Path());
}

// With 6, the sizes are 3, 103, 203, 303 and 403 bytes, then 65537 for the last.
constexpr unsigned SourceCount = 6;

// Small sources are read side by side, the last one goes through the kernel.
std::size_t SourceSize(unsigned i) { return i + 1 < SourceCount ? 100 * i + 3 : (64 << 10) + 1; }

void WriteSources(const fs::path& root) {
    fs::create_directories(root / "src");
    fs::create_directories(root / "out");
    for (unsigned i = 0; i < SourceCount; ++i) {
        WriteBytes(root / "src" / ("s" + std::to_string(i)), PatternBytes(SourceSize(i), i));
    }
}

std::vector<fs::path> SourcePaths(const fs::path& root) {
    std::vector<fs::path> paths;
    for (unsigned i = 0; i < SourceCount; ++i)
        paths.push_back(root / "src" / ("s" + std::to_string(i)));
    return paths;
}

// The older s1 makes the extract meet a name already taken; a failure must leave either that text
// or what a whole run leaves.
void PrepareExtract(const fs::path& root) {
    WriteSources(root);
    Combine(SourcePaths(root), root / "out" / "packed.kvl");
    fs::remove_all(root / "src");
    fs::create_directories(root / "dest");
    WriteText(root / "dest" / "s1", "an older s1");
}

std::vector<Command> Commands() {
    std::vector<std::string> sources;
    for (unsigned i = 0; i < SourceCount; ++i) sources.push_back("src/s" + std::to_string(i));
    return {
        {"combine --delete", WriteSources,
         [](const fs::path& root) -> std::function<void()> {
             Selection selection;
             for (const fs::path& source : SourcePaths(root)) selection.Add(source);
             // Captured by value, since the function outlives the locals of Bind.
             return [selection, output = (root / "out" / "packed.kvl").string()] {
                 modBinary::CombineFiles(selection.FilePaths, output, selection.FileNames, true);
             };
         },
         sources, "out/packed.kvl"},
        {"extract on three workers",
         PrepareExtract,
         [](const fs::path& root) -> std::function<void()> {
             modBinary::ExtractOptions options;
             options.Workers = 3;
             return [options, combined = (root / "out" / "packed.kvl").string(),
                     dest = (root / "dest").string()] {
                 modBinary::ExtractFiles(combined, dest, options);
             };
         },
         {},
         ""},
    };
}

void PrintTo(const Command& command, std::ostream* out) { *out << command.Label; }

class AllocationFailure : public ::testing::TestWithParam<Command> {};

TEST_P(AllocationFailure, EndsAsAnErrorAndLosesNothing) {
    const Command& command = GetParam();
    const Tree done = WholeRun(command);
    std::ostringstream table;
    long failing = 0;
    std::size_t errors = 0;
    // Each round starts from a fresh folder and fails one allocation later. A command with 40
    // allocations fails at 0 to 39; round 40 reaches no failure, is still checked against the
    // rules and ends the loop with failing at 40.
    for (;; ++failing) {
        TestFolder folder;
        command.Prepare(folder.Path());
        const Tree before = FilesAndFolders(folder.Path());
        int signal = 0;
        const std::optional<Ending> ending =
            RunFailing(failing, command.Bind(folder.Path()), signal);
        const Tree now = FilesAndFolders(folder.Path());
        std::vector<std::string> broken = BrokenRules(command, before, done, now);
        if (!ending) {
            broken.insert(broken.begin(), signal ? "died of signal " + std::to_string(signal)
                                                 : std::string("ended without a word"));
        } else {
            const std::vector<std::string> outcome = OutcomeRules(*ending, done, now);
            // Put in front, so that how the command ended is read before the files it left.
            broken.insert(broken.begin(), outcome.begin(), outcome.end());
            if (ending->How == Outcome::Error) ++errors;
        }
        for (const std::string& rule : broken) {
            table << "  allocation " << failing + 1 << ": " << rule << '\n';
        }
        if (ending && !ending->Failed) break;
        // A child that keeps dying without a report never says that its allocation went unreached,
        // so the loop needs this bound.
        ASSERT_LT(failing, 100000) << command.Label << " allocates without end";
    }
    std::printf("%s: %ld allocations failed in turn, %zu ended as an Error\n", command.Label,
                failing, errors);
    // Checked after the loop, so one run lists every allocation that broke a rule, not just the
    // first.
    EXPECT_TRUE(table.str().empty()) << command.Label << ", allocation number and rule broken:\n"
                                     << table.str();
}

INSTANTIATE_TEST_SUITE_P(Commands, AllocationFailure, ::testing::ValuesIn(Commands()), ByLabel());

}  // namespace
