/*
 * Keeps folder watches in memory and fires them on request. watch() stores the callback under a
 * running number, the returned handle removes that entry when destroyed, and change() calls the
 * matching callbacks synchronously. Handles refer back to this object, so it must outlive them.
 */
#pragma once

#include "platform/FolderEvents.h"

#include <QHash>
#include <QString>

#include <map>

namespace orvane::test {

// Folder watches the test fires by hand; a path in `refused` cannot be watched.
class FakeFolderEvents final : public platform::FolderEvents {
public:
    class Watch final : public platform::FolderWatch {
    public:
        Watch(FakeFolderEvents& owner, int number, QString path)
            : m_owner(owner)
            , m_number(number)
            , m_path(std::move(path))
        {
        }
        ~Watch() override { m_owner.m_live.erase(m_number); }
        [[nodiscard]] const QString& path() const override { return m_path; }

    private:
        FakeFolderEvents& m_owner;
        int m_number;
        QString m_path;
    };

    QStringList refused;
    // Counts the watches handed out and numbers them. It never goes down, so watching a path again
    // gets a fresh key.
    int made = 0;

    std::unique_ptr<platform::FolderWatch> watch(const QString& path, std::function<void()> onChange) override
    {
        if (refused.contains(path))
            return nullptr;
        const int number = ++made;
        m_live.emplace(number, Live{path, std::move(onChange)});
        return std::make_unique<Watch>(*this, number, path);
    }
    // Reports a change to every live watch of the path.
    void change(const QString& path)
    {
        // Iterates over a copy, because a callback may add or drop watches and so change m_live
        // during the loop.
        auto live = m_live;
        for (auto& [number, watch] : live) {
            if (watch.path == path)
                watch.onChange();
        }
    }
    [[nodiscard]] QStringList livePaths() const
    {
        QStringList paths;
        for (const auto& [number, watch] : m_live)
            paths.append(watch.path);
        return paths;
    }

private:
    struct Live {
        QString path;
        std::function<void()> onChange;
    };
    std::map<int, Live> m_live;
};

} // namespace orvane::test
