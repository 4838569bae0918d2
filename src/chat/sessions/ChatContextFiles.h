#pragma once

#include "model/chat/Chat.h"
#include "model/product/Product.h"
#include "model/product/Project.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

class ChatRunLookup;
class ProjectsStore;

// The three files the engine hands to a chat's Claude Code session, written under
// "chats/<CHAT-ID>/" of the state folder before every delivery: the context prompt
// ("context.md", Russian, byte for byte as the agent expects it), the extra folders the
// session may read and the folders it may write (one canonical path a line, sorted, each
// once; the writable list is always empty for the chat of an automation run). Main thread.
class ChatContextFiles final {
public:
    struct Written {
        QString contextFile;
        QString extraFoldersFile;
        bool operator==(const Written&) const = default;
    };
    struct FolderPolicy {
        QStringList lines;
        // Canonical, unique, ascending.
        QStringList extraFolders;
        bool operator==(const FolderPolicy&) const = default;
    };

    // `stateFolder`: the application's state folder (Persistence::stateFolder when empty).
    ChatContextFiles(const ChatRunLookup& runs, const ProjectsStore& projects, QString stateFolder = {});

    // Writes the three files, each atomically; none at the first failure (files written
    // before it stay). The writable list is written too, but not returned.
    [[nodiscard]] std::optional<Written> write(const Chat& chat, const Product& product, const Project& mainProject) const;

    [[nodiscard]] FolderPolicy folderPolicy(const Product& product, const Project& mainProject, const Chat& chat) const;
    [[nodiscard]] static QString productBrief(const Product& product, const Project& mainProject, const QStringList& lines);
    // The whole context prompt around the product section and the run section.
    [[nodiscard]] static QString prompt(const QString& productSection, const QString& runSection);
    // Lines joined with line breaks and one more after the last; empty for none.
    [[nodiscard]] static QByteArray folderList(const QStringList& folders);
    // The chat's folder under the state folder.
    [[nodiscard]] QString chatFolder(const QUuid& chatID) const;

private:
    const ChatRunLookup& m_runs;
    const ProjectsStore& m_projects;
    QString m_stateFolder;
};

} // namespace orvane
