#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// Enumerations with raw values: each enumeration specialises EnumTraits with one table
// of (case, raw text) pairs in declaration order. Parsing is exact and case-sensitive.
namespace orvane {

template <class E>
struct EnumEntry {
    E value;
    const char* raw;
};

template <class E>
struct EnumTraits; // specialise: static constexpr std::array<EnumEntry<E>, N> table{...};

template <class E>
concept RawTextEnum = requires { EnumTraits<E>::table; };

template <RawTextEnum E>
[[nodiscard]] std::optional<E> enumFromRaw(QStringView raw)
{
    for (const auto& entry : EnumTraits<E>::table) {
        if (raw == QLatin1StringView(entry.raw))
            return entry.value;
    }
    return std::nullopt;
}

template <RawTextEnum E>
[[nodiscard]] QString enumRaw(E value)
{
    for (const auto& entry : EnumTraits<E>::table) {
        if (entry.value == value)
            return QString::fromLatin1(entry.raw);
    }
    return {};
}

template <RawTextEnum E>
[[nodiscard]] constexpr auto allCases()
{
    std::array<E, EnumTraits<E>::table.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = EnumTraits<E>::table[i].value;
    return cases;
}

} // namespace orvane
