#pragma once

#include "engine/files/SkillInventory.h"
#include "products/skills/SkillLibrary.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What the skills screen's header and its column of sections show, worked out from the
// screen's state: pure functions, any thread.
namespace skillsscreen {

// The search: the trimmed query found in the name, ignoring case; an empty query keeps all.
[[nodiscard]] bool matches(const QString& name, const QString& query);

enum class Tone { Title, Muted, Amber };
struct CountText {
    QString text;
    Tone tone = Tone::Title;

    bool operator==(const CountText&) const = default;
};
// The header's counts over the effective inventory; the search does not change them.
[[nodiscard]] std::vector<CountText> countsLine(const SkillInventory& effective, bool productFocused);

struct Section {
    enum class Kind { Fits, UsedHere, Project, Global, Plugin, Missing, CountingNote };
    Kind kind = Kind::Project;
    QString title;
    // The rows listed, after the search; 0 with an empty-state text.
    qsizetype count = 0;
    std::vector<InstalledSkill> skills;
    std::vector<SkillFit> fits;
    std::vector<MissingSkill> missing;
    // Shown in the card in place of rows.
    std::optional<QString> emptyText;
    // Empty when the section has none (an empty state has none).
    QString caption;
    bool showsScope = false;

    bool operator==(const Section&) const = default;
};

struct SectionInputs {
    SkillInventory effective;
    std::optional<QString> focusFolder;
    bool productFocused = false;
    std::vector<SkillFit> fits;
    QString query;
};
// The column, top to bottom, only the sections that show.
[[nodiscard]] std::vector<Section> sections(const SectionInputs& in);

// "%lld calls", then the last use when there is one.
[[nodiscard]] QString callsLine(const MissingSkill& skill);
// A count in the interface language's plural form, its number in that language's way.
[[nodiscard]] QString counted(const char* key, qint64 n);

} // namespace skillsscreen
} // namespace orvane
