#pragma once

#include "model/pipeline/PipelineRegistry.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>

class QLineEdit;

namespace orvane {

namespace kit {
class RowButton;
}

// The list a new step's module is picked from: a search field over the registry's modules in
// their category sections. Modules the engine cannot run are shown greyed and cannot be picked.
// It changes nothing itself: a pick is told through `picked`. Made afresh for every showing,
// so each starts with an empty search. Main thread only.
class ModulePalette final : public QWidget {
    Q_OBJECT
public:
    // Without a registry the palette holds only the search field.
    explicit ModulePalette(std::optional<PipelineRegistry> registry, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* searchField() const { return m_search; }
    [[nodiscard]] QString query() const;
    // The keys of the rows the search leaves, top to bottom.
    [[nodiscard]] QStringList shownKeys() const;
    // The categories whose sections are shown, top to bottom.
    [[nodiscard]] QStringList shownCategories() const;
    [[nodiscard]] kit::RowButton* row(const QString& key) const;

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 420;

signals:
    // The user picked the module under this key.
    void picked(const QString& key);

private:
    void narrow();

    std::optional<PipelineRegistry> m_registry;
    bool m_ukrainian;
    QLineEdit* m_search;
    // Every listed module's row and every section, built once; a search only hides them.
    std::map<QString, kit::RowButton*> m_rows;
    std::map<QString, QWidget*> m_sections;
};

} // namespace orvane
