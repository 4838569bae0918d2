#pragma once

#include <QUuid>

#include <optional>

namespace orvane {

class AddProductNeighbours;
class AppModel;
struct FolderConnection;

// Connecting the repositories of a workspace folder: each repository the scan listed
// becomes a registered project and a resource of the product with the folder's access, the
// folder's resource leaves the product, and the chats that worked in the folder start their
// next session in the first repository. The folder on disk is not touched. Main thread.
class FolderConnecting final {
public:
    // False, changing nothing, when the product, its resource or the scan's container is
    // missing. Posts "Connected %lld repositories" with every listed folder counted.
    static bool connect(AppModel& model, AddProductNeighbours& neighbours, const FolderConnection& scan,
                        const QUuid& resourceID, const QUuid& productID);
    // The product's unarchived chats bound to the old project (by id, else by its canonical
    // folder) get a fresh binding in the target project: the first connected one, else the
    // product's main project; without a target their binding is cleared.
    static void rebindChatsAfterSplit(AppModel& model, const QUuid& productID, const QUuid& oldProjectID,
                                      const std::optional<QUuid>& firstConnected);
};

} // namespace orvane
