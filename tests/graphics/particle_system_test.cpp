/*
 * Loads particle definitions from XML into an effect library, runs systems built from them in
 * small fixed steps, and checks emission, pool limits, motion and drawing. Later tests go through
 * ParticleSystemSet and EffectRunner, where effect functions create, stop and delete systems for
 * an owner, and the owner's flag tells whether it has any. A system has to be started before it
 * emits; its first particle comes one emission interval later, for example 0.1 s at ten a second.
 * Stopping ends emission, not the particles already alive.
 */
#include "graphics/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/helpers.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/effect.h"
#include "graphics/effect_item.h"
#include "graphics/effect_runner.h"
#include "platform/draw/graphics.h"
#include "platform/draw/image.h"
#include "support/data_folder_fixture.h"
#include "support/log_capture.h"

namespace {

class Owner : public QEffectItem {
  public:
    std::vector<QEffectItem*> GetEffectChildren() override { return {}; }
};

class ParticleTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // A fixed seed makes the random spread the same in each run.
        SeedRandom(7);
        WritePng("gfx/ps/dot.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
        // White but fully transparent, while the single pixel of the next mask is black but
        // opaque. Since the first yields no points and the second yields its pixel, alpha decides
        // and colour does not.
        WritePng("gfx/ps/empty_mask.png", 8, 8, [](int, int) { return 0x00FFFFFFu; });
        WritePng("gfx/ps/one_pixel.png", 8, 8,
                 [](int x, int y) { return x == 5 && y == 2 ? 0xFF000000u : 0u; });
        XmlNode root = Root(R"(<root>
          <particles ps_name="plain" texture="dot" emission="10" life_time="5" max_number="10" additive="0"/>
          <particles ps_name="sized" texture="dot" emission="10" life_time="1" max_number="3">
            <over_life><size time="0.5" l_param="2" h_param="3"/></over_life>
            <over_life><a_color time="0" param="1"/><a_color time="1" param="0"/><rotate time="1" param="90"/></over_life>
          </particles>
          <particles ps_name="quiet" texture="dot" emission="0" life_time="1" max_number="5"/>
          <particles ps_name="rect" texture="dot" emission="1000" life_time="10" max_number="200"
                     emitter_type="rect" rect_x="100" rect_y="10" offset_x="5" offset_y="7"/>
          <particles ps_name="heavy" texture="dot" emission="1" life_time="10" max_number="1" g_force="0,100"/>
          <particles ps_name="flying" texture="dot" emission="1" life_time="10" max_number="1" global="1"
                     start_velocity="10" direction_angle="90"/>
          <particles ps_name="thin" texture="dot" emission="100" life_time="1" max_number="20"
                     emitter_type="rect" rect_x="0.5" rect_y="0"/>
          <particles ps_name="point" texture="dot" emission="100" life_time="1" max_number="20"
                     emitter_type="circle" radius_circle="0"/>
          <particles ps_name="blind" texture="dot" emission="100" life_time="1" max_number="20"
                     emitter_type="bitmap" bit_mask="empty_mask"/>
          <particles ps_name="masked" texture="dot" emission="100" life_time="1" max_number="20"
                     emitter_type="bitmap" bit_mask="one_pixel"/>
          <particles ps_name="none_held" texture="dot" emission="100" life_time="1" max_number="-3"/>
          <particles ps_name="flood" texture="dot" emission="1000000" life_time="10" max_number="100000"/>
          <particles ps_name="varied" direction_angle="180" angle="45">
            <variatinos param="life_time" l_param="3" h_param="1"/>
            <variatinos param="direction_angle" l_param="0" h_param="90"/>
            <variatinos param="bogus" l_param="9" h_param="9"/>
          </particles>
          <particles ps_name="plain" emission="99"/>
          <particles emission="5"/>
        </root>)");
        mLibrary->LoadParticleSystems(root);
    }
    // The lookup's result is dereferenced at once, so the name has to be one that SetUp loaded.
    ParticleSystem Make(const char* name) { return ParticleSystem(*FindParticleDef(name)); }
    // Total time is steps * dt. Tests that look for a birth near an interval run one step more or
    // less than the exact count, because adding 0.01 repeatedly in floats is not exact.
    static void Run(ParticleSystem& system, int steps, float dt) {
        for (int i = 0; i < steps; ++i) system.Update(dt);
    }

    ScopedService<GraphicsCache> mGraphics;
    ScopedService<EffectLibrary> mLibrary;
};

TEST_F(ParticleTest, DefinitionsReadTheirAttributesInRadiansAndKeepTheFirstName) {
    // A later definition with the name "plain" has an emission of 99; reading 10 here shows that
    // the first one is kept.
    EXPECT_EQ(FindParticleDef("plain")->emission, 10.0f);
    EXPECT_FALSE(FindParticleDef("plain")->additive);
    const ParticleSystemDef& varied = *FindParticleDef("varied");
    EXPECT_NEAR(varied.direction, 3.14159f, 1e-4);
    EXPECT_NEAR(varied.angle, 0.785398f, 1e-4);
    // The XML gives l_param 3 and h_param 1, and loading puts them in order.
    EXPECT_EQ(varied.lifeVar.low, 1.0f);  // swapped
    EXPECT_EQ(varied.lifeVar.high, 3.0f);
    EXPECT_NEAR(varied.directionVar.high, 1.570796f, 1e-4);
    // The definition does not mention additive, so this is the default; "plain" turns it off
    // explicitly.
    EXPECT_TRUE(varied.additive);
    EXPECT_EQ(FindParticleDef("flying")->global, true);
    const ParticleSystemDef& sized = *FindParticleDef("sized");
    // The two over_life elements are merged: the size key comes from the first, the alpha and
    // rotation keys from the second.
    EXPECT_EQ(sized.size.size(), 1u);
    EXPECT_EQ(sized.alpha.size(), 2u);
    EXPECT_NEAR(sized.rotate.at(1.0f), 1.570796f, 1e-4);
    // The element without a ps_name leaves nothing behind under the empty name.
    EXPECT_EQ(FindParticleDef(""), nullptr);
}

TEST_F(ParticleTest, EmissionFillsToOneAboveTheMaximumWithoutAllocating) {
    ParticleSystem system = Make("plain");
    system.Start();
    // 30 particles are due and none dies, as a life lasts 5 s, so it is the maximum of 10 that
    // holds the count, at 11.
    Run(system, 300, 0.01f);  // 3 s at ten a second
    EXPECT_EQ(system.GetParticleCount(), 11u);
    EXPECT_EQ(system.GetPool().GetExtraCount(), 0u);
    Particle* first = system.GetParticles().front();
    EXPECT_EQ(first->scaleX, 1.0f);  // no keys: unscaled, white, opaque, unrotated
    EXPECT_EQ(first->alpha, 1.0f);
    EXPECT_EQ(first->red, 1.0f);
    EXPECT_EQ(first->rotation, 0.0f);

    ParticleSystem none = Make("none_held");
    none.Start();
    Run(none, 10, 0.01f);
    // With a maximum of -3 nothing is emitted at all, not even the one above the maximum.
    EXPECT_EQ(none.GetParticleCount(), 0u);

    ParticleSystem quiet = Make("quiet");
    quiet.Start();
    // Five seconds at an emission of zero, for which no interval between births can be computed.
    Run(quiet, 100, 0.05f);
    EXPECT_EQ(quiet.GetParticleCount(), 0u);
}

TEST_F(ParticleTest, AMaximumAboveThePoolSpawnsNoMoreThanThePoolHolds) {
    ParticleSystem flood = Make("flood");
    flood.Start();
    // 1000000 a second for 0.2 s makes 200000 due in one update, more than the pool holds. The
    // count has to stop at the capacity, with no extra particles allocated.
    Run(flood, 1, 0.2f);  // 200000 due at once
    EXPECT_EQ(flood.GetParticleCount(), flood.GetPool().GetCapacity());
    EXPECT_EQ(flood.GetPool().GetExtraCount(), 0u);
    Run(flood, 10, 0.1f);
    EXPECT_EQ(flood.GetParticleCount(), flood.GetPool().GetCapacity());
    EXPECT_EQ(flood.GetPool().GetExtraCount(), 0u);
}

TEST_F(ParticleTest, AHugeMaximumIsTakenAsThePoolsSizeWithOneLine) {
    // SetUp has already loaded a "flood" whose maximum is above 65535 too, so the log is emptied
    // to count only the lines of the loading below.
    mLog.Clear();
    ParticleDefs defs;
    LoadParticleSystems(Root(R"(<root>
      <particles ps_name="flood" texture="dot" emission="10000000" life_time="100" max_number="2000000000"/>
      <particles ps_name="full" texture="dot" emission="10" life_time="100" max_number="65535"/>
    </root>)"),
                        defs);
    EXPECT_EQ(defs.at("flood").maxNumber, 65535.0f);
    // Exactly 65535 is still allowed and logs nothing, which keeps the total at one line.
    EXPECT_EQ(defs.at("full").maxNumber, 65535.0f);
    EXPECT_EQ(mLog.Size(), 1u) << mLog.Text();
    EXPECT_EQ(LogCount("\"flood\": max_number 2e+09"), 1) << mLog.Text();
    ParticleSystem system(defs.at("flood"));
    system.Start();
    Run(system, 2, 0.02f);
    // One above the maximum again: 65535 + 1 fills the pool exactly, so the extra count stays
    // zero.
    EXPECT_EQ(system.GetParticleCount(), 65536u);
    EXPECT_EQ(system.GetPool().GetExtraCount(), 0u);
}

TEST_F(ParticleTest, StoppedSystemsLetTheirParticlesLiveOutAndRestartAnIntervalLater) {
    ParticleSystem system = Make("sized");
    system.Start();
    Run(system, 25, 0.01f);
    ASSERT_GT(system.GetParticleCount(), 0u);
    system.Stop();
    // 1.01 s, just over the life of 1 s, so even a particle born right before Stop is gone.
    Run(system, 101, 0.01f);  // a life of 1 s
    EXPECT_EQ(system.GetParticleCount(), 0u);
    system.Start();
    // Restarting begins a fresh interval of 0.1 s: at 0.09 s there is nothing, at 0.11 s the first
    // particle.
    Run(system, 9, 0.01f);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    Run(system, 2, 0.01f);
    EXPECT_EQ(system.GetParticleCount(), 1u);
}

TEST_F(ParticleTest, KeysGiveSizeColourAndRotationOverLife) {
    ParticleSystem system = Make("sized");
    system.Start();
    // At 0.11 s just one particle has been born, so front() is the one followed below.
    Run(system, 11, 0.01f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    Particle* particle = system.GetParticles().front();
    EXPECT_FLOAT_EQ(particle->scaleX, 2.0f);  // one key: the same all life
    EXPECT_FLOAT_EQ(particle->scaleY, 3.0f);
    // Brings the total to 0.6 s. The particle is about half a second old, well within its life of
    // 1 s, so the pointer taken above still refers to the same one.
    Run(system, 49, 0.01f);
    // The alpha keys go from 1 at time 0 to 0 at time 1, and with a life of 1 s the age is also
    // the fraction of life.
    EXPECT_NEAR(particle->alpha, 1.0f - particle->age, 1e-4);
    EXPECT_NEAR(particle->rotation, 1.570796f, 1e-4);  // a key only at 1 holds all life
}

TEST_F(ParticleTest, RectEmittersSpreadAcrossByRectYAndDownByRectX) {
    ParticleSystem system = Make("rect");
    system.Start();
    // 1000 a second for 0.1 s gives about 100 particles, enough for the spread to be judged.
    Run(system, 10, 0.01f);
    ASSERT_GT(system.GetParticleCount(), 50u);
    float maxX = 0, maxY = 0;
    for (Particle* particle : system.GetParticles()) {
        // x is the offset 5 plus 1 to 10, from rect_y; y is the offset 7 plus 1 to 100, from
        // rect_x. The axes are crossed, and the data relies on that.
        EXPECT_GE(particle->x, 6.0f);
        EXPECT_LE(particle->x, 15.0f);
        EXPECT_GE(particle->y, 8.0f);
        EXPECT_LE(particle->y, 107.0f);
        maxX = std::max(maxX, particle->x), maxY = std::max(maxY, particle->y);
    }
    // Only the 100 long side can spread this far, so the check also fails if y were drawn from the
    // 10 of rect_y.
    EXPECT_GT(maxY - 8.0f, 50.0f);
}

TEST_F(ParticleTest, DegenerateEmittersEmitFromTheirOffsetInsteadOfHanging) {
    // None of the three has a point to choose: a rectangle less than one unit wide, a circle of
    // radius zero, and a mask without an opaque pixel. A search that retried until it found one
    // would not end.
    for (const char* name : {"thin", "point", "blind"}) {
        ParticleSystem system = Make(name);
        system.Start();
        Run(system, 10, 0.01f);
        ASSERT_GT(system.GetParticleCount(), 0u) << name;
        for (Particle* particle : system.GetParticles()) {
            EXPECT_EQ(particle->emitterX, 0.0f) << name;
            EXPECT_EQ(particle->emitterY, 0.0f) << name;
        }
    }
    ParticleSystem masked = Make("masked");
    masked.Start();
    Run(masked, 10, 0.01f);
    for (Particle* particle : masked.GetParticles()) {
        // The mask has one opaque pixel, at (5, 2), so there is no other place to be born.
        EXPECT_EQ(particle->emitterX, 5.0f);
        EXPECT_EQ(particle->emitterY, 2.0f);
    }
}

TEST_F(ParticleTest, GravityPullsAndGlobalParticlesStayWhereTheyWereBorn) {
    ParticleSystem heavy = Make("heavy");
    heavy.Start();
    // At one a second the first birth comes at 1 s. Rounding may shift it by a step, which the
    // tolerances below allow for.
    Run(heavy, 100, 0.01f);  // born at 1 s
    Run(heavy, 200, 0.01f);  // 2 s old
    // A maximum of 1 lets two particles live, and the second may have been born by now, so the
    // count is not pinned to one.
    ASSERT_GE(heavy.GetParticleCount(), 1u);
    EXPECT_NEAR(heavy.GetParticles().front()->age, 2.0f, 0.02f);
    EXPECT_NEAR(heavy.GetParticles().front()->gravityY, 200.0f, 2.0f);

    platform::Image canvas(64, 64);
    platform::Graphics g(&canvas);
    ParticleSystem flying = Make("flying");
    flying.Start();
    Run(flying, 101, 0.01f);
    ASSERT_EQ(flying.GetParticleCount(), 1u);
    Particle* particle = flying.GetParticles().front();
    // The first Draw places the global particle at the owner's point, so x becomes 20. Later draws
    // with another point leave it there.
    flying.Draw(g, 20, 30);
    float placedX = particle->x;
    flying.Draw(g, 40, 50);  // the owner moved; the particle did not
    EXPECT_EQ(particle->x, placedX);
    EXPECT_NEAR(placedX, 20.0f, 0.01f);
}

TEST_F(ParticleTest, ParticlesAreDrawnCentredOnTheirPoint) {
    ParticleSystem system = Make("plain");  // normal drawing, 4x4 white
    system.Start();
    Run(system, 11, 0.01f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    platform::Image canvas(64, 64);
    platform::Graphics g(&canvas);
    system.Draw(g, 30, 20);
    // Centred on (30, 20), the 4x4 image covers x from 28 to 31 and y from 18 to 21. The last two
    // points checked lie just beyond its corners.
    EXPECT_EQ(canvas.GetPixel(29, 19), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(31, 21), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.GetPixel(33, 23), 0u);
    EXPECT_EQ(canvas.GetPixel(27, 17), 0u);
}

TEST_F(ParticleTest, TheSetReplacesAnIdentityAndKeepsTheOwnersFlag) {
    ParticleSystemSet set;
    Owner owner;
    // No definition has this name, so nothing is created and the owner is not flagged.
    EXPECT_FALSE(set.Create("nothing", "a", &owner));
    EXPECT_TRUE(set.Create("plain", "a", &owner));
    EXPECT_TRUE(owner.HasParticles());
    // A system is identified by name, id and owner together. The same three again replace the
    // first system, with a log line, and the count stays at one.
    EXPECT_TRUE(set.Create("plain", "a", &owner));
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_EQ(LogCount("Doble particle system catched!"), 1);
    EXPECT_TRUE(set.Create("sized", "a", &owner));
    EXPECT_TRUE(set.Delete("plain", "a", &owner));
    // "sized" is still there under the same id; the flag falls only with the owner's last system.
    EXPECT_TRUE(owner.HasParticles());
    EXPECT_FALSE(set.Delete("plain", "a", &owner));
    // Stops the system but keeps it in the set, so Find still returns it.
    set.SetRunning("sized", "a", &owner, false);
    EXPECT_FALSE(set.Find("sized", "a", &owner)->IsActive());
    set.RemoveOwner(&owner);
    EXPECT_EQ(set.GetCount(), 0u);
    EXPECT_FALSE(owner.HasParticles());
}

TEST_F(ParticleTest, EffectFunctionsDriveTheSystemsOfTheirTarget) {
    XmlNode root = Root(R"(<root>
      <command name="burst" period="1">
        <range type="point" from="0"><function name="create_particle" ps_name="plain" id="1"/></range>
        <range type="point" from="0.5"><function name="stop_particle" ps_name="plain" id="1"/></range>
      </command>
      <command name="clear" period="0.1">
        <range type="point" from="0"><function name="delete_particle" ps_name="plain" id="1"/></range>
      </command>
      <effect name="fx"><action name="go" command="burst"/><action name="clear" command="clear"/></effect>
    </root>)");
    mLibrary->LoadEffectCommands(root);
    mLibrary->LoadEffects(root);
    EffectRunner runner;
    Owner owner;
    owner.BindEffect(FindEffect("fx"), &runner);
    owner.RunAction("go", false);
    // The function at 0 runs in this first update; RunAction alone is not relied on to create
    // anything.
    runner.Update(0.1f);
    ParticleSystem* system = runner.GetParticles().Find("plain", "1", &owner);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsActive());
    // Brings the time to about 0.7 s, past the stop at 0.5 but short of the period's end at 1 s.
    // The pointer stays usable because stopping does not remove the system.
    for (int i = 0; i < 6; ++i) runner.Update(0.1f);
    EXPECT_FALSE(system->IsActive());
    // Deletes the system, so the pointer found above must not be used from here on.
    owner.RunAction("clear", false);
    runner.Update(0.1f);
    EXPECT_EQ(runner.GetParticles().GetCount(), 0u);
    EXPECT_FALSE(owner.HasParticles());

    {
        // Declared inside the block so that its destructor runs while the runner still exists; the
        // count drops with no further Update.
        Owner gone;  // its systems leave with it
        gone.BindEffect(FindEffect("fx"), &runner);
        gone.RunAction("go", false);
        runner.Update(0.1f);
        EXPECT_EQ(runner.GetParticles().GetCount(), 1u);
    }
    EXPECT_EQ(runner.GetParticles().GetCount(), 0u);
}

// The systems live in the runner that made them: an item bound elsewhere, or unbound, leaves none
// behind, so nothing is kept running for an owner that can no longer draw them.
TEST_F(ParticleTest, AnItemBoundElsewhereLeavesNoSystemsInItsOldRunner) {
    XmlNode root = Root(R"(<root>
      <command name="burst" period="1">
        <range type="point" from="0"><function name="create_particle" ps_name="plain" id="1"/></range>
      </command>
      <effect name="fx"><action name="go" command="burst"/></effect>
    </root>)");
    mLibrary->LoadEffectCommands(root);
    mLibrary->LoadEffects(root);
    // Both ways of leaving a runner are tried, and either has to remove the system within
    // BindEffect itself, before any Update.
    for (bool toOther : {true, false}) {
        SCOPED_TRACE(toOther ? "bound to another runner" : "unbound");
        EffectRunner first, second;
        {
            Owner owner;
            owner.BindEffect(FindEffect("fx"), &first);
            owner.RunAction("go", false);
            first.Update(0.1f);
            ASSERT_EQ(first.GetParticles().GetCount(), 1u);
            owner.BindEffect(toOther ? FindEffect("fx") : nullptr, toOther ? &second : nullptr);
            EXPECT_EQ(first.GetParticles().GetCount(), 0u);
            EXPECT_FALSE(owner.HasParticles());
        }
        // The owner is destroyed by now, so a system left in this runner would be updated for an
        // owner that no longer exists.
        first.Update(0.1f);
        EXPECT_EQ(first.GetParticles().GetCount(), 0u);
    }
}

// A g_force with any part that is not finite is logged and read as zero in both, so "-inf,5" loses
// its 5 as well. 1e30 is finite and is kept without a line. The limits of 2147483647 become
// 2147483648 when rounded to float, one more than an int32 can hold, so the drawing has to cope
// with them before converting to pixels.
TEST_F(ParticleTest, HugeAndNonFiniteValuesNeitherWrapNorReachTheDrawing) {
    const struct {
        const char* attributes;
        float gravityX, gravityY;
        bool logged;
    } cases[] = {
        {R"(g_force="nan,inf")", 0.0f, 0.0f, true},
        {R"(g_force="-inf,5")", 0.0f, 0.0f, true},
        {R"(g_force="1e30,1e30")", 1e30f, 1e30f, false},
        {R"(emitter_type="rect" rect_x="2147483647" rect_y="2147483647")", 0.0f, 0.0f, false},
        {R"(offset_x="2147483647" offset_y="-2147483647")", 0.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a g_force line from an earlier case is not counted.
        LogCapture log;
        std::string text =
            std::string(R"(<root><particles ps_name="edge" texture="dot" emission="10" life_time="10"
            max_number="1" )") +
            c.attributes + R"(><over_life><size time="0" l_param="2147483647"
            h_param="-2147483647"/></over_life></particles></root>)";
        ParticleSystemDef def;
        def.Load(Root(text).child("particles"));
        EXPECT_EQ(def.gravityX, c.gravityX) << c.attributes;
        EXPECT_EQ(def.gravityY, c.gravityY) << c.attributes;
        EXPECT_EQ(log.Contains("g_force"), c.logged) << c.attributes << "\n" << log.Text();
        ParticleSystem system(def);
        system.Start();
        // 3 s at ten a second, with a life of 10 s, leaves particles alive and about 2.9 s old, so
        // gravity has had time to grow.
        Run(system, 300, 0.01f);
        ASSERT_GE(system.GetParticleCount(), 1u) << c.attributes;
        platform::Image canvas(16, 16);
        platform::Graphics g(&canvas);
        system.Draw(g, 8, 8);
        for (const Particle* particle : system.GetParticles()) {
            // Checks position and gravity added together, since a sum can overflow to infinity
            // even where both parts are finite.
            EXPECT_TRUE(std::isfinite(particle->x + particle->gravityX)) << c.attributes;
            EXPECT_TRUE(std::isfinite(particle->y + particle->gravityY)) << c.attributes;
        }
    }
}

}  // namespace
