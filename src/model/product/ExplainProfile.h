#pragma once

#include "model/common/RawEnum.h"

#include <array>

namespace orvane {

// The depth of an explanation: a short account, or one that walks through step by step.
enum class ExplainProfile { Brief, StepByStep };

template <>
struct EnumTraits<ExplainProfile> {
    static constexpr std::array table{
        EnumEntry<ExplainProfile>{ExplainProfile::Brief, "brief"},
        EnumEntry<ExplainProfile>{ExplainProfile::StepByStep, "stepByStep"},
    };
};

} // namespace orvane
