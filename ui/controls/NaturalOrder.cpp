#include "NaturalOrder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace {

struct KeyedName {
    QCollatorSortKey Key;
    QString Name;
};

// Qt collates the C locale by code point and ignores numeric mode there, yet
// a person at a C-locale desktop still expects "page2" before "page10".
QLocale CollationLocale() {
    const QLocale system;
    return system.language() == QLocale::C ? QLocale(QLocale::English) : system;
}

}  // namespace

void SortNaturally(QStringList& names) {
    QCollator collator(CollationLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per name: comparing keys is far cheaper than collating pairs of a large folder.
    std::vector<KeyedName> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) keyed.push_back({collator.sortKey(name), name});
    std::sort(keyed.begin(), keyed.end(), [](const KeyedName& a, const KeyedName& b) {
        const int order = a.Key.compare(b.Key);
        return order != 0 ? order < 0 : a.Name < b.Name;  // names equal but for case keep one order
    });
    for (qsizetype i = 0; i < names.size(); ++i) names[i] = std::move(keyed[static_cast<std::size_t>(i)].Name);
}
