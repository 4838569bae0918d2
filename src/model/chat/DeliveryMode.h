#pragma once

#include "model/common/RawEnum.h"

#include <QString>

#include <array>

namespace orvane {

// How finished work of a project is delivered. A project without a mode counts as `Personal`.
enum class DeliveryMode { Personal, Client, Prototype, Research };

template <>
struct EnumTraits<DeliveryMode> {
    static constexpr std::array table{
        EnumEntry<DeliveryMode>{DeliveryMode::Personal, "personal"},
        EnumEntry<DeliveryMode>{DeliveryMode::Client, "client"},
        EnumEntry<DeliveryMode>{DeliveryMode::Prototype, "prototype"},
        EnumEntry<DeliveryMode>{DeliveryMode::Research, "research"},
    };
};

// The label under which the main window offers the mode (an interface text).
[[nodiscard]] QString label(DeliveryMode mode);
// True for a local merge; false means a pull request (with a remote) or local-only work.
[[nodiscard]] bool mergesLocally(DeliveryMode mode);

} // namespace orvane
