#include "chat/views/conversation/ConversationScreen.h"

#include "chat/ChatArea.h"
#include "chat/folders/ChatFolders.h"
#include "chat/phase/PhaseTexts.h"
#include "chat/resend/ChatResend.h"
#include "chat/sessions/ChatSessions.h"
#include "chat/sync/ChatSync.h"
#include "chat/views/composer/Composer.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/entries/EntryView.h"
#include "core/AppModel.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/TimeWords.h"

namespace orvane {
namespace {

// What the entry views ask of the running application.
class ModelEntryOperations final : public EntryOperations {
public:
    ModelEntryOperations(AppModel& model, QPointer<ChatArea> chats, ComposerServices& composer)
        : m_model(model)
        , m_chats(std::move(chats))
        , m_composer(composer)
    {
    }

    QStringList reportRoots(const QUuid& productID, const std::optional<QUuid>&) const override
    {
        QStringList roots;
        const auto product = m_model.products().product(productID);
        if (!product)
            return roots;
        for (const QUuid& id : product->projectIDs()) {
            if (const auto project = m_model.projects().project(id); project && !project->path.isEmpty())
                roots << project->path;
        }
        return roots;
    }
    void openWebPreview(const QUrl& url) override { m_model.setWebPreview(url); }
    void resendChatEntry(const QUuid& entryID) override
    {
        if (m_chats)
            m_chats->resend().resendChatEntry(entryID);
    }
    void takeBackMessage(const ConversationEntry& entry) override
    {
        if (!m_chats)
            return;
        const QPointer<ChatArea> chats = m_chats;
        m_chats->resend().takeBackMessage(entry.id, [chats](const ConversationEntry& before) {
            if (chats)
                chats->resend().restoreTakenBackMessage(before);
        });
    }
    bool isChatBusy(const std::optional<QUuid>& chatID) const override { return m_composer.isBusy(chatID); }
    bool canReplaceEntry(const QUuid& entryID) const override
    {
        return m_chats && m_chats->resend().canReplaceEntry(entryID);
    }
    QString composerHint(const std::optional<QUuid>& chatID) const override { return m_composer.hint(chatID); }
    QString clockText(const QDateTime& moment) const override { return TimeWords::shared().time(moment); }
    QString durationText(qint64 seconds) const override
    {
        return TimeWords::shared().duration(static_cast<double>(seconds));
    }

private:
    AppModel& m_model;
    QPointer<ChatArea> m_chats;
    ComposerServices& m_composer;
};

// The screen's services, owned by the view and gone after its rows and composer.
class ScreenServices final : public QObject {
public:
    ScreenServices(AppModel& model, ConversationScreen::Services services)
        : composer(new ModelComposerServices(model, composerHooks(services), this))
        , operations(ConversationOperations::ofModel(model, operationHooks(services)))
        , entries(model, services.chats, *composer)
    {
    }

    ModelComposerServices* composer;
    std::unique_ptr<ConversationOperations> operations;
    ModelEntryOperations entries;

private:
    static ModelComposerServices::Hooks composerHooks(const ConversationScreen::Services& services)
    {
        ModelComposerServices::Hooks hooks = services.composer;
        const QPointer<ChatArea> chats = services.chats;
        if (chats && !hooks.folders)
            hooks.folders = &chats->folders();
        if (chats && !hooks.stopAnswer) {
            hooks.stopAnswer = [chats](const QUuid& chatID) {
                if (chats)
                    chats->sessions().stops().stopChatAnswer(chatID);
            };
        }
        return hooks;
    }
    static ConversationOperations::Hooks operationHooks(const ConversationScreen::Services& services)
    {
        ConversationOperations::Hooks hooks = services.operations;
        const QPointer<ChatArea> chats = services.chats;
        if (chats && !hooks.syncFeeds) {
            hooks.syncFeeds = [chats] {
                if (chats)
                    chats->sync().sync();
            };
        }
        return hooks;
    }
};

} // namespace

ConversationView* ConversationScreen::make(AppModel& model, const QUuid& productID, Services services,
                                           QWidget* parent)
{
    auto* owned = new ScreenServices(model, services);
    ConversationParts parts;
    parts.operations = owned->operations.get();
    parts.scheduler = services.scheduler;
    EntryOperations* entries = &owned->entries;
    parts.rows.make = [entries](const ConversationEntry& entry, const EntryRowContext& context,
                                QWidget* rowParent) -> QWidget* {
        return EntryView::make(entry, context.conversation, *entries, rowParent);
    };
    parts.rows.update = [](QWidget* body, const ConversationEntry& entry) {
        if (auto* view = qobject_cast<EntryView*>(body))
            view->setEntry(entry);
    };
    ComposerServices* composer = owned->composer;
    parts.composer = [composer](const QUuid& product, QWidget* composerParent) -> QWidget* {
        return new Composer(*composer, product, composerParent);
    };
    auto* view = new ConversationView(model, productID, std::move(parts), parent);
    // Made before the view, it must go after its rows and composer: the view's last child.
    owned->setParent(view);
    return view;
}

} // namespace orvane
