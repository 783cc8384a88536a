#include "FileList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "modBinary.h"

namespace {

#ifdef O_CLOEXEC
constexpr int ReadOnly = O_RDONLY | O_CLOEXEC;
#else
// Windows hands a program it starts no descriptor unasked; the bytes are read as they are.
constexpr int ReadOnly = O_RDONLY | O_BINARY;
#endif

[[noreturn]] void Fail(const std::string& action, const std::string& list, int error) {
    throw modBinary::Error("Cannot " + action + " the list of files " + list + ": " +
                           modBinary::SystemReason(error) + ".");
}

std::string ReadAll(int fd, const std::string& list) {
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) return bytes;
        if (got > 0) {
            // A read may return fewer bytes than asked for, so only 0 counts as the end; one
            // interrupted by a signal is tried again.
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            Fail("read", list, errno);
        }
    }
}

class ListFile {
  public:
    explicit ListFile(const std::string& list)
        : fd_(list == "-" ? STDIN_FILENO : ::open(list.c_str(), ReadOnly)) {
        if (fd_ < 0) Fail("open", list, errno);
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    ~ListFile() {
        if (fd_ != STDIN_FILENO) ::close(fd_);
    }

    int Fd() const { return fd_; }

  private:
    int fd_;
};

#ifdef _WIN32
// No Windows name holds a carriage return: a line that ends with one was written
// by a Windows editor, whose lines end so.
constexpr bool LinesMayEndInReturns = true;
#else
constexpr bool LinesMayEndInReturns = false;
#endif

}  // namespace

std::vector<std::string> ReadFileList(const std::string& list, bool nulSeparated) {
    const std::string bytes =
        ReadAll(ListFile(list).Fd(), list == "-" ? "on standard input" : list);
    const char separator = nulSeparated ? '\0' : '\n';
    std::vector<std::string> paths;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find(separator, start);
        if (end == std::string::npos) end = bytes.size();
        std::size_t last = end;
        if (LinesMayEndInReturns && !nulSeparated && last > start && bytes[last - 1] == '\r') {
            --last;
        }
        if (last > start) paths.push_back(bytes.substr(start, last - start));
        start = end + 1;
    }
    return paths;
}
