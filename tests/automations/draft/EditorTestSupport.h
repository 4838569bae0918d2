/*
 * Stands in for what an automation editor asks of the rest of the application. Products, projects,
 * chats and pipelines are answered from public members a test fills, while automations go through
 * a real store on disk that takes its time from the same clock. A second class forwards each call
 * to an existing set of neighbours, so a test can keep the fake and read what was recorded after
 * the sheet has deleted its own object.
 */
#pragma once

#include "automations/draft/AutomationEditing.h"
#include "persistence/AutomationStore.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <memory>
#include <vector>

namespace orvane::test {

// Products, folders and chats in memory, a real automation store in a temporary folder, a clock
// the test sets.
class EditorNeighboursFake final : public AutomationEditorNeighbours {
public:
    // The store's clock lambda keeps `this`, so the fake must stay at one address. It reads
    // `clock` on each call, so a test that sets the member moves the store's time too.
    explicit EditorNeighboursFake(const QString& name)
        : folder(makeTempDir(name))
        , store(std::make_unique<AutomationStore>(folder, AutomationStore::Options{.now = [this] { return clock; }}))
    {
    }

    // A product whose folders are the given projects, the first its main one.
    Product& addProduct(const QString& productName, const std::vector<Project>& folders)
    {
        Product p;
        p.id = QUuid::createUuid();
        p.name = productName;
        for (const Project& f : folders) {
            // Keyed by id: a project shared by two products is stored once, and the later version
            // replaces the earlier one.
            projects.insert(f.id, f);
            ProductResource r;
            // The resource has an id of its own; `projectID` is what leads from it to the entry in
            // `projects`.
            r.id = QUuid::createUuid();
            r.name = f.name;
            r.projectID = f.id;
            p.resources.push_back(r);
        }
        products.push_back(p);
        // The reference points into the vector, so another addProduct() may invalidate it. Finish
        // changing one product before adding the next.
        return products.back();
    }
    static Project folderNamed(const QString& projectName, const QString& path)
    {
        // Nothing is made on disk and the fake doesn't know the project until it is passed to
        // addProduct().
        Project p;
        p.id = QUuid::createUuid();
        p.name = projectName;
        p.path = path;
        return p;
    }

    [[nodiscard]] std::vector<Product> orderedProducts() const override { return products; }
    [[nodiscard]] std::optional<Product> product(const QUuid& id) const override
    {
        for (const Product& p : products) {
            if (p.id == id)
                return p;
        }
        return std::nullopt;
    }
    [[nodiscard]] std::optional<Project> project(const QUuid& id) const override
    {
        // QHash::value() gives a default-built project for an unknown id, which would look like a
        // real one; the check keeps "not there" apart. The chat and user text lookups do the same.
        if (!projects.contains(id))
            return std::nullopt;
        return projects.value(id);
    }
    [[nodiscard]] std::optional<Chat> chat(const QUuid& id) const override
    {
        if (!chats.contains(id))
            return std::nullopt;
        return chats.value(id);
    }
    [[nodiscard]] std::optional<QString> firstUserText(const QUuid& chatID) const override
    {
        if (!userTexts.contains(chatID))
            return std::nullopt;
        return userTexts.value(chatID);
    }
    [[nodiscard]] AutomationStore& automations() const override { return *store; }
    void showAutomation(const QUuid& id) override { shown.push_back(id); }
    [[nodiscard]] QDateTime now() const override { return clock; }
    [[nodiscard]] QString timeZoneID() const override { return zone; }
    [[nodiscard]] QList<PipelineSummary> pipelineLibrary() const override { return library; }
    [[nodiscard]] QString pipelineForNewChats() const override { return newChatPipeline; }
    // The answer comes a turn later, as the engine's does; the library is the one to give.
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        // Counted at the call, so the number rises even when the answer never arrives.
        ++reloads;
        // Qt drops the timer if `context` is destroyed first, and `done` is then not called. The
        // lambda also uses the fake, which must therefore live until the timer has fired.
        QTimer::singleShot(0, context, [this, done = std::move(done)] {
            // The library is replaced before `done` runs, so the callback already sees the new
            // one. Left unset, the reload answers with the library unchanged; once set, it is
            // given again on each later reload.
            if (libraryOnReload)
                library = *libraryOnReload;
            done();
        });
    }

    // A folder in the file's place makes every write of the automations fail.
    void breakWrites()
    {
        // The file has to go first, since mkpath() can't make a folder where a file stands.
        QFile::remove(folder + QStringLiteral("/automations.json"));
        QDir().mkpath(folder + QStringLiteral("/automations.json"));
    }
    // Clears the way for writes but doesn't bring back the file breakWrites() removed; the disk
    // has no automations until the store writes again.
    void mendWrites() { orvane::test::removeTree(folder + QStringLiteral("/automations.json")); }

    QString folder;
    QDateTime clock = QDateTime::fromString(QStringLiteral("2026-03-02T10:00:00Z"), Qt::ISODate);
    QString zone = QStringLiteral("Europe/Kyiv");
    // Declared after `folder` and `clock`, since members are built in this order and the store's
    // constructor is given both.
    std::unique_ptr<AutomationStore> store;
    std::vector<Product> products;
    QHash<QUuid, Project> projects;
    QHash<QUuid, Chat> chats;
    QHash<QUuid, QString> userTexts;
    std::vector<QUuid> shown;
    QList<PipelineSummary> library;
    QString newChatPipeline = QStringLiteral("plain");
    std::optional<QList<PipelineSummary>> libraryOnReload;
    int reloads = 0;
};

// Hands a sheet the fake without giving it away: the sheet deletes what it owns when it closes.
class NeighboursRef final : public AutomationEditorNeighbours {
public:
    explicit NeighboursRef(AutomationEditorNeighbours& to) : m_to(to) {}
    [[nodiscard]] std::vector<Product> orderedProducts() const override { return m_to.orderedProducts(); }
    [[nodiscard]] std::optional<Product> product(const QUuid& id) const override { return m_to.product(id); }
    [[nodiscard]] std::optional<Project> project(const QUuid& id) const override { return m_to.project(id); }
    [[nodiscard]] std::optional<Chat> chat(const QUuid& id) const override { return m_to.chat(id); }
    [[nodiscard]] std::optional<QString> firstUserText(const QUuid& id) const override { return m_to.firstUserText(id); }
    [[nodiscard]] AutomationStore& automations() const override { return m_to.automations(); }
    void showAutomation(const QUuid& id) override { m_to.showAutomation(id); }
    [[nodiscard]] QDateTime now() const override { return m_to.now(); }
    [[nodiscard]] QString timeZoneID() const override { return m_to.timeZoneID(); }
    [[nodiscard]] QList<PipelineSummary> pipelineLibrary() const override { return m_to.pipelineLibrary(); }
    [[nodiscard]] QString pipelineForNewChats() const override { return m_to.pipelineForNewChats(); }
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        m_to.reloadPipelines(context, std::move(done));
    }

private:
    // Not owned: the neighbours behind it must outlive this object.
    AutomationEditorNeighbours& m_to;
};

} // namespace orvane::test
