#pragma once

#include <QString>
#include <QUuid>

#include <vector>

namespace orvane {

// One line of a pipeline's editing chat: the user's request, the application's reply (with or
// without a proposal) or a short note. Lines live only in memory.
//
// Every line made gets an id of its own, so two lines saying the same thing stay two lines; a
// copy keeps its id. Equality covers every field, so a line whose proposal moved on is a
// change for whoever watches the list.
struct PipelineChatLine {
    enum class Role { You, Orvane, Note };
    enum class ProposalState { None, Open, Applied, Discarded, Superseded };

    QUuid id = QUuid::createUuid();
    Role role = Role::Note;
    QString text{};
    // The readable change lines of a proposal; empty on any other line.
    std::vector<QString> changes{};
    // The texts of the issues a proposal would add; empty on any other line.
    std::vector<QString> newProblems{};
    ProposalState state = ProposalState::None;

    bool operator==(const PipelineChatLine&) const = default;
};

} // namespace orvane
