#pragma once

#include "phonelink/PairedDevice.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The phones paired with this computer and the one pairing code on offer. Kept in
// "devices.json" (owner-only); the secrets only as their digests. Main thread only.
class LinkDevices final : public QObject {
    Q_OBJECT

public:
    struct PairingCode {
        QString token;
        QDateTime expiresAt;
        bool operator==(const PairingCode&) const = default;
    };
    enum class Redemption { Valid, Expired, Used };
    struct Paired {
        QString deviceID;
        QString secret;
    };

    // Loads the file at once; a file that cannot be understood is moved aside first.
    explicit LinkDevices(QString file, QObject* parent = nullptr);

    [[nodiscard]] const std::vector<PairedDevice>& devices() const { return m_devices; }
    [[nodiscard]] const std::optional<PairingCode>& pairing() const { return m_pairing; }
    void setPairing(std::optional<PairingCode> code);
    [[nodiscard]] const QString& url() const { return m_file; }
    [[nodiscard]] const QSet<QString>& usedTokens() const { return m_usedTokens; }
    [[nodiscard]] const PairedDevice* device(const QString& id) const;

    Redemption redeem(const QString& token, const QDateTime& now);
    Paired pair(const QString& deviceName, const QString& platform, const QString& appVersion, const QDateTime& now);
    [[nodiscard]] std::optional<PairedDevice> verify(const QString& deviceID, const QString& secret) const;
    void touch(const QString& deviceID, const QString& deviceName, const QString& appVersion, const QDateTime& now);
    void setPushToken(const std::optional<QString>& token, const std::optional<QString>& environment, const QString& deviceID);
    void setSeal(const std::optional<QString>& sealKey, const std::optional<QStringList>& kinds, const QString& deviceID);
    void setActivityToken(const std::optional<QString>& token, bool start, const QString& deviceID);
    void forgetActivityToken(const QString& token);
    void forgetPushToken(const QString& token);
    void remove(const QString& deviceID);
    void save();

    // The file's text read: the devices it holds and the elements that could not be read;
    // nothing when it is no JSON array at all.
    struct Parsed {
        std::vector<PairedDevice> devices;
        QJsonArray unreadable;
    };
    [[nodiscard]] static std::optional<Parsed> parse(const QByteArray& bytes);

    // 32 bytes of the system's secure random source in URL-safe Base64 without padding.
    [[nodiscard]] static QString makeToken();
    [[nodiscard]] static QString hashSecret(const QString& secret);
    [[nodiscard]] static bool constantTimeEqual(const QString& a, const QString& b);
    // Trimmed, control and direction characters taken out, at most 60 characters; the
    // fallback when nothing is left.
    [[nodiscard]] static QString cleanName(const QString& name, const QString& fallback);
    // Outside text bound for the file, the panel or the log: the same cleaning with a limit.
    [[nodiscard]] static QString cleanText(const QString& text, qsizetype limit);

    static constexpr qsizetype kNameLimit = 60;
    static constexpr qsizetype kFieldLimit = 32;
    static constexpr qint64 kFileLimit = 4 * 1024 * 1024;

signals:
    void devicesChanged();
    void pairingChanged();

private:
    void load();
    PairedDevice* find(const QString& id);

    QString m_file;
    std::vector<PairedDevice> m_devices;
    // Elements that could not be read, written back unchanged.
    QJsonArray m_unreadable;
    // Set while a file that could not be read could not be moved aside either: nothing
    // overwrites it then.
    bool m_blocked = false;
    std::optional<PairingCode> m_pairing;
    QSet<QString> m_usedTokens;
};

} // namespace orvane
