#include <windows.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "StandardOutputRelay.h"
#include "StopSignals.h"

namespace {

// As large as the engine's own writes, so that each goes in at once.
constexpr DWORD RelayCapacity = 1 << 20;

}  // namespace

StandardOutputRelay::StandardOutputRelay() : output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, RelayCapacity)) {
        throw std::runtime_error("Cannot make a pipe");
    }
    modBinary::FileHandle ours(readEnd);
    engineEnd_ = modBinary::FileHandle(writeEnd);
    thread_ = std::thread([this, readEnd = std::move(ours)] { PassOn(readEnd.Get()); });
}

StandardOutputRelay::~StandardOutputRelay() { Finish(); }

void StandardOutputRelay::Finish() {
    engineEnd_.Close();
    if (thread_.joinable()) thread_.join();
}

// The read end closes with the thread's lambda, which fails the engine's next write.
void StandardOutputRelay::PassOn(modBinary::SystemHandle readEnd) {
    std::vector<char> buffer(RelayCapacity);
    for (;;) {
        DWORD got = 0;
        bool read = false;
        {
            const StopEndsWaits cancellable;
            read = ReadFile(readEnd, buffer.data(), RelayCapacity, &got, nullptr);
        }
        if (!read && GetLastError() == ERROR_OPERATION_ABORTED && StopSignal() != 0) break;
        if (!read || got == 0) return;
        if (output_.Write(std::string_view(buffer.data(), got)) != WriteOutcome::Written) return;
    }
    stopped_ = true;
}
