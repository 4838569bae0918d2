#pragma once

#include "model/work/BacklogTask.h"
#include "phone/LinkError.h"
#include "phone/LinkReportTarget.h"
#include "phone/LinkSessionActions.h"
#include "phonelink/FileDTO.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

struct ActionDTO;
struct ArtifactRef;

// What one phone session is shown at one moment: the home record, the records of its open
// chats, and the tables behind the ids the records hand out (actions, file references, report
// ids). Built anew on every republish and every invoke; never stored. Main thread only.
class LinkProjection final {
public:
    using Handler = LinkSessionActions::Handler;
    using Answer = LinkSessionActions::Answer;

    // Absent until a home is projected: nothing is sent for it then.
    std::optional<QJsonObject> home;
    // By the chat's upper-case id.
    QHash<QString, QJsonObject> chats;
    // Per open chat that still exists, the ids of every entry it shows (not only those its
    // record carries): an entry missing here was deleted.
    QHash<QString, QSet<QString>> visibleEntries;
    QHash<QString, Handler> actions;
    // File reference to local path.
    QHash<QString, QString> files;
    QHash<QString, LinkReportTarget> reports;

    // Enters the handler behind a button. A button the computer shows as disabled gets none, so
    // a phone that invokes it anyway is told "stale" and nothing runs.
    void offer(const ActionDTO& action, Handler handler);
    // The tables of a part built later (a history page) merged in; the newer entry wins.
    void merge(const LinkProjection& later);
    // Some chat record's status is active: the ticker then runs every second.
    [[nodiscard]] bool hasActiveChat() const;

    // A file a chat's text names: "lnk:" reference entered in the file table.
    [[nodiscard]] FileDTO linkFileDTO(const QString& path, const QUuid& chatID);
    // A file a run left under `reportsRoot`: entered only when it resolves inside it; without a
    // reference otherwise, so it cannot be fetched.
    [[nodiscard]] FileDTO artifactFileDTO(const ArtifactRef& artifact, const QString& reportsRoot);

    // The one answer for an id whose cause is gone.
    [[nodiscard]] static LinkError stale();

    // The shell of every handler: holds its model weakly and answers "stale" once it is gone,
    // so a phone session keeping old tables keeps nothing alive.
    template <class Model>
    [[nodiscard]] static Handler phoneAction(
        QPointer<Model> model, std::function<void(Model&, const std::optional<QJsonValue>&, Answer)> run)
    {
        return [model, run = std::move(run)](std::optional<QJsonValue> input, Answer answer) {
            if (!model) {
                answer(stale());
                return;
            }
            run(*model, input, std::move(answer));
        };
    }
};

} // namespace orvane
