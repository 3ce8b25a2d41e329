// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test_support {

// One ladder shape: every order can be built in either form.
struct OrderAndForm {
    int order;
    calc::LadderForm form;
};

inline std::vector<OrderAndForm> everyOrderAndForm() {
    std::vector<OrderAndForm> all;
    for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
        all.push_back({order, calc::LadderForm::T});
        all.push_back({order, calc::LadderForm::Pi});
    }
    return all;
}

// Row names such as "Order5Pi".
inline std::string orderAndFormName(const testing::TestParamInfo<OrderAndForm>& info) {
    return "Order" + std::to_string(info.param.order) +
           (info.param.form == calc::LadderForm::T ? "T" : "Pi");
}

} // namespace test_support
