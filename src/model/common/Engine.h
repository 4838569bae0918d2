#pragma once

#include "model/common/RawEnum.h"

// Which agent command line a chat, a run or a setting refers to. It has no display name of
// its own: views that show the agent's name bring their text.
namespace orvane {

enum class Engine { Claude, Codex };

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::Engine> {
    using E = orvane::Engine;
    static constexpr std::array table{
        EnumEntry<E>{E::Claude, "claude"},
        EnumEntry<E>{E::Codex, "codex"},
    };
};
