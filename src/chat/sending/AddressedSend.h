#pragma once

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
    };

    Kind kind = Kind::Empty;
    std::optional<QUuid> entryID; // Sent and AlreadySent

    [[nodiscard]] static AddressedSend sent(const QUuid& id) { return {Kind::Sent, id}; }
    [[nodiscard]] static AddressedSend alreadySent(const QUuid& id) { return {Kind::AlreadySent, id}; }
    [[nodiscard]] static AddressedSend noSuchProduct() { return {Kind::NoSuchProduct, std::nullopt}; }
    [[nodiscard]] static AddressedSend empty() { return {Kind::Empty, std::nullopt}; }

    bool operator==(const AddressedSend&) const = default;
};

} // namespace orvane
