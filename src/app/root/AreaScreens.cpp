/*
 * Fills the window's factory with two makers, one for the conversation screen and one for the task
 * prompts. Nothing is built here: the factory keeps the lambdas, and each call builds its object
 * under the parent it is given. The makers capture guarded pointers by value, so they can outlive
 * this registration, and a chat object destroyed in between reads as null instead of dangling.
 */
#include "app/root/AreaScreens.h"

#include "app/ProductFolders.h"
#include "app/root/SurfaceFactory.h"
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/commit/CommitAsMeSheet.h"
#include "chat/views/conversation/ConversationScreen.h"
#include "chat/views/conversation/ConversationView.h"
#include "chat/views/prompts/TaskPrompts.h"
#include "platform/FolderReveal.h"
#include "platform/TerminalLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

namespace orvane::app {

namespace {

// Files shown selected in the file manager (else their folder opened), terminals and package
// installs as argument vectors.
ModelEntryOperations::Desktop entryDesktop()
{
    ModelEntryOperations::Desktop desktop;
    desktop.showInFolder = [](const QString& path) {
        // The folder is worked out beforehand and captured by value, for the callback to use once
        // the reveal has reported back. For /a/b/c.txt it is /a/b.
        const QString folder = QFileInfo(path).absolutePath();
        platform::FolderReveal::reveal(path, qApp, [folder](bool shown) {
            if (!shown)
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        });
    };
    desktop.runInTerminal = [](const QStringList& argv) { platform::TerminalLauncher::run(argv); };
    desktop.installPackages = [](const QStringList& packages) { platform::TerminalLauncher::installPackages(packages); };
    return desktop;
}

} // namespace

void registerAreaScreens(SurfaceFactory& factory, QPointer<ChatArea> chats)
{
    // Holds and sending are reached through the chats, so without chats both are passed on as
    // null.
    registerAreaScreens(factory, chats, chats ? QPointer<ChatHolds>(&chats->holds()) : nullptr,
                        chats ? QPointer<ChatSending>(&chats->sending()) : nullptr);
}

void registerAreaScreens(SurfaceFactory& factory, QPointer<ChatArea> chats, QPointer<ChatHolds> holds,
                         QPointer<ChatSending> sending)
{
    factory.setChatHolds(holds);
    factory.setScreen(DetailScreen::Conversation,
                      [chats, holds, sending](AppModel& model, const DetailChoice& choice, QWidget* parent) -> QWidget* {
                          // An empty or malformed identity parses to the null id, and an empty
                          // place under the screen's name is returned instead of a conversation.
                          const QUuid productID = QUuid::fromString(choice.identity);
                          if (productID.isNull())
                              return SurfaceFactory::emptyPlace(SurfaceFactory::screenName(choice.screen), parent);
                          ConversationScreen::Services services;
                          services.chats = chats;
                          services.holds = holds;
                          services.sending = sending;
                          services.reveal = [](const QString& folder) {
                              ProductFolders::reveal(folder, qApp);
                          };
                          services.desktop = entryDesktop();
                          return ConversationScreen::make(model, productID, std::move(services), parent);
                      });
    factory.setTaskPrompts([chats, holds](AppModel& model, QWidget* window, QObject* parent) -> QObject* {
        // Tested on each call, since the holds are dereferenced just below and may have gone since
        // registration. The chats are passed on as a guarded pointer, which can be null even when
        // the holds are there.
        if (!holds)
            return nullptr;
        auto* prompts = new TaskPrompts(*holds, window, std::make_unique<ChatTaskPromptAnswers>(chats), parent);
        prompts->setCommitSheetFactory(CommitAsMeSheet::factory(model, chats));
        return prompts;
    });
}

} // namespace orvane::app
