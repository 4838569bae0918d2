#pragma once

#include <QString>

#include <vector>

namespace orvane {

// A stretch of a text, in UTF-16 code units of that text.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextRange&) const = default;
};

// The one search rule of find, shared by the conversation find, the entry highlights and the
// prose view's marks, so an occurrence number means the same match everywhere: no locale,
// letters match whatever their case (full case folding, so "ß" matches "SS"), canonically
// equivalent spellings match (é and e + U+0301), an accented letter never matches its plain
// letter, and a match starts and ends on user-character boundaries, so it never takes half
// of an accented letter, an emoji sequence or a surrogate pair. Occurrences are found from
// the start and never overlap. Pure; safe from any thread.
class TextOccurrences final {
public:
    [[nodiscard]] static std::vector<TextRange> ranges(const QString& text, const QString& query);
    [[nodiscard]] static qsizetype count(const QString& text, const QString& query);
    [[nodiscard]] static bool contains(const QString& text, const QString& query);
};

} // namespace orvane
