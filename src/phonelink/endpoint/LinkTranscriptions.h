#pragma once

#include "base/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// The dictations the phones send: a text made once per request, kept a while so a repeat of
// the request (a retry after a reconnect) gets the same text, and a repeat while the job runs
// joins it. Keys are the caller's (the device and the phone's request id), so one phone never
// reads another's text. Every recording handed in is deleted once it was used. Main thread.
class LinkTranscriptions final : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        enum class Kind { Text, Unavailable, NotTranscribed };
        Kind kind = Kind::NotTranscribed;
        // The text, or why dictation is unavailable.
        QString text;
        bool operator==(const Outcome&) const = default;
    };
    using Done = std::function<void(std::optional<Outcome>)>;
    // Turns the recording into text; answers once, on the main thread.
    using Transcriber =
        std::function<void(const QString& file, const QString& language, std::function<void(Outcome)> done)>;

    static constexpr int kKeepSeconds = 1800;
    static constexpr int kLimit = 64;

    explicit LinkTranscriptions(Clock clock = {}, QObject* parent = nullptr);

    // Nothing when there is neither a recording nor a kept or running answer for the key.
    void transcribe(const QString& key, const std::optional<QString>& file, const QString& language,
                    const Transcriber& transcriber, Done done);

    [[nodiscard]] bool running(const QString& key) const { return m_running.contains(key); }
    [[nodiscard]] qsizetype kept() const { return m_answered.size(); }

private:
    struct Kept {
        QString text;
        QDateTime at;
    };
    void prune();

    Clock m_clock;
    QHash<QString, Kept> m_answered;
    QHash<QString, std::shared_ptr<std::vector<Done>>> m_running;
};

} // namespace orvane
