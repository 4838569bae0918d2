#include "chat/composer/ComposerAttachments.h"

#include "chat/composer/AttachmentImport.h"
#include "chat/composer/AttachmentNames.h"
#include "chat/composer/AttachmentSafety.h"
#include "chat/composer/ComposerDrafts.h"
#include "chat/composer/PastedImages.h"
#include "core/AppModel.h"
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

ComposerAttachments::ComposerAttachments(AppModel& model)
    : m_model(model)
{
}

QThreadPool& ComposerAttachments::copier()
{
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
    m_model.editComposerAttachments([&](QHash<QUuid, QList<Attachment>>& lists) { lists[composerID].append(std::move(*kept)); });
    m_model.setComposerFocusRequest(QUuid::createUuid());
    return true;
}

void ComposerAttachments::removeComposerAttachment(const QUuid& attachmentID, const QUuid& composerID)
{
    auto lists = m_model.composerAttachments();
    const auto found = lists.find(composerID);
    if (found == lists.end())
        return;
    found->removeIf([&](const Attachment& a) { return a.id == attachmentID; });
    if (found->isEmpty())
        lists.erase(found);
    m_model.setComposerAttachments(std::move(lists));
}

QList<Attachment> ComposerAttachments::composerAttachmentsFor(const QUuid& composerID)
{
    auto lists = m_model.composerAttachments();
    QList<Attachment> taken = lists.take(composerID);
    m_model.setComposerAttachments(std::move(lists));
    return taken;
}

void ComposerAttachments::attachFiles(const QUrl& url, const QUuid& productID)
{
    if (!url.isLocalFile())
        return;
    const QString source = url.toLocalFile();
    const QFileInfo info(source);
    if (!info.exists() || info.isDir()) {
        ToastMessage toast;
        toast.kind = ToastMessage::Kind::Info;
        toast.text = uiText("Drop files here; add folders as product resources.");
        m_model.postToast(std::move(toast));
        return;
    }
    const QString shownName = AttachmentNames::withoutControlCharacters(info.fileName());
    const QString folder = Persistence::attachmentsFolder();
    AppModel* model = &m_model;
    runInBackground(&copier(), model, [source, folder] { return AttachmentImport::importFile(source, folder); },
                    [model, productID, shownName](const std::optional<Attachment>& imported) {
                        ComposerAttachments attachments(*model);
                        if (!imported) {
                            attachments.postError(uiText("Could not attach %@", {shownName}));
                            return;
                        }
                        attachments.addComposerAttachments(*imported, ComposerDrafts(*model).draftKey(productID));
                    });
}

bool ComposerAttachments::pasteIntoComposer(const QMimeData& paste, const QUuid& productID)
{
    const QList<QUrl> files = composerAttachmentsLocalFiles(paste);
    if (!files.isEmpty()) {
        for (const QUrl& file : files)
            attachFiles(file, productID);
        return true;
    }
    const auto png = PastedImages::pngData(paste);
    if (!png)
        return false;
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
    const QUuid composerID = ComposerDrafts(m_model).draftKey(productID);
    QStringList waiting;
    for (const Attachment& a : m_model.composerAttachments().value(composerID))
        waiting.append(a.filename);
    const QString uniqueName = AttachmentNames::uniqueAttachmentName(displayName, waiting);

    Attachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.kind = AttachmentKind::Image;
    attachment.filename = uniqueName;
    const QString storedName = AttachmentNames::storedName(attachment.id, AttachmentFiles::pathExtension(uniqueName));
    if (!AttachmentImport::writeBytes(stored, Persistence::attachmentsFolder(), storedName)) {
        postError(uiText("Could not attach the image"));
        return false;
    }
    attachment.relativePath = storedName;
    return addComposerAttachments(std::move(attachment), composerID);
}

} // namespace orvane
