// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names the rows of a table of test cases by their own name field.

#include <gtest/gtest.h>
#include <string>

namespace TestCommon {

struct ByName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

} // namespace TestCommon
