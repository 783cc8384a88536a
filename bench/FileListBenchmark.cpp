// The window's file list, from setting its path to a large folder until its rows
// are there, beside a plain readdir of the same folder.
// Usage: bench_file_list [Google Benchmark flags] FOLDER
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/FileListBox.h"

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// The least any listing of the folder has to do: every name, once.
bool ReadNames(const std::string& folder, std::vector<std::string>& names) {
    const std::unique_ptr<DIR, FolderCloser> handle(::opendir(folder.c_str()));
    if (!handle) return false;
    names.clear();
    while (const dirent* entry = ::readdir(handle.get())) names.emplace_back(entry->d_name);
    return true;
}

void Readdir(benchmark::State& state, const std::string& folder) {
    std::vector<std::string> names;
    for (auto _ : state) {
        if (!ReadNames(folder, names)) {
            state.SkipWithError("cannot read the folder");
            break;
        }
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["names"] = static_cast<double>(names.size());
}

// Each timed setPath starts from an empty list, as when the user opens the folder,
// and ends once the shown view has laid out and painted the rows.
void FileList(benchmark::State& state, const QString& folder) {
    const QTemporaryDir empty;
    FileListBox list;
    list.resize(300, 400);
    list.show();
    for (auto _ : state) {
        state.PauseTiming();
        list.setPath(empty.path());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!list.setPath(folder)) {
            state.SkipWithError("cannot read the folder");
            break;
        }
        QCoreApplication::processEvents();
    }
    state.counters["names"] = list.rowCount();
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    benchmark::RegisterBenchmark("BM_FileList", [folder](benchmark::State& state) {
        FileList(state, QString::fromStdString(folder));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Readdir", [folder](benchmark::State& state) {
        Readdir(state, folder);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
