// A source that someone may still be writing when it would be deleted is kept:
// a write through a shared mapping whose page is already dirty changes neither
// its size nor its times, so only the lease, or a comparison of its bytes (the
// last word, for a writer that has closed since), can tell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <utility>

#include "CaseNames.h"
#include "IoFaults.h"
#include "TestFolder.h"
#include "modBinary.h"

namespace {

constexpr std::size_t SourceSize = 4096;

// A program that keeps the source mapped for writing, its page dirty already.
class SharedMapping {
  public:
    explicit SharedMapping(const fs::path& file) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open the source");
        bytes_ = ::mmap(nullptr, SourceSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (bytes_ == MAP_FAILED) throw std::runtime_error("cannot map the source");
        // Left dirty: a later write through it then changes no time of the file.
        std::memset(bytes_, 'a', SourceSize);
    }
    ~SharedMapping() { Close(); }
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;

    void WriteAndSync(char byte) {
        std::memset(bytes_, byte, SourceSize);
        ::msync(bytes_, SourceSize, MS_SYNC);
    }

    // The program ends: no writer is left to refuse a lease.
    void Close() {
        if (bytes_ != MAP_FAILED) ::munmap(std::exchange(bytes_, MAP_FAILED), SourceSize);
    }

  private:
    void* bytes_;
};

const auto systemLease = modBinary::CurrentFileIo().SetReadLease;
std::function<void()> beforeLease;
bool leaseAllowed = true;

int LeaseAfterAction(int fd) {
    if (auto action = std::exchange(beforeLease, nullptr)) action();
    if (leaseAllowed) return systemLease(fd);
    errno = EACCES;  // not the file's owner
    return -1;
}

// Leases may be switched off (fs.leases-enable) or missing from the file system.
bool LeasesGranted(const fs::path& folder) {
    WriteText(folder / "probe", "");
    const modBinary::FileHandle probe(::open((folder / "probe").c_str(), O_RDONLY | O_CLOEXEC));
    const bool granted = systemLease(probe.Get()) == 0;
    fs::remove(folder / "probe");
    return granted;
}

struct WriterCase {
    const char* Label;
    bool LeaseAllowed;
    bool WritesAtDeletion;  // new bytes through the mapping right before the check
    bool ClosesAfterWriting;
    std::string Reason;  // why the source is kept; "" when it goes
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.Label; }

}  // namespace

class WriterAtWork : public testing::TestWithParam<WriterCase> {};

TEST_P(WriterAtWork, KeepsTheSourceAndNamesIt) {
    const WriterCase& writer = GetParam();
    TestFolder folder;
    if (writer.LeaseAllowed && !LeasesGranted(folder.Path())) {
        GTEST_SKIP() << "this file system grants no leases";
    }
    const fs::path source = folder / "mapped";
    WriteBytes(source, Bytes(SourceSize, 'a'));
    std::string error;
    {
        SharedMapping mapping(source);
        beforeLease = [&] {
            if (writer.WritesAtDeletion) mapping.WriteAndSync('b');
            if (writer.ClosesAfterWriting) mapping.Close();
        };
        leaseAllowed = writer.LeaseAllowed;
        const modBinary::ScopedFileIo io(
            ChangedIo([](modBinary::FileIo& io) { io.SetReadLease = LeaseAfterAction; }));
        error = ErrorOf([&] { Combine({source}, folder / "out.kvn", true); });
    }
    const Bytes combined = ReadBytes(folder / "out.kvn");
    EXPECT_EQ(Bytes(combined.end() - SourceSize, combined.end()), Bytes(SourceSize, 'a'));
    if (writer.Reason.empty()) {
        EXPECT_EQ(error, "");
        EXPECT_FALSE(fs::exists(source));
        return;
    }
    EXPECT_EQ(error, "The combined file " + (folder / "out.kvn").string() +
                         " was written, but one source was left in place: " + source.string() +
                         " (" + writer.Reason + ").");
    EXPECT_EQ(ReadBytes(source), Bytes(SourceSize, writer.WritesAtDeletion ? 'b' : 'a'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterAtWork,
    testing::Values(WriterCase{"mapped for writing, written at deletion", true, true, false,
                               "a program still has it open for writing"},
                    WriterCase{"mapped for writing, nothing written", true, false, false,
                               "a program still has it open for writing"},
                    WriterCase{"written at deletion and closed, leaving no trace", true, true, true,
                               "it changed after it was read"},
                    WriterCase{"no lease allowed, written at deletion", false, true, false,
                               "it changed after it was read"},
                    WriterCase{"no lease allowed, nothing written", false, false, false, ""}),
    ByLabel());

TEST(WriterAtWork, AWritableDescriptorKeepsTheSourceAndNoneLetsItGo) {
    TestFolder folder;
    if (!LeasesGranted(folder.Path())) GTEST_SKIP() << "this file system grants no leases";
    WriteText(folder / "open", "held open");
    WriteText(folder / "closed", "let go");
    const modBinary::FileHandle writer(::open((folder / "open").c_str(), O_WRONLY | O_CLOEXEC));
    const std::string error = ErrorOf([&] {
        Combine({folder / "open", folder / "closed"}, folder / "out.kvn", true);
    });
    EXPECT_EQ(error,
              "The combined file " + (folder / "out.kvn").string() +
                  " was written, but one source was left in place: " + (folder / "open").string() +
                  " (a program still has it open for writing).");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"open", "out.kvn"}));
}

// A program that opens the source for each line it appends, arriving just as the
// source would leave its name: either before, when its open has found the file
// and waits on the lease, or after, when it finds no file and makes a new one.
// Either way the line it appends is kept.
namespace {

const fs::path* arrivingAt = nullptr;  // the source the writer appends to
bool arrivesBeforeTheNameGoes = true;
int leaseFd = -1;
pid_t writer = -1;
int writerStatus = -1;  // once it has ended

int RecordingLease(int fd) {
    leaseFd = fd;
    return systemLease(fd);
}

// The writer's open breaks the lease and then waits for it to be let go.
void StartWriter() {
    writer = ::fork();
    if (writer == 0) {
        // A program of its own: a copy of the lease's descriptor would hold the lease.
        ::close_range(3, ~0U, 0);
        const int fd = ::open(arrivingAt->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        const char line[] = "second line\n";
        _exit(fd >= 0 && ::write(fd, line, sizeof line - 1) == sizeof line - 1 ? 0 : 1);
    }
}

int WriterStatus() {
    if (writerStatus < 0 && ::waitpid(writer, &writerStatus, 0) != writer) writerStatus = -1;
    return writerStatus;
}

void WaitUntilLeaseBreaks() {
    while (::fcntl(leaseFd, F_GETLEASE) == F_RDLCK) {
        if (::waitpid(writer, &writerStatus, WNOHANG) == writer) {
            throw std::runtime_error("the writer ended without waiting on the lease");
        }
        ::sched_yield();
    }
}

// Runs the writer at the first call that would take the source from its name.
template <typename Call>
int AtTheNamesDeparture(const char* name, Call call) {
    if (!arrivingAt || writer > 0 || name != arrivingAt->filename().string()) return call();
    if (arrivesBeforeTheNameGoes) {
        StartWriter();
        WaitUntilLeaseBreaks();
        return call();
    }
    const int result = call();
    StartWriter();
    if (WriterStatus() != 0) throw std::runtime_error("the writer failed");
    return result;
}

int RenameAtDeparture(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
    return AtTheNamesDeparture(
        from, [&] { return ::renameat2(fromFolderFd, from, toFolderFd, to, RENAME_NOREPLACE); });
}

int UnlinkAtDeparture(int folderFd, const char* name, int flags) {
    return AtTheNamesDeparture(name, [&] { return ::unlinkat(folderFd, name, flags); });
}

struct ArrivalCase {
    const char* Label;
    bool BeforeTheNameGoes;
    std::string Reason;  // why the source is kept; "" when it goes
    std::string Log;     // what the file at the source's name holds afterwards
};

void PrintTo(const ArrivalCase& c, std::ostream* out) { *out << c.Label; }

}  // namespace

class WriterArriving : public testing::TestWithParam<ArrivalCase> {};

TEST_P(WriterArriving, KeepsTheLineItAppends) {
    const ArrivalCase& arrival = GetParam();
    TestFolder folder;
    if (!LeasesGranted(folder.Path())) GTEST_SKIP() << "this file system grants no leases";
    const fs::path log = folder / "log";
    WriteText(log, "first line\n");
    arrivingAt = &log;
    arrivesBeforeTheNameGoes = arrival.BeforeTheNameGoes;
    writer = -1;
    writerStatus = -1;
    std::string error;
    {
        const modBinary::ScopedFileIo io(ChangedIo([](modBinary::FileIo& io) {
            io.SetReadLease = RecordingLease;
            io.RenameNoReplace = RenameAtDeparture;
            io.UnlinkAt = UnlinkAtDeparture;
        }));
        error = ErrorOf([&] { Combine({log}, folder / "out.kvn", true); });
    }
    arrivingAt = nullptr;
    ASSERT_GT(writer, 0) << "the source never left its name";
    EXPECT_EQ(WriterStatus(), 0);
    const std::string combined = ReadText(folder / "out.kvn");
    EXPECT_TRUE(combined.ends_with("first line\n"));
    EXPECT_EQ(error, arrival.Reason.empty()
                         ? ""
                         : "The combined file " + (folder / "out.kvn").string() +
                               " was written, but one source was left in place: " + log.string() +
                               " (" + arrival.Reason + ").");
    EXPECT_EQ(ReadText(log), arrival.Log);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"log", "out.kvn"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterArriving,
    testing::Values(ArrivalCase{"found the file before it left its name", true,
                                "a program opened it for writing as it was being deleted",
                                "first line\nsecond line\n"},
                    ArrivalCase{"looked for it after it left its name", false, "",
                                "second line\n"}),
    ByLabel());

// A writer that broke the lease before the source was set aside, and a kill
// then, while the combine looks at the lease or puts the names back: once the
// writer is let in, its line is at the source's own name.
namespace {

enum class KillAt { TheFirstLook, TheNameCallAfterIt };

KillAt killAt = KillAt::TheFirstLook;
bool looked = false;
int writerDone = -1;  // the writer's end of a pipe: it says 1 there and ends
const auto systemLeaseHeld = modBinary::CurrentFileIo().ReadLeaseHeld;
const auto systemUnlinkAt = modBinary::CurrentFileIo().UnlinkAt;
const auto systemRenameNoReplace = modBinary::CurrentFileIo().RenameNoReplace;
const auto systemLinkAt = modBinary::CurrentFileIo().LinkAt;

constexpr int Killed = 9;

void StartWriterSayingWhenDone() {
    if (::fork() != 0) return;
    ::dup2(writerDone, 3);
    ::close_range(4, ~0U, 0);
    const int fd = ::open(arrivingAt->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const char line[] = "second line\n";
    const bool wrote = fd >= 0 && ::write(fd, line, sizeof line - 1) == sizeof line - 1;
    const char said = wrote ? '1' : '0';
    _exit(::write(3, &said, 1) == 1 ? 0 : 1);
}

int LeaseThenWriter(int fd) {
    const int result = systemLease(fd);
    leaseFd = fd;
    writer = 1;
    StartWriterSayingWhenDone();
    while (::fcntl(leaseFd, F_GETLEASE) == F_RDLCK) ::sched_yield();
    return result;
}

int LookOrDie(int fd) {
    if (killAt == KillAt::TheFirstLook) _exit(Killed);
    looked = true;
    return systemLeaseHeld(fd);
}

void DieOnceLooked() {
    if (looked && killAt == KillAt::TheNameCallAfterIt) _exit(Killed);
}

int UnlinkOrDie(int folderFd, const char* name, int flags) {
    DieOnceLooked();
    return systemUnlinkAt(folderFd, name, flags);
}

int RenameOrDie(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
    DieOnceLooked();
    return systemRenameNoReplace(fromFolderFd, from, toFolderFd, to);
}

int LinkOrDie(int fromFolderFd, const char* from, int toFolderFd, const char* to, int flags) {
    DieOnceLooked();
    return systemLinkAt(fromFolderFd, from, toFolderFd, to, flags);
}

struct KillCase {
    const char* Label;
    KillAt Where;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.Label; }

// Runs the combine in a child that dies where the case says; true once it died there.
bool CombineKilled(const fs::path& log, const fs::path& output, KillAt where) {
    const pid_t child = ::fork();
    if (child == 0) {
        killAt = where;
        const modBinary::ScopedFileIo io(ChangedIo([](modBinary::FileIo& io) {
            io.SetReadLease = LeaseThenWriter;
            io.ReadLeaseHeld = LookOrDie;
            io.UnlinkAt = UnlinkOrDie;
            io.RenameNoReplace = RenameOrDie;
            io.LinkAt = LinkOrDie;
        }));
        try {
            Combine({log}, output, true);
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == Killed;
}

}  // namespace

class WriterThenKill : public testing::TestWithParam<KillCase> {};

TEST_P(WriterThenKill, LeavesTheLineAtTheSourcesName) {
    TestFolder folder;
    if (!LeasesGranted(folder.Path())) GTEST_SKIP() << "this file system grants no leases";
    const fs::path log = folder / "log";
    WriteText(log, "first line\n");
    arrivingAt = &log;
    int done[2];
    ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
    writerDone = done[1];
    const bool killed = CombineKilled(log, folder / "out.kvn", GetParam().Where);
    ::close(done[1]);
    char said = 0;
    const bool writerSaid = ::read(done[0], &said, 1) == 1;
    ::close(done[0]);
    arrivingAt = nullptr;
    ASSERT_TRUE(killed) << "the combine never reached the point";
    ASSERT_TRUE(writerSaid && said == '1') << "the writer did not append its line";
    EXPECT_EQ(ReadText(log), "first line\nsecond line\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterThenKill,
    testing::Values(KillCase{"killed as it looks at the lease", KillAt::TheFirstLook},
                    KillCase{"killed as it puts the names back", KillAt::TheNameCallAfterIt}),
    ByLabel());
