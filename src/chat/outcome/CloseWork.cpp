/*
 * Puts together the words that ask the user to confirm closing a piece of work: a question with a
 * shortened title, and a message whose sentences depend on the target and on whether a worker is
 * running.
 */
#include "chat/outcome/CloseWork.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

#include <QStringList>

namespace orvane {

QString CloseWork::title(const Target& target)
{
    return std::visit([](const auto& work) { return work.title; }, target);
}

QString CloseWork::shortTitle(const QString& title)
{
    if (!UserCharacters::exceeds(title, kShortLimit))
        return title;
    const QString head = UserCharacters::head(title, kShortLimit);
    const qsizetype space = head.lastIndexOf(u' ');
    // Cuts at the last space so no word is split, unless there is none or too little would remain;
    // then the head is cut mid-word.
    if (space < 0 || UserCharacters::count(head.left(space)) < kShortestCut)
        return head + QChar(0x2026);
    return head.left(space) + QChar(0x2026);
}

QString CloseWork::confirmationTitle(const Target& target)
{
    return uiText("Close “%@”?", {shortTitle(title(target))});
}

QString CloseWork::message(const Target& target, Running running)
{
    QStringList sentences;
    // A single step needs no sentence; three give “All 3 steps”.
    if (const auto* item = std::get_if<WorkItem>(&target); item && item->streams.size() > 1)
        sentences << uiText("All %lld steps in this card close together.", {QString::number(item->streams.size())});
    if (running == Running::Yes)
        sentences << uiText("The worker on it stops.");
    sentences << uiText("The card leaves this chat. Nothing is merged and nothing is marked approved — it stays in "
                        "Previous work as closed by you.");
    return sentences.join(u' ');
}

} // namespace orvane
