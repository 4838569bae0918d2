#pragma once

#include <QObject>
#include <QString>

namespace orvane {

// Collects the week's raw statistics from its sources; built with empty caches.
class WeekCollector final : public QObject {
    Q_OBJECT

public:
    struct Sources {
        QString claudeProjects;
        QString codexSessions;
        QString decisions;     // the engine's decisions log
        QString conversations; // the application's conversations file
        bool readGit = true;
        bool operator==(const Sources&) const = default;
    };

    explicit WeekCollector(Sources sources, QObject* parent = nullptr) : QObject(parent), m_sources(std::move(sources)) {}

    [[nodiscard]] const Sources& sources() const { return m_sources; }
    // The state folders moved: later collections read the new ones.
    void setSources(Sources sources) { m_sources = std::move(sources); }

private:
    Sources m_sources;
};

} // namespace orvane
