/*
 * Keeps secrets in a hash under one string key per service and account, and counts the read and
 * write attempts. The switches, counters and items share one mutex, which each public method holds
 * for its whole body. Reads and writes check their failure switch before they touch the items.
 */
#include "engine/secrets/MemorySecretStore.h"

namespace orvane {

namespace {

// The zero character keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise
// both give "abc" and share one item.
QString itemKey(const QString& service, const QString& account)
{
    return service + QChar(0) + account;
}

} // namespace

std::expected<QByteArray, SecretStore::Failure> MemorySecretStore::read(const QString& service, const QString& account)
{
    const std::lock_guard lock(m_mutex);
    ++m_reads;
    // A forced failure comes before the lookup, so even a missing item reads as unavailable, not
    // as not found. After `failNextReads(2)` two reads fail and the third looks the item up.
    if (m_failReads > 0) {
        --m_failReads;
        return std::unexpected(Failure::Unavailable);
    }
    const auto found = m_items.constFind(itemKey(service, account));
    if (found == m_items.cend())
        return std::unexpected(Failure::NotFound);
    return *found;
}

bool MemorySecretStore::write(const QString& service, const QString& account, const QByteArray& data)
{
    const std::lock_guard lock(m_mutex);
    ++m_writes;
    // A refused write is already counted and leaves the earlier item as it was.
    if (m_writesFail)
        return false;
    m_items.insert(itemKey(service, account), data);
    return true;
}

void MemorySecretStore::failNextReads(int count)
{
    const std::lock_guard lock(m_mutex);
    // Replaces what is left of an earlier count instead of adding to it; zero ends the failures.
    m_failReads = count;
}

void MemorySecretStore::setWritesFail(bool fail)
{
    const std::lock_guard lock(m_mutex);
    m_writesFail = fail;
}

int MemorySecretStore::reads() const
{
    const std::lock_guard lock(m_mutex);
    return m_reads;
}

int MemorySecretStore::writes() const
{
    const std::lock_guard lock(m_mutex);
    return m_writes;
}

bool MemorySecretStore::contains(const QString& service, const QString& account) const
{
    const std::lock_guard lock(m_mutex);
    // Looks without counting as a read or using up a forced failure.
    return m_items.contains(itemKey(service, account));
}

} // namespace orvane
