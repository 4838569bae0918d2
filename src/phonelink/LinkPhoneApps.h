#pragma once

#include "base/Clock.h"
#include "phonelink/LinkEnvelope.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace orvane {

// The newest phone app per platform, as the product web site's "version.json" names it:
// cached in the link's folder ("phone-apps.json"), fetched again at most every six hours of
// successful fetches, one fetch at a time. Every failure is silent and keeps what was known.
// Main thread.
class LinkPhoneApps final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kRefreshSeconds = 21600;
    static constexpr int kTimeoutMs = 15000;
    // A version document is a few hundred bytes; a larger answer is not one.
    static constexpr qint64 kMaxBytes = 64 * 1024;

    // `source` is the document's address; none fetches nothing.
    LinkPhoneApps(QString folder, std::optional<QUrl> source, Clock clock, QObject* parent = nullptr);
    ~LinkPhoneApps() override;

    [[nodiscard]] const std::optional<PhoneAppsDTO>& apps() const { return m_apps; }
    [[nodiscard]] bool inFlight() const { return m_inFlight; }
    [[nodiscard]] QString cachePath() const;

    // What an earlier run cached, while nothing is known yet; neither written nor told.
    void loadCache();
    // Starts a fetch unless one runs, there is no address, or the last good one is recent.
    void refresh();

    // A document's entries that can be offered: a version, a build above 0 and an https
    // address; nothing when neither platform keeps one, or the document does not decode.
    [[nodiscard]] static std::optional<PhoneAppsDTO> parse(const QByteArray& bytes);
    [[nodiscard]] static std::optional<PhoneAppDTO> validated(const PhoneAppDTO& app);

signals:
    // Only for a value that differs from the one before.
    void changed();

private:
    void store(const PhoneAppsDTO& apps);

    QString m_folder;
    std::optional<QUrl> m_source;
    Clock m_clock;
    QNetworkAccessManager* m_network = nullptr;
    std::optional<PhoneAppsDTO> m_apps;
    std::optional<QDateTime> m_checkedAt;
    bool m_inFlight = false;
};

} // namespace orvane
