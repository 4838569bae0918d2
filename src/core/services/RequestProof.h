#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace orvane {

// How a request proves the session that wrote it without carrying the session's secret, which
// every agent could read in the request folder and use: the request's last member is "proof",
// the HMAC-SHA256, in lower-case hex, under the secret of the request's id (its name without
// ".json"), a line feed and the request's text without that member; "at" in that text is when
// it was made (seconds since the epoch). A proof is good for that text under that id only,
// once, and only while the request is fresh. An answer proves the application the same way, to
// the session that asked: "<id>.done" is the reply's compact JSON with "proof" last, the HMAC
// under that session's secret of the id, "/answer", a line feed and the reply's text without
// it, so no other agent that writes the folder can pass its own text off as the answer, and
// no request's proof is ever an answer's. Any thread.
class RequestProof final {
public:
    // Older requests are stale; a writer that waits longer takes its request back anyway.
    static constexpr qint64 kFreshSeconds = 120;
    // A clock a little ahead of ours still counts.
    static constexpr qint64 kAheadSeconds = 30;

    enum class Verdict {
        proven,
        // No proof at all.
        unproven,
        // The secret itself lies in the request ("turn"): refused, whatever it says.
        secretInside,
        // A proof under no live session's secret, or of other bytes.
        wrongProof,
        // Its id was taken before.
        replayed,
        stale,
    };
    struct Checked {
        Verdict verdict = Verdict::unproven;
        // The secret that proved it; also that of a request refused as stale or replayed, whose
        // refusal it proves.
        QString secret;
        // The request as the door's handler reads it: its text with "turn" set to the secret
        // that proved it (in memory only).
        QByteArray bytes;
    };

    // The ids proven lately, each kept while its request could still be fresh. Safe from any
    // thread.
    class Seen final {
    public:
        // False when the id was seen before.
        bool note(const QString& id, qint64 nowSeconds);
        [[nodiscard]] bool seen(const QString& id, qint64 nowSeconds);

    private:
        std::mutex m_mutex;
        QHash<QString, qint64> m_at;
    };

    // A door's answers to the requests that are not proven, one for each verdict but proven.
    struct Refusals {
        QJsonObject unnamed;
        QJsonObject over;
        QJsonObject secretInside;
        QJsonObject replayed;
        QJsonObject stale;
        [[nodiscard]] const QJsonObject& of(Verdict verdict) const;
    };
    // Why a request that is not proven is refused, in the user's language.
    [[nodiscard]] static QString refusal(Verdict verdict);
    [[nodiscard]] static QByteArray mac(QByteArrayView secret, const QString& id, QByteArrayView body);
    // The proof of an answer's text `body` to request `id`.
    [[nodiscard]] static QByteArray answerMac(QByteArrayView secret, const QString& id, QByteArrayView body);
    // The bytes of the reply to request `id`, proven under `secret`; without a secret (a request
    // that proved no session) the JSON alone, which no tool believes. None when it is no JSON.
    [[nodiscard]] static std::optional<QByteArray> answer(const QJsonObject& reply, const QString& id, const QString& secret);
    // Whether `bytes` are an answer to request `id` proven under `secret`.
    [[nodiscard]] static bool answerProven(const QByteArray& bytes, const QString& id, QByteArrayView secret);
    // The request's text without its proof, and the proof; none when its bytes end in none.
    struct Split {
        QByteArray body;
        QByteArray proof;
    };
    [[nodiscard]] static std::optional<Split> split(const QByteArray& bytes);
    // The bytes of request `id` checked against the live sessions' secrets, every one compared
    // in constant time. A proven id is not noted as seen here: the caller notes it when it takes
    // the request. `timeKey` names the member that says when it was made, for a door whose
    // requests already use "at" for something else.
    [[nodiscard]] static Checked check(const QString& id, const QByteArray& bytes, const QList<QString>& secrets, Seen& seen,
                                       qint64 nowSeconds, const QString& timeKey = QStringLiteral("at"));
};

} // namespace orvane
