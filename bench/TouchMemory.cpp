// Takes the given number of mebibytes of fresh memory, touches every page and
// gives it back. A virtual machine that returns freed memory to its host makes
// whoever touches that memory next pay for fetching it again; run just before
// a timed command, this pays that cost untimed, so every command starts alike.
// Usage: bench_touch_memory MIB
#include <sys/mman.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MIB\n", argv[0]);
        return 2;
    }
    const std::size_t bytes = std::stoull(argv[1]) << 20;
    void* memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        std::perror("bench_touch_memory: mmap");
        return 1;
    }
    // Huge pages where the kernel has them: the same memory in far fewer faults.
    ::madvise(memory, bytes, MADV_HUGEPAGE);
    if (::madvise(memory, bytes, MADV_POPULATE_WRITE) != 0) {
        std::perror("bench_touch_memory: madvise");
        return 1;
    }
    return 0;
}
