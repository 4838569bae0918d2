#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace orvane {

// Every form of id the computer hands a phone, in one place: ids are a fixed prefix and then
// upper-case UUIDs (a few end in a revision, a phase, a host or a digest), so no prefix may
// begin another. An id comes back through the tables of the projection built when it arrives
// and of the session: one no longer produced is stale, and each handler checks its own cause
// again when it runs.
class LinkActionIDs final {
public:
    enum class Kind {
        Invoke,   // "action.invoke" runs the handler kept under it
        Report,   // "report.open" opens the target kept under it
        Compose,  // the phone collects a text and sends a message of its own: nothing kept
        Mac,      // done at the computer only: nothing kept
        TakeBack, // "entry.takeBack" with the entry: nothing kept
        Record,   // the id of a record (attention item, ask, finished work), never invoked
        File,     // a file reference read with "file.read" (a changed file's with "context.diff")
    };
    struct Form {
        const char* prefix;
        Kind kind;
    };

    [[nodiscard]] static std::span<const Form> forms();
    // The form an id was made by; none for an id no builder makes. A task's card and report
    // buttons ("card.", "report.") take their kind from the action they carry.
    [[nodiscard]] static std::optional<Form> formOf(QStringView id);
};

} // namespace orvane
