// Outputs a test holds for korvanel-cli: a pipe full to the brim that no one
// reads, a pipe no one will ever read, a terminal whose output is suspended.
#pragma once

#include <sys/types.h>

#include <string>

enum class HeldKind { FullPipe, ClosedPipe, SuspendedTerminal };

class HeldOutput {
  public:
    explicit HeldOutput(HeldKind kind);
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
    ~HeldOutput();

    // The end the program writes to.
    int ProgramEnd() const { return programEnd_; }
    // Called once the program has it: the test keeps no writing end of its own.
    void Handed();
    // The output resumed, and everything the program left there, to its end.
    std::string Released();

  private:
    HeldKind kind_;
    int programEnd_ = -1;
    int testEnd_ = -1;
};

// Waits until some thread of Child waits in poll(), where korvanel-cli waits for
// an output to take its bytes; throws when the child ends first.
void WaitUntilPolling(pid_t child);
// Waits until some thread of Child waits in write(): the engine, once the pipe
// korvanel-cli passes its bytes on through is full.
void WaitUntilWriting(pid_t child);

// WaitForExit, but a child that has not ended by a generous deadline is killed
// and the wait throws: a stop that does not stop fails the test, never hangs it.
int WaitForExitOrKill(pid_t child);
