#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// The answer of a send, for callers that retry (the phone link) or report their own errors.
struct AddressedSend {
    enum class Kind {
        Sent,          // stored and routed
        AlreadySent,   // an entry with this message id exists; nothing was done
        NoSuchProduct, // the product id names no product
        Empty,         // no text after trimming and no attachments
        Refused,       // the chat's pipeline cannot run as it is; nothing was stored
    };

    Kind kind = Kind::Empty;
    std::optional<QUuid> entryID; // Sent and AlreadySent
    std::optional<QString> refusal; // Refused: why, in the user's words

    [[nodiscard]] static AddressedSend sent(const QUuid& id) { return {Kind::Sent, id, std::nullopt}; }
    [[nodiscard]] static AddressedSend alreadySent(const QUuid& id) { return {Kind::AlreadySent, id, std::nullopt}; }
    [[nodiscard]] static AddressedSend noSuchProduct() { return {Kind::NoSuchProduct, std::nullopt, std::nullopt}; }
    [[nodiscard]] static AddressedSend empty() { return {Kind::Empty, std::nullopt, std::nullopt}; }
    [[nodiscard]] static AddressedSend refused(const QString& why) { return {Kind::Refused, std::nullopt, why}; }

    bool operator==(const AddressedSend&) const = default;
};

} // namespace orvane
