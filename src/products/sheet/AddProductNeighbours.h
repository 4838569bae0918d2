#pragma once

#include "model/product/ProjectKind.h"

#include <QString>

#include <functional>

class QObject;

namespace orvane {

struct FolderConnection;
struct Product;
struct Project;

// What the add product sheet asks of its neighbours: the engine's look into a folder, the
// project kind a folder holds, the engine refresh of a registered project and bringing back
// the chats of removed products. Main thread only.
class AddProductNeighbours {
public:
    virtual ~AddProductNeighbours() = default;
    // Always answers, on `context`'s thread, and never once `context` is gone.
    virtual void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) = 0;
    // The same for a folder the user asked to have looked through though it holds their
    // belongings (the root, the home), which a scan leaves alone.
    virtual void walkFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done)
    {
        scanFolder(path, context, std::move(done));
    }
    // `Unknown` when nothing tells.
    [[nodiscard]] virtual ProjectKind folderKind(const QString& path) const = 0;
    // Starts the refresh and returns at once; failures stay silent.
    virtual void refreshProject(const Project& project) = 0;
    // Chats of removed products that used one of the product's projects come back to it.
    virtual void restoreRemovedChats(const Product& product) = 0;
};

} // namespace orvane
