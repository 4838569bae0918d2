#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace orvane {

// The broker's pure rules: reading a run's credentials, recognising addresses and sign-in
// pages, and the fast path's id rewriting. No state; every call stands alone.
namespace BrokerRules {

// The host of Google's account sign-in page.
inline constexpr const char* kSignInHost = "accounts.google.com";
inline constexpr qsizetype kLongestAddress = 4095;
inline constexpr int kRefusedCode = -32000;

// The token of an "authorization" value "Bearer <token>" (the scheme word in any case).
[[nodiscard]] std::optional<QString> bearerToken(const QString& value);
// Compares two secrets in time that depends only on their lengths, so a run cannot learn a
// token byte by byte from how long a refusal takes.
[[nodiscard]] bool sameSecret(const QString& a, const QString& b);
// The SHA-256 digest of a run's token in lower-case hex: what the engine's run file holds, and
// the name the broker knows a run by. The token itself is only ever held by the run's session.
[[nodiscard]] QString tokenDigest(const QString& token);

// Methods never relayed for any run.
[[nodiscard]] const QSet<QString>& refusedMethods();
// Methods whose "targetId" must name one of the run's own targets.
[[nodiscard]] const QSet<QString>& targetMethods();
// Methods refused to runs working without the user while some hosts are kept.
[[nodiscard]] const QSet<QString>& networkMethods();

// Every web address (http, https, ws, wss, with a host) in a command's parameters, in order.
[[nodiscard]] std::vector<QUrl> addressesIn(const QJsonValue& value);
// The address lies on a kept host or below one; an address without a host never does.
[[nodiscard]] bool isKept(const QUrl& address, const QStringList& blocked);
// The page to sign in to when `address` is Google's account sign-in page, else none.
[[nodiscard]] std::optional<QUrl> isSignInPage(const QUrl& address);

// The id of a reply that begins exactly {"id":<digits> followed by "," or "}" within its
// first 24 bytes, else none.
[[nodiscard]] std::optional<qint64> readLeadingID(const QByteArray& message);
// The same reply with its leading id replaced; the rest of the bytes untouched.
[[nodiscard]] QByteArray rewriteLeadingID(const QByteArray& message, qint64 id);

// The request patterns that stop a page's requests to kept hosts for a look (wider than the
// hosts: what they catch of other hosts goes on).
[[nodiscard]] QJsonArray keptRequestPatterns(const QStringList& blocked);

// The patterns of "Network.setBlockedURLs" that block every kept host and its subdomains on
// any port, and nothing else.
[[nodiscard]] QJsonObject keptBlockedURLs(const QStringList& blocked);

// The rules that keep every kept host offline for one session.
[[nodiscard]] QJsonObject keptSiteRules(const QStringList& blocked);

} // namespace BrokerRules

} // namespace orvane
