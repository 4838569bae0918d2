#pragma once

#include "automations/web/WebFetch.h"
#include "model/run/WatchState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

// The web page look: the page's visible words, their SHA-256 as the cursor, and one item
// when they changed since the last look that read the page.
class WebPageWatch final {
public:
    // The words a reader sees: script, style, noscript and svg blocks removed (an unclosed
    // one stays), every tag a space, white space collapsed.
    [[nodiscard]] static QString pageText(const QString& html);
    // The text of the first title element, trimmed and cut to 120 characters; none when
    // there is none or it is empty.
    [[nodiscard]] static std::optional<QString> pageTitle(const QString& html);
    // The page's title, else the address's host, else the address as stored.
    [[nodiscard]] static QString pageName(const QString& html, const QString& address);
    // Lower-case hexadecimal SHA-256 of the text's UTF-8 bytes.
    [[nodiscard]] static QString hexDigest(const QString& text);
    [[nodiscard]] static WatchCheck answered(const WebAnswer& answer, const QString& address,
                                             const std::optional<QString>& cursor, const QDateTime& now);
};

} // namespace orvane
