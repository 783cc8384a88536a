// The order a person expects of names: letters without regard to case, and
// digit runs by their value, so "page2" comes before "page10".
#pragma once

#include <QStringList>

void SortNaturally(QStringList& names);
