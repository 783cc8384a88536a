// The order a person expects of names: without regard to case or accents, and
// digit runs by their value, so "page2" comes before "page10".
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

// A key whose plain order is that order.
QString NaturalSortKey(const QString& name);

void SortNaturally(QStringList& names);

// The positions of texts in that order.
std::vector<std::size_t> NaturalOrderOf(const QStringList& texts);
