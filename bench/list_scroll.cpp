// What scrolling a long list costs: a list of 1,000 lines moved down one line per frame, each frame
// rebuilding the shown lines in three text layers and drawing the list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/draw/font.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "ui/list.h"
#include "ui/scroll_bar.h"

namespace {

// Times a long list whose scroll position changes in every frame. The XML below describes the list
// together with its scroll bar. The benchmark fills in the lines and applies visibility, then
// moves the bar, ticks the list and paints it into an off-screen image in each pass.
constexpr const char* kList =
    R"(<element width="300" height="400" line_spacing="20" left="8" sel_color="FF203040">
  <element name="scroll" width="20" height="400" visible="true">
    <element name="up" width="20" height="20" visible="true"/>
    <element name="down" width="20" height="20" visible="true"/>
    <element name="slider" width="20" height="30" visible="true"/>
  </element>
</element>)";

void BM_ScrollListOf1000Lines(benchmark::State& state) {
    auto font = platform::CreateSystemFont("Tahoma", 14, false, false, false);
    pugi::xml_document document;
    document.load_string(kList);
    QCList list;
    list.LoadList(document.child("element"), nullptr);
    // The list is handed a bare font pointer; `font` is declared before `list` and is therefore
    // destroyed after it.
    for (int layer = 0; layer < QCList::kLayers; ++layer)
        list.SetTextAttr(layer, font.get(), {255, 255, 255, 255}, {128, 128, 128, 255});
    for (int i = 0; i < 1000; ++i)
        list.AddItem(u"Profile line number " + std::u16string(1, char16_t(u'0' + i % 10)));
    list.ApplyVisibility(true);
    QCScrollBar* bar = list.GetScrollBar();
    platform::Image screen(300, 400);
    platform::Graphics g(&screen);
    for (auto _ : state) {
        // Positions run from 0 to the range inclusive, so the divisor is the range plus one: at
        // the range itself the next position is 0. A range of 0 gives a divisor of 1, which avoids
        // dividing by zero.
        bar->SetPosition((bar->GetPosition() + 1) % (bar->GetRange() + 1));
        list.Tick();
        list.Paint(g);
    }
    state.counters["range"] = bar->GetRange();
}
BENCHMARK(BM_ScrollListOf1000Lines);

}  // namespace
