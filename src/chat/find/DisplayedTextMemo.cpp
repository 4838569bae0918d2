#include "chat/find/DisplayedTextMemo.h"

#include "prose/ProseDocument.h"

#include <QMutexLocker>
#include <QStringList>

namespace orvane {

DisplayedTextMemo::DisplayedTextMemo(Renderer renderer) : m_renderer(std::move(renderer)) {}

DisplayedTextMemo& DisplayedTextMemo::shared()
{
    // Find counts in what the prose view shows, so both read markdown through one renderer.
    static DisplayedTextMemo memo([](const QString& markdown) { return ProseDocument::displayedText(markdown); });
    return memo;
}

void DisplayedTextMemo::setRenderer(Renderer renderer)
{
    QMutexLocker locker(&m_lock);
    m_renderer = std::move(renderer);
    m_memo.clear();
}

std::optional<QString> DisplayedTextMemo::lookup(const QString& markdown) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_memo.constFind(markdown);
    if (it == m_memo.constEnd())
        return std::nullopt;
    return *it;
}

void DisplayedTextMemo::store(const QString& markdown, const QString& displayed)
{
    QMutexLocker locker(&m_lock);
    if (m_memo.size() >= kLimit)
        m_memo.clear();
    m_memo.insert(markdown, displayed);
}

QString DisplayedTextMemo::displayed(const QString& markdown)
{
    if (auto kept = lookup(markdown))
        return *kept;
    Renderer renderer;
    {
        QMutexLocker locker(&m_lock);
        renderer = m_renderer;
    }
    const QString text = renderer ? renderer(markdown) : markdown;
    store(markdown, text);
    return text;
}

QString DisplayedTextMemo::displayedText(const QString& markdown, const std::optional<QString>& extra)
{
    QStringList parts;
    if (QString shown = displayed(markdown); !shown.isEmpty())
        parts << shown;
    if (extra && !extra->isEmpty())
        parts << *extra;
    return parts.join(u'\n');
}

QString DisplayedTextMemo::displayedTexts(const std::optional<QString>& first, const std::optional<QString>& second)
{
    QStringList parts;
    for (const auto* text : {&first, &second}) {
        if (!*text)
            continue;
        if (QString shown = displayed(**text); !shown.isEmpty())
            parts << shown;
    }
    return parts.join(u'\n');
}

qsizetype DisplayedTextMemo::size() const
{
    QMutexLocker locker(&m_lock);
    return m_memo.size();
}

void DisplayedTextMemo::clear()
{
    QMutexLocker locker(&m_lock);
    m_memo.clear();
}

} // namespace orvane
