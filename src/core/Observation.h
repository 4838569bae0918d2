#pragma once

#include <concepts>

namespace orvane::observation {

// The change rule's equality: values compare by value; what has no equality (callbacks, a
// snapshot, service objects) is never equal, so every assignment of it notifies. Task
// handles are shared pointers and so compare by identity.
template <class T>
[[nodiscard]] bool same(const T& stored, const T& incoming)
{
    if constexpr (std::equality_comparable<T>)
        return stored == incoming;
    else
        return false;
}

} // namespace orvane::observation
