#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;

// The folders where a product's reports and their pictures lie, for the views that look up
// what a message or report refers to: the product's project folders, the report folders of
// its tasks, work items and of the product itself in the engine's reports folder, and the
// report pages a chat's session recorded. Only what exists now is listed; a folder may come
// twice. Computed afresh on every call. Main thread.
class ReportRoots final {
public:
    explicit ReportRoots(const ChatModel& model);

    // Empty without a product. A chat's recorded pages count only inside the reports folder
    // or one of the product's project folders: they come from the engine's files, and every
    // root widens what the views and the phone may read.
    [[nodiscard]] QStringList of(const std::optional<QUuid>& productID, const std::optional<QUuid>& chatID) const;
    // The folder names of one product's task reports, for the backlog of one revision.
    struct TaskFolders {
        std::optional<quint64> revision;
        QUuid productID;
        QStringList names;
    };
    // The same, the task reports' folder names taken from `kept` while the backlog and the
    // product are the ones it holds, and kept there otherwise: a scrolled chat asks for its
    // folders every turn, and a backlog holds thousands of tasks.
    [[nodiscard]] QStringList of(const std::optional<QUuid>& productID, const std::optional<QUuid>& chatID,
                                 TaskFolders& kept) const;

    // The recorded path in its canonical form when it lies inside the reports folder or one
    // of the product's project folders; none otherwise. Nothing need exist at the path.
    [[nodiscard]] std::optional<QString> confined(const QString& path, const QUuid& productID) const;

    // The engine's reports folder.
    [[nodiscard]] QString reportsFolder() const;

    // "product-" and the first 8 hexadecimal digits of the id, in lower case.
    [[nodiscard]] static QString productSlug(const QUuid& productID);
    // The first 8 hexadecimal digits of the id, in lower case.
    [[nodiscard]] static QString itemSlug(const QUuid& id);
    // Whether `path` is `folder` or lies below it; both canonical. The root folder confines nothing.
    [[nodiscard]] static bool isInside(const QString& path, const QString& folder);

private:
    // The canonical folders a recorded path must lie in.
    [[nodiscard]] QStringList confiningFolders(const QUuid& productID) const;
    [[nodiscard]] QStringList projectFolders(const QUuid& productID) const;
    [[nodiscard]] QStringList taskFolderNames(const QUuid& productID) const;

    const ChatModel& m_model;
};

} // namespace orvane
