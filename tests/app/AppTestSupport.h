#pragma once

#include "app/UpdateController.h"
#include "app/root/SurfaceFactory.h"
#include "browser/AccountBrowser.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "decisions/DecisionCenter.h"
#include "products/ProductIcons.h"
#include "share/ShareCenter.h"
#include "support/TestSupport.h"

#include <QLabel>

#include <memory>

namespace orvane::test {

// A model over fresh state folders of its own; nothing is started.
struct AppModelFixture {
    // The folders are declared before the model, so they are made first and the model is destroyed
    // before these strings.
    QString stateFolder;
    QString engineState;
    std::unique_ptr<AppModel> model;

    explicit AppModelFixture(const QString& name)
        : stateFolder(makeTempDir(name + QStringLiteral("-state")))
        , engineState(makeTempDir(name + QStringLiteral("-engine")))
    {
        // Set before the settings and parts are made, for whatever reads it there. The variable
        // belongs to the whole process: a second fixture points it at its own folder.
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        const AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        const Clock clock = [] { return kNow; };
        AppModelParts parts = ModelCreation::openParts(stateFolder, settings, clock);
        // The parts must be placed before the model is built, because the move below hands them
        // over.
        ShareCenter::placeIn(parts, stateFolder);
        AccountBrowser::placeIn(parts, stateFolder);
        DecisionCenter::placeIn(parts, stateFolder);
        ProductIcons::placeIn(parts, stateFolder);
        model = std::make_unique<AppModel>(std::move(parts), settings, clock);
    }
};

// An application where no work runs: scheduled update prompts may show.
struct NoWorkInFlight final : app::UpdateControllerNeighbours {
    bool workInFlight() const override { return false; }
};

// Every surface of the window given a small labelled stand-in, for tests of the openers
// themselves (a command hides while its surface is not built); forgotten again at the end.
struct StandInSurfaces {
    StandInSurfaces()
    {
        using F = app::SurfaceFactory;
        F& factory = F::shared();
        factory.reset();
        // The parent owns the label. The object name lets a test find it: a sheet opened with the
        // key chat-1 becomes standIn:chat-1, while the overlays share standIn:overlay.
        const auto label = [](const QString& name, QWidget* parent) -> QWidget* {
            auto* widget = new QLabel(name, parent);
            widget->setObjectName(QStringLiteral("standIn:") + name);
            return widget;
        };
        for (auto screen : {app::DetailScreen::Conversation, app::DetailScreen::AutomationDetail, app::DetailScreen::PipelineEditor,
                            app::DetailScreen::AllProducts, app::DetailScreen::Skills, app::DetailScreen::Automations,
                            app::DetailScreen::PipelineLibrary, app::DetailScreen::Browser, app::DetailScreen::Preflight})
            factory.setScreen(screen, [label](AppModel&, const app::DetailChoice& choice, QWidget* parent) {
                // Named from the choice at build time, so one function serves all the screens.
                return label(F::screenName(choice.screen), parent);
            });
        for (auto sheet : {F::Sheet::AutomationEditor, F::Sheet::AddProduct, F::Sheet::TaskDiagnostics, F::Sheet::RenameProduct,
                           F::Sheet::RemoveProduct, F::Sheet::RenameChat, F::Sheet::LinkPreview})
            factory.setSheet(sheet, [label](AppModel&, const QString& key, QWidget* parent) { return label(key, parent); });
        for (auto overlay : {F::Overlay::Palette, F::Overlay::VariantGallery, F::Overlay::ReportViewer})
            factory.setOverlay(overlay, [label](AppModel&, app::ShellState&, QWidget* parent) { return label(QStringLiteral("overlay"), parent); });
        for (auto piece : {F::Piece::Inspector, F::Piece::PhoneLink, F::Piece::ProductMenu})
            factory.setPiece(piece, [label](AppModel&, app::ShellState&, QWidget* parent) { return label(QStringLiteral("piece"), parent); });
        factory.setWindow(F::Window::Settings, [label](QWidget* parent) { return label(QStringLiteral("settings"), parent); });
    }
    ~StandInSurfaces() { app::SurfaceFactory::shared().reset(); }
    // A copy's destructor would empty the shared factory while the first object still needed it.
    StandInSurfaces(const StandInSurfaces&) = delete;
    StandInSurfaces& operator=(const StandInSurfaces&) = delete;
};

} // namespace orvane::test
