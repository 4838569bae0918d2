#pragma once

#include "model/run/AutomationTrigger.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace orvane {

// One of the ready-made automations offered as cards on the automations screen and in the
// editor's gallery: what the card shows, and the name, brief and trigger a new automation
// starts from.
struct AutomationTemplate {
    // Which section of the gallery shows it.
    enum class Group { AnyRepository, NeedsSetup };
    // What a run leaves behind.
    enum class Output { Report, Changes, ReportAndSmallFixes };

    static constexpr std::array kGroups{Group::AnyRepository, Group::NeedsSetup};
    static constexpr int kCount = 11;

    // Stable, lower case, never translated: the card's identity and the draft's `templateID`.
    QString id;
    QString name;
    QString summary;
    // The symbol's name, never translated; the views map it onto their icons.
    QString symbol;
    QString brief;
    AutomationTrigger trigger;
    Group group = Group::AnyRepository;
    Output output = Output::Report;
    // What the user must fill in or allow first.
    std::optional<QString> needs;

    bool operator==(const AutomationTemplate&) const = default;

    // The eleven templates in catalogue order, their texts in the interface language of this
    // moment and their schedules in the machine's zone of this moment. Built afresh on every
    // call. Main thread only (the translation tables are the application's).
    [[nodiscard]] static std::vector<AutomationTemplate> catalog();
    // The same with the schedules in `timeZoneID`.
    [[nodiscard]] static std::vector<AutomationTemplate> catalog(const QString& timeZoneID);
    // The catalogue's templates whose trigger works on this system, in catalogue order: what
    // the grid and the editor's gallery offer (a Mail watch cannot read letters here).
    [[nodiscard]] static std::vector<AutomationTemplate> offered();
    // The first template of the catalogue with this id; none for any other text.
    [[nodiscard]] static std::optional<AutomationTemplate> find(const QString& id);

    // The gallery section's title.
    [[nodiscard]] static QString groupTitle(Group group);
};

} // namespace orvane
