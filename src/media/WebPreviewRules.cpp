/*
 * Judges addresses by scheme and host for the web preview, picks its title line and tells a
 * cancelled load from a failed one; the functions are pure and keep no state.
 */
#include "media/WebPreviewRules.h"

namespace orvane::media::WebPreviewRules {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool mayNavigate(const QUrl& url, bool mainFrame)
{
    if (isWebAddress(url))
        return true;
    const QString scheme = url.scheme().toLower();
    // The whole address is compared, so other about: addresses are refused for the page itself.
    if (mainFrame)
        return url == QUrl(QStringLiteral("about:blank"));
    // A blob: or data: address has no host, so isWebAddress has already turned it down.
    return scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

QString headline(const QString& title, const QUrl& current)
{
    if (!title.isEmpty())
        return title;
    if (!current.host().isEmpty())
        return current.host();
    return current.toString(QUrl::FullyEncoded);
}

bool isAbortedLoad(int errorCode)
{
    return errorCode == -3;
}

} // namespace orvane::media::WebPreviewRules
