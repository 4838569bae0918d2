#pragma once

#include "model/product/Product.h"
#include "model/product/ProductResource.h"
#include "model/product/ProductSheetMode.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class AddProductNeighbours;
class ChatModel;
struct FolderConnection;

// One folder waiting to be connected.
struct DraftResource {
    QUuid id;
    QString name;
    // As the scan reported it: canonical for a single folder, the engine's path inside a container.
    QString path;
    ResourceKind kind = ResourceKind::Folder;
    ResourceAccess access = ResourceAccess::Workspace;
    bool operator==(const DraftResource&) const = default;
};

// A scanned folder that held repositories, connected one by one.
struct FolderExpansion {
    QUuid id;
    QString container;
    // Drafts that scan added; folders already in the list are not counted.
    int count = 0;
    // False when the engine did not look through the whole folder.
    bool complete = true;
    bool operator==(const FolderExpansion&) const = default;
};

// A folder that holds the user's belongings rather than a project (the root, the home, one
// of its standard folders): it is neither connected nor looked through until the user says.
struct BelongingsQuestion {
    QUuid id;
    // Canonical, as the scan reported it.
    QString path;
    // The question in the interface language.
    QString text;
};

// What the add product sheet holds while it is open: the name and brief of a new product,
// the folders to connect, the notes of expanded folders and of what was left out. Nothing is
// stored until `commit`; dropping the form drops everything, scans in flight included.
// Main thread only.
class AddProductForm final : public QObject {
    Q_OBJECT
public:
    AddProductForm(ChatModel& model, AddProductNeighbours& neighbours, ProductSheetMode mode, QObject* parent = nullptr);

    // The mode a presented sheet's key names ("new", "resource-" and a product id); none for
    // any other text.
    [[nodiscard]] static std::optional<ProductSheetMode> modeFromKey(const QString& key);

    [[nodiscard]] const ProductSheetMode& mode() const { return m_mode; }
    [[nodiscard]] bool makesNewProduct() const;
    // "Add a product", or "Add to" and the product's name.
    [[nodiscard]] QString title() const;

    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] const QString& brief() const { return m_brief; }
    void setBrief(const QString& brief);

    [[nodiscard]] const std::vector<DraftResource>& drafts() const { return m_drafts; }
    [[nodiscard]] const std::vector<FolderExpansion>& expansions() const { return m_expansions; }
    // Folders of belongings waiting for the user's word, in the order they came.
    [[nodiscard]] const std::vector<BelongingsQuestion>& questions() const { return m_questions; }
    // The user's word on one: look through it for repositories after all, or leave it out.
    void lookThrough(const QUuid& questionID);
    void leaveOut(const QUuid& questionID);
    // The question's text for a folder of belongings.
    [[nodiscard]] static QString belongingsQuestion(const QString& path, const QString& home);
    // What was left out or needs a word, in the order it happened, each text once.
    [[nodiscard]] const QStringList& notes() const { return m_notes; }
    // Why the last commit stored nothing; empty after a change or a commit that went through.
    [[nodiscard]] const QString& refusal() const { return m_refusal; }
    [[nodiscard]] int scanning() const { return m_scanning; }
    // False while a scan is in flight; then a new product needs a name that is not blank and
    // an added resource at least one draft.
    [[nodiscard]] bool canAdd() const;

    // Dropped items: each local folder is scanned at once, side by side; anything else is
    // left out with a note.
    void takeDropped(const QList<QUrl>& urls);
    // Chosen folders, scanned one after another.
    void takeChosen(const QStringList& paths);
    // Scans one folder and turns the answer into drafts, a note and perhaps the name.
    // `done` runs when the folder has been taken in (or left out), never once the form is gone.
    void addFolder(const QString& path, std::function<void()> done = {});
    void removeDraft(const QUuid& draftID);
    void setAccess(const QUuid& draftID, ResourceAccess access);

    struct Outcome {
        enum class Kind { Created, Added, Refused };
        Kind kind = Kind::Refused;
        // The product created or added to.
        std::optional<Product> product;
    };
    // Registers every draft as a project and connects it, in list order, then opens a new
    // product or tells that the folders were added. Stores nothing and says why in `refusal`
    // when it cannot add, when the product to add to is gone or a draft's folder is.
    Outcome commit();

signals:
    void changed();

private:
    void taken(const QString& scanned, const FolderConnection& connection);
    void scan(const QString& path, bool walk, std::function<void()> done);
    void note(const QString& text);
    void noteOwner(const DraftResource& draft);
    [[nodiscard]] std::optional<QUuid> targetID() const;

    ChatModel& m_model;
    AddProductNeighbours& m_neighbours;
    ProductSheetMode m_mode;
    QString m_targetName;
    QString m_name;
    QString m_brief;
    std::vector<DraftResource> m_drafts;
    std::vector<FolderExpansion> m_expansions;
    std::vector<BelongingsQuestion> m_questions;
    QStringList m_notes;
    QString m_refusal;
    int m_scanning = 0;
};

} // namespace orvane
