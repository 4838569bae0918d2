#pragma once

#include "engine/client/ProjectInspection.h"
#include "model/chat/ChatInspectorSnapshot.h"
#include "products/sheet/AddProductNeighbours.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ChatRunPort;
struct Product;

// What the product inspector asks of other areas: the inspection of a product's folders for
// a chat, a file's diff, and (through the add sheet's neighbours) the engine's folder scan,
// a folder's kind and a project's refresh, which connecting a workspace folder needs too.
// Every answer lands on `context`'s thread, never once `context` is gone. Main thread only.
class InspectorNeighbours : public AddProductNeighbours {
public:
    // Each project folder of the product as it is now, for the chat when there is one.
    virtual void inspectChat(const Product& product, const std::optional<QUuid>& chatID, QObject* context,
                             std::function<void(ChatInspectorSnapshot)> done) = 0;
    // The file's diff against the last commit, and whether it was cut; empty when it cannot be made.
    virtual void fileDiff(const QString& projectFolder, const QString& filePath, QObject* context,
                          std::function<void(FileDiff)> done) = 0;
    void restoreRemovedChats(const Product& product) override { (void)product; }
    // Where the chats keep their pipeline runs; without it the panel follows no run.
    [[nodiscard]] virtual ChatRunPort* chatRuns() { return nullptr; }
};

} // namespace orvane
