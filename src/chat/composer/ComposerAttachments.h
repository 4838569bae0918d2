#pragma once

#include "chat/composer/ImageType.h"
#include "model/chat/Attachment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class QMimeData;
class QThreadPool;

namespace orvane {

class ChatModel;
class ChatState;

// The files and images waiting in each product composer until its next message takes them.
// Every attached file is copied into the state folder's "attachments" folder at once, so a
// sent message never depends on the source staying put. The lists live in memory only.
//
// Main thread only. File copies run on the attachment copier (one background thread, so
// several files attach in the order given) and land on the main thread; the model must live
// until they do, or they are dropped.
class ComposerAttachments final {
public:
    ComposerAttachments(ChatModel& model, ChatState& state);

    // Appends the record (after AttachmentSafety's check) and asks the composer to take the
    // focus. False when the record's stored path is refused; nothing changes then.
    bool addComposerAttachments(Attachment attachment, const QUuid& composerID);
    // Removes every record with that id; an emptied list goes.
    void removeComposerAttachment(const QUuid& attachmentID, const QUuid& composerID);
    // Hands the list over once: it is removed as it is returned.
    [[nodiscard]] QList<Attachment> composerAttachmentsFor(const QUuid& composerID);

    // Copies one file in the background and adds it to the product's composer (the key is
    // taken when the copy is done). Not a local file: ignored. Missing or a folder: a notice.
    void attachFiles(const QUrl& url, const QUuid& productID);
    // True when the paste was taken as attachments (local files, or an image); false leaves
    // the ordinary text paste to the composer.
    bool pasteIntoComposer(const QMimeData& paste, const QUuid& productID);
    // A drop: its local files, else its image. True when something will be attached.
    bool attachDroppedItems(const QMimeData& drop, const QUuid& productID);
    // Image bytes of a specific type are stored unchanged; `General` ones become PNG.
    bool attachImageData(const QByteArray& bytes, const std::optional<QString>& suggestedName, ImageType type,
                         const QUuid& productID);

    // The thread the file copies run on (exposed for tests that hold it busy).
    [[nodiscard]] static QThreadPool& copier();

private:
    void postError(const QString& text);

    ChatModel& m_model;
    ChatState& m_state;

};

} // namespace orvane
