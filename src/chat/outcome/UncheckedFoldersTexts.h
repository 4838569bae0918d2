#pragma once

#include "chat/outcome/UncheckedFolders.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

// The words of the unchecked-folders row, its refresh key and which log it may show.
// Safe anywhere.
class UncheckedFoldersTexts final {
public:
    // Whether the chat is answering.
    enum class Activity { Idle, Busy };
    // Chat id (or "-"), busy, the last entry's id (or "-"), the revision of checks elsewhere.
    [[nodiscard]] static QString refreshKey(const std::optional<QUuid>& chatID, Activity activity,
                                            const std::optional<QUuid>& lastEntryID, int revision);
    // None without unchecked folders.
    [[nodiscard]] static std::optional<QString> summary(const UncheckedFolders& report);
    [[nodiscard]] static QString resultText(const QString& name, const ElsewhereResult& result);
    [[nodiscard]] static QString checkTitle(const UncheckedFolders::Folder& folder);
    [[nodiscard]] static QString checkingText(const QString& name);
    [[nodiscard]] static QString moveTitle(const QString& name);
    [[nodiscard]] static QString moveConfirmationTitle(const QString& name);
    [[nodiscard]] static QString moveMessage(const QString& name, const QString& primaryName);

    // The log file, canonical, when it is a regular file inside one of the folders; a path
    // elsewhere, a link out of them, a folder or a device is refused.
    [[nodiscard]] static std::optional<QString> readableLog(const QString& path, const QStringList& folders);
};

} // namespace orvane
