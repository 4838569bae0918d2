#pragma once

#include "agents/workers/WorkspaceScan.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

class AddProductNeighbours;
class ChatModel;
struct Chat;
struct Product;

// What connecting asks of other areas. Main thread.
class WorkspaceFoldersNeighbours {
public:
    virtual ~WorkspaceFoldersNeighbours() = default;
    // A run of the chat is under way: a message of it is being sent, or the run its binding
    // names is live in the engine's snapshot.
    [[nodiscard]] virtual bool runInFlight(const ChatModel& model, const Chat& chat) const;
};

// A product's folders that hold several repositories, found through the engine's folder
// scan, and connecting the repositories of one of them: each becomes a registered project
// and a resource of the product with the folder's access, the folder's resource leaves, and
// the chats that worked in the folder start their next session in the first repository,
// keeping their report links. Only a complete list with at least one repository is
// connected, and never while a chat of the folder has a run under way; otherwise nothing
// changes and a notice says why. The folder on disk is not touched. Main thread.
class WorkspaceFolders final : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Connected, Missing, Incomplete, NoRepositories, RunInFlight };

    // `sheet` (the folder scan, the projects' git facts) and `neighbours` outlive this; the
    // defaults when `neighbours` is null.
    WorkspaceFolders(ChatModel& model, AddProductNeighbours& sheet, const WorkspaceFoldersNeighbours* neighbours = nullptr,
                     QObject* parent = nullptr);

    // Resource id to the answer last found for its folder; only folders of repositories.
    [[nodiscard]] const QHash<QUuid, FolderConnection>& found() const { return m_found; }
    // Keeps the answer under the resource when it names a container; any other answer
    // changes nothing.
    void remember(const QUuid& resourceID, const FolderConnection& answer);
    // Scans the folder of every resource with a registered project, one after the other,
    // then calls `done`.
    void refresh(const Product& product, std::function<void()> done = {});

    // Missing, changing nothing and saying nothing, when the product, its resource or a
    // container answer for it is gone.
    Outcome connect(const QUuid& resourceID, const QUuid& productID);
    // The same with an answer at hand (the inspector keeps its own).
    Outcome connect(const FolderConnection& answer, const QUuid& resourceID, const QUuid& productID);

    // The product's unarchived chats bound to the old project (by id, else by its canonical
    // folder) get a fresh binding in the target project (the first connected one, else the
    // product's main project) that keeps their report links; without a target their binding
    // is cleared.
    void rebindChatsAfterSplit(const QUuid& productID, const QUuid& oldProjectID, const std::optional<QUuid>& firstConnected);

signals:
    void foundChanged();

private:
    void scanNext(std::vector<std::pair<QUuid, QString>> pending, std::function<void()> done);
    [[nodiscard]] bool boundToFolder(const Chat& chat, const QUuid& oldProjectID, const QString& oldFolder) const;
    void tell(const QString& text, const std::optional<QString>& detail = std::nullopt);

    ChatModel& m_model;
    AddProductNeighbours& m_sheet;
    const WorkspaceFoldersNeighbours& m_neighbours;
    QHash<QUuid, FolderConnection> m_found;
};

} // namespace orvane
