// Test names from the cases' own words: "Euro sign" runs as .../Euro_sign.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string CaseName(std::string label) {
    for (char& c : label) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return label;
}

// Names each instance of a table whose cases carry a Label.
struct ByLabel {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.Label);
    }
};
