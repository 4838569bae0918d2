#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// The stored result of the checks last run in another folder of the product.
struct ElsewhereResult {
    enum class Verdict { Passed, Failed, Unfinished, NothingToRun };
    Verdict verdict = Verdict::Passed;
    QStringList checks;
    // The check's log file.
    std::optional<QString> log;
    bool operator==(const ElsewhereResult&) const = default;
};

// The other folders of the product that a chat's last answer changed without checking them.
struct UncheckedFolders {
    struct Folder {
        QString path;
        QString name;
        std::optional<QUuid> projectID;
        std::optional<ElsewhereResult> result;
        bool operator==(const Folder&) const = default;
    };

    QString primaryName;
    // The answer changed nothing in the chat's own folder.
    bool primaryUntouched = false;
    std::vector<Folder> folders;
    std::optional<QString> runID;
    bool canCheck = false;

    [[nodiscard]] static bool needsAttention(const Folder& folder);
    [[nodiscard]] bool needsAttention() const;
    [[nodiscard]] std::vector<Folder> unchecked() const;
    [[nodiscard]] std::vector<Folder> needingAttention() const;

    bool operator==(const UncheckedFolders&) const = default;
};

} // namespace orvane
