/*
 * Holds the foreman's small text rules: wording questions and notes, matching phrases, spotting
 * repeats and cutting titles. The functions keep no state between calls and work only on their
 * arguments. Title lengths are counted through `UserCharacters`, while cut positions are string
 * indices.
 */
#include "foreman/actions/ForemanText.h"

#include "base/FilePaths.h"
#include "base/UserCharacters.h"
#include "model/common/UiText.h"

namespace orvane {

namespace foremantext {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace foremantext

// The wording depends on the count: none asks for a resource, one asks to confirm it by name, more
// give a list.
QString ForemanText::placementQuestion(const std::vector<Project>& projects)
{
    if (projects.empty())
        return uiText("This product has nothing to work in yet. Add a folder or a repository in the panel on the right "
                      "and I will take it on.");
    if (projects.size() == 1)
        return uiText("I could not place the work for certain. This product has one resource — “%@”. Confirm that is "
                      "where it goes, or tell me otherwise.",
                      {projects.front().name});
    QStringList lines{uiText("Which of this product's resources should this be done in?")};
    // At most eight are named; with ten projects the last two are left out.
    for (std::size_t i = 0; i < projects.size() && i < 8; ++i)
        lines.append(foremantext::u8("• ") + projects[i].name);
    return lines.join(QLatin1Char('\n'));
}

// Matches when either text contains the other, first by title and then by the project folder's
// last component. Only the task's side is lower-cased, so the phrase must arrive in lower case.
bool ForemanText::matchesPhrase(const BacklogTask& task, const QString& phrase)
{
    const QString title = task.title.toLower();
    if (title.contains(phrase) || phrase.contains(title))
        return true;
    const QString folder = task.projectPath ? FilePaths::lastComponent(*task.projectPath).toLower() : QString();
    return !folder.isEmpty() && (folder.contains(phrase) || phrase.contains(folder));
}

bool ForemanText::isRepeatOfLastUserMessage(const QString& text, const std::vector<ConversationEntry>& entries,
                                            double seconds, const QDateTime& now)
{
    // Walks back from the newest entry and judges only the latest user message; an older identical
    // one does not count. With `seconds` at 5, the same text after 4.9 s is a repeat and after 5.0
    // s is not.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->kind != ConversationEntry::Kind::User)
            continue;
        return it->text == text && double(it->at.msecsTo(now)) / 1000.0 < seconds;
    }
    return false;
}

QStringList ForemanText::attachmentFileNames(const std::vector<Attachment>& attachments)
{
    QStringList names;
    for (const Attachment& attachment : attachments) {
        // Only images and files whose path is a bare name pass; a path with a slash is dropped.
        const bool stored = attachment.kind == AttachmentKind::Image || attachment.kind == AttachmentKind::File;
        if (stored && attachment.relativePath && !attachment.relativePath->contains(QLatin1Char('/')))
            names.append(*attachment.relativePath);
    }
    return names;
}

bool ForemanText::addressesForeman(const QString& text)
{
    // Twelve characters are enough for the longest name tested, so the rest of a long message is
    // not lower-cased.
    const QString head = UserCharacters::head(text.trimmed(), 12).toLower();
    return head.startsWith(foremantext::u8("бригадир")) || head.startsWith(foremantext::u8("орване")) ||
           head.startsWith(QStringLiteral("orvane"));
}

// Without readable text, null or blank, the note tells the model not to invent the contents and to
// ask for them in words.
QString ForemanText::withAttachmentsNote(const QString& message, const std::optional<QString>& readText, int count)
{
    const QString noun = foremantext::u8(count == 1 ? "вкладення" : "вкладень");
    const QString number = QString::number(count);
    if (readText && !readText->trimmed().isEmpty())
        return message + foremantext::u8("\n\n[Що на ") + number + QLatin1Char(' ') + noun +
               foremantext::u8(", які він додав до цього повідомлення:]\n") + *readText;
    return message + foremantext::u8("\n\n[Користувач додав ") + number + QLatin1Char(' ') + noun +
           foremantext::u8(", але їх не вдалося прочитати. Не вигадуй їхній вміст — попроси переказати словами.]");
}

// Takes the first non-blank line, cuts it at its first sentence mark, strips the edges and limits
// the length. Gives nothing when fewer than 6 characters remain.
std::optional<QString> ForemanText::shortTitle(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString line;
    for (const QString& candidate : trimmed.split(QLatin1Char('\n'))) {
        if (!candidate.trimmed().isEmpty()) {
            line = candidate;
            break;
        }
    }
    // Finds the earliest of the four marks, whichever it is.
    qsizetype stop = -1;
    for (QChar mark : {QLatin1Char('.'), QLatin1Char('!'), QLatin1Char('?'), QLatin1Char(';')}) {
        const qsizetype at = line.indexOf(mark);
        if (at >= 0 && (stop < 0 || at < stop))
            stop = at;
    }
    // A very short first sentence makes a poor title, so the line then stays whole. "Rename the
    // old folder. Then test" is cut to 21 characters, but "Fix it. Then test" has only 6 before
    // the mark and is kept.
    if (stop >= 0 && UserCharacters::count(line.left(stop)) >= 12)
        line = line.left(stop);

    static const QString edges = foremantext::u8(" \t-–—•*,:");
    // Strips bullets, dashes and stray punctuation from both ends; a line made only of these ends
    // up empty and is refused below.
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && edges.contains(line.at(begin)))
        ++begin;
    while (end > begin && edges.contains(line.at(end - 1)))
        --end;
    line = line.mid(begin, end - begin);

    if (UserCharacters::count(line) < 6)
        return std::nullopt;
    if (!UserCharacters::exceeds(line, 96))
        return line;
    QString head = UserCharacters::head(line, 96);
    const qsizetype space = head.lastIndexOf(QLatin1Char(' '));
    // Cuts at a word boundary only if at least 41 characters stay. A last space at 90 gives 90
    // characters and the ellipsis; one at 20 is ignored and all 96 are kept, even mid-word.
    if (space >= 0 && UserCharacters::count(head.left(space)) >= 41)
        head = head.left(space);
    return head + foremantext::u8("…");
}

} // namespace orvane
