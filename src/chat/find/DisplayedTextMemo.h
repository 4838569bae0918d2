#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// Markdown as the reader sees it (no markup), which is where find counts occurrences. The
// shared memo renders through the prose document; a memo made without a renderer takes the
// source text as it stands. One rendering per distinct markdown text is kept for the
// process, emptied as a whole when it reaches the limit. Safe from any thread: lookups and
// stores take the lock, rendering happens outside it.
class DisplayedTextMemo final {
public:
    using Renderer = std::function<QString(const QString& markdown)>;
    static constexpr qsizetype kLimit = 8000;

    explicit DisplayedTextMemo(Renderer renderer = {});
    [[nodiscard]] static DisplayedTextMemo& shared();

    // Replaces the renderer and forgets every kept rendering.
    void setRenderer(Renderer renderer);
    [[nodiscard]] std::optional<QString> lookup(const QString& markdown) const;
    void store(const QString& markdown, const QString& displayed);
    // The displayed text of the markdown (rendered on a miss).
    [[nodiscard]] QString displayed(const QString& markdown);
    // The displayed markdown and the extra text as written, the non-empty ones joined by a
    // line break.
    [[nodiscard]] QString displayedText(const QString& markdown, const std::optional<QString>& extra);
    // Each given markdown displayed, the non-empty ones joined by a line break.
    [[nodiscard]] QString displayedTexts(const std::optional<QString>& first, const std::optional<QString>& second);
    [[nodiscard]] qsizetype size() const;
    void clear();

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_memo;
    Renderer m_renderer;
};

} // namespace orvane
