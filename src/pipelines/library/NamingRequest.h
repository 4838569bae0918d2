#pragma once

#include "model/pipeline/PipelineSummary.h"

#include <QString>

#include <optional>

namespace orvane {

// What the name sheet is asked for: a new, empty pipeline, or a copy of a library row. Its id
// keys the sheet, so a request for another pipeline replaces the sheet rather than reusing it.
struct NamingRequest {
    enum class Kind { New, Duplicate };

    Kind kind = Kind::New;
    // The row copied; set only for a duplicate.
    std::optional<PipelineSummary> source;

    [[nodiscard]] static NamingRequest newPipeline() { return {}; }
    [[nodiscard]] static NamingRequest duplicate(PipelineSummary row) { return {Kind::Duplicate, std::move(row)}; }

    // "new", or "dup:" and the copied row's id.
    [[nodiscard]] QString id() const;
    // Only a new pipeline is described in the user's own words.
    [[nodiscard]] bool asksWish() const { return kind == Kind::New; }

    bool operator==(const NamingRequest&) const = default;
};

// The name sheet's rules, apart from its widgets. Pure.
namespace namesheet {

// What the name field starts with: empty for a new pipeline, the copied row's display name
// and " — copy" for a duplicate.
[[nodiscard]] QString initialName(const NamingRequest& request, bool ukrainian);

// Whether the confirming button is on: the name, without spaces and tabs at its ends, is not empty.
[[nodiscard]] bool canSubmit(const QString& name);

struct Submission {
    QString name;
    QString wish;
    bool operator==(const Submission&) const = default;
};

// The name and wish handed on, each trimmed of white space and line breaks at both ends; none
// for a blank name. A duplicate hands on no wish, whatever was typed.
[[nodiscard]] std::optional<Submission> submission(const NamingRequest& request, const QString& name, const QString& wish);

} // namespace namesheet

} // namespace orvane
