#include "app/wiring/phone/PhoneChatOperations.h"

#include "agents/catalogue/SlashCommandCatalog.h"
#include "app/sidebar/RowMarks.h"
#include "app/wiring/phone/PhoneFileOperations.h"
#include "chat/ChatArea.h"
#include "chat/controls/ModelComposerServices.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/PhaseTexts.h"
#include "chat/resend/ChatResend.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ChatAnswerStop.h"
#include "chat/sessions/ChatSessions.h"
#include "core/AppModel.h"
#include "engine/process/Background.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "phonelink/endpoint/LinkArrivals.h"
#include "phonelink/ComposerOptionsDTO.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/endpoint/LinkRefusals.h"
#include "phonelink/endpoint/LinkReplies.h"
#include "phonelink/projection/LinkProjection.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace orvane::app::phone {
namespace {

using Answer = MobileLink::Answer;
using Args = std::optional<LinkJSON>;

QString phoneChatID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

LinkError phoneChatsGone()
{
    // As the endpoint answers before the model is there: the chats come with the model's run.
    return {QStringLiteral("failed"), QStringLiteral("Orvane is starting.")};
}

void answerPhoneEmpty(const Answer& answer)
{
    answer(QJsonValue(LinkEnvelope::empty()));
}

void refusePhone(const Answer& answer, LinkError error)
{
    answer(std::unexpected(std::move(error)));
}

// The files of messages taken back from the phone, kept for the phone to send again: the
// message they came with may be gone from the chat by then. The oldest go first.
// Also the messages being taken back now: a second take-back of one while the first waits
// for the engine would hand it back twice.
struct PhoneTakenBackFiles {
    static constexpr qsizetype kLimit = 64;
    QHash<QUuid, Attachment> files;
    QList<QUuid> order;
    QSet<QUuid> takingBack;

    void keep(const Attachment& attachment)
    {
        if (!files.contains(attachment.id))
            order.append(attachment.id);
        files.insert(attachment.id, attachment);
        while (order.size() > kLimit)
            files.remove(order.takeFirst());
    }
    void forget(const QUuid& id)
    {
        if (files.remove(id))
            order.removeAll(id);
    }
};

QUuid phoneAttachmentID(const QString& reference)
{
    if (!reference.startsWith(QLatin1StringView("att:")))
        return {};
    return QUuid::fromString(QStringView(reference).mid(4));
}

// The attachment a reference names: a file taken back, one the phone uploaded and no message
// used yet, or one of the chat's own messages'; the reference is "att:" and the attachment's id.
std::optional<Attachment> phoneChatAttachment(const ConversationStore& conversations, const MobileLink& link,
                                              const PhoneTakenBackFiles& taken, const QUuid& chatID,
                                              const QString& reference)
{
    const QUuid id = phoneAttachmentID(reference);
    if (id.isNull())
        return std::nullopt;
    if (const auto kept = taken.files.constFind(id); kept != taken.files.constEnd())
        return *kept;
    if (auto uploaded = link.arrived().value(id))
        return uploaded;
    const ConversationStore::Entries entries = conversations.entriesInChat(chatID);
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        for (const Attachment& attachment : entry->attachments) {
            if (attachment.id == id)
                return attachment;
        }
    }
    return std::nullopt;
}

ChatSummaryDTO phoneChatSummary(AppModel& model, const Chat& chat)
{
    const DirectChatPhase phase = ChatPhase(model).directChatPhase(chat.id);
    ChatSummaryDTO summary;
    summary.id = phoneChatID(chat.id);
    summary.productID = phoneChatID(chat.productID);
    summary.title = chat.title;
    summary.pinned = chat.pinned;
    summary.archived = chat.archived;
    summary.createdAtMs = chat.createdAt.toMSecsSinceEpoch();
    summary.updatedAtMs = chat.updatedAt.toMSecsSinceEpoch();
    summary.status = StatusDTO::ofPhase(phase, PhaseTexts(model).phaseTitle(phase));
    return summary;
}

// The records of a message's files for the phone, entered in the session's file table.
QList<FileDTO> phoneTakenBackFiles(const ConversationEntry& entry, LinkSession* session)
{
    LinkProjection made;
    const QList<FileDTO> files = takenBackFiles(entry, made);
    if (session && !made.files.isEmpty())
        session->rememberFiles(made.files);
    return files;
}

void phoneCreateChat(AppModel& model, MobileLink& link, const Args& args, const Answer& answer)
{
    const LinkArguments arguments(args);
    const auto productID = arguments.uuid("productID");
    const auto chatID = arguments.uuid("chatID");
    if (!productID || !chatID)
        return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("productID, chatID")));
    if (!model.products().product(*productID))
        return refusePhone(answer, LinkRefusals::notFound(QStringLiteral("product")));
    if (const auto existing = model.conversations().chat(*chatID); existing && existing->productID != *productID)
        return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("chatID belongs to another product")));
    // The phone names the new chat's id: a fresh id makes exactly that chat, never another one.
    const Chat chat = model.conversations().resolveChat(*chatID, *productID);
    link.publishAll();
    answer(QJsonValue(phoneChatSummary(model, chat).toJson()));
}

void phoneSendToChat(AppModel& model, MobileLink& link, ChatArea& chats, PhoneTakenBackFiles& taken, const Args& args,
                     const Answer& answer)
{
    const LinkArguments arguments(args);
    const auto productID = arguments.uuid("productID");
    const auto chatID = arguments.uuid("chatID");
    const auto entryID = arguments.uuid("entryID");
    if (!productID || !chatID || !entryID)
        return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("productID, chatID, entryID")));
    if (const auto chat = model.conversations().chat(*chatID)) {
        if (chat->productID != *productID)
            return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("chatID belongs to another product")));
        if (chat->archived)
            return refusePhone(answer, LinkRefusals::archivedChat());
    }
    std::vector<Attachment> attachments;
    for (const QString& reference : arguments.textList("attachments").value_or(QStringList())) {
        const auto attachment = phoneChatAttachment(model.conversations(), link, taken, *chatID, reference);
        if (!attachment)
            return refusePhone(answer, LinkRefusals::notFound(QStringLiteral("attachment ") + reference));
        attachments.push_back(*attachment);
    }
    const QString text = arguments.text("text").value_or(QString());
    // A chat the phone made up names exactly that new chat; the send itself would put the
    // message into the product's open chat, mixed into another conversation.
    if (!model.conversations().chat(*chatID) && model.products().product(*productID)
        && (!text.trimmed().isEmpty() || !attachments.empty()))
        model.conversations().resolveChat(*chatID, *productID);
    const AddressedSend sent =
        chats.sending().sendToChat(text, attachments, *productID, *chatID, *entryID, ChatSending::WorkedOn::Mark);
    switch (sent.kind) {
    case AddressedSend::Kind::Sent:
        for (const Attachment& attachment : attachments) {
            taken.forget(attachment.id);
            // An upload is waiting only until a message carries it.
            (void)link.arrived().take(attachment.id);
        }
        link.publishAll();
        answer(QJsonValue(SentDTO{phoneChatID(sent.entryID.value_or(*entryID)), false}.toJson()));
        return;
    case AddressedSend::Kind::AlreadySent:
        answer(QJsonValue(SentDTO{phoneChatID(sent.entryID.value_or(*entryID)), true}.toJson()));
        return;
    case AddressedSend::Kind::NoSuchProduct: return refusePhone(answer, LinkRefusals::notFound(QStringLiteral("product")));
    case AddressedSend::Kind::Empty: return refusePhone(answer, LinkRefusals::emptyMessage());
    case AddressedSend::Kind::Refused:
        return refusePhone(answer, LinkError{QStringLiteral("bad_request"), sent.refusal.value_or(QString())});
    }
}

void phoneChangeChat(AppModel& model, MobileLink& link, const QString& op, const Args& args, const Answer& answer)
{
    const LinkArguments arguments(args);
    const auto chatID = arguments.uuid("chatID");
    ConversationStore& conversations = model.conversations();
    if (op == QLatin1StringView("chat.rename")) {
        const auto title = arguments.text("title");
        if (!chatID || !title)
            return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("chatID, title")));
        if (!conversations.chat(*chatID))
            return refusePhone(answer, LinkRefusals::notFound(QStringLiteral("chat")));
        // The store trims, shortens and ignores a blank title.
        conversations.renameChat(*chatID, *title);
    } else if (op == QLatin1StringView("chat.archive")) {
        const auto archived = arguments.boolean("archived");
        if (!chatID || !archived)
            return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("chatID, archived")));
        if (!conversations.chat(*chatID))
            return refusePhone(answer, LinkRefusals::notFound(QStringLiteral("chat")));
        if (*archived)
            RowMarks::archiveChat(model, *chatID);
        else
            conversations.setArchived(*chatID, false);
    } else {
        const auto pinned = arguments.boolean("pinned");
        if (!chatID || !pinned)
            return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("chatID, pinned")));
        const auto chat = conversations.chat(*chatID);
        if (!chat)
            return refusePhone(answer, LinkRefusals::notFound(QStringLiteral("chat")));
        if (chat->pinned != *pinned)
            conversations.togglePinned(*chatID);
    }
    link.publishAll();
    answerPhoneEmpty(answer);
}

void phoneRetryEntry(AppModel& model, ChatArea& chats, const Args& args, const Answer& answer)
{
    const auto entryID = LinkArguments(args).uuid("entryID");
    if (!entryID)
        return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("entryID")));
    const ConversationEntry* entry = model.conversations().findEntry(*entryID);
    if (!entry || entry->delivery != ConversationEntry::Delivery::Failed)
        return refusePhone(answer, LinkProjection::stale());
    chats.resend().resendChatEntry(*entryID);
    answerPhoneEmpty(answer);
}

void phoneTakeBack(AppModel& model, MobileLink& link, ChatArea& chats, const std::shared_ptr<PhoneTakenBackFiles>& taken,
                   LinkSession& session, const Args& args, const Answer& answer, int waitMs)
{
    const auto entryID = LinkArguments(args).uuid("entryID");
    if (!entryID)
        return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("entryID")));
    // Only the user's own newest message, and only once: an agent's answer or a message
    // already marked replaced is not the phone's to take back.
    const ConversationEntry* entry = model.conversations().findEntry(*entryID);
    if (!entry || entry->kind != ConversationEntry::Kind::User
        || entry->delivery == ConversationEntry::Delivery::Replaced || !chats.resend().canReplaceEntry(*entryID)
        || taken->takingBack.contains(*entryID))
        return refusePhone(answer, LinkProjection::stale());
    taken->takingBack.insert(*entryID);

    auto answered = std::make_shared<bool>(false);
    const QPointer<MobileLink> endpoint(&link);
    const QPointer<LinkSession> asking(&session);
    auto* deadline = new QTimer(&link);
    deadline->setSingleShot(true);
    const QUuid id = *entryID;
    // The message stays marked as being taken back until the chats hand it back, so a retry
    // after the time-out starts no second take-back.
    QObject::connect(deadline, &QTimer::timeout, deadline, [deadline, answered, answer] {
        deadline->deleteLater();
        if (*answered)
            return;
        *answered = true;
        refusePhone(answer, LinkProjection::stale());
    });
    deadline->start(waitMs);
    chats.resend().takeBackMessage(
        *entryID, [answered, answer, endpoint, asking, taken, id, chats = QPointer<ChatArea>(&chats),
                   deadline = QPointer<QTimer>(deadline)](const ConversationEntry& before) {
            taken->takingBack.remove(id);
            if (*answered) {
                // The phone was told it came too late: the text goes to this computer's
                // composer rather than nowhere.
                if (chats)
                    chats->resend().restoreTakenBackMessage(before);
                return;
            }
            *answered = true;
            if (deadline)
                deadline->deleteLater();
            for (const Attachment& attachment : before.attachments)
                taken->keep(attachment);
            const QList<FileDTO> files = phoneTakenBackFiles(before, asking.data());
            if (endpoint)
                endpoint->publishAll();
            answer(QJsonValue(TakenBackDTO{before.text, files}.toJson()));
        });
}

void phoneListCommands(MobileLink& link, ChatArea& chats, const Args& args, const Answer& answer)
{
    const LinkArguments arguments(args);
    const auto productID = arguments.uuid("productID");
    if (!productID)
        return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("productID")));
    const SlashCommandCatalog::Roots roots =
        ModelComposerServices::slashCommandRootsIn(&chats.folders(), *productID, arguments.uuid("chatID"));
    runInBackground(
        QThreadPool::globalInstance(), &link, [roots] { return SlashCommandCatalog::commands(roots); },
        [answer](std::vector<ClaudeSlashCommand> commands) {
            QJsonArray options;
            for (const ClaudeSlashCommand& command : commands)
                options.append(OptionDTO::slashCommand(command.name, command.argumentHint, command.description).toJson());
            answer(QJsonValue(options));
        });
}

} // namespace

void registerChatOperations(AppModel& model, MobileLink& link, QPointer<ChatArea> chats, int takeBackWaitMs)
{
    AppModel* shared = &model;
    MobileLink* endpoint = &link;
    auto taken = std::make_shared<PhoneTakenBackFiles>();
    // Every handler reaches the chats anew: they may be gone when a late request comes.
    const auto withChats = [chats](auto run) {
        return [chats, run](const Args& args, LinkSession& session, Answer answer) {
            if (!chats)
                return refusePhone(answer, phoneChatsGone());
            run(*chats, args, session, answer);
        };
    };
    link.setOperation(QStringLiteral("chat.create"), [shared, endpoint](const Args& args, LinkSession&, Answer answer) {
        phoneCreateChat(*shared, *endpoint, args, answer);
    });
    link.setOperation(QStringLiteral("chat.send"),
                      withChats([shared, endpoint, taken](ChatArea& c, const Args& args, LinkSession&, const Answer& answer) {
                          phoneSendToChat(*shared, *endpoint, c, *taken, args, answer);
                      }));
    link.setOperation(QStringLiteral("chat.stop"),
                      withChats([](ChatArea& c, const Args& args, LinkSession&, const Answer& answer) {
                          const auto chatID = LinkArguments(args).uuid("chatID");
                          if (!chatID)
                              return refusePhone(answer, LinkRefusals::badRequest(QStringLiteral("chatID")));
                          c.sessions().stops().stopChatAnswer(*chatID);
                          answerPhoneEmpty(answer);
                      }));
    for (const char* op : {"chat.rename", "chat.archive", "chat.pin"}) {
        const QString name = QString::fromLatin1(op);
        link.setOperation(name, [shared, endpoint, name](const Args& args, LinkSession&, Answer answer) {
            phoneChangeChat(*shared, *endpoint, name, args, answer);
        });
    }
    link.setOperation(QStringLiteral("entry.retry"),
                      withChats([shared](ChatArea& c, const Args& args, LinkSession&, const Answer& answer) {
                          phoneRetryEntry(*shared, c, args, answer);
                      }));
    link.setOperation(QStringLiteral("entry.takeBack"),
                      withChats([shared, endpoint, taken, takeBackWaitMs](ChatArea& c, const Args& args, LinkSession& session,
                                                                          const Answer& answer) {
                          phoneTakeBack(*shared, *endpoint, c, taken, session, args, answer, takeBackWaitMs);
                      }));
    link.setOperation(QStringLiteral("commands.list"),
                      withChats([endpoint](ChatArea& c, const Args& args, LinkSession&, const Answer& answer) {
                          phoneListCommands(*endpoint, c, args, answer);
                      }));
}

} // namespace orvane::app::phone
