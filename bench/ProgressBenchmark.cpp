// What a progress observer costs when it does nothing, beside no observer at
// all, in the same run; and how soon a stop request ends the copy of a large
// entry, from the request until the call has returned.
// Usage: bench_progress [Google Benchmark flags] FOLDER [MIB]
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "modBinary.h"

namespace fs = std::filesystem;

namespace {

// Its overrides do nothing and it never asks for a stop, so a run with it copies the same bytes as
// a run without, and the difference in time is the cost of the calls.
class IdleObserver : public modBinary::ProgressObserver {
  public:
    void Started(std::int64_t, std::size_t) override {}
    void Progressed(const modBinary::Progress&) override {}
    bool StopRequested() override { return false; }
};

// Stops once asked to from another thread, and tells that thread how far it got.
class StoppableObserver : public modBinary::ProgressObserver {
  public:
    void Started(std::int64_t, std::size_t) override {}
    void Progressed(const modBinary::Progress& now) override { BytesDone = now.BytesDone; }
    bool StopRequested() override { return Stop; }
    // Both are atomic because StopLatency's second thread polls BytesDone and sets Stop while the
    // extract is still running.
    std::atomic<std::int64_t> BytesDone{0};
    std::atomic<bool> Stop{false};
};

// The block holds 1 << 17 words of 8 bytes, 1 MiB, and is refilled before each write, so no block
// is simply repeated. The same seed gives the same file.
void WriteRandomFile(const fs::path& path, std::size_t bytes, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> block(1 << 17);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += block.size() * 8) {
        for (auto& word : block) word = random();
        // The last write is cut to what is left: for 1.5 MiB the loop writes 1 MiB, then 0.5 MiB.
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min(bytes - written, block.size() * 8)));
    }
}

// FilePaths and FileNames run in parallel: index i in both describes one source file, its folder
// in the first and its name in the second.
struct DataSet {
    fs::path Folder;
    std::vector<std::string> FilePaths;
    std::vector<std::string> FileNames;
    fs::path Combined;
    fs::path Dest;
};

// Each part is seeded with its own index, so the parts differ from one another but are the same on
// every run. The files in src must stay in place, since Combine reads them again in each
// iteration.
DataSet MakeDataSet(const fs::path& folder, int parts, std::size_t partBytes) {
    DataSet set{folder, {}, {}, folder / "all.kvn", folder / "dest"};
    fs::create_directories(folder / "src");
    fs::create_directories(set.Dest);
    for (int i = 0; i < parts; ++i) {
        const std::string name = "part" + std::to_string(i);
        WriteRandomFile(folder / "src" / name, partBytes, static_cast<unsigned>(i));
        set.FilePaths.push_back((folder / "src").string());
        // The folder is stored without a trailing separator and the name with a leading backslash,
        // so part 0 becomes the pair "src" folder and "\part0".
        set.FileNames.push_back("\\" + name);
    }
    modBinary::CombineFiles(set.FilePaths, set.Combined.string(), set.FileNames, false);
    return set;
}

// fs::remove throws on a folder that is not empty, so this only suits a folder without filled
// subfolders.
void ClearFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
}

void Combine(benchmark::State& state, const DataSet& set, bool observed) {
    IdleObserver idle;
    modBinary::CombineOptions options;
    // The options hold a bare pointer, so idle is declared outside the loop and outlives every
    // call that uses it.
    if (observed) options.Observer = &idle;
    const std::string output = (set.Folder / "out.kvn").string();
    for (auto _ : state) {
        state.PauseTiming();
        // Removed with the clock paused, so every timed call creates its output afresh.
        fs::remove(output);
        state.ResumeTiming();
        modBinary::CombineFiles(set.FilePaths, output, set.FileNames, options);
    }
}

void Extract(benchmark::State& state, const DataSet& set, bool observed) {
    IdleObserver idle;
    modBinary::ExtractOptions options;
    if (observed) options.Observer = &idle;
    for (auto _ : state) {
        state.PauseTiming();
        ClearFolder(set.Dest);
        state.ResumeTiming();
        modBinary::ExtractFiles(set.Combined.string(), set.Dest.string(), options);
    }
}

// The request comes from another thread a quarter of the way into the entry;
// the time counted runs from the request until ExtractFiles has returned.
void StopLatency(benchmark::State& state, const DataSet& set) {
    // With the default 32 MiB, the single entry is 256 MiB, so the request comes after about 64
    // MiB.
    const std::int64_t requestAt = static_cast<std::int64_t>(fs::file_size(set.Combined) / 4);
    for (auto _ : state) {
        ClearFolder(set.Dest);
        StoppableObserver observer;
        modBinary::ExtractOptions options;
        options.Observer = &observer;
        std::chrono::steady_clock::time_point requested;
        // It polls with a yield rather than a sleep, so the request follows closely once the
        // threshold is passed.
        std::thread requester([&] {
            while (observer.BytesDone < requestAt) std::this_thread::yield();
            // Taken before Stop is set, so the whole wait is counted. The plain variable is read
            // only after join, which makes this write visible to the main thread.
            requested = std::chrono::steady_clock::now();
            observer.Stop = true;
        });
        bool stopped = false;
        try {
            modBinary::ExtractFiles(set.Combined.string(), set.Dest.string(), options);
        } catch (const modBinary::StoppedError&) {
            stopped = true;
        }
        // Read before the join, so the time the other thread takes to end is not counted.
        const auto returned = std::chrono::steady_clock::now();
        requester.join();
        // An extract that ran to its end has no stop to measure, so the benchmark is reported as
        // failed instead.
        if (!stopped) {
            state.SkipWithError("the extract was not stopped");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(returned - requested).count());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so the count checked next covers only the program
    // name, FOLDER and MIB.
    benchmark::Initialize(&argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s [benchmark flags] FOLDER [MIB]\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    const std::size_t mib = argc == 3 ? std::stoul(argv[2]) : 32;
    // Both sets hold the same number of bytes, by default 8 files of 32 MiB and 1 of 256 MiB. The
    // registered lambdas refer to them, so they must live until the benchmarks have run.
    const DataSet eight = MakeDataSet(folder / "eight", 8, mib << 20);
    const DataSet one = MakeDataSet(folder / "one", 1, (mib * 8) << 20);
    for (const bool observed : {false, true}) {
        const std::string suffix = observed ? "/idle_observer" : "/no_observer";
        benchmark::RegisterBenchmark(
            ("BM_Combine" + suffix).c_str(),
            [&eight, observed](benchmark::State& state) { Combine(state, eight, observed); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            ("BM_Extract" + suffix).c_str(),
            [&eight, observed](benchmark::State& state) { Extract(state, eight, observed); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_StopLatency",
                                 [&one](benchmark::State& state) { StopLatency(state, one); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder / "eight");
    fs::remove_all(folder / "one");
    return 0;
}
