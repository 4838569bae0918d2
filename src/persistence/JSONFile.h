#pragma once

#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <utility>

namespace orvane {

// What loading a store file found. A missing file is not an unreadable one: only an
// unreadable file is set aside, and a store that finds one skips the start-up repairs
// that would act on its "empty" contents.
enum class LoadStatus { Missing, Loaded, Corrupt };

template <class T>
struct LoadResult {
    LoadStatus status = LoadStatus::Missing;
    std::optional<T> value; // set only when Loaded
    // Corrupt: where the unreadable file was moved (or copied) to; empty when it could not
    // be set aside, in which case the writer refuses to write over it.
    QString setAsideAs;
    // A copy of the file was set aside, on this launch or an earlier one, and the user has
    // not yet said they saw it: what was read is not the whole store.
    bool setAsideUnseen = false;

    [[nodiscard]] bool loaded() const { return status == LoadStatus::Loaded; }
    // Start-up repairs may act on what was read.
    [[nodiscard]] bool whole() const { return status != LoadStatus::Corrupt && !setAsideUnseen; }
    [[nodiscard]] bool corrupt() const { return status == LoadStatus::Corrupt; }
    [[nodiscard]] T valueOr(T fallback) const& { return value ? *value : std::move(fallback); }
    [[nodiscard]] T valueOr(T fallback) && { return value ? std::move(*value) : std::move(fallback); }
};

// The untyped half of JSONFile.
namespace storefile {

// The reason a parsed file is not acceptable, or nothing when it is.
using Acceptor = std::function<std::optional<QString>(const QJsonValue&)>;
// Parses the file's bytes: the value, or why they are not JSON.
using Parser = std::function<std::expected<QJsonValue, QString>(const QByteArray&)>;

struct Reading {
    LoadStatus status = LoadStatus::Missing;
    QJsonValue json;
    QString setAsideAs;
    bool setAsideUnseen = false;
};

// Largest store file read; a larger one is unreadable.
inline constexpr qint64 kMaxStoreFileBytes = qint64(512) * 1024 * 1024;

enum class RefusalKind { Missing, NotRegular, Unreadable };
struct ReadRefusal {
    RefusalKind kind = RefusalKind::Unreadable;
    QString reason;
};

// The whole file, read without blocking: opened non-blocking, a regular file only (also
// behind a link), at most `maxBytes`. A pipe, device or socket is refused as NotRegular.
[[nodiscard]] std::expected<QByteArray, ReadRefusal> readRegularFile(const QString& path,
                                                                     qint64 maxBytes = kMaxStoreFileBytes);

// The same file handed to `piece` a part at a time (up to 64 KiB each), so it is never held
// whole: `sized` first hears the size it has when opened. Either returns false to stop
// reading, which is no refusal; the refusals are readRegularFile's.
[[nodiscard]] std::expected<void, ReadRefusal> readRegularFileInPieces(const QString& path, qint64 maxBytes,
                                                                       const std::function<bool(qint64)>& sized,
                                                                       const std::function<bool(QByteArrayView)>& piece);

// The bytes of a file of the state folder that this program reads but never writes, through
// readRegularFile: nothing, quietly, when it is missing; nothing, logged, for anything else
// it refuses (a pipe, a device, a folder, an oversized file). The file is left as it is.
[[nodiscard]] std::optional<QByteArray> readUnwrittenFile(const QString& path, qint64 maxBytes = kMaxStoreFileBytes);

// Moves an unreadable file (or a link) to "NAME.corrupt-<UTC stamp>", or copies it there
// when it cannot be moved, and logs it; the name it went to, or empty (logged) when neither
// worked and the file must not be written over.
[[nodiscard]] QString moveAside(const QString& path, const QString& reason);

// QSaveFile writes beside the file as "NAME.XXXXXX" and renames; a process killed in
// between leaves that file behind for good. Removes those of the file (regular files of this
// user only); call it where no write of the file can be under way.
void removeStaleTemporaries(const QString& path);

// Sets aside a file of this program that could not be read whole, as read does: moved (or
// copied) to "NAME.corrupt-<UTC stamp>", logged, and noted beside it until
// acknowledgeSetAside. The name it went to, or empty (logged) when it could not be set aside.
[[nodiscard]] QString setAsideNoted(const QString& path, const QString& reason);
// A copy of the file was set aside, on this launch or an earlier one, and not yet seen.
[[nodiscard]] bool setAsideUnseen(const QString& path);

// Flushes the file's pending write, then reads and parses it under its lock. A file that
// cannot be read, parsed or accepted is set aside as "NAME.corrupt-<UTC stamp>" and
// logged before the lock is released, so no write can land on it first, and a marker
// beside it ("NAME.set-aside") keeps saying so on later launches until
// acknowledgeSetAside. Something that
// is not a file (a pipe, a device) is left where it is, logged, and never written over.
// Temporary files that interrupted writes of this file left beside it are removed.
// `parse` replaces json::parse (a reader that takes the file piece by piece).
[[nodiscard]] Reading read(CoalescedWrites& writer, const QString& path, const Acceptor& accept,
                           const Parser& parse = {});

// The user has seen what was set aside of the file: later loads are whole again.
void acknowledgeSetAside(const QString& path);

// Store-file text: sorted keys, indented for immediate writes and compact for delayed
// ones; nothing when the value cannot be written (NaN or infinity).
[[nodiscard]] std::optional<QByteArray> encode(const QJsonValue& value, json::Layout layout);

template <class T>
QString decodeFailure(const QJsonValue& value)
{
    if constexpr (json::JsonRecord<T>) {
        auto decoded = T::fromJson(value);
        if constexpr (requires { decoded.error().text(); }) {
            if (!decoded)
                return decoded.error().text();
        }
    }
    return QStringLiteral("its contents do not decode");
}

} // namespace storefile

// The typed handle through which a store loads and saves one file. T is any value with a
// json::Codec (a record, a list of records, a bool, ...); JSONFile<QJsonValue> is the raw
// form for stores that decode element by element. Used on the main thread.
template <class T>
class JSONFile final {
public:
    explicit JSONFile(QString path, CoalescedWrites& writer = CoalescedWrites::shared())
        : m_path(std::move(path))
        , m_writer(&writer)
    {
    }

    [[nodiscard]] const QString& path() const { return m_path; }

    // Lands a write still waiting for this file, then reads it. Strict: a file that does
    // not decode as a whole is Corrupt (and set aside), never half-read.
    [[nodiscard]] LoadResult<T> load() const
    {
        std::optional<T> decoded;
        storefile::Reading reading = storefile::read(*m_writer, m_path, [&decoded](const QJsonValue& json) {
            decoded = json::decode<T>(json);
            return decoded ? std::nullopt : std::optional<QString>(storefile::decodeFailure<T>(json));
        });
        LoadResult<T> result;
        result.status = reading.status;
        result.setAsideAs = std::move(reading.setAsideAs);
        result.setAsideUnseen = reading.setAsideUnseen;
        if (reading.status == LoadStatus::Loaded)
            result.value = std::move(decoded);
        return result;
    }

    // The file's JSON as it is, for a store that decodes it leniently itself. Only a file
    // that cannot be read or parsed is Corrupt.
    [[nodiscard]] LoadResult<QJsonValue> loadRaw() const
    {
        storefile::Reading reading = storefile::read(*m_writer, m_path, [](const QJsonValue&) {
            return std::optional<QString>();
        });
        LoadResult<QJsonValue> result;
        result.status = reading.status;
        result.setAsideAs = std::move(reading.setAsideAs);
        result.setAsideUnseen = reading.setAsideUnseen;
        if (reading.status == LoadStatus::Loaded)
            result.value = std::move(reading.json);
        return result;
    }

    // Writes the value now, indented. False when it could not be encoded or written.
    bool save(const T& value) const
    {
        return m_writer->writeNow(m_path, [value] { return storefile::encode(json::encode(value), json::Layout::Indented); });
    }

    // Writes the value as it is now, `delaySeconds` after the first request of a burst (off
    // the main thread), compact unless told.
    void saveLater(const T& value, double delaySeconds, json::Layout layout = json::Layout::Compact) const
    {
        m_writer->schedule(
            m_path, [value, layout] { return storefile::encode(json::encode(value), layout); }, delaySeconds);
    }

private:
    QString m_path;
    CoalescedWrites* m_writer;
};

} // namespace orvane
