#pragma once

#include <QString>

#include <map>
#include <optional>

namespace orvane {

// What the slash-command menu needs of one Claude Code command file or skill file
// ("SKILL.md"): the front matter's name, a one-line description, the argument hint and
// whether the user may type it. The front-matter reader knows only the subset these files
// use (plain and quoted values, "|" and ">" blocks); it is no YAML reader. Pure; any thread.
struct SkillDocument {
    // Absent when the front matter has no "name" key (present and empty is kept).
    std::optional<QString> name;
    // The "description" value whenever the key is there, else the body's first paragraph.
    QString description;
    QString argumentHint;
    // False only for a "user-invocable" of false, no, off or 0 (any letter case).
    bool userInvocable = true;

    struct FrontMatter {
        std::map<QString, QString> fields; // keys lowercased
        QString body;
        bool operator==(const FrontMatter&) const = default;
    };

    // Nothing when the file is missing, not a regular file, larger than kMaxBytes or not
    // UTF-8. The file belongs to Claude Code or a plugin; it is read without following a link
    // in its last component and without blocking.
    [[nodiscard]] static std::optional<SkillDocument> load(const QString& path);
    [[nodiscard]] static SkillDocument fromText(const QString& text);

    // Without an opening "---" line, or without a closing one, there is no front matter and
    // the body is the whole text.
    [[nodiscard]] static FrontMatter frontMatter(const QString& text);
    // The body's first paragraph on one line; leading headings and empty lines skipped.
    [[nodiscard]] static QString firstParagraph(const QString& body);
    // One enclosing pair of double or single quotes removed; nothing else changes.
    [[nodiscard]] static QString unquoted(const QString& value);

    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    bool operator==(const SkillDocument&) const = default;
};

} // namespace orvane
