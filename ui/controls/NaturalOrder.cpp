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

std::vector<std::size_t> NaturalOrderOf(const QStringList& texts) {
    std::vector<QString> keys;
    keys.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) keys.push_back(NaturalSortKey(text));
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int byKey = keys[a].compare(keys[b]); byKey != 0) return byKey < 0;
        // Texts alike but for case keep one order, and equal texts the order they came in.
        const int byText =
            texts[static_cast<qsizetype>(a)].compare(texts[static_cast<qsizetype>(b)]);
        return byText != 0 ? byText < 0 : a < b;
    });
    return order;
}

void SortNaturally(QStringList& names) {
    QStringList sorted;
    sorted.reserve(names.size());
    for (const std::size_t at : NaturalOrderOf(names))
        sorted.append(names[static_cast<qsizetype>(at)]);
    names = std::move(sorted);
}
