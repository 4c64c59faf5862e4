#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "copy_method.h"

namespace kettwerk::testing {

// The file layer forced to copy one way, for tests that must hold on each of them; one layer per method.
inline FileLayer& LayerFor(CopyMethod method) {
    static std::map<CopyMethod, std::unique_ptr<FileLayer>> layers;
    auto& layer = layers[method];
    if (!layer) {
        layer = MakeFileLayer(method);
    }
    return *layer;
}

inline const auto kEveryCopyMethod = ::testing::ValuesIn(CopyMethodsOfThisSystem());

// Names the test of each method.
inline std::string CopyMethodTestName(const ::testing::TestParamInfo<CopyMethod>& info) {
    return std::string(CopyMethodName(info.param));
}

}  // namespace kettwerk::testing
