// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names the rows of a table of test cases by their own name field, and prints each row as
// its name in GoogleTest's messages ("where GetParam() = ...") rather than as raw bytes.
// GoogleTest finds PrintTo through the row's own namespace, so a test file declares
// `using TestCommon::PrintTo;` in the namespace of its rows; ByName refuses a table whose
// rows it cannot find a printer for.

#include <concepts>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace TestCommon {

template <class Case>
concept Named = requires(const Case& c) {
    { c.name } -> std::convertible_to<std::string>;
};

template <Named Case> void PrintTo(const Case& c, std::ostream* os) {
    *os << std::string(c.name);
}

namespace Lookup {

// Hides TestCommon::PrintTo, so only the printers the row's own namespace offers are seen.
void PrintTo() = delete;

template <class Case>
concept Printable = requires(const Case& c, std::ostream* os) {
    PrintTo(c, os);
};

} // namespace Lookup

struct ByName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        static_assert(Lookup::Printable<Case>,
                      "a table row needs `using TestCommon::PrintTo;` in its namespace");
        return info.param.name;
    }
};

} // namespace TestCommon
