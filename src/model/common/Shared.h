#pragma once

#include <QSharedData>

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

// Fields that are rare or large in records held by the thousand (a chat's entries and their
// blocks) live behind one pointer: eight bytes when absent, one shared allocation when
// present, copied by reference and cloned only when a copy is changed. Both keep the value
// semantics and equality of the type they stand for.

namespace detail {
template <class T>
struct SharedBox : QSharedData {
    template <class... Args>
    explicit SharedBox(std::in_place_t, Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
};
} // namespace detail

// An optional value, as std::optional with the value held behind a shared pointer.
template <class T>
class SharedOptional {
public:
    using value_type = T;

    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {} // NOLINT: as std::optional
    SharedOptional(const T& value) : m_box(new Box(std::in_place, value)) {} // NOLINT: as std::optional
    SharedOptional(T&& value) : m_box(new Box(std::in_place, std::move(value))) {} // NOLINT: as std::optional
    template <class U>
        requires(std::constructible_from<T, U&&> && !std::same_as<std::remove_cvref_t<U>, T>
                 && !std::same_as<std::remove_cvref_t<U>, SharedOptional>
                 && !std::same_as<std::remove_cvref_t<U>, std::optional<T>>
                 && !std::same_as<std::remove_cvref_t<U>, std::nullopt_t>)
    SharedOptional(U&& value) : m_box(new Box(std::in_place, std::forward<U>(value))) // NOLINT: as std::optional
    {
    }
    SharedOptional(const std::optional<T>& value) // NOLINT: as std::optional
    {
        if (value)
            m_box = new Box(std::in_place, *value);
    }
    SharedOptional(std::optional<T>&& value) // NOLINT: as std::optional
    {
        if (value)
            m_box = new Box(std::in_place, std::move(*value));
    }

    [[nodiscard]] bool has_value() const { return m_box; }
    explicit operator bool() const { return has_value(); }

    const T& operator*() const { return m_box->value; }
    const T* operator->() const { return &m_box->value; }
    // Changing access: the value is made this copy's own first.
    T& operator*() { return own(); }
    T* operator->() { return &own(); }

    [[nodiscard]] const T& value() const
    {
        if (!m_box)
            throw std::bad_optional_access();
        return m_box->value;
    }
    template <class U>
    [[nodiscard]] T value_or(U&& fallback) const
    {
        return m_box ? m_box->value : static_cast<T>(std::forward<U>(fallback));
    }

    void reset() { m_box.reset(); }
    template <class... Args>
    T& emplace(Args&&... args)
    {
        m_box = new Box(std::in_place, std::forward<Args>(args)...);
        return m_box->value;
    }

    [[nodiscard]] std::optional<T> toOptional() const
    {
        return m_box ? std::optional<T>(m_box->value) : std::nullopt;
    }
    operator std::optional<T>() const { return toOptional(); } // NOLINT: reads as std::optional

    friend bool operator==(const SharedOptional& a, const SharedOptional& b)
    {
        if (a.m_box == b.m_box)
            return true;
        return a.m_box && b.m_box && a.m_box->value == b.m_box->value;
    }
    friend bool operator==(const SharedOptional& a, const std::optional<T>& b)
    {
        return a.m_box ? b && a.m_box->value == *b : !b;
    }
    friend bool operator==(const SharedOptional& a, std::nullopt_t) { return !a.m_box; }
    friend bool operator==(const SharedOptional& a, const T& b) { return a.m_box && a.m_box->value == b; }

private:
    using Box = detail::SharedBox<T>;

    T& own()
    {
        m_box.detach();
        return m_box->value;
    }

    QExplicitlySharedDataPointer<Box> m_box;
};

// A value that is usually its type's default (an empty record, an empty list), held behind
// a shared pointer only when it is not. Read through `*` and `->`; `edit()` changes it.
template <class T>
class SharedValue {
public:
    SharedValue() = default;
    SharedValue(const T& value) { set(T(value)); } // NOLINT: stands for a T
    SharedValue(T&& value) { set(std::move(value)); } // NOLINT: stands for a T

    const T& operator*() const { return m_box ? m_box->value : empty(); }
    const T* operator->() const { return &**this; }

    // The value as this copy's own, to change in place.
    T& edit()
    {
        if (!m_box)
            m_box = new Box(std::in_place);
        else
            m_box.detach();
        return m_box->value;
    }

    friend bool operator==(const SharedValue& a, const SharedValue& b)
    {
        return a.m_box == b.m_box || *a == *b;
    }
    friend bool operator==(const SharedValue& a, const T& b) { return *a == b; }

private:
    using Box = detail::SharedBox<T>;

    static const T& empty()
    {
        static const T value{};
        return value;
    }
    void set(T&& value)
    {
        if (value == empty())
            m_box.reset();
        else
            m_box = new Box(std::in_place, std::move(value));
    }

    QExplicitlySharedDataPointer<Box> m_box;
};

// A list that is usually empty, read as a std::vector; changing members make it this copy's own.
template <class T>
class SharedList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    SharedList() = default;
    SharedList(const std::vector<T>& items) : m_items(items) {} // NOLINT: stands for the vector
    SharedList(std::vector<T>&& items) : m_items(std::move(items)) {} // NOLINT: stands for the vector
    SharedList(std::initializer_list<T> items) : m_items(std::vector<T>(items)) {}

    operator const std::vector<T>&() const { return *m_items; } // NOLINT: reads as the vector
    [[nodiscard]] const std::vector<T>& items() const { return *m_items; }
    [[nodiscard]] std::vector<T>& edit() { return m_items.edit(); }

    [[nodiscard]] bool empty() const { return m_items->empty(); }
    [[nodiscard]] std::size_t size() const { return m_items->size(); }
    [[nodiscard]] const_iterator begin() const { return m_items->begin(); }
    [[nodiscard]] const_iterator end() const { return m_items->end(); }
    const T& operator[](std::size_t i) const { return (*m_items)[i]; }
    const T& front() const { return m_items->front(); }
    const T& back() const { return m_items->back(); }

    void push_back(const T& item) { edit().push_back(item); }
    void push_back(T&& item) { edit().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        return edit().emplace_back(std::forward<Args>(args)...);
    }
    void clear() { m_items = SharedValue<std::vector<T>>(); }

    friend bool operator==(const SharedList& a, const SharedList& b) { return a.m_items == b.m_items; }
    friend bool operator==(const SharedList& a, const std::vector<T>& b) { return *a.m_items == b; }

private:
    SharedValue<std::vector<T>> m_items;
};

} // namespace orvane
