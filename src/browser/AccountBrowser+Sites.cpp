// The kept sites of the account browser and the background checks that they are still signed in.
#include "browser/AccountBrowser.h"

#include "browser/BrowserBrokerThread.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <algorithm>

namespace orvane {

// A host is kept once: typing it again gives back the entry already there, with nothing saved or
// announced. Nothing comes back only when the text makes no site.
std::optional<BrowserSite> AccountBrowser::addSite(const QString& typed)
{
    std::optional<BrowserSite> site = BrowserSite::fromTyped(typed);
    if (!site)
        return std::nullopt;
    for (const BrowserSite& kept : m_sites) {
        if (kept.host == site->host)
            return kept;
    }
    site->addedAt = now();
    m_sites.push_back(*site);
    emit changed();
    saveSites();
    return site;
}

void AccountBrowser::setWithoutMe(const QUuid& id, bool on)
{
    for (BrowserSite& site : m_sites) {
        if (site.id != id)
            continue;
        const bool differs = site.withoutMe != on;
        site.withoutMe = on;
        if (differs)
            emit changed();
        saveSites();
        return;
    }
}

void AccountBrowser::removeSite(const QUuid& id)
{
    const auto removed = std::erase_if(m_sites, [&id](const BrowserSite& site) { return site.id == id; });
    m_failedVisits.remove(id);
    if (removed > 0)
        emit changed();
    saveSites();
}

// Changes to the list end here, as the sites file, the broker's blocked hosts and the service file
// must agree. The hosts are gathered on this thread and copied into the call, so that the broker's
// thread need not read m_sites.
void AccountBrowser::saveSites()
{
    QDir().mkpath(m_folder);
    m_sitesFile.write(m_sites);
    const QStringList blocked = blockedHosts();
    m_broker->post([blocked](BrowserBroker& broker) { broker.setBlocked(blocked); });
    writeServiceFile();
}

// The wait doubles with each failure in a row: one gives kFirstRetrySeconds, three give four times
// that, up to kCheckAgeSeconds. The loop stops doubling at the cap, so a long row cannot overflow
// it.
bool AccountBrowser::waitingAfterFailure(const QUuid& id, const QDateTime& at) const
{
    const auto failed = m_failedVisits.constFind(id);
    if (failed == m_failedVisits.constEnd())
        return false;
    qint64 wait = kFirstRetrySeconds;
    for (int i = 1; i < failed->count && wait < kCheckAgeSeconds; ++i)
        wait *= 2;
    wait = std::min(wait, kCheckAgeSeconds);
    return failed->last.secsTo(at) < wait;
}

bool AccountBrowser::isSignInCheckDue(const QDateTime& at) const
{
    if (!m_enabled || m_mode == Mode::SigningIn || m_checkingSignIns)
        return false;
    for (const BrowserSite& site : m_sites) {
        if (!site.signedInAt)
            continue;
        // A site without checkedAt counts as too old at once, which is the state markSignedIn
        // leaves after a new sign-in.
        if (site.checkedAt && site.checkedAt->secsTo(at) <= kCheckAgeSeconds)
            continue;
        if (waitingAfterFailure(site.id, at))
            continue;
        return true;
    }
    return false;
}

void AccountBrowser::checkSignIns(bool force)
{
    if (!m_enabled || m_mode == Mode::SigningIn || m_checkingSignIns)
        return;
    assign(m_checkingSignIns, true);
    // The round works on a copy, since sites may be added or removed while a visit is under way;
    // visitAnswered finds the site again by its id.
    m_checkQueue = m_sites;
    ++m_checkGeneration;
    checkNext(force);
}

// Visits one site at a time: sites that need no visit are passed over in the loop, the first that
// does starts a visit and returns, and its answer calls this again. With force the age and the
// wait after failures do not count, but a site without signedInAt is still left out.
void AccountBrowser::checkNext(bool force)
{
    while (!m_checkQueue.empty()) {
        const BrowserSite site = m_checkQueue.front();
        m_checkQueue.erase(m_checkQueue.begin());
        if (!site.signedInAt)
            continue;
        const QDateTime at = now();
        if (!force && site.checkedAt && site.checkedAt->secsTo(at) <= kCheckAgeSeconds)
            continue;
        if (!force && waitingAfterFailure(site.id, at))
            continue;
        const QUrl url(site.url, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        // A sign-in begun during the round leaves the rest unvisited, but the queue still runs
        // empty so that endCheck is reached.
        if (m_mode == Mode::SigningIn)
            continue;
        const QPointer<AccountBrowser> self(this);
        const QUuid id = site.id;
        const int generation = m_checkGeneration;
        // Answered once, on the main thread.
        VisitDone done = [self, id, force, generation](const std::optional<QUrl>& address) {
            // The answer may come on another thread, so self is looked at only after the move to
            // the main thread.
            QMetaObject::invokeMethod(
                qApp,
                [self, id, force, generation, address] {
                    if (self && self->m_checkGeneration == generation)
                        self->visitAnswered(id, force, address);
                },
                Qt::QueuedConnection);
        };
        if (m_options.visit) {
            m_options.visit(url, m_options.visitSettle, std::move(done));
        } else {
            const double settle = m_options.visitSettle;
            m_broker->post([url, settle, done = std::move(done)](BrowserBroker& broker) { broker.visit(url, settle, done); });
        }
        return;
    }
    endCheck();
}

void AccountBrowser::visitAnswered(const QUuid& id, bool force, const std::optional<QUrl>& address)
{
    const auto kept = std::find_if(m_sites.begin(), m_sites.end(), [&id](const BrowserSite& site) { return site.id == id; });
    if (kept != m_sites.end()) {
        if (!address) {
            // Tried again later, each time after a longer wait.
            FailedVisits& failed = m_failedVisits[id];
            failed.last = now();
            ++failed.count;
        } else {
            m_failedVisits.remove(id);
            const bool wasSignedOut = kept->signedOut;
            const bool signedOut = BrowserSite::looksSignedOut(QUrl(kept->url), *address);
            kept->checkedAt = now();
            kept->signedOut = signedOut;
            // Copied before the signal, as a slot may change m_sites and leave the iterator
            // invalid.
            const BrowserSite updated = *kept;
            emit changed();
            saveSites();
            // Told only on the change from signed in to signed out, so later checks that find the
            // same do not repeat the notice.
            if (signedOut && !wasSignedOut)
                noteSignedOut(updated);
        }
    }
    // Reached also when the site is gone or the visit failed; otherwise m_checkingSignIns would
    // stay true and block later rounds.
    checkNext(force);
}

void AccountBrowser::endCheck()
{
    assign(m_checkingSignIns, false);
    m_broker->post([](BrowserBroker& broker) { broker.closeIfUnused(); });
}

void AccountBrowser::noteSignedOut(const BrowserSite& site)
{
    if (!m_neighbours.postToast)
        return;
    ToastMessage notice;
    notice.title = uiText("%@: the sign-in has run out", {site.host});
    notice.text = uiText("Runs that need this site will stop at its sign-in page until you sign in again.");
    notice.kind = ToastMessage::Kind::Info;
    notice.key = kSignedOutNoticeKey + site.host;
    const QPointer<AccountBrowser> self(this);
    const QUuid id = site.id;
    notice.actions = {ToastAction{QUuid::createUuid(), uiText("Sign in"), true, false,
                                  [self, id] {
                                      if (!self)
                                          return;
                                      // The button may be pressed long after the notice was made,
                                      // so the site is looked up again: for a removed one nothing
                                      // happens, a kept one is opened with its present address.
                                      for (const BrowserSite& kept : self->sites()) {
                                          if (kept.id == id) {
                                              self->beginSignIn(kept, std::nullopt);
                                              return;
                                          }
                                      }
                                  }},
                      ToastAction{QUuid::createUuid(), uiText("Later"), false, false, [] {}}};
    m_neighbours.postToast(notice);
}

} // namespace orvane
