#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvane {

// Finds the files of the chat's folders that a markdown text mentions (bare absolute or
// home paths, inline code holding a path, markdown link targets) and turns them into links
// on a private host under ".invalid", so no such link can ever reach a real server. Code
// blocks, multi-backtick code spans and HTML are left exactly as written, in both passes.
// Pure functions of their arguments and the file system; safe from any thread.
namespace FilePathLinks {

inline constexpr char16_t kHost[] = u"files.orvane.invalid";

struct Range {
    qsizetype start = 0;
    qsizetype end = 0; // one past the last character
    bool operator==(const Range&) const = default;
};

// An inline markdown link or image: `range` from "[" (or the "!" before it) through ")".
struct Node {
    Range range;
    Range target;
    QString title;
    bool operator==(const Node&) const = default;
};

// A path candidate: the range a link replaces (backticks included for inline code).
struct Span {
    Range range;
    QString path;
    bool operator==(const Span&) const = default;
};

// Roots as canonical folder paths, in order; empty ones and "/" are dropped.
[[nodiscard]] QStringList rootPaths(const QStringList& roots);

[[nodiscard]] bool looksLikePath(QStringView candidate);
[[nodiscard]] QList<Node> nodes(const QString& text);
[[nodiscard]] QList<Span> spans(const QString& text);

// The canonical path of an existing file or folder inside one of the root paths.
[[nodiscard]] std::optional<QString> confine(const QString& path, const QStringList& rootPaths);
[[nodiscard]] std::optional<QString> resolve(const QString& pathText, const QStringList& rootPaths);

[[nodiscard]] QString relinkTargets(const QString& text, const QStringList& rootPaths);
[[nodiscard]] QString linkedText(const QString& text, const QStringList& roots);

// "https://" + host + "/" + base64url of the path's UTF-8 bytes, without "=".
[[nodiscard]] std::optional<QString> linkURL(const QString& filePath);
// Whether a link is on the private host; such a link is a file link or nothing, never a web page.
[[nodiscard]] bool isPrivateLink(const QUrl& link);
// The file a private link names, while it exists inside the roots.
[[nodiscard]] std::optional<QString> fileURL(const QUrl& link, const QStringList& roots);

// Existing files and site folders the text names, link targets first, at most `limit`.
[[nodiscard]] QStringList existingFiles(const QString& text, const QStringList& roots, int limit);

} // namespace FilePathLinks

} // namespace orvane
