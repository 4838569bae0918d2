#pragma once

#include "engine/files/SkillInventory.h"

#include <QString>

namespace orvane::skilltexts {

// A count as the skill rows write it: below 1000 as it is, from 1000 on in thousands with
// one decimal and a "k", the same in every language (1460 gives "1.5k").
[[nodiscard]] QString shortNumber(qint64 value);
// How much the skill was used: on the whole machine, or here when the caller counted the
// product's own transcripts. While nothing is counted it says so.
[[nodiscard]] QString useLine(const InstalledSkill& skill, bool counted);
// The name, the context it costs every session while never used, and where it comes from,
// one per line.
[[nodiscard]] QString tooltip(const InstalledSkill& skill);
[[nodiscard]] QString scopeLabel(InstalledSkill::Scope scope);
// A section header's count: the skills, and how many of them were never used ("4 · 1 unused").
[[nodiscard]] QString countText(qsizetype skills, qsizetype unused);

} // namespace orvane::skilltexts
