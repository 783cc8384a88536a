#include "NaturalOrder.h"

#include <algorithm>
#include <vector>

// Keys of our own rather than a locale collator: collating a folder of 100,000
// names takes several times longer than the whole rest of listing it.

namespace {

bool IsAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString WithoutAccents(const QString& text) {
    QString bare = text.normalized(QString::NormalizationForm_D);
    bare.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return bare;
}

// A digit run keeps the digits' place among other characters ('0'), then gives
// its length without leading zeros, so that a longer number sorts later.
void AppendNumber(QString& key, QStringView digits) {
    while (digits.size() > 1 && digits.front() == u'0') digits = digits.mid(1);
    key.append(u'0');
    key.append(QChar(static_cast<char16_t>(std::min<qsizetype>(digits.size(), 0xFFFF))));
    key.append(digits);
}

struct KeyedName {
    QString Key;
    QString Name;
};

}  // namespace

QString NaturalSortKey(const QString& name) {
    QString folded = name.toCaseFolded();
    if (!IsAscii(folded)) folded = WithoutAccents(folded);
    QString key;
    key.reserve(folded.size() + 8);
    for (qsizetype i = 0; i < folded.size();) {
        if (!IsDigit(folded[i])) {
            key.append(folded[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < folded.size() && IsDigit(folded[end])) ++end;
        AppendNumber(key, QStringView(folded).sliced(i, end - i));
        i = end;
    }
    return key;
}

void SortNaturally(QStringList& names) {
    std::vector<KeyedName> keyed;
    keyed.reserve(static_cast<std::size_t>(names.size()));
    for (QString& name : names) keyed.push_back({NaturalSortKey(name), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const KeyedName& a, const KeyedName& b) {
        const int order = a.Key.compare(b.Key);
        return order != 0 ? order < 0 : a.Name < b.Name;  // names alike but for case keep one order
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[static_cast<std::size_t>(i)].Name);
}
