#pragma once

#include "model/work/SubtaskDraft.h"
#include "model/common/RawEnum.h"
#include "model/work/TaskHold.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// What was found out about one resource a plan touches.
struct ResourceFacts {
    QString name;
    QString path;
    bool willBeChanged = false;
    bool exists = false;
    bool readable = false;
    bool writable = false;
    bool isGitRepo = false;
    bool hasVerification = false;
    bool hasUncommittedChanges = false;
    bool isBusy = false;
    QStringList missingCapabilities;
    QStringList needsExternal;
    QStringList writeSet;

    bool operator==(const ResourceFacts&) const = default;
};

// One thing between a plan and an unattended run: what is wrong, what will be done about
// it, and whether the work waits for it.
struct ReadinessGap {
    enum class Kind {
        FolderMissing,
        FolderUnreadable,
        ReadOnlyResource,
        NoVerification,
        DirtyTree,
        NotARepo,
        NowhereToWrite,
        ResourceBusy,
        MissingTool,
        NeedsExternal,
    };
    Kind kind = Kind::FolderMissing;
    QString resource;
    QString what;
    QString plan;
    bool blocking = false;

    [[nodiscard]] QString identity() const;
    bool operator==(const ReadinessGap&) const = default;
};

// Whether a plan can run unattended, and the texts that say so before the director confirms
// it. Pure functions on values; any thread.
class PlanReadiness final {
public:
    struct Host {
        std::optional<QUuid> id;
        QString path;
        QString name;
        bool operator==(const Host&) const = default;
    };
    struct MovedStep {
        QString title;
        QString from;
        QString to;
        bool operator==(const MovedStep&) const = default;
    };

    // Every blocking gap first; otherwise in the order of the resources and the rows.
    [[nodiscard]] static std::vector<ReadinessGap> gaps(const std::vector<ResourceFacts>& facts);
    [[nodiscard]] static QString summary(const std::vector<ReadinessGap>& gaps);
    [[nodiscard]] static QString agreedContract(const std::vector<ReadinessGap>& gaps);
    // Steps that would change a read-only resource become written descriptions in a host
    // that can be written.
    [[nodiscard]] static std::pair<std::vector<SubtaskDraft>, std::vector<MovedStep>>
    relocateReadOnlySteps(std::vector<SubtaskDraft> steps, const QSet<QString>& readOnlyPaths,
                          const std::optional<Host>& fallback);
    [[nodiscard]] static QString movedStepsNote(const std::vector<MovedStep>& moved);
    [[nodiscard]] static std::vector<TaskHold> holds(const std::vector<ReadinessGap>& gaps,
                                                     const std::vector<ResourceFacts>& facts);
    // An outside need as a gap quotes it: one line, at most 90 characters, cut at a word.
    [[nodiscard]] static QString shortenedNeed(const QString& need);
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::ReadinessGap::Kind> {
    using E = orvane::ReadinessGap::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::FolderMissing, "folderMissing"},     EnumEntry<E>{E::FolderUnreadable, "folderUnreadable"},
        EnumEntry<E>{E::ReadOnlyResource, "readOnlyResource"}, EnumEntry<E>{E::NoVerification, "noVerification"},
        EnumEntry<E>{E::DirtyTree, "dirtyTree"},             EnumEntry<E>{E::NotARepo, "notARepo"},
        EnumEntry<E>{E::NowhereToWrite, "nowhereToWrite"},   EnumEntry<E>{E::ResourceBusy, "resourceBusy"},
        EnumEntry<E>{E::MissingTool, "missingTool"},         EnumEntry<E>{E::NeedsExternal, "needsExternal"},
    };
};
