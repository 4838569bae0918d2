#pragma once

#include "products/sheet/AddProductNeighbours.h"

namespace orvane {

class ChatModel;

// The sheet's neighbours in the running application: the engine's folder scan, the kind of
// a folder (its registered project's, else what its files tell), the project's git facts from the engine, and the chats of removed products
// moved over with their automations.
class ModelAddProductNeighbours final : public AddProductNeighbours {
public:
    explicit ModelAddProductNeighbours(ChatModel& model);

    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override;
    void walkFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override;
    [[nodiscard]] ProjectKind folderKind(const QString& path) const override;
    void refreshProject(const Project& project) override;
    void restoreRemovedChats(const Product& product) override;

private:
    ChatModel& m_model;
};

} // namespace orvane
