#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <mutex>

namespace orvane {

// The process's memo of markdown texts with their file mentions turned into file links, so a
// redraw within ten seconds repeats no file-system test; after that, files made meanwhile
// become links. Safe from any thread: the map is touched only under the lock, the linking
// runs outside it (two callers may link the same text at once; the later store wins).
class LinkedSource final {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Linker = std::function<QString(const QString& text, const QStringList& roots)>;

    static constexpr std::chrono::seconds kFresh{10};
    static constexpr qsizetype kLimit = 600;

    // The steady clock and `FilePathLinks::linkedText` unless others are given.
    explicit LinkedSource(Clock clock = {}, Linker linker = {});

    [[nodiscard]] static LinkedSource& shared();

    // `roots` are folder paths, in order and as given (neither cleaned nor resolved).
    [[nodiscard]] QString linked(const QString& text, const QStringList& roots);
    [[nodiscard]] qsizetype size() const;

private:
    struct Key {
        QString text;
        QStringList roots;
        bool operator==(const Key&) const = default;
    };
    struct Stored {
        QString value;
        std::chrono::steady_clock::time_point at;
    };
    friend size_t qHash(const Key& key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.text, key.roots.size(), key.roots);
    }

    Clock m_clock;
    Linker m_linker;
    mutable std::mutex m_lock;
    QHash<Key, Stored> m_memo;
};

} // namespace orvane
