// Writes COUNT files of sizes spread evenly on a log scale from 1 byte to
// MAX_BYTES, into FOLDER as m0000.bin, m0001.bin, ..., and prints their total
// size. The sizes and bytes come from a fixed seed, so every run times the same
// set; std::mt19937_64's sequence is fixed by the standard, and the sizes are
// taken from its raw output, not from a distribution whose method is left to the
// library.
// Usage: bench_mixed_set FOLDER COUNT MAX_BYTES
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A size in [1, maxBytes] whose logarithm is uniform.
std::uint64_t LogUniformSize(std::mt19937_64& generator, std::uint64_t maxBytes) {
    const double unit = static_cast<double>(generator() >> 11) * 0x1p-53;
    const double size = std::exp(unit * std::log(static_cast<double>(maxBytes)));
    return std::min<std::uint64_t>(maxBytes, std::max<std::uint64_t>(1, std::llround(size)));
}

bool WriteFile(const std::string& path, std::uint64_t bytes, std::mt19937_64& generator) {
    std::vector<std::uint64_t> words((bytes + 7) / 8);
    for (auto& word : words) word = generator();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(bytes));
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT MAX_BYTES\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const unsigned long count = std::stoul(argv[2]);
    const std::uint64_t maxBytes = std::stoull(argv[3]);
    std::mt19937_64 generator(20260325);
    std::uint64_t total = 0;
    for (unsigned long index = 0; index < count; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "/m%04lu.bin", index);
        const std::uint64_t bytes = LogUniformSize(generator, maxBytes);
        if (!WriteFile(folder + name, bytes, generator)) {
            std::perror(("bench_mixed_set: " + folder + name).c_str());
            return 1;
        }
        total += bytes;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(total));
    return 0;
}
