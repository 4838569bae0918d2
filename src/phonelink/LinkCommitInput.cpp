#include "phonelink/LinkCommitInput.h"

#include "model/common/UiText.h"
#include "model/work/DirtyTree.h"

namespace orvane {

ActionInputDTO LinkCommitInput::of(const DirtyTree& tree, const QString& message, const QString& submit)
{
    ActionInputDTO input;
    input.placeholder = uiText("Commit message");
    input.required = true;
    input.value = message;
    input.title = tree.unborn ? uiText("The first commit") : uiText("A commit in your name");
    input.above = QList<InputNoteDTO>{};
    if (tree.author)
        input.above->append({uiText("Author: %@", {*tree.author}), std::nullopt, std::nullopt});
    QList<InputNoteDTO> below;
    below.append({tree.branch.isEmpty() ? uiText("Everything below goes into one commit.")
                                        : uiText("Everything below goes into one commit on “%@”.", {tree.branch}),
                  QStringLiteral("faint"), std::nullopt});
    if (tree.partlyStaged())
        below.append({uiText("Some of it is staged and some is not. The commit takes all of it."),
                      QStringLiteral("attention"), std::nullopt});
    // Every listed file, then how many more changed than the engine listed.
    below.append({tree.fileLines(int(tree.files.size())), std::nullopt, true});
    input.below = below;
    input.submit = submit;
    if (!tree.author)
        input.blocked = uiText("Git does not know who you are here: user.name and user.email are not set. Set them, or "
                               "start without committing.");
    return input;
}

} // namespace orvane
