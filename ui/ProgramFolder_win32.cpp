#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "ProgramFolders.h"

// The module's own path, however long: the call cuts it to the buffer and says so only by filling
// it.
QString ProgramFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            const QString program =
                QString::fromWCharArray(path.data(), static_cast<qsizetype>(length));
            return QFileInfo(QDir::fromNativeSeparators(program)).path();
        }
        path.resize(path.size() * 2);
    }
}
