#include "chat/sending/AgentText.h"

#include "base/FilePaths.h"
#include "base/TypedText.h"
#include "model/common/UiText.h"

#include <QDir>
#include <QStringList>

namespace orvane {

QString AgentText::compose(const std::optional<QString>& handoffNote, Preface preface, const QString& text,
                           const std::vector<Attachment>& attachments, const QString& attachmentsFolder)
{
    QStringList parts;
    if (handoffNote && !handoffNote->isEmpty())
        parts.append(*handoffNote);
    if (preface == Preface::ReplacesPrevious)
        parts.append(uiText("Ignore my previous message — I sent it before I had finished. This replaces it:"));
    if (!text.isEmpty())
        parts.append(text);
    QStringList lines;
    for (const Attachment& attachment : attachments) {
        if (const auto line = attachmentLine(attachment, attachmentsFolder))
            lines.append(*line);
    }
    if (!lines.isEmpty())
        parts.append(QStringLiteral("Attached files are available at these paths:\n") + lines.join(QLatin1Char('\n')));
    return parts.join(QStringLiteral("\n\n"));
}

std::optional<QString> AgentText::attachmentLine(const Attachment& attachment, const QString& attachmentsFolder)
{
    const QString name = withoutControls(attachment.filename);
    if (attachment.relativePath) {
        if (const auto path = storedPath(*attachment.relativePath, attachmentsFolder))
            return QStringLiteral("- ") + name + QStringLiteral(": ") + *path;
    }
    if (attachment.urlString)
        return QStringLiteral("- ") + name + QStringLiteral(": ") + withoutControls(*attachment.urlString);
    return std::nullopt;
}

QString AgentText::withoutControls(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            continue;
        clean.append(c);
    }
    // Nor what shows the user other words than the agent reads.
    return TypedText::withoutHidden(clean);
}

std::optional<QString> AgentText::storedPath(const QString& relativePath, const QString& attachmentsFolder)
{
    if (relativePath.isEmpty() || attachmentsFolder.isEmpty() || relativePath == QLatin1String(".")
        || relativePath == QLatin1String("..") || relativePath.contains(QLatin1Char('/'))
        || withoutControls(relativePath) != relativePath)
        return std::nullopt;
    const QString folder = FilePaths::resolvedExisting(attachmentsFolder);
    const QString path = FilePaths::resolvedExisting(QDir(attachmentsFolder).filePath(relativePath));
    if (!FilePaths::isInside(path, folder, FilePaths::FolderItself::Outside))
        return std::nullopt;
    return QDir(attachmentsFolder).absoluteFilePath(relativePath);
}

} // namespace orvane
