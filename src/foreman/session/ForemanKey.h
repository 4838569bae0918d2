#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

namespace orvane {

// The identity of one product chat's foreman conversation.
struct ForemanKey {
    QUuid productID;
    QUuid chatID;

    // "<PRODUCT>/<CHAT>", both upper case without braces: 73 characters.
    [[nodiscard]] QString resumeKey() const
    {
        return productID.toString(QUuid::WithoutBraces).toUpper() + u'/' + chatID.toString(QUuid::WithoutBraces).toUpper();
    }

    bool operator==(const ForemanKey&) const = default;
};

inline size_t qHash(const ForemanKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.productID, key.chatID);
}

} // namespace orvane
