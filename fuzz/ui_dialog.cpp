// The dialogs of cfg\ui.xml from any bytes, built through the widget type registry: the order
// templates, the HUD with its pause menu and achievement popup, the achievement window and every
// described dialog, then shown, ticked, drawn, given an order icon, two achievements and every page.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"
#include "engine/text/text_variables.h"
#include "engine/textures/graphics_cache.h"
#include "engine/textures/texture_manager.h"
#include "fuzz_support.h"
#include "game/hud/achievement_popup.h"
#include "game/hud/hud.h"
#include "game/hud/ui_order.h"
#include "game/order_queue.h"
#include "game/screens/achievements/achievement_window.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "platform/widgets/widget_manager.h"
#include "ui/dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression turns the call into a value for the static, so the type is registered
    // once per process and not for each input.
    static const bool registered = (QCUIOrder::RegisterWidgetType(), true);
    static_cast<void>(registered);
    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\ui.xml", document);
    // Locals are destroyed in reverse order, so the runner goes before the effects, and both go
    // before the textures and images.
    ScopedService<GraphicsCache> images;
    ScopedService<TextureManager> textures;
    ScopedService<TextVariables> variables;
    ScopedService<EffectLibrary> effects;
    ScopedService<WidgetEffectRunner> runner;
    textures->Load(root);
    effects->LoadEffectCommands(root);
    effects->LoadEffects(root);
    QCUIOrder::LoadTemplates(root);

    platform::WidgetManager manager(320, 240);
    {
        // The inner block destroys the dialogs while the widget manager and the services are still
        // there.
        std::vector<std::unique_ptr<QCDialog>> dialogs;
        dialogs.push_back(std::make_unique<QCHud>(root));
        auto window = std::make_unique<QCAchievementWindow>(root);
        // A typed pointer is kept for ShowPage below, since the vector takes the ownership and
        // knows only the base class.
        QCAchievementWindow* pages = window.get();
        dialogs.push_back(std::move(window));
        for (XmlNode node : root.children("element")) {
            // The limit counts the HUD and the achievement window, so at most 22 described dialogs
            // are added.
            if (dialogs.size() >= 24) break;
            std::string name = node.attribute("name").value();
            // The HUD was built above with its own class, and an element without a name cannot be
            // looked up by one.
            if (name.empty() || name == "hud") continue;
            dialogs.push_back(std::make_unique<QCDialog>());
            dialogs.back()->LoadByName(root, name);
        }
        for (const auto& dialog : dialogs) {
            manager.AddWidget(dialog.get());
            dialog->Show();
        }
        // The cast holds because the HUD was pushed first.
        auto* hud = static_cast<QCHud*>(dialogs.front().get());
        hud->ResetForLevel();
        LevelOrder order;
        order.bikeType = "scooter";
        order.clients.resize(2);
        if (hud->CanAddIcon()) hud->AddOrderIcon(order, 1.0f);
        for (int index : {6, 29}) hud->GetAchievementPopup()->ShowAchievement(index);
        for (int page = 0; page <= QCAchievementWindow::kLastPage; ++page) pages->ShowPage(page);

        platform::Image canvas(320, 240);
        platform::Graphics g(&canvas);
        for (int frame = 0; frame < 4; ++frame) {
            runner->RunQueuedActions();
            runner->Update(0.05f);
            manager.UpdateFrame();
            manager.DrawScreen(g);
        }
        for (const auto& dialog : dialogs) dialog->Hide();
        // A whole second passes after Hide, against 0.05 in each frame above, before the widgets
        // are taken out.
        runner->Update(1.0f);
        manager.UpdateFrame();
        // The manager was given plain pointers, so each dialog leaves it before the vector
        // destroys them.
        for (const auto& dialog : dialogs) manager.RemoveWidget(dialog.get());
    }
    // The templates are not tied to any object here, so they are cleared by hand before the next
    // input loads its own.
    QCUIOrder::ClearTemplates();
    return 0;
}
