// The busiest demo evening played by the application frame by frame, by mouse input as a player
// would: each frame's step, draw and present timed, and the SDL calls of each drawn frame made again
// straight away by raw SDL in one loop, with the same textures, blend modes and states, for the
// ratio. Then the program's CPU over 10 s of wall time on a static screen and in play.
//
// Headless with BUSTLEWORK_HEADLESS=1; in a window under an X server without it (the renderer is the
// game's choice, or BUSTLEWORK_RENDERER's). The SDL calls are seen through the linker's --wrap
// (CMakeLists.txt), so the game's code is the program's own.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <gtest/gtest-spi.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/engine_bw.h"
#include "engine/helpers.h"
#include "game/game.h"
#include "game/screens/screen_host.h"
#include "platform/files/options_store.h"
#include "platform/test_driver.h"
#include "platform/window/renderer.h"
#include "support/briefing_driver.h"
#include "support/cafe_player.h"
#include "support/user_folders.h"

namespace {

using Steady = std::chrono::steady_clock;

double MicrosecondsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::micro>(Steady::now() - start).count();
}

// One SDL call of a frame, with what it was given.
struct Call {
    // The order of the values counts: ScreenCalls takes everything from FillRect to CopyExF as a
    // draw, so a new drawing call belongs inside that range and a new state call outside it. A new
    // value also needs a wrapper that notes it and a case in Make.
    enum Kind {
        Clear,
        DrawColor,
        DrawBlend,
        Clip,
        FillRect,
        DrawRect,
        DrawLine,
        Copy,
        CopyEx,
        CopyF,
        CopyExF,
        ColorMod,
        AlphaMod,
        TextureBlend,
        Update,
        Target,
        Present
    } kind;
    // Stays null for the calls that act on a texture alone (ColorMod, AlphaMod, TextureBlend,
    // Update). ScreenCalls then decides by the texture whether they belong to the screen.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // For DrawLine, dst holds the two end points instead of a size: x, y are the first point and
    // w, h the second.
    SDL_Rect src{}, dst{};
    // Tell a rectangle that was given from a null pointer. SDL reads null as the whole texture or
    // target, or as no clipping, so the replay has to pass null again and not an empty rectangle.
    bool hasSrc = false, hasDst = false;
    // The destination of CopyF and CopyExF, which share hasDst with the integer calls; dst stays
    // zero for them.
    SDL_FRect fdst{};
    // CopyEx gives its integer centre, stored here as floats and turned back into integers by
    // Make.
    SDL_FPoint center{};
    bool hasCenter = false;
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    const void* pixels = nullptr;
    int pitch = 0;
};

// What the wrappers see while a frame is recorded.
struct Recorder {
    // While this is false the wrappers just pass their calls on to SDL, so loading, the briefing
    // and the shop leave nothing behind.
    bool on = false;
    std::vector<Call> calls;
    // The pointers serve as keys for comparison and are not followed. A new texture that gets the
    // address of one destroyed in the same frame is therefore left out of the replay too.
    std::unordered_set<SDL_Texture*> destroyed;  // textures that died during the frame
    // Empty until something is presented, which is how EndPass tells a pass that drew from one
    // that did not.
    std::optional<Steady::time_point> presentStart;
    double presentUs = 0;
};
Recorder gRecorder;

// Calls are kept in the order they were made, which the replay depends on: a colour or blend state
// holds for the copies after it.
void Note(Call call) {
    if (gRecorder.on) gRecorder.calls.push_back(call);
}

// Copies the rectangles by value, because the caller's may be gone by the time the frame is
// replayed. A null pointer leaves its flag false.
Call Rects(Call::Kind kind, SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
           const SDL_Rect* dst) {
    Call call{kind, renderer, texture};
    if (src) call.src = *src, call.hasSrc = true;
    if (dst) call.dst = *dst, call.hasDst = true;
    return call;
}

}  // namespace

// The game's SDL calls land here first (--wrap), and go on to SDL.
extern "C" {
// With --wrap the linker sends a reference to SDL_X to __wrap_SDL_X, and one to __real_SDL_X to
// SDL itself. Both names need C linkage, and the signatures must match SDL's, as no header checks
// these declarations.
int __real_SDL_RenderClear(SDL_Renderer*);
int __real_SDL_SetRenderDrawColor(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8);
int __real_SDL_SetRenderDrawBlendMode(SDL_Renderer*, SDL_BlendMode);
int __real_SDL_RenderSetClipRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderFillRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderDrawRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderDrawLine(SDL_Renderer*, int, int, int, int);
int __real_SDL_RenderCopy(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
int __real_SDL_RenderCopyEx(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double,
                            const SDL_Point*, SDL_RendererFlip);
int __real_SDL_RenderCopyF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
int __real_SDL_RenderCopyExF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                             const SDL_FPoint*, SDL_RendererFlip);
int __real_SDL_SetTextureColorMod(SDL_Texture*, Uint8, Uint8, Uint8);
int __real_SDL_SetTextureAlphaMod(SDL_Texture*, Uint8);
int __real_SDL_SetTextureBlendMode(SDL_Texture*, SDL_BlendMode);
int __real_SDL_UpdateTexture(SDL_Texture*, const SDL_Rect*, const void*, int);
int __real_SDL_SetRenderTarget(SDL_Renderer*, SDL_Texture*);
void __real_SDL_RenderPresent(SDL_Renderer*);
void __real_SDL_DestroyTexture(SDL_Texture*);

// Like the other wrappers, notes the call first and hands back SDL's own result, so the game
// behaves as it would without the recording.
int __wrap_SDL_RenderClear(SDL_Renderer* renderer) {
    Note({Call::Clear, renderer});
    return __real_SDL_RenderClear(renderer);
}
int __wrap_SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    Call call{Call::DrawColor, renderer};
    call.r = r, call.g = g, call.b = b, call.a = a;
    Note(call);
    return __real_SDL_SetRenderDrawColor(renderer, r, g, b, a);
}
int __wrap_SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blend) {
    Call call{Call::DrawBlend, renderer};
    call.blend = blend;
    Note(call);
    return __real_SDL_SetRenderDrawBlendMode(renderer, blend);
}
int __wrap_SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    Note(Rects(Call::Clip, renderer, nullptr, nullptr, rect));
    return __real_SDL_RenderSetClipRect(renderer, rect);
}
int __wrap_SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    Note(Rects(Call::FillRect, renderer, nullptr, nullptr, rect));
    return __real_SDL_RenderFillRect(renderer, rect);
}
int __wrap_SDL_RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    Note(Rects(Call::DrawRect, renderer, nullptr, nullptr, rect));
    return __real_SDL_RenderDrawRect(renderer, rect);
}
int __wrap_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    // Packs the end points into a rectangle to reuse dst: a line from (10, 20) to (30, 40) is kept
    // as {10, 20, 30, 40}, and Make passes w and h back as x2 and y2.
    SDL_Rect ends{x1, y1, x2, y2};
    Note(Rects(Call::DrawLine, renderer, nullptr, nullptr, &ends));
    return __real_SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}
int __wrap_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                          const SDL_Rect* dst) {
    Note(Rects(Call::Copy, renderer, texture, src, dst));
    return __real_SDL_RenderCopy(renderer, texture, src, dst);
}
int __wrap_SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                            const SDL_Rect* dst, double angle, const SDL_Point* center,
                            SDL_RendererFlip flip) {
    Call call = Rects(Call::CopyEx, renderer, texture, src, dst);
    call.angle = angle, call.flip = flip;
    if (center) call.center = {float(center->x), float(center->y)}, call.hasCenter = true;
    Note(call);
    return __real_SDL_RenderCopyEx(renderer, texture, src, dst, angle, center, flip);
}
int __wrap_SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                           const SDL_FRect* dst) {
    // The destination is in floats, so Rects gets null for it and the next line fills fdst
    // instead.
    Call call = Rects(Call::CopyF, renderer, texture, src, nullptr);
    if (dst) call.fdst = *dst, call.hasDst = true;
    Note(call);
    return __real_SDL_RenderCopyF(renderer, texture, src, dst);
}
int __wrap_SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                             const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                             SDL_RendererFlip flip) {
    Call call = Rects(Call::CopyExF, renderer, texture, src, nullptr);
    if (dst) call.fdst = *dst, call.hasDst = true;
    if (center) call.center = *center, call.hasCenter = true;
    call.angle = angle, call.flip = flip;
    Note(call);
    return __real_SDL_RenderCopyExF(renderer, texture, src, dst, angle, center, flip);
}
int __wrap_SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    // SDL names no renderer here. The call is replayed if the same texture is also copied on the
    // screen renderer during the frame.
    Call call{Call::ColorMod, nullptr, texture};
    call.r = r, call.g = g, call.b = b;
    Note(call);
    return __real_SDL_SetTextureColorMod(texture, r, g, b);
}
int __wrap_SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) {
    Call call{Call::AlphaMod, nullptr, texture};
    call.a = a;
    Note(call);
    return __real_SDL_SetTextureAlphaMod(texture, a);
}
int __wrap_SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blend) {
    Call call{Call::TextureBlend, nullptr, texture};
    call.blend = blend;
    Note(call);
    return __real_SDL_SetTextureBlendMode(texture, blend);
}
int __wrap_SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    // The rectangle is the part of the texture to be replaced, kept in dst although nothing is
    // drawn to the screen.
    Call call = Rects(Call::Update, nullptr, texture, nullptr, rect);
    call.pixels = pixels, call.pitch = pitch;
    Note(call);
    return __real_SDL_UpdateTexture(texture, rect, pixels, pitch);
}
int __wrap_SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    // A null texture means going back to the renderer's default target, and is replayed as null.
    Note({Call::Target, renderer, texture});
    return __real_SDL_SetRenderTarget(renderer, texture);
}
void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    Note({Call::Present, renderer});
    // Taken after Note, so storing the call does not count as present time. The same moment closes
    // the draw time in EndPass.
    Steady::time_point start = Steady::now();
    __real_SDL_RenderPresent(renderer);
    if (!gRecorder.on) return;
    gRecorder.presentStart = start;
    // Added up, so a pass that presents more than once reports the sum, while presentStart keeps
    // the latest start.
    gRecorder.presentUs += MicrosecondsSince(start);
}
void __wrap_SDL_DestroyTexture(SDL_Texture* texture) {
    // Noted whichever renderer the texture belongs to; ScreenCalls uses the set to keep dead
    // textures out of the copies and state changes it replays.
    if (gRecorder.on) gRecorder.destroyed.insert(texture);
    __real_SDL_DestroyTexture(texture);
}
}

namespace {

// The frame's calls on the screen renderer, those on textures that lived through it; with the number
// of copies, fills and lines among them.
std::vector<Call> ScreenCalls(const std::vector<Call>& calls, SDL_Renderer* screen, int& draws) {
    // Textures copied by the screen renderer, gathered in a pass of their own. A state call often
    // comes before the copy it is for: with ColorMod(T) and then Copy(T), the ColorMod has no
    // renderer and is kept only because the later Copy has already put T in this set.
    std::unordered_set<SDL_Texture*> copied;
    for (const Call& call : calls)
        if (call.renderer == screen && call.texture && call.kind != Call::Target) copied.insert(call.texture);
    std::vector<Call> kept;
    draws = 0;
    for (const Call& call : calls) {
        // Drops the calls of other renderers. Calls without a renderer go on to the texture test
        // below.
        if (call.renderer && call.renderer != screen) continue;
        // A call on a texture is dropped if the screen renderer never copied that texture in this
        // frame, or if the texture was destroyed meanwhile. Target changes skip this test, since
        // without them the draws that follow would land on another target.
        if (call.texture && (!copied.contains(call.texture) || gRecorder.destroyed.contains(call.texture)) &&
            call.kind != Call::Target)
            continue;
        // Relies on the order of Call::Kind. Clear, clipping, state changes and updates are
        // replayed but not counted as draws.
        if (call.kind >= Call::FillRect && call.kind <= Call::CopyExF) ++draws;
        kept.push_back(call);
    }
    return kept;
}

// Makes one recorded call again through the __real_ names, so the replay does not pass through the
// wrappers and cannot record itself. Null pointers are restored from the flags.
void Make(const Call& c) {
    const SDL_Rect* src = c.hasSrc ? &c.src : nullptr;
    const SDL_Rect* dst = c.hasDst ? &c.dst : nullptr;
    switch (c.kind) {
        case Call::Clear:
            __real_SDL_RenderClear(c.renderer);
            break;
        case Call::DrawColor:
            __real_SDL_SetRenderDrawColor(c.renderer, c.r, c.g, c.b, c.a);
            break;
        case Call::DrawBlend:
            __real_SDL_SetRenderDrawBlendMode(c.renderer, c.blend);
            break;
        case Call::Clip:
            // Without a rectangle dst is null, which switches clipping off as the recorded call
            // did.
            __real_SDL_RenderSetClipRect(c.renderer, dst);
            break;
        case Call::FillRect:
            __real_SDL_RenderFillRect(c.renderer, dst);
            break;
        case Call::DrawRect:
            __real_SDL_RenderDrawRect(c.renderer, dst);
            break;
        case Call::DrawLine:
            // Here w and h are the second end point, as the line's wrapper packed them.
            __real_SDL_RenderDrawLine(c.renderer, c.dst.x, c.dst.y, c.dst.w, c.dst.h);
            break;
        case Call::Copy:
            __real_SDL_RenderCopy(c.renderer, c.texture, src, dst);
            break;
        case Call::CopyEx: {
            // The values came from integers, so casting them back gives the centre the game
            // passed.
            SDL_Point center{int(c.center.x), int(c.center.y)};
            __real_SDL_RenderCopyEx(c.renderer, c.texture, src, dst, c.angle, c.hasCenter ? &center : nullptr,
                                    c.flip);
            break;
        }
        case Call::CopyF:
            __real_SDL_RenderCopyF(c.renderer, c.texture, src, c.hasDst ? &c.fdst : nullptr);
            break;
        case Call::CopyExF:
            __real_SDL_RenderCopyExF(c.renderer, c.texture, src, c.hasDst ? &c.fdst : nullptr, c.angle,
                                     c.hasCenter ? &c.center : nullptr, c.flip);
            break;
        case Call::ColorMod:
            __real_SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
            break;
        case Call::AlphaMod:
            __real_SDL_SetTextureAlphaMod(c.texture, c.a);
            break;
        case Call::TextureBlend:
            __real_SDL_SetTextureBlendMode(c.texture, c.blend);
            break;
        case Call::Update:
            __real_SDL_UpdateTexture(c.texture, dst, c.pixels, c.pitch);
            break;
        case Call::Target:
            __real_SDL_SetRenderTarget(c.renderer, c.texture);
            break;
        case Call::Present:
            __real_SDL_RenderPresent(c.renderer);
            break;
    }
}

struct Samples {
    std::vector<double> values;
    void Add(double value) { values.push_back(value); }
    // The value at a rank, without interpolation: the index is fraction times count, rounded down
    // and held to the last element. With 10 values, 0.5 gives index 5 (the upper of the two middle
    // ones), 0.99 gives 9, and 1.0 gives 10, which is held to 9, the maximum. With no values the
    // result is 0.
    double At(double fraction) {
        if (values.empty()) return 0;
        // nth_element reorders what it works on, so it gets a copy and the samples stay in the
        // order they were added.
        std::vector<double> sorted = values;
        size_t index = std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())));
        std::nth_element(sorted.begin(), sorted.begin() + long(index), sorted.end());
        return sorted[index];
    }
    double Median() { return At(0.5); }
    double P99() { return At(0.99); }
};

// Times each pass of the main loop on a fake clock: the steps through the application, the draw up to
// the present, the present, then the same calls again by raw SDL.
struct FrameTimes {
    // The series differ in length. Step has a sample for every pass that stepped, drawn or not;
    // pass has one for every pass but the first; the others have one for each drawn frame.
    Samples step, draw, present, frame, rawDraw, rawPresent, rawFrame, draws, pass;
    int passes = 0, drawn = 0;
    // The sum over the steps of the current pass, as the loop may step more than once before it
    // draws.
    double stepUs = 0;
    // stepEnd is the end of the latest step in this pass and so the start of the draw. passStart
    // is empty until the first pass has ended.
    std::optional<Steady::time_point> stepEnd, passStart;
};

// The application without its splash pages; its steps are timed, and after a deadline of steps it
// asks to close.
class BenchEngine : public QCEngine_BW {
  public:
    // Not owned; steps are timed while it is set. It must be set back to null before the
    // FrameTimes goes away.
    FrameTimes* times = nullptr;
    // Runs after each step, whether or not the steps are timed.
    std::function<void()> everyStep;

  protected:
    void BuildScreens(XmlNode uiRoot) override {
        // The base builds its screens first, so that the null installed next replaces its splash
        // and is not overwritten by it.
        QCEngine_BW::BuildScreens(uiRoot);
        InstallScreen(kSplash, nullptr);
    }
    void UpdateFrame() override {
        Steady::time_point start = Steady::now();
        QCEngine_BW::UpdateFrame();
        if (times) {
            times->stepUs += MicrosecondsSince(start);
            // Overwritten by each step, so the last one of a pass marks where the draw begins.
            times->stepEnd = Steady::now();
        }
        if (everyStep) everyStep();
    }
};

// The fake clock of the frame benchmark; the end of each pass (its sleep) closes the frame's record.
class PassClock : public platform::FakeClock {
  public:
    std::function<void()> onPassEnd;
    // The hook runs before the fake time moves on. Each sleep counts as the end of one pass, so
    // the figures hold as long as the loop sleeps once a turn.
    void SleepMs(uint32_t ms) override {
        if (onPassEnd) onPassEnd();
        FakeClock::SleepMs(ms);
    }
};

// A pass is all of one turn of the main loop: events, steps, whatever the loop does to draw, the present.
void EndPass(FrameTimes& times, SDL_Renderer* screen) {
    ++times.passes;
    // The first pass has no start time and adds no sample here.
    if (times.passStart) times.pass.Add(MicrosecondsSince(*times.passStart));
    // A drawn frame needs both a step and a present, since the draw is measured as the time
    // between them.
    if (gRecorder.presentStart && times.stepEnd) {
        ++times.drawn;
        // If the last step ends at 1000 us and the present starts at 1800 us, the draw is 800 us.
        // With 300 us of steps and 100 us of present, the frame is 1200 us.
        double draw =
            std::chrono::duration<double, std::micro>(*gRecorder.presentStart - *times.stepEnd).count();
        times.step.Add(times.stepUs);
        times.draw.Add(draw);
        times.present.Add(gRecorder.presentUs);
        times.frame.Add(times.stepUs + draw + gRecorder.presentUs);
        int draws = 0;
        // Chosen before the clock below starts, so the filtering costs the raw SDL figures
        // nothing.
        std::vector<Call> calls = ScreenCalls(gRecorder.calls, screen, draws);
        times.draws.Add(draws);
        gRecorder.on = false;
        Steady::time_point start = Steady::now();
        std::optional<Steady::time_point> presentAt;
        for (const Call& call : calls) {
            // Taken just before the present is made, which splits the replay. If all of it takes
            // 500 us and the present starts at 450 us, the raw draw is 450 us and the raw present
            // 50 us. Without a present the whole time counts as draw.
            if (call.kind == Call::Present) presentAt = Steady::now();
            Make(call);
        }
        double all = MicrosecondsSince(start);
        double rawDraw =
            presentAt ? std::chrono::duration<double, std::micro>(*presentAt - start).count() : all;
        times.rawDraw.Add(rawDraw);
        times.rawPresent.Add(all - rawDraw);
        // Uses the game's own step time, so this frame differs from the game's only in draw and
        // present.
        times.rawFrame.Add(times.stepUs + all);
        gRecorder.on = true;
    } else if (times.stepEnd) {
        // A pass that stepped but presented nothing adds its step time and no more.
        times.step.Add(times.stepUs);
    }
    // What follows belongs to a single pass and is emptied even if nothing was drawn, so calls and
    // times cannot run over into the next frame.
    gRecorder.calls.clear();
    gRecorder.destroyed.clear();
    gRecorder.presentStart.reset();
    gRecorder.presentUs = 0;
    times.stepUs = 0;
    times.stepEnd.reset();
    // Taken last, so the replay and the bookkeeping above are not part of the next pass's time.
    times.passStart = Steady::now();
}

// The program on the demo data with its own user folders, loaded, in a window (or headless).
struct Program {
    // Any failure returns early and leaves ok false, so callers check ok before they use the
    // program.
    explicit Program(bool fakeClock, bool windowed) {
        // Without an X server the program runs headless.
        const char* display = std::getenv("DISPLAY");
        // Set before the engine is made, so that nothing in it reads the environment too early. An
        // empty DISPLAY counts as none, and the final 0 leaves a value the user has set as it is.
        if (!display || !*display) setenv("BUSTLEWORK_HEADLESS", "1", 0);
        engine = std::make_unique<BenchEngine>();
        driver = std::make_unique<platform::TestDriver>(*engine);
        if (fakeClock) {
            auto clock = std::make_unique<PassClock>();
            // The engine takes ownership of the clock, so this plain pointer is kept for setting
            // the hook. It stays null when the program runs on the real clock.
            passClock = clock.get();
            engine->SetClock(std::move(clock));
        }
        // The screen mode, from the options as a player left them.
        platform::OptionsStore(platform::OptionsStore::DefaultPath(engine->GetRegistryKey()))
            .WriteBoolean("Windowed", windowed);
        if (!engine->Init()) return;
        // A player of before: the main menu opens without asking for a name.
        if (!GetScreenHost()->GetPref().CreateProfile(u"Anna")) return;
        // Empties the whole queue, so events that came in while the program started do not mix
        // with the scripted input.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        engine->StartLoading();
        ok = driver->WaitForLoading() && driver->Step(2);
    }
    ~Program() {
        // Recording goes off first, as tearing down the engine may still reach the wrappers. The
        // driver goes before the engine it was built on.
        gRecorder.on = false;
        driver.reset();
        engine.reset();
    }
    // The level started behind its briefing, which is closed; the scripted player attached.
    bool StartLevel(const std::string& level, uint32_t seed) {
        // The level is started directly and not through the menu, so the menu's background is
        // hidden by hand.
        engine->GetScreen(QCEngine_BW::kMenuBackground)->ApplyVisibility(false);
        // Seeded before the level starts, so that its random choices begin from the same state on
        // every run.
        SeedRandom(seed);
        engine->StartLevel(level);
        if (!CloseBriefing(*engine, *driver) || !LeaveShop()) return false;
        player.emplace(*driver);
        // Catches the case where LeaveShop found no shop and returned true although play had not
        // begun.
        return player->Attach() && player->game->IsPlaying();
    }
    // An evening that offers upgrades opens its shop before play; the player goes on without buying.
    bool LeaveShop() {
        QCGame_FrostelCasual* game = GetGame();
        QCCandyWidget* shop = game ? game->FindChild("hud_upgrade", false) : nullptr;
        // Waits at most 100 steps for one of two things: play begins, or the shop shows. Without a
        // shop widget it waits for play alone.
        for (int i = 0; i < 100 && game && !game->IsPlaying() && !(shop && shop->IsVisible()); ++i)
            if (!driver->Step(1)) return false;
        // No shop on show is a success; whether the level is really in play is checked by
        // StartLevel.
        if (!shop || !shop->IsVisible()) return true;
        QCCandyWidget* next = shop->FindChild("upgrade_next_button", false);
        return next && driver->Step(40) && ClickWidget(*driver, next, 40);
    }
    // Orders until all are handed out and served, or the program closes.
    bool PlayEvening() {
        // Needs the player that StartLevel attached. The first stage that fails ends the evening
        // with false, which is also how a closing program gets out of this loop. It runs for 8
        // rounds at most.
        for (int order = 0; order < 8 && !player->game->AllOrdersHandedOut(); ++order)
            if (!player->CleanParking() || !player->SendNextOrder() || !player->SeatAndServe()) return false;
        return true;
    }
    std::string RendererLabel() {
        SDL_RendererInfo info;
        SDL_Renderer* sdl = engine->GetRenderer()->GetSdlRenderer();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        // A renderer that gives no information is shown as "?". The label reads like "software
        // window 800x600".
        std::string name = SDL_GetRendererInfo(sdl, &info) == 0 ? info.name : "?";
        return name +
               (engine->IsHeadless()   ? " headless "
                : engine->IsWindowed() ? " window "
                                       : " full screen ") +
               std::to_string(w) + "x" + std::to_string(h);
    }

    // Declared first, so the folders are in place before the constructor makes the engine and are
    // removed after it is gone.
    ScopedUserFolders folders;
    std::unique_ptr<BenchEngine> engine;
    std::unique_ptr<platform::TestDriver> driver;
    PassClock* passClock = nullptr;
    std::optional<CafePlayer> player;
    bool ok = false;
};

// The scripted player reports through gtest; its failures are kept and shown as the benchmark's error.
class PlayerFailures {
  public:
    std::string Text() const {
        std::string text;
        // Joins the messages in the order they were reported, each followed by "; ". Without
        // failures the text is empty.
        for (int i = 0; i < mResults.size(); ++i)
            text += std::string(mResults.GetTestPartResult(i).message()) + "; ";
        return text;
    }

  private:
    // Must stay above mReporter, which is given its address: the results are then built before the
    // reporter and outlive it.
    testing::TestPartResultArray mResults;
    testing::ScopedFakeTestPartResultReporter mReporter{
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &mResults};
};

const char* const kBusiestLevel = "w01_l03";

void ReportFrames(benchmark::State& state, FrameTimes& t, const std::string& label) {
    auto& c = state.counters;
    c["passes"] = t.passes;
    c["drawn"] = t.drawn;
    c["draws_med"] = t.draws.Median();
    c["draws_max"] = t.draws.At(1.0);
    c["step_med_us"] = t.step.Median();
    c["step_p99_us"] = t.step.P99();
    c["draw_med_us"] = t.draw.Median();
    c["draw_p99_us"] = t.draw.P99();
    c["present_med_us"] = t.present.Median();
    c["present_p99_us"] = t.present.P99();
    c["pass_med_us"] = t.pass.Median();
    c["pass_p99_us"] = t.pass.P99();
    c["frame_med_us"] = t.frame.Median();
    c["frame_p99_us"] = t.frame.P99();
    c["raw_draw_med_us"] = t.rawDraw.Median();
    c["raw_draw_p99_us"] = t.rawDraw.P99();
    c["raw_present_med_us"] = t.rawPresent.Median();
    // A ratio of 1 means the game draws as fast as bare SDL; medians of 600 us and 400 us give
    // 1.5. The tiny lower bound avoids dividing by zero when no frame was drawn.
    double drawRatio = t.draw.Median() / std::max(1e-9, t.rawDraw.Median());
    // A sum of two medians, not the median of the sums, on both sides of the ratio.
    double rawDrawPresent = t.rawDraw.Median() + t.rawPresent.Median();
    double drawPresentRatio = (t.draw.Median() + t.present.Median()) / std::max(1e-9, rawDrawPresent);
    c["ratio_draw"] = drawRatio;
    c["ratio_draw_present"] = drawPresentRatio;
    std::fprintf(stderr,
                 "%s, %s: %d passes, %d drawn, %.0f draws a frame (max %.0f)\n"
                 "             median    p99  (us)\n"
                 "  step     %8.0f %8.0f\n"
                 "  draw     %8.0f %8.0f   raw SDL %8.0f %8.0f   ratio %.3f\n"
                 "  present  %8.0f %8.0f   raw SDL %8.0f %8.0f\n"
                 "  frame    %8.0f %8.0f   raw SDL %8.0f %8.0f   draw+present ratio %.3f\n"
                 "  pass     %8.0f %8.0f   (each pass of the loop, drawn or not)\n",
                 kBusiestLevel, label.c_str(), t.passes, t.drawn, t.draws.Median(), t.draws.At(1.0),
                 t.step.Median(), t.step.P99(), t.draw.Median(), t.draw.P99(), t.rawDraw.Median(),
                 t.rawDraw.P99(), drawRatio, t.present.Median(), t.present.P99(), t.rawPresent.Median(),
                 t.rawPresent.P99(), t.frame.Median(), t.frame.P99(), t.rawFrame.Median(), t.rawFrame.P99(),
                 drawPresentRatio, t.pass.Median(), t.pass.P99());
}

// The evening played frame by frame; argument 1 plays it full screen.
void BM_BusiestEveningFrames(benchmark::State& state) {
    // Made before the program so that it catches failures from the start, and outlives it.
    PlayerFailures failures;
    Program program(true, state.range(0) == 0);
    if (!program.ok) {
        state.SkipWithError("the program did not start");
        return;
    }
    SDL_Renderer* screen = program.engine->GetRenderer()->GetSdlRenderer();
    FrameTimes times;
    for (auto _ : state) {
        if (!program.StartLevel(kBusiestLevel, 5)) {
            state.SkipWithError(("the level did not start: " + failures.Text()).c_str());
            return;
        }
        // Hooks and recording go on only after the level has started, so loading it, the briefing
        // and the shop stay out of the figures.
        program.engine->times = &times;
        program.passClock->onPassEnd = [&] { EndPass(times, screen); };
        gRecorder.on = true;
        bool played = program.PlayEvening();
        gRecorder.on = false;
        // The hook and the times pointer refer to locals of this function that are destroyed
        // before the program, so both are cleared here.
        program.passClock->onPassEnd = nullptr;
        program.engine->times = nullptr;
        if (!played) {
            state.SkipWithError(("the evening was not played: " + failures.Text()).c_str());
            return;
        }
    }
    ReportFrames(state, times, program.RendererLabel());
}
// One iteration is a whole evening; the statistics come from its frames, not from repeated runs.
BENCHMARK(BM_BusiestEveningFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU of the whole process (all its threads) over a stretch of wall time.
class CpuMeter {
  public:
    CpuMeter() : mStart(Steady::now()), mCpu(CpuSeconds()) {}
    double WallSeconds() const { return std::chrono::duration<double>(Steady::now() - mStart).count(); }
    // Percent of one core.
    double Percent() const { return 100.0 * (CpuSeconds() - mCpu) / std::max(1e-9, WallSeconds()); }

  private:
    // Time in user code and in the kernel together, since the process started; Percent takes the
    // difference from the start of the meter.
    static double CpuSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    Steady::time_point mStart;
    double mCpu;
};

constexpr double kMeasuredSeconds = 10.0;

// The main menu on the real clock, its opening effects over, then 10 s of it.
void BM_ProgramCpuStaticMenu(benchmark::State& state) {
    Program program(false, true);
    if (!program.ok) {
        state.SkipWithError("the program did not start");
        return;
    }
    double percent = 0;
    for (auto _ : state) {
        if (!program.driver->Step(300)) break;
        uint64_t steps = program.engine->GetUpdateCount();
        CpuMeter meter;
        // The time is checked between steps, so the stretch runs slightly over 10 s. Percent
        // divides by the time that really passed, so this does not distort it.
        while (meter.WallSeconds() < kMeasuredSeconds && program.driver->Step(1)) {
        }
        percent = meter.Percent();
        // The number of updates in the measured stretch, which shows whether the program kept its
        // usual pace.
        state.counters["steps"] = double(program.engine->GetUpdateCount() - steps);
    }
    state.counters["cpu_percent"] = percent;
    std::fprintf(stderr, "static main menu, %s: %.1f %% of a core over %.0f s\n",
                 program.RendererLabel().c_str(), percent, kMeasuredSeconds);
}
BENCHMARK(BM_ProgramCpuStaticMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

// The busiest evening on the real clock: 10 s of play from the first order on, then the program closes.
void BM_ProgramCpuPlay(benchmark::State& state) {
    PlayerFailures failures;
    Program program(false, true);
    if (!program.ok) {
        state.SkipWithError("the program did not start");
        return;
    }
    double percent = 0;
    for (auto _ : state) {
        if (!program.StartLevel(kBusiestLevel, 5)) {
            state.SkipWithError(("the level did not start: " + failures.Text()).c_str());
            return;
        }
        // Starts once the level is in play, so its loading is not counted.
        CpuMeter meter;
        bool measured = false;
        // The measuring is done from inside the steps because PlayEvening keeps control until it
        // returns. The first step past 10 s takes the figure once and asks the program to close,
        // which ends the evening.
        program.engine->everyStep = [&] {
            if (measured || meter.WallSeconds() < kMeasuredSeconds) return;
            percent = meter.Percent();
            measured = true;
            program.engine->RequestClose();
        };
        // The result is ignored, since being cut short by the close is the expected end; measured
        // tells whether the 10 s were reached.
        program.PlayEvening();
        // The function holds references to meter and measured, which end with this iteration.
        program.engine->everyStep = nullptr;
        if (!measured) {
            state.SkipWithError(("the evening ended before 10 s: " + failures.Text()).c_str());
            return;
        }
    }
    state.counters["cpu_percent"] = percent;
    std::fprintf(stderr, "play of %s, %s: %.1f %% of a core over %.0f s\n", kBusiestLevel,
                 program.RendererLabel().c_str(), percent, kMeasuredSeconds);
}
BENCHMARK(BM_ProgramCpuPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
