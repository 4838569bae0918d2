/*
 * Lets the phone open a file as a shared link or read it in pieces, and finds the attachments its
 * references name. The phone sends a reference and not a path; the path comes from the session's
 * table of files, and the start of the reference ("lnk:", "art:" or "att:") decides which folders
 * the file may lie in. Opening is answered when the share center calls back, and reading is done
 * on a background thread. takenBackFiles works the other way, entering paths under references for
 * later reads.
 */
#include "app/wiring/phone/PhoneFileOperations.h"

#include "base/FilePaths.h"
#include "chat/reports/ReportRoots.h"
#include "core/AppModel.h"
#include "share/ShareCenter.h"
#include "share/ShareServing.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"
#include "persistence/AttachmentFiles.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "phonelink/FileDTO.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/endpoint/LinkArrivals.h"
#include "phonelink/endpoint/LinkFileRefs.h"
#include "phonelink/projection/LinkProjection.h"
#include "share/ShareServer.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace orvane::app::phone {

namespace {

// The names of the missing arguments travel as the error's message.
LinkError fileOpsRequired(const char* names)
{
    return {QStringLiteral("bad_request"), QString::fromLatin1(names)};
}

// The folders a reference's file may be shared from; none when its cause is gone.
std::expected<QStringList, LinkError> shareRootsOf(const AppModel& model, const QString& reference)
{
    if (reference.startsWith(QLatin1StringView("lnk:"))) {
        // The chat id is the second of exactly three parts: "lnk:ID:5" gives "lnk", ID and "5",
        // while "lnk:ID" has two parts and is stale. Empty parts are dropped before counting, so
        // "lnk::5" is stale too.
        const QStringList parts = reference.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        const std::optional<QUuid> chatID =
            parts.size() == 3 ? LinkJSON(QJsonValue(parts.at(1))).uuidValue() : std::nullopt;
        const std::optional<Chat> chat = chatID ? model.conversations().chat(*chatID) : std::nullopt;
        if (!chat)
            return std::unexpected(LinkProjection::stale());
        // The folders are worked out anew from the chat and its product at each request, so they
        // follow what the chat has now.
        return ReportRoots(model).of(chat->productID, chat->id);
    }
    if (reference.startsWith(QLatin1StringView("art:"))) {
        // The run's own folder, not every run's: a link opened to the phone serves its root.
        const QString run = reference.mid(4).section(QLatin1Char('/'), 0, 0);
        // "art:run7/out/page.html" gives "run7" and shares reports/run7. An empty name or "."
        // would share the folder of all runs instead, and ".." the state folder above it.
        if (run.isEmpty() || run == QLatin1StringView(".") || run == QLatin1StringView(".."))
            return std::unexpected(LinkProjection::stale());
        return QStringList{QDir(model.settings().stateDirPath).filePath(QStringLiteral("reports/") + run)};
    }
    // Attachments end here as well: an "att:" reference can be read in pieces but not opened as a
    // link.
    return std::unexpected(
        LinkError{QStringLiteral("bad_request"), uiText("This file cannot be opened from the phone.")});
}

// The folders a recorded file must still lie in when it is read, links resolved: what was
// handed out may since have been swapped for a link or moved under a linked folder. None for
// references the session's own tables confine (report pages) or that need no check.
std::optional<QStringList> readRootsOf(const AppModel& model, const QString& reference)
{
    if (reference.startsWith(QLatin1StringView("att:")))
        return QStringList{Persistence::attachmentsFolder()};
    if (reference.startsWith(QLatin1StringView("lnk:")) || reference.startsWith(QLatin1StringView("art:"))) {
        const auto roots = shareRootsOf(model, reference);
        // When the cause is gone the list is empty, not nullopt. The difference matters to
        // liesInside: an empty list allows no folder, while nullopt means no check at all.
        return roots ? *roots : QStringList();
    }
    return std::nullopt;
}

// Says whether the file, with links resolved, lies in one of the folders. It touches the disk, so
// readFile calls it from the background step.
bool liesInside(const QString& path, const std::optional<QStringList>& roots)
{
    if (!roots)
        return true;
    // The resolved path is empty when the file does not exist, which counts as outside.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return false;
    for (const QString& root : *roots) {
        // The folder must be resolved like the file. If the folder "a" is a link to "b", its file
        // resolves to a path under "b" and would never match "a".
        const QString folder = QFileInfo(root).canonicalFilePath();
        // A folder that no longer exists is passed over, for an empty path cannot hold anything.
        // The folder itself does not count as lying inside.
        if (!folder.isEmpty() && FilePaths::isInside(resolved, folder, FilePaths::FolderItself::Outside))
            return true;
    }
    return false;
}

void openFile(AppModel& model, MobileLink& link, const std::optional<LinkJSON>& args, LinkSession& session,
              MobileLink::Answer answer)
{
    const std::optional<QString> reference = LinkArguments(args).text("ref");
    if (!reference) {
        answer(std::unexpected(fileOpsRequired("ref")));
        return;
    }
    // Only a reference this session already has in its table can be opened; the text of the
    // reference is never used as a path.
    const auto file = session.files().constFind(*reference);
    if (file == session.files().constEnd()) {
        answer(std::unexpected(LinkProjection::stale()));
        return;
    }
    const auto roots = shareRootsOf(model, *reference);
    if (!roots) {
        answer(std::unexpected(roots.error()));
        return;
    }
    ShareCenter& shares = model.shares();
    // The share may be ready after the phone has gone or while the application is closing, so the
    // callback holds both weakly and tests them before use.
    const QPointer<LinkSession> from(&session);
    const QPointer<ShareCenter> center(&shares);
    shares.share(*file, *roots, std::nullopt, std::nullopt, &link,
                 [from, center, answer = std::move(answer)](const ShareCenter::Outcome& outcome) {
                     if (!outcome) {
                         answer(std::unexpected(LinkError{QStringLiteral("failed"), outcome.error().message}));
                         return;
                     }
                     const ShareLink& shared = *outcome;
                     // The address the phone reached this computer by is the one it can reach the
                     // share server by too.
                     std::optional<QUrl> address;
                     const std::optional<QString> host = from ? from->localHost() : std::nullopt;
                     const ShareServing* server = center ? center->server() : nullptr;
                     // The port is taken from the server's state, so it is used only while the
                     // server is listening.
                     if (host && server && server->state().kind == ShareServing::State::Kind::Listening) {
                         const QUrl url(QStringLiteral("http://") + ShareServer::hostAndPort(*host, server->state().port)
                                        + shared.path());
                         if (url.isValid())
                             address = url;
                     }
                     // Reached when the session is gone or has no local host, the server is not
                     // listening, or the address built above is not valid. The first address the
                     // share center lists is then used.
                     if (!address && center) {
                         const QList<QUrl> urls = center->urls(shared);
                         if (!urls.isEmpty())
                             address = urls.first();
                     }
                     if (!address) {
                         answer(std::unexpected(LinkError{QStringLiteral("failed"),
                                                          uiText("Orvane could not open a port for links to the phone.")}));
                         return;
                     }
                     // Fully encoded, so a space in a name goes out as "%20" and the phone gets an
                     // address it can use as it stands. Every scope other than a single file is
                     // called "site".
                     answer(QJsonValue(FileOpenDTO{address->toString(QUrl::FullyEncoded), shared.title,
                                                   shared.scope == ShareLink::Scope::File ? QStringLiteral("file")
                                                                                          : QStringLiteral("site")}
                                           .toJson()));
                 });
}

void readFile(const AppModel& model, MobileLink& link, const std::optional<LinkJSON>& args, LinkSession& session,
              MobileLink::Answer answer)
{
    const LinkArguments arguments(args);
    const std::optional<QString> reference = arguments.text("ref");
    if (!reference) {
        answer(std::unexpected(fileOpsRequired("ref")));
        return;
    }
    // Finds the path without touching the folder check; that waits for the background step. An
    // unknown reference is answered with the reference itself as the message.
    const std::optional<QString> path = LinkFileRefs::fileURL(*reference, session.files());
    if (!path) {
        answer(std::unexpected(LinkError{QStringLiteral("not_found"), *reference}));
        return;
    }
    // Reading starts at the beginning when no offset is sent. A missing length is passed on as
    // missing, and FileChunkDTO::read settles how much to return.
    const qint64 offset = arguments.integer("offset").value_or(0);
    const std::optional<qint64> length = arguments.integer("length");
    // Files others write may sit on a slow disk or a network folder: the main thread never waits.
    const std::optional<QStringList> roots = readRootsOf(model, *reference);
    // The roots were gathered beforehand because they need the model, which belongs to the main
    // thread. The background step works on copies and must not reach for the model or the session.
    runInBackground(
        nullptr, &link,
        [reference = *reference, path = *path, roots, offset, length]() -> std::expected<FileChunkDTO, LinkError> {
            // Checked right before the read, since the file may have changed after its reference
            // was handed out. A file outside gets the same "not_found" as an unknown reference, so
            // no path is told to the phone.
            if (!liesInside(path, roots))
                return std::unexpected(LinkError{QStringLiteral("not_found"), reference});
            return FileChunkDTO::read(reference, path, offset, length);
        },
        [answer = std::move(answer)](const std::expected<FileChunkDTO, LinkError>& chunk) {
            if (!chunk) {
                answer(std::unexpected(chunk.error()));
                return;
            }
            answer(QJsonValue(chunk->toJson()));
        });
}

} // namespace

void registerFileOperations(AppModel& model, MobileLink& link)
{
    AppModel* shared = &model;
    MobileLink* endpoint = &link;
    link.setOperation(QStringLiteral("file.open"),
                      [shared, endpoint](const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer) {
                          openFile(*shared, *endpoint, args, session, std::move(answer));
                      });
    link.setOperation(QStringLiteral("file.read"),
                      [shared, endpoint](const std::optional<LinkJSON>& args, LinkSession& session, MobileLink::Answer answer) {
                          readFile(*shared, *endpoint, args, session, std::move(answer));
                      });
}

// Looks first among the files that arrived over the link, then through the chats' entries. Nothing
// comes back for another kind of reference, an unreadable id or an id found in neither place.
std::optional<Attachment> resolveAttachment(const AppModel& model, const MobileLink& link, const QString& reference)
{
    if (!reference.startsWith(QLatin1StringView("att:")))
        return std::nullopt;
    const std::optional<QUuid> id = LinkJSON(QJsonValue(reference.mid(4))).uuidValue();
    if (!id)
        return std::nullopt;
    // This lookup by id is cheap and spares the walk below for a file that has just arrived.
    if (auto arrived = link.arrived().value(*id))
        return arrived;
    // The chats' entries as the store keeps them, found in one walk and not copied: a copy of
    // the whole history would cost every reference of a long store.
    const ConversationStore& conversations = model.conversations();
    const ConversationStore::Chats chats = conversations.chats();
    QSet<QUuid> chatIDs;
    chatIDs.reserve(chats.size());
    for (const Chat& chat : chats)
        chatIDs.insert(chat.id);
    // The hash holds pointers to the store's own entries, so the store must not change until the
    // walk is over. The attachment found is returned as a copy and does not depend on them.
    const QHash<QUuid, ConversationStore::EntryPointers> entries = conversations.entriesOfChats(chatIDs);
    for (const Chat& chat : chats) {
        for (const ConversationEntry* entry : entries.value(chat.id)) {
            for (const Attachment& attachment : entry->attachments) {
                if (attachment.id == *id)
                    return attachment;
            }
        }
    }
    return std::nullopt;
}

// Lists all attachments of the entry in their order, also those whose file cannot be found, and
// enters in `into` the paths of those that can be read.
QList<FileDTO> takenBackFiles(const ConversationEntry& entry, LinkProjection& into)
{
    QList<FileDTO> files;
    const QString folder = Persistence::attachmentsFolder();
    for (const Attachment& attachment : entry.attachments) {
        const std::optional<QString> path = AttachmentFiles::fileURL(attachment, folder);
        // The size is read from the disk only when there is a path; otherwise it stays unknown and
        // is not given as 0.
        const FileDTO file =
            FileDTO::ofAttachment(attachment, path.has_value(), path ? std::optional(QFileInfo(*path).size()) : std::nullopt);
        // Without this entry a later "file.read" could not turn the reference into a path. An
        // attachment lacking either a reference or a file is still listed but not entered.
        if (file.ref && path)
            into.files.insert(*file.ref, *path);
        files.append(file);
    }
    return files;
}

} // namespace orvane::app::phone
