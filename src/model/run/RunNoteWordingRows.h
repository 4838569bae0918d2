#pragma once

// Building blocks of the run-note template table, shared by the files that hold its rows.
#include "model/run/RunNoteWording.h"

#include <initializer_list>

namespace orvane::noterows {

using Captures = RunNoteWording::Captures;
using Say = RunNoteWording::Say;

struct Row {
    const char* pattern;
    Say say;
};

// How a captured group goes into a sentence.
enum class Fill { AsCaptured, Reworded, StepList, TimePhrase };

struct Slot {
    int group; // 1-based
    Fill fill;
};

constexpr Slot captured(int group) { return {group, Fill::AsCaptured}; }
constexpr Slot reworded(int group) { return {group, Fill::Reworded}; }
constexpr Slot asStepList(int group) { return {group, Fill::StepList}; }
constexpr Slot asTimePhrase(int group) { return {group, Fill::TimePhrase}; }

// Group k as text; a group that took no part is the empty text.
[[nodiscard]] QString group(const Captures& captures, int k);

// The localized sentence of key with the captured groups put in its placeholders, in order.
[[nodiscard]] Say sentence(const char* key, std::initializer_list<Slot> parts = {});
[[nodiscard]] QString filled(const char* key, const Captures& captures, const std::vector<Slot>& parts);

// Rows in matching order: the run's preparation, delivery, reviews and checks, then the
// agent calls, Codex's part of the work and the final-review trailer, then the steps of a
// chat's own pipeline.
[[nodiscard]] std::vector<Row> preparationRows();
[[nodiscard]] std::vector<Row> agentCallRows();
[[nodiscard]] std::vector<Row> pipelineStepRows();

} // namespace orvane::noterows
