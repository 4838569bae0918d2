/*
 * Turns git's two-letter short status into one change kind and a staged flag. The tests in
 * kindFromStatus run from the most specific pair to single letters, and their order decides the
 * result.
 */
#include "model/chat/ChatFileChange.h"

namespace orvane {

ChatFileChangeKind ChatFileChange::kindFromStatus(QChar x, QChar y)
{
    const auto either = [&](char letter) { return x == QLatin1Char(letter) || y == QLatin1Char(letter); };
    const auto both = [&](char letter) { return x == QLatin1Char(letter) && y == QLatin1Char(letter); };
    if (both('?'))
        return ChatFileChangeKind::Untracked;
    // Must come before the single letters: "AA", "DD" and "UD" would otherwise read as added or
    // deleted.
    if (either('U') || both('A') || both('D'))
        return ChatFileChangeKind::Conflicted;
    if (either('R'))
        return ChatFileChangeKind::Renamed;
    if (either('C'))
        return ChatFileChangeKind::Copied;
    // The work tree letter wins when there is one: "AM" gives Modified, "A " gives Added.
    const QChar letter = y == QLatin1Char(' ') ? x : y;
    switch (letter.unicode()) {
    case 'A':
        return ChatFileChangeKind::Added;
    case 'M':
        return ChatFileChangeKind::Modified;
    case 'D':
        return ChatFileChangeKind::Deleted;
    case 'T':
        return ChatFileChangeKind::TypeChanged;
    default:
        return ChatFileChangeKind::Unknown;
    }
}

bool ChatFileChange::stagedFromStatus(QChar x)
{
    return x != QLatin1Char(' ') && x != QLatin1Char('?');
}

} // namespace orvane
