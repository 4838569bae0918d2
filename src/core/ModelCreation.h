#pragma once

#include "base/Clock.h"
#include "core/AppModelParts.h"
#include "core/SettingsChange.h"
#include "model/product/AppSettings.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>

namespace orvane {

class AppModel;

// Creating the one model of the process: the development channel's environment, every store
// and service in its fixed order, the settings and engine client, the launch-time repairs
// and the first screen. Main thread only; nothing of the engine, the agents or the network
// is touched.
class ModelCreation final {
public:
    // On every channel TMUX_TMPDIR (when unset or empty) becomes the "tmux" folder inside the
    // engine state folder, made mode 0700 (a short folder of its own when the socket's path
    // would be too long there: SocketFolder), so the tmux server's socket is never in /tmp.
    // On the development channel besides: SUPERVISOR_STATE_DIR (when unset or empty) becomes
    // ~/.claude/supervisor-dev, and ORVANE_CHANNEL "dev".
    enum class Channel { Ordinary, Development };
    static void prepareChannel(Channel channel, const QProcessEnvironment& environment);

    // The stores and services, opened on the state folder and the settings' engine state folder.
    // `conversations` and `backlog` say whether the entries and the tasks are read before
    // this returns.
    [[nodiscard]] static AppModelParts openParts(const QString& stateFolder, const AppSettings& settings,
                                                 const Clock& clock = {},
                                                 ConversationStore::Loading conversations = ConversationStore::Loading::Now,
                                                 BacklogStore::Loading backlog = BacklogStore::Loading::Now);


    // Adds the parts that areas above core make (the share center, the account browser) to
    // those opened on the state folder.
    using AreaParts = void (*)(AppModelParts& parts, const QString& stateFolder);

    // The whole creation: parts, settings, engine client, trace folder, repairs, first screen.
    // `settingsNeighbours` carry settings changes to the running application, `areaParts` adds
    // the areas' parts. The conversation entries are read in the background; their repairs
    // follow them.
    [[nodiscard]] static std::unique_ptr<AppModel> create(const Clock& clock = {},
                                                          std::unique_ptr<SettingsChangeNeighbours> settingsNeighbours = nullptr,
                                                          AreaParts areaParts = nullptr);
};

} // namespace orvane
