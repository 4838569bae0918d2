#pragma once

#include "phone/ActionDTO.h"

#include <QString>

namespace orvane {

struct DirtyTree;

// The text box of the phone's commit prompt: the message to commit under the user's name,
// with the author, the branch, a warning on partly staged changes and the changed files.
// Without a known author the box is blocked, since git would refuse the commit.
class LinkCommitInput final {
public:
    [[nodiscard]] static ActionInputDTO of(const DirtyTree& tree, const QString& message, const QString& submit);
};

} // namespace orvane
