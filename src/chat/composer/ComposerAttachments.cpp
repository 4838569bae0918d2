/*
 * Turns local files and image data into attachment records in the chat state's lists. Files go
 * through attachFiles, which copies them on a background thread and finishes in a callback, while
 * image bytes go through attachImageData, which converts, names and writes them on the calling
 * thread. Both paths end in addComposerAttachments, where the record is checked before it is
 * appended.
 */
#include "chat/composer/ComposerAttachments.h"

#include "chat/ChatState.h"
#include "chat/composer/AttachmentImport.h"
#include "chat/composer/AttachmentNames.h"
#include "chat/composer/AttachmentSafety.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/composer/PastedImages.h"
#include "core/ChatModel.h"
#include "engine/process/Background.h"
#include "chat/composer/ComposerLog.h"
#include "model/common/UiText.h"
#include "persistence/AttachmentFiles.h"
#include "persistence/Persistence.h"

#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>

namespace orvane {

namespace {

QList<QUrl> composerAttachmentsLocalFiles(const QMimeData& data)
{
    QList<QUrl> files;
    if (!data.hasUrls())
        return files;
    const QList<QUrl> urls = data.urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

} // namespace

ComposerAttachments::ComposerAttachments(ChatModel& model, ChatState& state)
    : m_model(model)
    , m_state(state)
{
}

QThreadPool& ComposerAttachments::copier()
{
    // One pool serves all instances. The lambda behind `serial` runs once, on the first call, so
    // the limit of one thread is set before a caller gets the pool.
    static QThreadPool pool;
    static const bool serial = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(serial);
    return pool;
}

void ComposerAttachments::postError(const QString& text)
{
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Error;
    toast.text = text;
    m_model.postToast(std::move(toast));
}

bool ComposerAttachments::addComposerAttachments(Attachment attachment, const QUuid& composerID)
{
    auto kept = AttachmentSafety::checked(std::move(attachment), Persistence::attachmentsFolder());
    if (!kept) {
        qCWarning(lcComposer) << "refused an attachment whose stored path leads outside the attachments folder";
        return false;
    }
    m_state.appendAttachment(composerID, std::move(*kept));
    // A new id each time keeps two requests in a row from being equal.
    m_model.setComposerFocusRequest(QUuid::createUuid());
    return true;
}

void ComposerAttachments::removeComposerAttachment(const QUuid& attachmentID, const QUuid& composerID)
{
    QList<Attachment> list = m_state.attachments(composerID);
    if (list.isEmpty())
        return;
    list.removeIf([&](const Attachment& a) { return a.id == attachmentID; });
    m_state.setAttachments(composerID, std::move(list));
}

QList<Attachment> ComposerAttachments::composerAttachmentsFor(const QUuid& composerID)
{
    // The list is read before it is cleared; in the other order the records would be lost.
    QList<Attachment> taken = m_state.attachments(composerID);
    m_state.setAttachments(composerID, {});
    return taken;
}

void ComposerAttachments::attachFiles(const QUrl& url, const QUuid& productID)
{
    if (!url.isLocalFile())
        return;
    const QString source = url.toLocalFile();
    const QFileInfo info(source);
    // QFileInfo follows links, so a link to a folder counts as a folder and a link whose target is
    // gone counts as missing.
    if (!info.exists() || info.isDir()) {
        ToastMessage toast;
        toast.kind = ToastMessage::Kind::Info;
        toast.text = uiText("Drop files here; add folders as product resources.");
        m_model.postToast(std::move(toast));
        return;
    }
    // The cleaned name serves only the error text; the import reads the untouched source path.
    const QString shownName = AttachmentNames::withoutControlCharacters(info.fileName());
    const QString folder = Persistence::attachmentsFolder();
    // The callback captures the model and the state instead of `this`, since this object may be
    // gone when the copy ends. It builds a new ComposerAttachments from them.
    ChatModel* model = &m_model;
    ChatState* state = &m_state;
    // The state goes before the model, so while it is here the model is too.
    runInBackground(&copier(), state, [source, folder] { return AttachmentImport::importFile(source, folder); },
                    [model, state, productID, shownName](const std::optional<Attachment>& imported) {
                        ComposerAttachments attachments(*model, *state);
                        if (!imported) {
                            attachments.postError(uiText("Could not attach %@", {shownName}));
                            return;
                        }
                        // The key is worked out here, not at the drop. If the product had no open
                        // chat then and has one now, the file goes to that chat's id rather than
                        // the product's.
                        attachments.addComposerAttachments(*imported, ComposerDrafts::draftKey(model->conversations(), productID));
                    });
}

bool ComposerAttachments::pasteIntoComposer(const QMimeData& paste, const QUuid& productID)
{
    const QList<QUrl> files = composerAttachmentsLocalFiles(paste);
    // Files win over image data in the same paste. The result is true even if a file turns out to
    // be missing or a folder, because attachFiles shows its own notice.
    if (!files.isEmpty()) {
        for (const QUrl& file : files)
            attachFiles(file, productID);
        return true;
    }
    const auto png = PastedImages::pngData(paste);
    if (!png)
        return false;
    // The bytes are PNG by now, whatever the paste offered. A failed write also returns false,
    // after its error toast.
    return attachImageData(*png, PastedImages::suggestedName(paste), ImageType::Png, productID);
}

bool ComposerAttachments::attachDroppedItems(const QMimeData& drop, const QUuid& productID)
{
    const QList<QUrl> files = composerAttachmentsLocalFiles(drop);
    if (!files.isEmpty()) {
        for (const QUrl& file : files)
            attachFiles(file, productID);
        return true;
    }
    // Unlike a paste, a drop keeps the specific format it offers: a JPEG stays a JPEG.
    const auto type = PastedImages::preferredImageType(drop);
    if (!type)
        return false;
    const QByteArray bytes = PastedImages::imageBytes(drop, *type);
    if (!bytes.isEmpty())
        attachImageData(bytes, PastedImages::suggestedName(drop), *type, productID);
    return true;
}

bool ComposerAttachments::attachImageData(const QByteArray& bytes, const std::optional<QString>& suggestedName,
                                          ImageType type, const QUuid& productID)
{
    QByteArray stored = bytes;
    // `General` has no extension of its own, so the bytes become PNG and the type changes with
    // them; the name below is then built for what is really stored.
    if (type == ImageType::General) {
        const auto png = PastedImages::toPng(bytes);
        if (!png) {
            postError(uiText("Could not attach the image"));
            return false;
        }
        stored = *png;
        type = ImageType::Png;
    }
    const QString displayName = AttachmentNames::imageAttachmentName(suggestedName, type, m_model.now());
    const QUuid composerID = ComposerDrafts::draftKey(m_model.conversations(), productID);
    // The name is compared only with those waiting in this composer, so another composer may hold
    // the same one.
    QStringList waiting;
    for (const Attachment& a : m_state.attachments(composerID))

        waiting.append(a.filename);
    const QString uniqueName = AttachmentNames::uniqueAttachmentName(displayName, waiting);

    Attachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.kind = AttachmentKind::Image;
    attachment.filename = uniqueName;
    // The name on disk is built from the record's id and the shown name's extension, so the id
    // must be set before this call.
    const QString storedName = AttachmentNames::storedName(attachment.id, AttachmentFiles::pathExtension(uniqueName));
    if (!AttachmentImport::writeBytes(stored, Persistence::attachmentsFolder(), storedName)) {
        postError(uiText("Could not attach the image"));
        return false;
    }
    // The path is set after the bytes are written, because the check in addComposerAttachments
    // accepts only a file that already exists in the folder.
    attachment.relativePath = storedName;
    return addComposerAttachments(std::move(attachment), composerID);
}

} // namespace orvane
