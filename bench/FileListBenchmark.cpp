// The window's file list and folder list, from setting their path to a large
// folder until its rows are there, each beside a plain readdir of the same
// folder, and the whole window started in the folder of many folders.
// Usage: bench_file_list [Google Benchmark flags] FOLDER_OF_FILES FOLDER_OF_FOLDERS
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/DirListBox.h"
#include "controls/FileListBox.h"
#include "frmBinary.h"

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

// Each timed setPath starts from an empty folder, as when the user opens the
// folder, and ends once the shown view has laid out and painted the rows.
template <class List>
void BrowserList(benchmark::State& state, const QString& folder) {
    const QTemporaryDir empty;
    List list;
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
    // The rows below the current one: the open folder's in the folder list, and
    // with nothing current, all of them in the file list.
    state.counters["names"] = list.model()->rowCount(list.currentIndex());
}

// The window as the program starts it in the folder, until it is shown and painted.
void WindowStart(benchmark::State& state, const QString& folder) {
    const QString before = QDir::currentPath();
    if (!QDir::setCurrent(folder)) {
        state.SkipWithError("cannot open the folder");
        return;
    }
    int shown = 0;
    for (auto _ : state) {
        frmBinary window;
        window.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const auto& folders = *window.findChild<DirListBox*>("Dir1");
        shown = folders.model()->rowCount(folders.currentIndex());
        window.close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    QDir::setCurrent(before);
    state.counters["names"] = shown;
}

template <class Bench>
void Register(const char* name, Bench bench) {
    benchmark::RegisterBenchmark(name, bench)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [benchmark flags] FOLDER_OF_FILES FOLDER_OF_FOLDERS\n",
                     argv[0]);
        return 2;
    }
    const std::string files = argv[1];
    const std::string folders = argv[2];
    Register("BM_FileList", [files](benchmark::State& state) {
        BrowserList<FileListBox>(state, QString::fromStdString(files));
    });
    Register("BM_Readdir", [files](benchmark::State& state) { Readdir(state, files); });
    Register("BM_FolderList", [folders](benchmark::State& state) {
        BrowserList<DirListBox>(state, QString::fromStdString(folders));
    });
    Register("BM_ReaddirFolders", [folders](benchmark::State& state) { Readdir(state, folders); });
    Register("BM_WindowStart", [folders](benchmark::State& state) {
        WindowStart(state, QString::fromStdString(folders));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
