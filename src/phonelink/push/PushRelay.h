#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace orvane {

class LinkDevices;
class PushTimers;

// What the relay said it can deliver.
struct RelayFeatures {
    QStringList kinds;
    bool sealed = false;

    // Both keys required, with their types.
    [[nodiscard]] static std::optional<RelayFeatures> fromJson(const QByteArray& body);
    bool operator==(const RelayFeatures&) const = default;
};

struct PushRelayOptions {
    // A base URL used as it is; tests point it at their stand-in.
    std::optional<QUrl> relayOverride;
    bool underTests = false;
    int transferTimeoutMs = 15000;
    qint64 wakeRetryAfterMs = 31000;
    qint64 featuresFreshSeconds = 3600;
    // A features answer larger than this is not read.
    qint64 featuresLimit = 64 * 1024;
};

// The desktop's client of the push relay, the outside service that forwards notifications and
// Live Activity messages to the phones: where it is, what it can do, posting to it, and the
// notification call with dead tokens dropped and rate-limited pushes held as pending wakes.
// Nothing of a request's body reaches the log: push tokens are secrets. Main thread only.
class PushRelay final : public QObject {
    Q_OBJECT

public:
    using Options = PushRelayOptions;
    using Done = std::function<void(int status)>;

    struct PendingWake {
        std::optional<QString> sealed;
        // The attention item an attention wake is for: once it is no longer waiting for the
        // user, the wake is dropped.
        std::optional<QString> attentionID;
        bool operator==(const PendingWake&) const = default;
    };

    static constexpr int kMaxAttempt = 3;

    PushRelay(LinkDevices& devices, PushTimers& timers, Options options = PushRelayOptions(), QObject* parent = nullptr);
    ~PushRelay() override;

    // "ORVANE_PUSH_RELAY" (even empty) before the "OrvanePushRelayURL" setting; https, or plain
    // http to the literal 127.0.0.1 only; the built-in relay only when neither is set and this
    // is no test run.
    [[nodiscard]] std::optional<QUrl> baseURL() const;
    [[nodiscard]] static std::optional<QUrl> baseFrom(const std::optional<QString>& environment,
                                                      const std::optional<QString>& setting, bool underTests);
    // The base with one more path part: "https://x/api" and "v1/notify" give "https://x/api/v1/notify".
    [[nodiscard]] static QUrl appended(const QUrl& base, const QString& path);
    [[nodiscard]] static QUrl builtIn();

    // Asks for the features when they are stale (3600 s) and no request is under way.
    void fetchFeatures();
    [[nodiscard]] const std::optional<RelayFeatures>& features() const { return m_features; }
    [[nodiscard]] const std::optional<QDateTime>& featuresCheckedAt() const { return m_featuresCheckedAt; }
    [[nodiscard]] bool featuresInFlight() const { return m_featuresInFlight; }
    // Called after a fetch set the features.
    std::function<void()> onFeatures;

    // POSTs the object as JSON; `done` gets the HTTP status, or 0 without an answer. Nothing
    // past the status line is read, and redirects are not followed.
    void post(const QUrl& url, const QJsonObject& body, Done done);

    // One notification; attempt 0 for a first send.
    void notify(const QString& token, const QString& environment, const std::optional<QString>& kind,
                const std::optional<QString>& sealed, const QUrl& base, int attempt,
                const std::optional<QString>& attentionID = std::nullopt);
    // The key of a token and a kind: "token|kind", "token|attention" without a kind.
    [[nodiscard]] static QString wakeKey(const QString& token, const std::optional<QString>& kind);
    [[nodiscard]] const QHash<QString, PendingWake>& pendingWakes() const { return m_pendingWakes; }
    // A later notification for a waiting key only replaces what the wake will send.
    bool replaceWake(const QString& key, const std::optional<QString>& sealed, const std::optional<QString>& attentionID);
    [[nodiscard]] int pushesSent() const { return m_pushesSent; }
    // Requests sent and not answered yet.
    [[nodiscard]] int postsInFlight() const { return m_postsInFlight; }
    // Whether an attention item still waits for the user (the ids of the last push step).
    std::function<bool(const std::optional<QString>& attentionID)> attentionWaiting;
    // The link stopped: waiting wakes are dropped, answers still on the way are not acted on,
    // and from now on there is no relay, so nothing more is sent.
    void stop();
    [[nodiscard]] bool stopped() const { return m_stopped; }

private:
    void retryWake(const QString& key, const QString& token, const QString& environment,
                   const std::optional<QString>& kind, const QUrl& base, int attempt);

    LinkDevices& m_devices;
    PushTimers& m_timers;
    Options m_options;
    QNetworkAccessManager* m_network = nullptr;
    std::optional<RelayFeatures> m_features;
    std::optional<QDateTime> m_featuresCheckedAt;
    bool m_featuresInFlight = false;
    int m_pushesSent = 0;
    int m_postsInFlight = 0;
    QHash<QString, PendingWake> m_pendingWakes;
    QList<quint64> m_wakeTimers;
    bool m_stopped = false;
};

} // namespace orvane
