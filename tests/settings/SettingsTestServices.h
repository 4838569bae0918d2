/*
 * Plays the application behind a SettingsView in tests, keeping everything in memory. Assigned
 * settings become live, are logged and are announced to the view, and whenSaved then reports
 * whether the latest assignment counted as written. Tests steer it through its public fields, such
 * as writable and holdSaves, and read what the view did from the recorded assignments, toasts and
 * counters. The view pointer has to be set from outside, or no change reaches the window.
 */
#pragma once

#include "settings/views/SettingsView.h"
#include "settings/views/SettingsViewServices.h"

#include <QComboBox>
#include <QPointer>

#include <functional>
#include <vector>

namespace orvane::test {

// The application as the settings window sees it: live settings that every assignment
// replaces (and that the view is told of, as the model's change signal tells it), the toasts
// posted, and a settings file that can be made to refuse writes.
class FakeSettingsServices final : public SettingsViewServices {
public:
    FakeSettingsServices()
        : live(AppSettings::defaults(QStringLiteral("/state/engine"), QStringLiteral("/opt/engine")))
    {
    }

    const AppSettings& settings() const override { return live; }
    void assignSettings(const AppSettings& settings) override
    {
        // Compared before live is overwritten. Equal settings are still logged in assignments but
        // do not notify the view.
        const bool changed = !(settings == live);
        live = settings;
        assignments.push_back(settings);
        if (changed && view)
            view->liveSettingsChanged();
        // Live has already changed even when writable is false, so a refused write shows only in
        // the answer given by whenSaved.
        lastWritten = writable;
    }
    // At once, unless saves are held: then when landSaves says, as a busy disk would.
    void whenSaved(QObject* context, std::function<void(bool)> landed) override
    {
        if (!holdSaves) {
            landed(lastWritten);
            return;
        }
        // The result is fixed when the answer is queued, so flipping writable afterwards does not
        // alter it. The QPointer drops the answer if its context is destroyed before landSaves
        // runs.
        held.push_back([context = QPointer<QObject>(context), landed = std::move(landed), written = lastWritten] {
            if (context)
                landed(written);
        });
    }
    void landSaves()
    {
        std::vector<std::function<void()>> due;
        // Swapping first lets a callback queue another answer without disturbing this loop; that
        // one waits for the next landSaves.
        due.swap(held);
        for (const auto& land : due)
            land();
    }
    const ClaudeModelCatalog& claudeModels() const override { return claude; }
    const CodexModelCatalog& codexModels() const override { return codex; }
    void setCodexModel(const QString& model, const QList<CodexEffortChoice>& levels) override
    {
        AppSettings next = live;
        next.codexModel = model;
        // With levels low and high, a stored Medium falls back to Auto in the same assignment as
        // the new model.
        if (!levels.contains(next.codexEffort))
            next.codexEffort = CodexEffortChoice::Auto;
        assignSettings(next);
    }
    void postToast(ToastMessage toast) override { toasts.push_back(std::move(toast)); }
    void recountWeek() override { ++recounts; }
    std::optional<QByteArray> weekSummaryJson() const override { return summary; }
    QString appVersion() const override { return QStringLiteral("0.9.4"); }
    QWidget* claudeModelMenu(int width, QWidget* parent) override
    {
        auto* menu = new QComboBox(parent);
        menu->addItem(QStringLiteral("Automatic · Opus 4.7"));
        menu->setFixedWidth(width);
        return menu;
    }
    QWidget* sharedLinks(QWidget*) override { return nullptr; }
    std::optional<QString> chooseFolder(QWidget*, const QString&) override { return chosenFolder; }
    bool widgetPickerInstalled() const override { return pickerInstalled; }
    bool openWidgetPicker() override
    {
        ++pickerOpenings;
        return pickerStarts;
    }

    AppSettings live;
    ClaudeModelCatalog claude;
    CodexModelCatalog codex;
    bool writable = true;
    bool lastWritten = true;
    bool holdSaves = false;
    std::vector<std::function<void()>> held;
    std::vector<AppSettings> assignments;
    std::vector<ToastMessage> toasts;
    int recounts = 0;
    std::optional<QByteArray> summary;
    std::optional<QString> chosenFolder;
    bool pickerInstalled = true;
    bool pickerStarts = true;
    int pickerOpenings = 0;
    QPointer<SettingsView> view;
};

} // namespace orvane::test
