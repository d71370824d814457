// Dialogs of a full game's size: building every dialog of a ui.xml of a few hundred widgets, and one
// frame of the widget runner with 500 running effects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/services.h"
#include "graphics/effect.h"
#include "graphics/effect_runner.h"
#include "ui/dialog.h"

namespace {

// The ranges run from 0 to 1 whatever the period of the command. The blink goes from 1 to 0.45 and
// back to 1, so its loop closes without a jump. The blink and the wobble both loop, so they keep
// running once started, while the fade plays once.
const char* const kEffects = R"(<root>
  <command name="fade_in" period="0.25">
    <range type="point" from="0"><function name="visible" visible="true"/></range>
    <range type="range" from="0" to="1"><function name="blend" from="0" to="1"/></range>
  </command>
  <command name="blink" period="1.2" loop="true">
    <range type="range" from="0" to="0.5"><function name="blend" from="1" to="0.45"/></range>
    <range type="range" from="0.5" to="1"><function name="blend" from="0.45" to="1"/></range>
  </command>
  <command name="wobble" period="0.8" loop="true">
    <range type="range" from="0" to="0.5"><function name="scale" from="1" to="1.1"/></range>
    <range type="range" from="0.5" to="1"><function name="offset" fromx="0" fromy="0" tox="4" toy="-4"/></range>
  </command>
  <effect name="dialog_fade"><action name="onshow" command="fade_in"/></effect>
  <effect name="attention"><action name="oncreate" command="blink"/><action name="wobble" command="wobble"/></effect>
</root>)";

// Shared by the text and the benchmark that loads it, so that the names screen_0 to screen_29
// agree on both sides.
constexpr int kDialogs = 30;

// 30 screens, each with 4 panels of 3 elements and a tooltip: 540 widgets, a full ui.xml.
std::string MakeUi() {
    std::string xml = "<root>";
    for (int d = 0; d < kDialogs; ++d) {
        // Each screen holds itself, 4 panels, 12 elements and a tooltip, which is 18 widgets, and
        // 30 screens make the 540.
        std::string name = "screen_" + std::to_string(d);
        xml += "<element type=\"dialog\" name=\"" + name +
               "\" x=\"0\" y=\"0\" width=\"1024\" height=\"768\" effect=\"dialog_fade\">"
               "<texture id=\"normal\" texture=\"bkg\"/>";
        for (int p = 0; p < 4; ++p) {
            // The panels start at 0, 250, 500 and 750 and are 240 wide, so the last ends at 990,
            // inside the screen's 1024.
            xml += "<element type=\"dialog\" name=\"panel_" + std::to_string(p) + "\" x=\"" +
                   std::to_string(p * 250) + "\" y=\"100\" width=\"240\" height=\"500\" visible=\"true\">";
            for (int e = 0; e < 3; ++e)
                xml += "<element type=\"dialog\" name=\"item_" + std::to_string(e) + "\" x=\"10\" y=\"" +
                       std::to_string(e * 150) +
                       "\" width=\"200\" height=\"140\" visible=\"true\" effect=\"attention\"/>";
            xml += "</element>";
        }
        xml += "<element type=\"tooltip\" name=\"hint\" x=\"0\" y=\"0\" width=\"200\" height=\"40\"/>";
        xml += "</element>";
    }
    return xml + "</root>";
}

struct Services {
    Services() {
        effects.load_string(kEffects);
        // The commands are loaded before the effects, whose actions refer to them by name.
        library->LoadEffectCommands(effects.child("root"));
        library->LoadEffects(effects.child("root"));
        ui.load_string(MakeUi().c_str());
    }
    // The documents are declared first, so they are still there when the library and the runner
    // are destroyed.
    pugi::xml_document effects, ui;
    ScopedService<EffectLibrary> library;
    ScopedService<WidgetEffectRunner> runner;
};

void BM_BuildEveryDialog(benchmark::State& state) {
    Services services;
    int64_t widgets = 0;
    for (auto _ : state) {
        // Declared inside the loop, so destroying the dialogs is timed along with building them,
        // and no pass finds the last one's widgets still alive.
        std::vector<std::unique_ptr<QCDialog>> dialogs;
        for (int d = 0; d < kDialogs; ++d) {
            dialogs.push_back(std::make_unique<QCDialog>());
            dialogs.back()->LoadByName(services.ui.child("root"), "screen_" + std::to_string(d));
        }
        // Actions queued while the dialogs were built are run within the same pass, before those
        // dialogs are destroyed, instead of piling up for the next one.
        services.runner->RunQueuedActions();
        widgets = 0;
        for (const auto& dialog : dialogs) {
            std::vector<QCCandyWidget*> all;
            dialog->CollectDescendants(all);
            // The descendants do not include the dialog itself, hence the one added: 17 + 1 for
            // each screen. The sum restarts in every pass, so the counter shows one pass and not
            // the total.
            widgets += int64_t(all.size()) + 1;
        }
    }
    state.counters["widgets"] = double(widgets);
}
BENCHMARK(BM_BuildEveryDialog)->Unit(benchmark::kMillisecond);

void BM_WidgetRunnerFrame(benchmark::State& state) {
    Services services;
    // Declared after the services, so the root and the children it owns are destroyed while the
    // runner they are bound to still exists.
    QCDialog root;
    root.ApplyVisibility(true);
    const EffectTable* attention = FindEffect("attention");
    std::vector<QCCandyWidget*> items;
    for (int i = 0; i < 250; ++i) {
        QCCandyWidget* item =
            root.AddChild("item_" + std::to_string(i), std::make_unique<QCCandyWidget>(&root));
        item->BindEffect(attention, services.runner.Get());
        // Each item starts two effects, the blink through "oncreate" and the wobble by its own
        // name, so 250 items make the 500. Both loop, so the load stays the same however many
        // passes are run.
        item->RunAction("oncreate", false);
        item->RunAction("wobble", false);
        items.push_back(item);
    }
    for (auto _ : state) services.runner->Update(0.01f);
    // Counted after the loop, so the number also shows whether the effects were still running at
    // the end.
    state.counters["effects"] = double(services.runner->GetInstanceCount());
}
BENCHMARK(BM_WidgetRunnerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
