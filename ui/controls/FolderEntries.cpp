#include "FolderEntries.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "FolderNames.h"
#include "NaturalOrder.h"
#include "ShownText.h"

void ThrowReadError(const QByteArray& folder, int error) {
    throw FolderReadError("Cannot read " + ShownName(folder).toStdString() + ": " +
                          std::generic_category().message(error) + ".");
}

std::vector<FolderEntry> ReadFolderEntries(const QByteArray& folder, EntryKind kind) {
    std::vector<FolderEntry> found;
    QStringList texts;
    for (QByteArray& name : ReadFolderNames(folder, kind)) {
        texts.append(ShownName(name));
        found.push_back({texts.back(), std::move(name)});
    }
    std::vector<FolderEntry> sorted;
    sorted.reserve(found.size());
    for (const std::size_t at : NaturalOrderOf(texts)) sorted.push_back(std::move(found[at]));
    return sorted;
}

// Passing both ends makes lists of different length unequal without reading past the shorter one.
bool SameNames(const std::vector<FolderEntry>& a, const std::vector<FolderEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const FolderEntry& x, const FolderEntry& y) { return x.Name == y.Name; });
}
