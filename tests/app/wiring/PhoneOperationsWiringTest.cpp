// The phone's operations on a real model over a temporary state folder: chats, messages and
// take-backs through the chats' own operations, push registration into the device record, run
// choices accepted only while offered, and products added by name or for a home folder.
#include "app/wiring/PhoneLinkWiring.h"

#include "app/wiring/phone/PhoneChatOperations.h"

#include "chat/ChatArea.h"
#include "chat/controls/RunTitles.h"
#include "chat/composer/ComposerDrafts.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "core/RunChoiceSettings.h"
#include "engine/files/InstanceNames.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "phonelink/endpoint/LinkArrivals.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/LinkComposerOptions.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkReplies.h"
#include "phonelink/PhoneSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane::test {
namespace {

// QUuid::toString gives lower case, while the answers carry ids in upper case without braces:
// {0a1b...} becomes 0A1B.... The tests compare these strings exactly, so an id built in another
// way would not match.
QString wireID(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// What a request was answered: "(ok)" for a success.
struct PhoneRefusal {
    QString code;
    QString message;
    // Both the code and the message must match, so the tables below pin the wording the phone
    // receives and not just the kind of refusal.
    bool operator==(const PhoneRefusal&) const = default;
    // GoogleTest finds this friend by the argument's type and uses it when a comparison fails, so
    // the log shows the code and message as text.
    friend void PrintTo(const PhoneRefusal& r, std::ostream* out)
    {
        *out << r.code.toStdString() << " \"" << r.message.toStdString() << "\"";
    }
};

// A running model with its chats, the phone link over it and one paired phone's session past
// its hello (not on the wire: only its answers are seen).
struct PhoneOps {
    // Members are initialised in the order they are declared, and model is bound to what
    // base.open() returns, so base has to stay above it.
    ModelFixture base;
    AppModel& model;
    std::unique_ptr<ModelRun> run;
    // Not an owner: the pointer reads as null once the chat area it follows has been deleted.
    QPointer<ChatArea> chats;
    std::unique_ptr<app::PhoneLinkWiring> wiring;
    std::unique_ptr<LinkSession> session;
    QString deviceID;

    explicit PhoneOps(const char* name)
        : base(QString::fromLatin1(name))
        , model(base.open())
    {
        // The run and the chat area are made together, and before the wiring, because the wiring
        // takes the chat area as an argument.
        auto made = ChatArea::createRun(model);
        run = std::move(made.run);
        chats = made.chats;
        wiring = std::make_unique<app::PhoneLinkWiring>(model, chats);
        // The device is paired directly in the link's device list. Its id is kept because the
        // session is made ready under it and device() looks the record up by it.
        deviceID = link()
                       .devices()
                       .pair(u("Phone"), u("ios"), u("1"), QDateTime::currentDateTimeUtc())
                       .deviceID;
        session = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), &link());
        session->setReady(deviceID, LinkClientApp{});
    }
    ~PhoneOps()
    {
        // Taken down in the reverse of the order of building: the session was given a pointer to
        // the link, the link belongs to the wiring, and the wiring was given the chats that came
        // with the run. The model goes last, with base.
        session.reset();
        wiring.reset();
        run.reset();
    }
    [[nodiscard]] MobileLink& link() const { return wiring->link(); }

    // One request and its one answer; operations that answer later are waited for.
    MobileLink::Outcome call(const char* op, const QJsonValue& args = QJsonValue::Undefined)
    {
        std::optional<MobileLink::Outcome> got;
        // Counted apart from the result, because a second answer would simply overwrite got and
        // pass unseen.
        int answers = 0;
        // Arguments left out are sent as no arguments at all, which is a different request from
        // one with an empty object. The entry.retry row with an empty object below relies on that
        // difference.
        link().perform(LinkRequest{u("request"), u("1"), QString::fromLatin1(op),
                                   args.isUndefined() ? std::nullopt : std::optional<LinkJSON>(LinkJSON(args))},
                       *session, [&](MobileLink::Outcome o) {
                           // The callback writes to locals of this method, which is why the method
                           // waits for the answer before it returns.
                           ++answers;
                           got = std::move(o);
                       });
        EXPECT_TRUE(waitFor(op, [&] { return got.has_value(); }));
        EXPECT_EQ(answers, 1) << op;
        // When the wait ends without an answer, the caller gets an ordinary error with the code
        // "none". The test then fails on a comparison instead of reading an empty optional.
        return got.value_or(std::unexpected(LinkError{u("none"), u("no answer")}));
    }
    // The error of a refused request; "(ok)" when it succeeded.
    PhoneRefusal refusal(const char* op, const QJsonValue& args = QJsonValue::Undefined)
    {
        const MobileLink::Outcome outcome = call(op, args);
        // A success is turned into a value of the same type as a refusal, so one table can hold
        // both. The message is empty then, so a row that expects success is written as "(ok)" with
        // QString().
        if (outcome)
            return {u("(ok)"), QString()};
        return {outcome.error().code, outcome.error().message};
    }
    // Looks the record up again at each call, so a test sees what the last operation stored. The
    // device must still be paired, since the result is dereferenced without a check.
    [[nodiscard]] const PairedDevice& device() const { return *link().devices().device(deviceID); }
};

// The one answer shared by requests that come too late or no longer fit: a retry of an unknown
// message, a take-back with nothing to take, and a choice that is not offered.
const PhoneRefusal kStale{u("stale"), u("This was already handled on your Mac.")};

TEST(PhoneOperations, ChatsAreMadeWithThePhonesIdAndChangedOnlyWhenTheyExist)
{
    PhoneOps app("phone-chats");
    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    const Product other = app.model.products().createProduct(u("Blog"), {}, QString());
    // A chat under another product, needed for the row that names an existing chat together with
    // the wrong product.
    const QUuid otherChat = app.model.conversations().createChat(other.id).id;
    // The caller picks the id of the new chat. That is what makes it possible to repeat
    // chat.create without making a second chat.
    const QUuid fresh = QUuid::createUuid();
    const QJsonObject create{{u("productID"), wireID(product.id)}, {u("chatID"), wireID(fresh)}};

    // A fresh id makes exactly that chat, never the product's open one; again, the same chat.
    const auto made = app.call("chat.create", create);
    ASSERT_TRUE(made) << made.error().message.toStdString();
    const auto summary = ChatSummaryDTO::fromJson(*made);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->id, wireID(fresh));
    EXPECT_EQ(summary->productID, wireID(product.id));
    EXPECT_FALSE(summary->archived);
    // Only the presence of a status is checked, so its codes can change without touching this
    // test.
    EXPECT_FALSE(summary->status.code.isEmpty());
    // Counted after the first create, so the repeated create below has to leave this number as it
    // is.
    const qsizetype chats = app.model.conversations().chatsOfProduct(product.id, ConversationStore::IncludeAutomation::No).size();
    const auto again = app.call("chat.create", create);
    ASSERT_TRUE(again);
    EXPECT_EQ(ChatSummaryDTO::fromJson(*again)->id, wireID(fresh));
    EXPECT_EQ(app.model.conversations().chatsOfProduct(product.id, ConversationStore::IncludeAutomation::No).size(), chats);

    const QString chat = wireID(fresh);
    const QString gone = wireID(QUuid::createUuid());
    // The rows run in order on one model, and the last ones succeed. What they leave behind, the
    // new title and the pin, is checked after the loop.
    struct Case {
        const char* op;
        QJsonValue args;
        PhoneRefusal refusal;
    };
    // Malformed arguments are answered bad_request with the names of the arguments, and an unknown
    // id is answered not_found with the kind of thing that is missing. The values 5, 1 and "true"
    // show that JSON types are not converted: a title must be a string, and a flag must be a real
    // boolean. Stopping a chat that is gone still succeeds, unlike renaming or pinning it.
    const Case cases[] = {
        {"chat.create", QJsonObject{{u("productID"), wireID(product.id)}}, {u("bad_request"), u("productID, chatID")}},
        {"chat.create", QJsonObject{{u("productID"), gone}, {u("chatID"), chat}}, {u("not_found"), u("product")}},
        {"chat.create", QJsonObject{{u("productID"), wireID(product.id)}, {u("chatID"), wireID(otherChat)}},
         {u("bad_request"), u("chatID belongs to another product")}},
        {"chat.rename", QJsonObject{{u("chatID"), chat}, {u("title"), 5}}, {u("bad_request"), u("chatID, title")}},
        {"chat.rename", QJsonObject{{u("chatID"), gone}, {u("title"), u("x")}}, {u("not_found"), u("chat")}},
        {"chat.archive", QJsonObject{{u("chatID"), chat}, {u("archived"), 1}}, {u("bad_request"), u("chatID, archived")}},
        {"chat.archive", QJsonObject{{u("chatID"), gone}, {u("archived"), true}}, {u("not_found"), u("chat")}},
        {"chat.pin", QJsonObject{{u("chatID"), chat}, {u("pinned"), u("true")}}, {u("bad_request"), u("chatID, pinned")}},
        {"chat.pin", QJsonObject{{u("chatID"), gone}, {u("pinned"), true}}, {u("not_found"), u("chat")}},
        {"chat.stop", QJsonArray{chat}, {u("bad_request"), u("chatID")}},
        {"entry.retry", QJsonObject{}, {u("bad_request"), u("entryID")}},
        {"entry.takeBack", QJsonObject{{u("entryID"), u("not-an-id")}}, {u("bad_request"), u("entryID")}},
        {"commands.list", QJsonObject{{u("chatID"), chat}}, {u("bad_request"), u("productID")}},
        {"chat.rename", QJsonObject{{u("chatID"), chat}, {u("title"), u("  Orders  ")}}, {u("(ok)"), QString()}},
        {"chat.pin", QJsonObject{{u("chatID"), chat}, {u("pinned"), true}}, {u("(ok)"), QString()}},
        // The pinned value it has already: nothing changes, still an answer.
        {"chat.pin", QJsonObject{{u("chatID"), chat}, {u("pinned"), true}}, {u("(ok)"), QString()}},
        {"chat.stop", QJsonObject{{u("chatID"), gone}}, {u("(ok)"), QString()}},
    };
    // toObject() gives an empty object for the row whose arguments are an array, so a failure
    // there prints {} and the operation name has to identify it.
    for (const Case& c : cases)
        EXPECT_EQ(app.refusal(c.op, c.args), c.refusal) << c.op << " " << QJsonDocument(c.args.toObject()).toJson().toStdString();
    // The title was sent as "  Orders  "; the spaces around it are dropped before it is stored.
    EXPECT_EQ(app.model.conversations().chat(fresh)->title, u("Orders"));
    EXPECT_TRUE(app.model.conversations().chat(fresh)->pinned);

    // Archiving the product's open chat moves its open chat on, as the sidebar's archive does.
    app.model.conversations().setOpenChat(fresh, product.id);
    // The chat was made the product's open one just before, since otherwise the check that the
    // open chat has moved on would prove nothing.
    EXPECT_EQ(app.refusal("chat.archive", QJsonObject{{u("chatID"), chat}, {u("archived"), true}}).code, u("(ok)"));
    EXPECT_TRUE(app.model.conversations().chat(fresh)->archived);
    EXPECT_NE(app.model.conversations().openChatIDOfProduct(product.id), fresh);
    // Archiving can be undone with the same operation. Which chat is open after that is left
    // unchecked.
    EXPECT_EQ(app.refusal("chat.archive", QJsonObject{{u("chatID"), chat}, {u("archived"), false}}).code, u("(ok)"));
    EXPECT_FALSE(app.model.conversations().chat(fresh)->archived);
}

TEST(PhoneOperations, MessagesAreSentOnceByTheirIdAndTakenBackOnlyOnce)
{
    PhoneOps app("phone-send");
    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    const QUuid chat = app.model.conversations().createChat(product.id).id;
    const QUuid archived = app.model.conversations().createChat(product.id).id;
    // Archived through the store and not through the phone, so this test does not depend on
    // chat.archive.
    app.model.conversations().setArchived(archived, true);
    // One entry id serves all the refused sends that carry one and also the first good send. A
    // refusal that had used up the id would make the good send come back as a repeat.
    const QUuid entry = QUuid::createUuid();
    // Builds the usual arguments and then lays extra over them. QJsonObject::insert replaces a key
    // that is already there, so a case could also override one of the three ids.
    const auto send = [&](const QUuid& chatID, const QJsonObject& extra) {
        QJsonObject args{{u("productID"), wireID(product.id)}, {u("chatID"), wireID(chatID)}, {u("entryID"), wireID(entry)}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            args.insert(it.key(), it.value());
        return args;
    };
    // Has the form of a file reference, but carries an id that was just made up, so nothing can be
    // found under it.
    const QString missing = u("att:") + wireID(QUuid::createUuid());
    struct Case {
        const char* what;
        QJsonObject args;
        PhoneRefusal refusal;
    };
    // Text and attachments are each optional, but one of them has to hold something: an empty list
    // without text and a text of only white space get the same refusal. An unknown file refuses
    // the whole message, even though its text alone could have been sent.
    const Case cases[] = {
        {"no entry id", QJsonObject{{u("productID"), wireID(product.id)}, {u("chatID"), u("nope")}},
         {u("bad_request"), u("productID, chatID, entryID")}},
        {"archived", send(archived, {{u("text"), u("hi")}}),
         {u("bad_request"), u("This chat is archived. Unarchive it to write in it.")}},
        {"an unknown file", send(chat, {{u("text"), u("hi")}, {u("attachments"), QJsonArray{missing}}}),
         {u("not_found"), u("attachment ") + missing}},
        {"nothing to send", send(chat, {{u("attachments"), QJsonArray{}}}),
         {u("bad_request"), u("Write something or attach a file first.")}},
        {"blank", send(chat, {{u("text"), u("  \n ")}}), {u("bad_request"), u("Write something or attach a file first.")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.refusal("chat.send", c.args), c.refusal) << c.what;
    // None of the refused sends may have stored a message under the shared id.
    EXPECT_FALSE(app.model.conversations().entry(entry));

    const auto sent = app.call("chat.send", send(chat, {{u("text"), u("Add a cart")}}));
    ASSERT_TRUE(sent) << sent.error().message.toStdString();
    // The second field tells a repeat from a first delivery: false here, and true when the same
    // entry id is sent again below.
    EXPECT_EQ(SentDTO::fromJson(*sent), (SentDTO{wireID(entry), false}));
    const auto stored = app.model.conversations().entry(entry);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, ConversationEntry::Kind::User);
    EXPECT_EQ(stored->chatID, chat);
    EXPECT_EQ(stored->text, u("Add a cart"));
    // Taken after the first send and compared as a difference, so the test makes no claim about
    // how many entries one message adds to the chat.
    const qsizetype count = app.model.conversations().entriesInChat(chat).size();
    // A phone that lost the answer can send again with the same entry id. It gets a success marked
    // as a repeat, and the chat does not grow.
    const auto repeated = app.call("chat.send", send(chat, {{u("text"), u("Add a cart")}}));
    ASSERT_TRUE(repeated);
    EXPECT_EQ(SentDTO::fromJson(*repeated), (SentDTO{wireID(entry), true}));
    EXPECT_EQ(app.model.conversations().entriesInChat(chat).size(), count);

    // Into a chat the phone made up: exactly that chat, not the product's open one.
    const QUuid madeUp = QUuid::createUuid();
    // A new entry id is needed here, because the earlier one would be answered as a repeat and no
    // chat would be made.
    const QUuid intoNew = QUuid::createUuid();
    const qsizetype inOpenChat = app.model.conversations().entriesInChat(chat).size();
    ASSERT_TRUE(app.call("chat.send", QJsonObject{{u("productID"), wireID(product.id)},
                                                  {u("chatID"), wireID(madeUp)},
                                                  {u("entryID"), wireID(intoNew)},
                                                  {u("text"), u("A new thread")}}));
    EXPECT_EQ(app.model.conversations().entry(intoNew)->chatID, madeUp);
    // The chat did not exist before this send, so it is created on the way, under the product
    // named in the request.
    EXPECT_EQ(app.model.conversations().chat(madeUp)->productID, product.id);
    EXPECT_EQ(app.model.conversations().entriesInChat(chat).size(), inOpenChat);

    // Only a failed message is sent again.
    EXPECT_EQ(app.refusal("entry.retry", QJsonObject{{u("entryID"), wireID(QUuid::createUuid())}}), kStale);

    // The newest message of the user, with a file, comes back whole, its file under a reference
    // the session can resolve; a second take-back of the same message finds nothing to take.
    const QUuid fileID = QUuid::createUuid();
    // Four bytes on disk, which is the size the take-back reports further down. The attachment
    // stores its path relative to the attachments folder, so the file has to lie under that
    // folder.
    writeFile(QDir(Persistence::attachmentsFolder()).filePath(u("phone/plan.txt")), "plan");
    ConversationEntry withFile;
    withFile.id = QUuid::createUuid();
    withFile.productID = product.id;
    withFile.chatID = chat;
    withFile.kind = ConversationEntry::Kind::User;
    // A minute ahead of the model's clock, so this message is later than the one sent above and
    // counts as the chat's newest.
    withFile.at = app.model.now().addSecs(60);
    withFile.text = u("Use this plan");
    withFile.attachments = {Attachment{fileID, AttachmentKind::File, u("plan.txt"), u("phone/plan.txt"), {}, {}}};
    // Put into the store directly, because the test needs a known attachment id and a chosen time,
    // which chat.send gives no way to set.
    app.model.conversations().append(withFile);
    const QJsonObject takeBack{{u("entryID"), wireID(withFile.id)}};
    const auto taken = app.call("entry.takeBack", takeBack);
    ASSERT_TRUE(taken) << taken.error().message.toStdString();
    const auto back = TakenBackDTO::fromJson(*taken);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, u("Use this plan"));
    ASSERT_EQ(back->attachments.size(), 1);
    // The reference is "att:" followed by the attachment's own id in the wire form, so it can be
    // worked out here without asking the link.
    const QString ref = u("att:") + wireID(fileID);
    EXPECT_EQ(back->attachments[0].ref, ref);
    EXPECT_EQ(back->attachments[0].size, 4);
    // Taking the message back also registers the file with the session, under the reference and
    // with its full path. That is what lets the phone name the file again later.
    EXPECT_EQ(app.session->files().value(ref), QDir(Persistence::attachmentsFolder()).filePath(u("phone/plan.txt")));
    EXPECT_EQ(app.refusal("entry.takeBack", takeBack), kStale);

    // An agent's answer is never the phone's to take back.
    ConversationEntry answer = withFile;
    // A copy of the user's message with its own id, another kind and a time one second later. It
    // is now the newest entry of the chat, so being newest is not enough for a take-back.
    answer.id = QUuid::createUuid();
    answer.kind = ConversationEntry::Kind::Foreman;
    answer.attachments = {};
    answer.at = withFile.at.addSecs(1);
    app.model.conversations().append(answer);
    EXPECT_EQ(app.refusal("entry.takeBack", QJsonObject{{u("entryID"), wireID(answer.id)}}), kStale);

    // The file taken back goes out again by its reference, even once its message is gone;
    // other elements of the list are passed over.
    app.model.conversations().removeEntry(withFile.id);
    // This message has no text, so the attachment alone must make it valid. The list holds the
    // number 7 and the reference; the number is skipped without an error, and one attachment is
    // left.
    const QUuid second = QUuid::createUuid();
    const auto withAttachment = app.call("chat.send", QJsonObject{{u("productID"), wireID(product.id)},
                                                                  {u("chatID"), wireID(chat)},
                                                                  {u("entryID"), wireID(second)},
                                                                  {u("attachments"), QJsonArray{7, ref}}});
    ASSERT_TRUE(withAttachment) << withAttachment.error().message.toStdString();
    const auto resent = app.model.conversations().entry(second);
    ASSERT_TRUE(resent);
    ASSERT_EQ(resent->attachments.size(), 1u);
    // The resent message carries the attachment under its old id, so the reference the phone knows
    // goes on naming the same file.
    EXPECT_EQ(resent->attachments.front().id, fileID);
}

// A file the phone uploaded goes out with the message that names it, and waits no longer.
TEST(PhoneOperations, AnUploadedFileGoesOutWithTheMessageThatNamesIt)
{
    PhoneOps app("phone-upload-send");
    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    const QUuid chat = app.model.conversations().createChat(product.id).id;
    // These 21 bytes travel as 28 characters of base64. The size given to upload.begin is that of
    // the raw bytes, not of the encoded text.
    const QByteArray bytes = "a picture of the cart";
    // An upload takes three steps in this order: begin answers an id, the chunks are sent under
    // that id, and finish answers the reference that a message can name.
    const auto begun = app.call("upload.begin", QJsonObject{{u("name"), u("cart.png")}, {u("size"), bytes.size()}, {u("kind"), u("image")}});
    ASSERT_TRUE(begun) << begun.error().message.toStdString();
    const QString upload = begun->toObject().value(u("uploadID")).toString();
    // A single chunk at offset 0 covers the whole file, so the upload is complete when finish is
    // called.
    ASSERT_TRUE(app.call("upload.chunk", QJsonObject{{u("uploadID"), upload}, {u("offset"), 0},
                                                     {u("data"), QString::fromLatin1(bytes.toBase64())}}));
    const auto finished = app.call("upload.finish", QJsonObject{{u("uploadID"), upload}});
    ASSERT_TRUE(finished) << finished.error().message.toStdString();
    const QString ref = finished->toObject().value(u("ref")).toString();
    ASSERT_TRUE(ref.startsWith(u("att:"))) << qPrintable(QString::fromUtf8(QJsonDocument(finished->toObject()).toJson()));
    // Between finish and the send, the file is held in the link's list of arrived files. The same
    // list is checked again at the end, when it must be empty.
    ASSERT_EQ(app.link().arrived().all().size(), 1);

    const QUuid entry = QUuid::createUuid();
    const auto sent = app.call("chat.send", QJsonObject{{u("productID"), wireID(product.id)}, {u("chatID"), wireID(chat)},
                                                        {u("entryID"), wireID(entry)}, {u("text"), u("Look")},
                                                        {u("attachments"), QJsonArray{ref}}});
    ASSERT_TRUE(sent) << sent.error().message.toStdString();
    const auto message = app.model.conversations().entry(entry);
    ASSERT_TRUE(message);
    ASSERT_EQ(message->attachments.size(), 1u);
    // The id inside the reference becomes the attachment's id in the stored message.
    EXPECT_EQ(u("att:") + wireID(message->attachments.front().id), ref);
    // The send takes the file out of the waiting list, so it is no longer held there once a
    // message owns it.
    EXPECT_TRUE(app.link().arrived().all().isEmpty());
}

// A Claude chat's message is withdrawn from the engine off the main thread: a second take-back
// while the first waits is told "stale", and the message comes back once.
TEST(PhoneOperations, AMessageBeingTakenBackIsNotTakenBackTwice)
{
    PhoneOps app("phone-takeback-twice");
    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    const QUuid chat = app.model.conversations().createChat(product.id).id;
    // With the chat bound to a project folder, the take-back is expected to answer later and not
    // within perform. The whole test depends on that gap between request and answer.
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(u("phone-takeback-folder"));
    app.model.conversations().setSession(binding, chat);
    ConversationEntry message;
    message.id = QUuid::createUuid();
    message.productID = product.id;
    message.chatID = chat;
    message.kind = ConversationEntry::Kind::User;
    message.at = app.model.now();
    message.text = u("Not yet");
    app.model.conversations().append(message);

    const QJsonObject args{{u("entryID"), wireID(message.id)}};
    // Goes to the link directly because PhoneOps::call would wait for the first answer, and the
    // two requests could then never overlap. Each answer is appended, so a second answer to the
    // same request would show in the size.
    const auto perform = [&](std::vector<MobileLink::Outcome>& into) {
        app.link().perform(LinkRequest{u("request"), u("1"), u("entry.takeBack"), LinkJSON(args)}, *app.session,
                           [&into](MobileLink::Outcome o) { into.push_back(std::move(o)); });
    };
    // Both lists outlive the waits below, which matters because the callbacks hold references to
    // them.
    std::vector<MobileLink::Outcome> first;
    std::vector<MobileLink::Outcome> second;
    perform(first);
    // The first request must still be open at this point; if it were already answered, the second
    // one would not test two take-backs at once.
    ASSERT_TRUE(first.empty()) << "the engine is asked off the main thread";
    perform(second);
    // The second request is refused within perform itself, without waiting for the first to
    // finish.
    ASSERT_EQ(second.size(), 1u);
    ASSERT_FALSE(second.front());
    EXPECT_EQ(second.front().error().code, u("stale"));
    ASSERT_TRUE(waitFor("the take-back", [&] { return !first.empty(); }));
    ASSERT_TRUE(first.front()) << first.front().error().message.toStdString();
    EXPECT_EQ(TakenBackDTO::fromJson(*first.front())->text, u("Not yet"));
    // Checked again after the wait: finishing the first take-back must not send another answer to
    // either request.
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
}

// While the engine's queue is held by someone else, the take-back waits; the phone is told
// "stale" at the end of its wait and not answered again when the message does come back.
TEST(PhoneOperations, ATakeBackThatWaitsTooLongIsAnsweredStaleOnce)
{
    PhoneOps app("phone-takeback-wait");
    // The chat operations are registered again on the same link, with 200 as the last argument.
    // This has to come before the request, so that the take-back below runs under this
    // registration.
    app::phone::registerChatOperations(app.model, app.link(), app.chats, 200);
    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    const QUuid chat = app.model.conversations().createChat(product.id).id;
    ChatSessionBinding binding;
    binding.projectPath = makeTempDir(u("phone-takeback-held"));
    // As in the test before, the project folder is what brings the engine's queue into play.
    app.model.conversations().setSession(binding, chat);
    ConversationEntry message;
    message.id = QUuid::createUuid();
    message.productID = product.id;
    message.chatID = chat;
    message.kind = ConversationEntry::Kind::User;
    message.at = app.model.now();
    message.text = u("Wait");
    app.model.conversations().append(message);
    // The queue's directory is named after the project folder, so the path must be built from the
    // same projectPath as the binding. A queue under another name would not belong to this chat,
    // and holding its lock would delay nothing.
    const QString queue = app.base.engineState + u("/undelivered/") + InstanceNames::instanceName(binding.projectPath)
                          + u("/undelivered.jsonl");
    // The queue holds one JSON object per line. This line names the message by its id in lower
    // case without braces, unlike the ids on the phone's wire.
    writeFile(queue, "{\"id\":\"" + message.id.toString(QUuid::WithoutBraces).toUtf8() + "\"}\n");
    // The engine's lock on its queue, held by the test.
    const int lock = ::open(QFile::encodeName(queue + u(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // The lock is a file of its own beside the queue. O_CLOEXEC keeps the descriptor out of any
    // program started meanwhile, which would otherwise hold the lock on after it is closed here.
    ASSERT_GE(lock, 0);
    // flock belongs to the open file and not to the process, so this lock also keeps out another
    // open of the same file from within the test program.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    // Collected in a list that lives to the end of the test, because the point is that no second
    // answer follows the first.
    std::vector<MobileLink::Outcome> answers;
    app.link().perform(LinkRequest{u("request"), u("1"), u("entry.takeBack"),
                                   LinkJSON(QJsonObject{{u("entryID"), wireID(message.id)}})},
                       *app.session, [&](MobileLink::Outcome o) { answers.push_back(std::move(o)); });
    // The result is kept and asserted only after the lock is closed. A failed assertion leaves the
    // test at once, and the lock would then stay held while the fixture is taken down.
    const bool told = waitFor("the end of the wait", [&] { return !answers.empty(); });
    ::close(lock);
    ASSERT_TRUE(told);
    ASSERT_FALSE(answers.front());
    EXPECT_EQ(answers.front().error().code, u("stale"));
    // The engine lets go: the message is withdrawn, the phone hears nothing more of it, and its
    // text waits in this computer's composer instead of being lost.
    ASSERT_TRUE(waitFor("the withdrawal", [&] { return !app.model.conversations().entry(message.id); }));
    // Gives an answer that is already queued the chance to arrive before the answers are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 1u);
    // The phone was told "stale" and will not receive the text, so the draft of the same chat is
    // where it has to turn up.
    EXPECT_EQ(ComposerDrafts(app.model, app.chats->state()).composerDraft(chat), u("Wait"));
}

TEST(PhoneOperations, SlashCommandsAreListedFromTheFoldersOffTheMainThread)
{
    PhoneOps app("phone-commands");
    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    // The command takes its name from the file: phone-hello.md is listed as /phone-hello. The
    // lines between the dashes supply the description and the argument hint that are looked for
    // below.
    writeFile(QDir::homePath() + u("/.claude/commands/phone-hello.md"),
              "---\ndescription: Say hello\nargument-hint: [name]\n---\nSay hello to $ARGUMENTS\n");
    // The list is answered later, from another thread, so this relies on call() waiting for it.
    const auto listed = app.call("commands.list", QJsonObject{{u("productID"), wireID(product.id)}});
    ASSERT_TRUE(listed) << listed.error().message.toStdString();
    ASSERT_TRUE(listed->isArray());
    std::optional<OptionDTO> hello;
    // Searched by id and not counted, since other commands may be listed beside this one.
    for (const QJsonValue& v : listed->toArray()) {
        if (const auto option = OptionDTO::fromJson(v); option && option->id == u("/phone-hello"))
            hello = option;
    }
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->label, u("/phone-hello"));
    // The detail must contain both the description and the argument hint; how they are joined is
    // left open.
    ASSERT_TRUE(hello->detail);
    EXPECT_TRUE(hello->detail->contains(u("Say hello")));
    EXPECT_TRUE(hello->detail->contains(u("[name]")));
}

TEST(PhoneOperations, PushAndActivityTokensGoIntoTheDeviceRecord)
{
    PhoneOps app("phone-push");
    // Sixteen digits four times over make 64 characters, the length of a push token that is
    // accepted here. Cutting one off gives the refused 63.
    const QString hex = QString(u("0123456789abcdef")).repeated(4);
    // Thirty-two bytes, which become 44 characters in base64.
    const QString seal = QString::fromLatin1(QByteArray(32, '\x11').toBase64());
    struct Case {
        const char* op;
        QJsonObject args;
        PhoneRefusal refusal;
    };
    // The second row is 64 + 137 = 201 characters, which is too long for a push token. Activity
    // tokens may be longer: 300 characters are accepted further down and 401 are refused. "xyz" is
    // not hexadecimal. The last row checks that a choice's value must be a string.
    const Case refused[] = {
        {"push.register", {{u("token"), hex.left(63)}}, {u("bad_request"), u("token")}},
        {"push.register", {{u("token"), hex + QString(137, u'a')}}, {u("bad_request"), u("token")}},
        {"push.register", {{u("token"), 5}, {u("seal"), seal}}, {u("bad_request"), u("token")}},
        {"activity.register", {{u("token"), QString(401, u'c')}}, {u("bad_request"), u("token")}},
        {"activity.register", {{u("token"), u("xyz")}, {u("kind"), u("start")}}, {u("bad_request"), u("token")}},
        {"settings.set", {{u("group"), u("claudeModel")}, {u("value"), 3}}, {u("bad_request"), u("group, value")}},
    };
    for (const Case& c : refused)
        EXPECT_EQ(app.refusal(c.op, c.args), c.refusal) << c.op;
    // A refused registration stores nothing of it.
    EXPECT_EQ(app.device().pushToken, std::nullopt);
    // One of the refused rows had a valid seal beside a token of the wrong type. The seal must not
    // have been stored either, so the arguments are checked before anything is written.
    EXPECT_EQ(app.device().sealKey, std::nullopt);

    ASSERT_TRUE(app.call("push.register", QJsonObject{{u("token"), hex.toUpper()},
                                                      {u("environment"), u("development")},
                                                      {u("seal"), seal},
                                                      {u("kinds"), QJsonArray{u("attention")}}}));
    // The token was sent in upper case and is stored in lower case, so the same token in other
    // letters does not count as a new one.
    EXPECT_EQ(app.device().pushToken, hex);
    EXPECT_EQ(app.device().pushEnvironment, u("development"));
    EXPECT_EQ(app.device().sealKey, seal);
    EXPECT_EQ(app.device().pushKinds, QStringList{u("attention")});
    // Token and environment alone leave the seal and kinds alone; the environment must be exact.
    ASSERT_TRUE(app.call("push.register", QJsonObject{{u("token"), hex}, {u("environment"), u("Development")}}));
    // "Development" with a capital is not recognised and falls back to "production". An unknown
    // environment is therefore no error, and it replaces the earlier value.
    EXPECT_EQ(app.device().pushEnvironment, u("production"));
    EXPECT_EQ(app.device().sealKey, seal);
    // Kinds without a seal replace both: the seal goes.
    ASSERT_TRUE(app.call("push.register", QJsonObject{{u("token"), hex},
                                                      {u("kinds"), QJsonArray{u("finished"), u("loud"), u("attention")}}}));
    EXPECT_EQ(app.device().sealKey, std::nullopt);
    // "loud" is not a known kind and is dropped without refusing the request; the other two keep
    // the order in which they were sent.
    EXPECT_EQ(app.device().pushKinds, QStringList({u("finished"), u("attention")}));

    // Longer than the 201 characters refused for a push token, so the two operations have
    // different limits.
    const QString activity = QString(300, u'd');
    ASSERT_TRUE(app.call("activity.register", QJsonObject{{u("kind"), u("start")}, {u("token"), activity.toUpper()}}));
    EXPECT_EQ(app.device().activityStartToken, activity);
    // Without a kind the token is stored as the activity token; with the kind "start" it goes into
    // a field of its own. Each is set without disturbing the other.
    ASSERT_TRUE(app.call("activity.register", QJsonObject{{u("token"), hex}, {u("environment"), u("development")}}));
    EXPECT_EQ(app.device().activityToken, hex);
    // The environment follows the latest word, with the push token kept.
    EXPECT_EQ(app.device().pushEnvironment, u("development"));
    EXPECT_EQ(app.device().pushToken, hex);
    // Leaving the token out is the way to clear it. Only the start token goes, because only that
    // kind was named.
    ASSERT_TRUE(app.call("activity.register", QJsonObject{{u("kind"), u("start")}}));
    EXPECT_EQ(app.device().activityStartToken, std::nullopt);
    EXPECT_EQ(app.device().activityToken, hex);

    // What was stored is in the file: a new reading of the folder finds it.
    LinkDevices reread(app.link().devices().url());
    // Reading the same location with a second object shows that the registrations were written out
    // and are not just held in memory.
    ASSERT_TRUE(reread.device(app.deviceID));
    EXPECT_EQ(reread.device(app.deviceID)->activityToken, hex);
    EXPECT_EQ(reread.device(app.deviceID)->pushKinds, QStringList({u("finished"), u("attention")}));
}

TEST(PhoneOperations, RunChoicesAreTakenOnlyAsTheComposerOffersThemNow)
{
    PhoneOps app("phone-choices");
    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    const QUuid chat = app.model.conversations().createChat(product.id).id;
    // Read before anything is changed, to be compared both with the chat's choices after the
    // refusals and with the defaults after the chat's own pick.
    const RunChoices defaults = RunChoiceSettings(app.model).defaults();
    // Builds the offer from the model's current mode and the chat's run titles, so the test picks
    // from what is offered now and not from a fixed list of models.
    const ComposerOptionsDTO offered =
        LinkComposerOptions::of(app.model.settings().chatMode, RunTitles::of(app.model, chat));
    QString family;
    for (const OptionGroupDTO& group : offered.groups) {
        // The second option is taken. value(1) gives an empty option when there is none, and the
        // check below then stops the test with a clear failure.
        if (group.id == u("claudeModel"))
            family = group.options.value(1).id;
    }
    ASSERT_FALSE(family.isEmpty());
    // If the pick were already the default, the checks that follow would pass without anything
    // having been stored.
    ASSERT_NE(family, defaults.claudeModel.rawValue);

    struct Case {
        const char* what;
        QJsonObject args;
        PhoneRefusal refusal;
    };
    // An unknown chat is not_found, but a group or value outside the offer is stale, as if the
    // phone showed an old list. The comparison is exact: an offered id in upper case is refused as
    // well.
    const Case cases[] = {
        {"a chat gone", {{u("group"), u("claudeModel")}, {u("value"), family}, {u("chat"), wireID(QUuid::createUuid())}},
         {u("not_found"), u("chat")}},
        {"in other letters", {{u("group"), u("claudeModel")}, {u("value"), family.toUpper()}, {u("chat"), wireID(chat)}},
         kStale},
        {"a model not offered", {{u("group"), u("codexModel")}, {u("value"), u("gpt-from-the-phone")}}, kStale},
        {"a group not offered", {{u("group"), u("theme")}, {u("value"), u("dark")}}, kStale},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.refusal("settings.set", c.args), c.refusal) << c.what;
    // The chat has made no choice of its own yet, so it must still show the defaults.
    EXPECT_EQ(RunChoiceSettings(app.model).of(chat), defaults);

    // For the chat: its own choice changes, the defaults do not; twice is fine.
    const QJsonObject pick{{u("group"), u("claudeModel")}, {u("value"), family}, {u("chat"), wireID(chat)}};
    ASSERT_TRUE(app.call("settings.set", pick));
    // Picking the value that is already set is a success and not stale, since the value is still
    // on offer.
    ASSERT_TRUE(app.call("settings.set", pick));
    EXPECT_EQ(RunChoiceSettings(app.model).of(chat).claudeModel.rawValue, family);
    // The chat's pick stays with the chat. Only a request without a chat, as the next one is,
    // changes the defaults.
    EXPECT_EQ(RunChoiceSettings(app.model).defaults(), defaults);
    // Without a chat: the defaults.
    ASSERT_TRUE(app.call("settings.set", QJsonObject{{u("group"), u("claudeModel")}, {u("value"), family}}));
    EXPECT_EQ(RunChoiceSettings(app.model).defaults().claudeModel.rawValue, family);
}

TEST(PhoneOperations, ProductsAreRenamedPinnedRemovedAndAddedByName)
{
    PhoneOps app("phone-products");
    ProductsStore& products = app.model.products();
    // The accented name must pass through the refused renames unchanged.
    const Product shop = products.createProduct(u("Äpp"), {}, QString());
    const QString id = wireID(shop.id);
    struct Case {
        const char* op;
        QJsonObject args;
        PhoneRefusal refusal;
    };
    // A name is refused when nothing but white space is in it, and also at 201 characters. A pin
    // of 0 is not a boolean. Adding a folder as a resource is refused whatever the path, with a
    // code of its own.
    const Case cases[] = {
        {"product.rename", {{u("productID"), id}}, {u("bad_request"), u("productID, name")}},
        {"product.rename", {{u("productID"), id}, {u("name"), u(" \n ")}}, {u("bad_request"), u("name")}},
        {"product.rename", {{u("productID"), id}, {u("name"), QString(201, u'n')}}, {u("bad_request"), u("name")}},
        {"product.rename", {{u("productID"), wireID(QUuid::createUuid())}, {u("name"), u("X")}},
         {u("not_found"), u("product")}},
        {"product.pin", {{u("productID"), id}, {u("pinned"), 0}}, {u("bad_request"), u("productID, pinned")}},
        {"product.remove", {}, {u("bad_request"), u("productID")}},
        {"product.add", {}, {u("bad_request"), u("name")}},
        {"product.add", {{u("name"), u("   ")}}, {u("bad_request"), u("name")}},
        // Any "path" member makes it a folder's product, whose arguments it then lacks.
        {"product.add", {{u("name"), u("Site")}, {u("path"), 12}}, {u("bad_request"), u("name, path")}},
        {"resource.add", {{u("path"), u("/")}}, {u("not_on_phone"), u("Folders are added on the Mac.")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.refusal(c.op, c.args), c.refusal) << c.op;
    // Neither of the refused adds without a usable name, nor the one with a broken path, may have
    // left a product behind.
    EXPECT_EQ(products.products().size(), 1u);
    EXPECT_EQ(products.product(shop.id)->name, u("Äpp"));

    ASSERT_TRUE(app.call("product.rename", QJsonObject{{u("productID"), id}, {u("name"), u("  App \n")}}));
    // Spaces and line breaks around the name are dropped, as they are for a chat's title.
    EXPECT_EQ(products.product(shop.id)->name, u("App"));
    ASSERT_TRUE(app.call("product.pin", QJsonObject{{u("productID"), id}, {u("pinned"), true}}));
    // Repeated on purpose: the flag is set to the given value and not toggled, so the product must
    // still be pinned.
    ASSERT_TRUE(app.call("product.pin", QJsonObject{{u("productID"), id}, {u("pinned"), true}}));
    EXPECT_TRUE(products.product(shop.id)->pinned);

    // The same name in other letters answers the product there is.
    const auto same = app.call("product.add", QJsonObject{{u("name"), u("äPP")}});
    ASSERT_TRUE(same);
    // The product is called "App" by now, and "äPP" still finds it, so accents are ignored along
    // with case. The answer carries the name as stored, not as typed, and true marks that nothing
    // was added.
    EXPECT_EQ(ProductAddedDTO::fromJson(*same), (ProductAddedDTO{id, u("App"), true}));
    const auto added = app.call("product.add", QJsonObject{{u("name"), u(" Blog ")}});
    ASSERT_TRUE(added);
    // Sent as " Blog " and answered as "Blog"; false says that this product is new.
    const auto blog = ProductAddedDTO::fromJson(*added);
    ASSERT_TRUE(blog);
    EXPECT_EQ(blog->name, u("Blog"));
    EXPECT_FALSE(blog->duplicate);
    ASSERT_TRUE(products.product(QUuid::fromString(blog->productID)));

    ASSERT_TRUE(app.call("product.remove", QJsonObject{{u("productID"), id}}));
    EXPECT_FALSE(products.product(shop.id));
    // Removing takes the product out of the list but keeps it among the removed ones, while
    // requests that name its id are answered as if it did not exist.
    ASSERT_EQ(products.removed().size(), 1u);
    EXPECT_EQ(products.removed().front().product.id, shop.id);
    EXPECT_EQ(app.refusal("product.rename", QJsonObject{{u("productID"), id}, {u("name"), u("Back")}}),
              (PhoneRefusal{u("not_found"), u("product")}));
}

TEST(PhoneOperations, AFolderIsAddedOnlyFromInsideTheHomeAndOnlyOnce)
{
    PhoneOps app("phone-folder");
    ProductsStore& products = app.model.products();
    // The paths below are built on the same home folder that the operation compares against, so
    // they count as inside it.
    const QString home = QDir::homePath();
    const QString plain = home + u("/work/notes");
    const QString site = home + u("/work/site");
    const QString outside = makeTempDir(u("phone-outside"));
    // All three folders really exist, so the refusal of the hidden one is due to its place and not
    // to a missing folder.
    for (const QString& folder : {plain, site, home + u("/.ssh/keys")})
        QDir().mkpath(folder);
    // This file is the only difference in content between the two folders. It is why site is later
    // expected to be a Repository, while notes is a plain Folder.
    writeFile(site + u("/go.mod"), "module site\n");
    writeFile(home + u("/work/todo.txt"), "x");
    // QFile::link does not replace an existing name, so a link left by an earlier run has to go
    // first. Removing a link leaves the folder it points to alone.
    QFile::remove(home + u("/work/out"));
    QFile::link(outside, home + u("/work/out"));
    QFile::remove(home + u("/work/notes-link"));
    // A second way to the notes folder, used later to show that folders are compared by where they
    // lead and not by how the path is written.
    QFile::link(plain, home + u("/work/notes-link"));

    const QString folderRefusal = u("Only an existing folder inside your home folder can be connected.");
    struct Case {
        const char* what;
        QJsonValue path;
        PhoneRefusal refusal;
    };
    // A relative path counts as a malformed argument and is answered with the argument names. The
    // rest are full paths that lead to no acceptable folder and share one message, so the phone
    // cannot tell a missing folder from one that lies outside. The dots climb from work to the
    // home and then to its parent; the link has a path inside the home, but its target is not.
    const Case refused[] = {
        {"relative", u("work/notes"), {u("bad_request"), u("name, path")}},
        {"the home itself", home, {u("bad_request"), folderRefusal}},
        {"a file", home + u("/work/todo.txt"), {u("bad_request"), folderRefusal}},
        {"missing", home + u("/work/none"), {u("bad_request"), folderRefusal}},
        {"a link leading out", home + u("/work/out"), {u("bad_request"), folderRefusal}},
        {"dots leading out", home + u("/work/../../"), {u("bad_request"), folderRefusal}},
        {"a hidden folder", home + u("/.ssh/keys"), {u("bad_request"), folderRefusal}},
        {"outside", outside, {u("bad_request"), folderRefusal}},
    };
    for (const Case& c : refused)
        EXPECT_EQ(app.refusal("product.add", QJsonObject{{u("name"), u("Notes")}, {u("path"), c.path}}), c.refusal)
            << c.what;
    // The checks come before any change: a refused folder leaves neither a product nor a project
    // without one.
    EXPECT_TRUE(products.products().empty());
    EXPECT_TRUE(app.model.projects().projects().empty());

    const auto added =
        app.call("product.add", QJsonObject{{u("name"), u("Notes")}, {u("path"), plain}, {u("brief"), u("  Daily notes ")}});
    ASSERT_TRUE(added) << added.error().message.toStdString();
    const auto notes = ProductAddedDTO::fromJson(*added);
    ASSERT_TRUE(notes);
    EXPECT_FALSE(notes->duplicate);
    const auto stored = products.product(QUuid::fromString(notes->productID));
    ASSERT_TRUE(stored);
    // The brief was sent as "  Daily notes " and is trimmed like the names.
    EXPECT_EQ(stored->brief, u("Daily notes"));
    ASSERT_EQ(stored->resources.size(), 1u);
    // The resource is named after the folder, "notes", and not after the product, "Notes".
    EXPECT_EQ(stored->resources.front().name, u("notes"));
    EXPECT_EQ(stored->resources.front().kind, ResourceKind::Folder);
    // The folder's path is kept in a project, and the resource only points to it by id.
    EXPECT_EQ(app.model.projects().project(*stored->resources.front().projectID)->path, plain);

    // Reached another way, under another name: the product that holds it, nothing added.
    const auto again = app.call("product.add", QJsonObject{{u("name"), u("Other")}, {u("path"), home + u("/work/notes-link")}});
    ASSERT_TRUE(again);
    // The folder decides before the name does: "Other" is a free name, yet no product is made
    // under it. The answer gives the id and name of the product that already has the folder.
    EXPECT_EQ(ProductAddedDTO::fromJson(*again), (ProductAddedDTO{notes->productID, u("Notes"), true}));
    EXPECT_EQ(products.products().size(), 1u);

    // A name a product with folders has is taken; one without folders gets this folder.
    EXPECT_EQ(app.refusal("product.add", QJsonObject{{u("name"), u("NÖTES")}, {u("path"), site}}),
              (PhoneRefusal{u("name_taken"), u("A product with this name already has other folders.")}));
    // A product without any folder, made beforehand. Its name matches "site" apart from case,
    // which is what lets the next request extend it.
    const Product empty = products.createProduct(u("Site"), {}, QString());
    const auto extended = app.call("product.add", QJsonObject{{u("name"), u("site")}, {u("path"), site}});
    ASSERT_TRUE(extended);
    // The id is that of the existing product, but the last field is false because the folder was
    // newly added to it. A true here would mean that nothing had changed.
    EXPECT_EQ(ProductAddedDTO::fromJson(*extended), (ProductAddedDTO{wireID(empty.id), u("Site"), false}));
    ASSERT_EQ(products.product(empty.id)->resources.size(), 1u);
    EXPECT_EQ(products.product(empty.id)->resources.front().kind, ResourceKind::Repository);
}

// A phone nobody here wrote, over real TLS: it pairs, then makes a chat, writes in it twice
// with one id, registers for pushes, picks a choice that is not offered, renames a product
// and adds a folder; each answer arrives by its id and the model holds what it did.
TEST(PhoneOperations, APairedPhoneWalksTheOperationsOverTheWire)
{
    QString why;
    // The phone's side runs as a separate program on Node. Without the modules it needs, the test
    // is skipped with the reason, so a machine lacking them does not report a failure.
    const std::optional<QString> modules = nodeWsModules(why);
    if (!modules)
        GTEST_SKIP() << why.toStdString();
    PhoneOps app("phone-wire");
    MobileLink& link = app.link();
    // No fixed port is asked for, so the port in use has to be read from the server's state when
    // the phone is started.
    link.setPreferredPort(0);
    const auto offer = link.makePairingPayload();
    ASSERT_TRUE(offer);
    // Making the pairing offer is what brings the endpoint up. In a test run it stays down until
    // then, so the phone can only be started after this step.
    ASSERT_EQ(link.serverState().kind, LinkServer::State::Kind::Listening);

    const Product product = app.model.products().createProduct(u("Shop"), {}, QString());
    const QUuid chat = QUuid::createUuid();
    const QUuid entry = QUuid::createUuid();
    const QString folder = QDir::homePath() + u("/wire/site");
    QDir().mkpath(folder);
    // Eight characters eight times over make 64, a length that push.register accepts. The value
    // also serves to recognise the phone's record afterwards.
    const QString token = QString(u("a1b2c3d4")).repeated(8);
    // One object for both sends, so the second is identical to the first, including its entry id.
    const QJsonObject send{{u("productID"), wireID(product.id)},
                           {u("chatID"), wireID(chat)},
                           {u("entryID"), wireID(entry)},
                           {u("text"), u("Hello from the phone")}};
    const auto request = [](const char* id, const char* op, const QJsonObject& args) {
        return QJsonObject{{u("id"), QString::fromLatin1(id)}, {u("op"), QString::fromLatin1(op)}, {u("args"), args}};
    };
    // The order matters: the chat is created before it is written to, and the repeat follows the
    // send it repeats. The pick is refused in the middle, which shows that a refusal does not stop
    // the requests after it.
    const QJsonArray requests{
        request("create", "chat.create", {{u("productID"), wireID(product.id)}, {u("chatID"), wireID(chat)}}),
        request("send", "chat.send", send),
        request("again", "chat.send", send),
        request("push", "push.register", {{u("token"), token}}),
        request("pick", "settings.set", {{u("group"), u("claudeModel")}, {u("value"), u("not-offered")}}),
        request("rename", "product.rename", {{u("productID"), wireID(product.id)}, {u("name"), u("Shop 2")}}),
        request("add", "product.add", {{u("name"), u("Site")}, {u("path"), folder}}),
    };
    const PhoneRun run = runPhone(*modules, {QString::number(link.serverState().port), u("requests"), offer->url,
                                             QString::fromUtf8(QJsonDocument(requests).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Answers are matched to requests by id and not by position, so the test does not depend on
    // the order in which they arrive.
    QHash<QString, QJsonObject> answers;
    for (const QJsonObject& record : run.records()) {
        // Events travel over the same connection and are left out, so that one carrying an id
        // cannot take the place of an answer.
        if (record.contains(u("id")) && record.value(u("type")).toString() != u("event"))
            answers.insert(record.value(u("id")).toString(), record);
    }
    ASSERT_EQ(answers.size(), requests.size());
    // Every request except "pick" has to succeed; that one is checked by its error code below.
    for (const char* ok : {"create", "send", "again", "push", "rename", "add"})
        EXPECT_TRUE(answers.value(QString::fromLatin1(ok)).value(u("ok")).toBool()) << ok;
    EXPECT_EQ(ChatSummaryDTO::fromJson(answers.value(u("create")).value(u("result")))->id, wireID(chat));
    EXPECT_EQ(SentDTO::fromJson(answers.value(u("send")).value(u("result"))), (SentDTO{wireID(entry), false}));
    // The repeat is recognised over the wire too: the same entry id, now marked true.
    EXPECT_EQ(SentDTO::fromJson(answers.value(u("again")).value(u("result"))), (SentDTO{wireID(entry), true}));
    EXPECT_EQ(answers.value(u("pick")).value(u("error")).toObject().value(u("code")).toString(), u("stale"));
    const auto added = ProductAddedDTO::fromJson(answers.value(u("add")).value(u("result")));
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->duplicate);

    EXPECT_EQ(app.model.conversations().entry(entry)->text, u("Hello from the phone"));
    EXPECT_EQ(app.model.conversations().entry(entry)->chatID, chat);
    EXPECT_EQ(app.model.products().product(product.id)->name, u("Shop 2"));
    // One device was paired by the PhoneOps constructor, and the other is the phone that has just
    // paired itself.
    ASSERT_EQ(link.devices().devices().size(), 2u);
    bool registered = false;
    // The test does not know which id the new phone was given, so it looks through the devices for
    // the token that only this phone sent.
    for (const PairedDevice& device : link.devices().devices())
        registered = registered || device.pushToken == token;
    EXPECT_TRUE(registered);
    const auto site = app.model.products().product(QUuid::fromString(added->productID));
    ASSERT_TRUE(site);
    ASSERT_EQ(site->resources.size(), 1u);
    // The folder was empty and inside the home, which is enough for it to be connected; its path
    // must be stored just as the phone sent it.
    EXPECT_EQ(app.model.projects().project(*site->resources.front().projectID)->path, folder);
}

} // namespace
} // namespace orvane::test
