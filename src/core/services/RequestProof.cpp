/*
 * Proves JSON requests and replies with an HMAC-SHA256 keyed by a session's secret and carried as
 * the object's last member. A request goes through check, which splits off the proof, looks for
 * the secret that made it, then tests its age and whether its id was used. A reply goes the other
 * way: answer appends a proof that answerProven can later verify. The ids used so far live in Seen
 * behind a mutex; check only looks there, so an id counts as used once note is called for it.
 */
#include "core/services/RequestProof.h"

#include "core/services/SessionTokens.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QJsonObject>
#include <QMessageAuthenticationCode>

#include <cmath>

namespace orvane {

namespace {

constexpr QByteArrayView kProofHead = ",\"proof\":\"";
constexpr qsizetype kProofHexLength = 64;

bool lowerHex(QByteArrayView text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Whether a request's time lies within the window around now, a time given in whole seconds
// (a fraction dropped). Its range is checked in floating point first: a time far out of range
// is no 64-bit number, and a difference with one overflows.
bool fresh(const QJsonValue& at, qint64 nowSeconds)
{
    if (!at.isDouble())
        return false;
    const double when = std::trunc(at.toDouble());
    const double now = double(nowSeconds);
    // Written as a negated conjunction so that NaN, which fails every comparison, is refused too.
    // The second of slack on each side leaves the exact limit to the integer test below.
    if (!(std::fabs(when) < 4e18 && when >= now - double(RequestProof::kFreshSeconds) - 1
          && when <= now + double(RequestProof::kAheadSeconds) + 1))
        return false;
    const qint64 seconds = qint64(when);
    return nowSeconds - seconds <= RequestProof::kFreshSeconds && seconds - nowSeconds <= RequestProof::kAheadSeconds;
}

} // namespace

// An id is held for both spans together: a request dated kAheadSeconds ahead and noted at 1000
// still passes as fresh until 1000 + kAheadSeconds + kFreshSeconds.
bool RequestProof::Seen::seen(const QString& id, qint64 nowSeconds)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_at.constFind(id);
    return it != m_at.constEnd() && nowSeconds - it.value() <= kFreshSeconds + kAheadSeconds;
}

// Looks up and inserts under one lock, so of two threads noting the same id just one gets true.
// Expired ids are dropped first, which keeps the map from growing without end.
bool RequestProof::Seen::note(const QString& id, qint64 nowSeconds)
{
    const std::lock_guard lock(m_mutex);
    for (auto it = m_at.begin(); it != m_at.end();) {
        if (nowSeconds - it.value() > kFreshSeconds + kAheadSeconds)
            it = m_at.erase(it);
        else
            ++it;
    }
    if (m_at.contains(id))
        return false;
    m_at.insert(id, nowSeconds);
    return true;
}

// An unproven request gets the unnamed refusal, and so would a proven one, which has no refusal of
// its own.
const QJsonObject& RequestProof::Refusals::of(Verdict verdict) const
{
    switch (verdict) {
    case Verdict::proven:
    case Verdict::unproven:
        break;
    case Verdict::secretInside:
        return secretInside;
    case Verdict::wrongProof:
        return over;
    case Verdict::replayed:
        return replayed;
    case Verdict::stale:
        return stale;
    }
    return unnamed;
}

QString RequestProof::refusal(Verdict verdict)
{
    switch (verdict) {
    case Verdict::proven:
        break;
    case Verdict::unproven:
        return uiText("The request does not say which chat asks. Ask again in the chat.");
    case Verdict::secretInside:
        return uiText("The request holds its session's secret, which no file may hold. Nothing was done.");
    case Verdict::wrongProof:
        return uiText("This chat's turn is over. Ask again in the chat.");
    case Verdict::replayed:
        return uiText("This request was answered before. Nothing was done again.");
    case Verdict::stale:
        return uiText("The request is too old. Ask again.");
    }
    return {};
}

// The id is part of the message, so a proof copied into a request of another name does not match.
// The result is lowercase hex, the form split accepts.
QByteArray RequestProof::mac(QByteArrayView secret, const QString& id, QByteArrayView body)
{
    const QByteArray message = id.toUtf8() + '\n' + body.toByteArray();
    return QMessageAuthenticationCode::hash(message, secret.toByteArray(), QCryptographicHash::Sha256).toHex();
}

QByteArray RequestProof::answerMac(QByteArrayView secret, const QString& id, QByteArrayView body)
{
    // "/" lies in no file name, so no request's message (its id, a line feed, ...) is ever one.
    const QByteArray message = id.toUtf8() + "/answer\n" + body.toByteArray();
    return QMessageAuthenticationCode::hash(message, secret.toByteArray(), QCryptographicHash::Sha256).toHex();
}

std::optional<QByteArray> RequestProof::answer(const QJsonObject& reply, const QString& id, const QString& secret)
{
    const auto body = json::write(reply);
    if (!body)
        return std::nullopt;
    // An empty object stays unproven: the appended member begins with a comma, and "{," is no
    // JSON.
    if (secret.isEmpty() || reply.isEmpty())
        return *body;
    // {"ok":true} becomes {"ok":true,"proof":"<hex>"}. The proof covers the body with its closing
    // brace, which split puts back before verifying.
    return body->first(body->size() - 1) + kProofHead.toByteArray() + answerMac(secret.toUtf8(), id, *body) + "\"}";
}

bool RequestProof::answerProven(const QByteArray& bytes, const QString& id, QByteArrayView secret)
{
    const std::optional<Split> parts = split(bytes);
    return parts && !secret.isEmpty()
           && SessionTokens::constantTimeEquals(answerMac(secret, id, parts->body), parts->proof);
}

// Works on the raw bytes, not on parsed JSON, because the proof covers the body exactly as
// written; another spacing or key order would change it. The proof must therefore come last, with
// no spaces inside its member.
std::optional<RequestProof::Split> RequestProof::split(const QByteArray& bytes)
{
    QByteArrayView text(bytes);
    while (!text.isEmpty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.chop(1);
    // ,"proof":"<64 hex>"}
    const qsizetype tail = kProofHead.size() + kProofHexLength + 2;
    // The tail is 10 + 64 + 2 = 76 bytes, so at least 77 are needed for some body to remain.
    if (text.size() < tail + 1 || !text.endsWith("\"}"))
        return std::nullopt;
    const QByteArrayView head = text.sliced(text.size() - tail, kProofHead.size());
    const QByteArrayView proof = text.sliced(text.size() - tail + kProofHead.size(), kProofHexLength);
    if (head != kProofHead || !lowerHex(proof))
        return std::nullopt;
    return Split{text.first(text.size() - tail).toByteArray() + '}', proof.toByteArray()};
}

RequestProof::Checked RequestProof::check(const QString& id, const QByteArray& bytes, const QList<QString>& secrets, Seen& seen,
                                          qint64 nowSeconds, const QString& timeKey)
{
    Checked checked;
    const std::optional<QJsonObject> whole = json::parseObject(bytes);
    if (whole && whole->contains(QStringLiteral("turn"))) {
        checked.verdict = Verdict::secretInside;
        return checked;
    }
    const std::optional<Split> parts = split(bytes);
    if (!parts) {
        checked.verdict = Verdict::unproven;
        return checked;
    }
    std::optional<QString> found;
    for (const QString& secret : secrets) {
        // An empty secret is passed over, since anyone could compute a proof under it. The loop
        // runs on after a match.
        if (!secret.isEmpty() && SessionTokens::constantTimeEquals(mac(secret.toUtf8(), id, parts->body), parts->proof))
            found = secret;
    }
    std::optional<QJsonObject> body = found ? json::parseObject(parts->body) : std::nullopt;
    if (!found || !body) {
        checked.verdict = Verdict::wrongProof;
        return checked;
    }
    // Its refusal, if any, is proven to the session that asked.
    checked.secret = *found;
    // Age is tested before reuse: an id that Seen has already forgotten belongs to a request that
    // is stale by then.
    if (!fresh(body->value(timeKey), nowSeconds)) {
        checked.verdict = Verdict::stale;
        return checked;
    }
    if (seen.seen(id, nowSeconds)) {
        checked.verdict = Verdict::replayed;
        return checked;
    }
    body->remove(timeKey);
    // The bytes handed on name the session by its secret, in place of the time and the proof. They
    // differ from the request's file, where a "turn" key is refused above.
    body->insert(QStringLiteral("turn"), *found);
    const auto written = json::write(*body);
    if (!written) {
        checked.verdict = Verdict::wrongProof;
        return checked;
    }
    checked.verdict = Verdict::proven;
    checked.secret = *found;
    checked.bytes = *written;
    return checked;
}

} // namespace orvane
