#pragma once

#include "model/product/AppSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QSettings;

namespace orvane {

// Where the settings record lives: one data value under AppSettings::kStorageKey in the
// user's settings domain (the standard one, or the fixture suite an ORVANE_STATE_DIR
// override selects). Loading never fails and never writes the record back; the caller
// decides when to save. Saves are written on a writer thread of their own, newest first
// (AppSettingsStore.cpp); every read waits for the saves asked before it. Main thread only.
class AppSettingsStore final {
public:
    // The engine folder, when one is installed; asked each time the defaults are made. It
    // is looked up by the engine layer, which this one cannot see.
    using EngineRootLookup = std::function<std::optional<QString>()>;

    explicit AppSettingsStore(EngineRootLookup engineRoot = {});

    // Whether a save reached the settings file.
    using Saved = std::function<void(bool)>;

    // The settings domain, resolved anew on every call (after the saves asked before): the fixture suite named after the
    // SHA-256 of ORVANE_STATE_DIR when that is set and not empty, else the standard domain.
    // A settings file that is not in the settings format is first set aside as
    // "NAME.corrupt-<UTC stamp>"; when that fails the domain keeps its FormatError status
    // and save() writes nothing. Before any settings object opens the user's files, each
    // goes through the store files' regular-file read: one that cannot be read is set aside
    // the same way; a pipe or a device (or a link to one) is left in place, and the domain
    // is then one that holds nothing and saves nothing. For reading: a change goes through
    // setValuesLater or removeValuesLater, which write the file whole or not at all (a
    // QSettings writes it in place, and on a full disk leaves it empty).
    [[nodiscard]] static std::unique_ptr<QSettings> userDefaults();

    // The table's defaults with the default engine state folder and the engine folder.
    [[nodiscard]] AppSettings defaults() const;

    // The stored record read field by field, its state folder path trimmed (an empty one
    // takes the default, in memory only); the defaults when nothing is stored. A blob that
    // is not a JSON object is copied to a key of its own first, so the save that follows
    // does not destroy the user's settings for good.
    [[nodiscard]] AppSettings load() const;

    // Replaces the stored blob. Values the stored blob held that could not be read go back
    // as they were, unless the record's field was changed since. False, with nothing
    // stored, when the record cannot be encoded (a poll period that is not a finite
    // number) or the domain cannot be written.
    // Waits for the write.
    bool save(const AppSettings& settings) const;
    // The same without waiting: the write lands on the settings writer, where a newer save of
    // the domain replaces one still pending. `saved` runs on the main thread once the write
    // is done, unless `context` is gone by then or the save was replaced.
    void saveLater(const AppSettings& settings, QObject* context, Saved saved) const;
    // Sets keys of the settings domain beside the record (the window's frame, the sidebar's
    // state) without waiting: on the settings writer, after the saves asked before; a newer
    // call for the same keys replaces one still pending. A failure is logged, and the change
    // waits and is tried again.
    static void setValuesLater(const QVariantMap& values);
    // Removes keys of the settings domain the same way.
    static void removeValuesLater(const QStringList& keys);
    // Returns once every save asked before has landed or failed, a change that waits for a
    // disk with room tried once more; on the main thread their reports have run too. The
    // application calls it on its way out.
    static void waitForSaves();

    // The stored "stateDirPath" text, looked at alone and unrepaired.
    [[nodiscard]] static std::optional<QString> storedStateDirPath();

    // Keys that hold earlier blobs that could not be read, oldest first.
    [[nodiscard]] static QStringList unreadableCopies();

private:
    EngineRootLookup m_engineRoot;
};

} // namespace orvane
