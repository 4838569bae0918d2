#pragma once

#include "model/common/RawEnum.h"

#include <array>

namespace orvane {

// Ordered as declared: `Urgent` sorts before `Normal`, `Normal` before `WhenFree`.
enum class WorkPriority { Urgent, Normal, WhenFree };

template <>
struct EnumTraits<WorkPriority> {
    static constexpr std::array table{
        EnumEntry<WorkPriority>{WorkPriority::Urgent, "urgent"},
        EnumEntry<WorkPriority>{WorkPriority::Normal, "normal"},
        EnumEntry<WorkPriority>{WorkPriority::WhenFree, "whenFree"},
    };
};

} // namespace orvane
