#pragma once

#include <QString>
#include <QUrl>

namespace orvane::media {

enum class WebPreviewPhase { Loading, Shown, Failed };

// What the web preview may show and hand on: web pages only. A file, data, script or custom
// address could read local files or launch a handler through the system opener.
namespace WebPreviewRules {

[[nodiscard]] bool isWebAddress(const QUrl& url);
// Where the page may go: itself only to web pages, its frames also to what a page builds in
// place (about:, data:, blob:). Any other scheme would go to the system opener.
[[nodiscard]] bool mayNavigate(const QUrl& url, bool mainFrame);
// The title bar's first line: the page title, else the host, else the whole address.
[[nodiscard]] QString headline(const QString& title, const QUrl& current);
// Chromium's "the request was cancelled" (a newer navigation took its place): no failure.
[[nodiscard]] bool isAbortedLoad(int errorCode);

inline constexpr int kLoadSeconds = 60;

} // namespace WebPreviewRules

} // namespace orvane::media
