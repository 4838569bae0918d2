#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QTextBoundaryFinder>

// Small text rules the engine client's readers share. Header only; pure.
namespace orvane::enginetext {

// The first `count` user-perceived characters (grapheme clusters) of the text, and whether
// anything was left out. A character is never split.
struct Prefix {
    QString text;
    bool cut = false;
};

[[nodiscard]] inline Prefix firstCharacters(const QString& text, qsizetype count)
{
    // A cluster has at least one UTF-16 unit: a text this short cannot hold more.
    if (text.size() <= count)
        return {text, false};
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = clusters.toNextBoundary();
        if (next < 0)
            return {text, false};
        position = next;
        ++seen;
    }
    if (position >= text.size())
        return {text, false};
    return {text.left(position), true};
}

} // namespace orvane::enginetext
