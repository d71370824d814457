#include <gtest/gtest.h>

#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/flag_interface.h"
#include "engine/sound/sound_system.h"
#include "objects/clients/client_fixture.h"
#include "objects/object_types.h"
#include "objects/staff/frostel_staff.h"
#include "objects/staff/musician.h"
#include "objects/staff/show_rules.h"
#include "objects/staff/staff.h"
#include "support/audio_fixture.h"
#include "support/scoped_achievements.h"
#include "support/sound_recorder.h"

namespace {

using Staff = QCFrostelStaff;
using Musician = QCMusician;
using Sit = QCClientSit;

const std::vector<std::pair<std::string, float>> kCoffee = {{"coffee", 1.0f}};

class StageFlags : public QCFlagInterface {
  public:
    bool IsFlagSet(const std::string& id) override { return set.count(id) != 0; }
    // The three flags give the performers their bought look; without its flag a performer does not
    // become ready.
    std::set<std::string> set = {"add_singer", "add_dancer", "add_group"};
};

// The music the shows ask for, "level" for the level's own.
class StageMusic : public QIShowGame {
  public:
    void PlayMusic(const std::string& stream) override { played.push_back(stream); }
    void PlayLevelMusic() override { played.push_back("level"); }
    std::vector<std::string> played;
};

// tests/fixtures/objects/stage.xml on the café of the client tests: a table of two seats, a fan of
// every show seated at the first, and a group of one at the dock. Each performer animation is three
// frames of 100 ms, the sign's and the musician's two.
class PerformerTest : public ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        FillObjectTypes();
        // The animation files carry the look as a prefix: "boughtgo_front" on disk is what the
        // tests read back as "go_front".
        const std::vector<std::string> performer = {"boughtgo_front", "boughtgo_back", "boughtwork01",
                                                    "boughtwork02", "boughtwork03"};
        for (const char* part : {"singer", "dancer", "guitar_left", "guitar_right"})
            WriteAnim(part, performer, 3, 4);
        WriteAnim("staff_sign", {"sign_in", "sign_out"}, 2, 4);
        WriteAnim("musician",
                  {"idle", "action", "idle_action", "action_idle", "idle_sleep", "sleep", "sleep_idle"}, 2,
                  4);
        // The three fatigue values are what the fan multiplies its price by: a coffee of 10 pays
        // 30 during the singer's show, 40 during the dancer's and 20 during the band's. Half a
        // second of eating keeps the waits short.
        mRegistry.LoadClientTypes(Root(R"(<root><elfs>
            <elf name="fan" eat_time="0.5" singer_fatigue="3" strip_fatigue="4" group_fatigue="2"/>
          </elfs></root>)"));
    }
    void TearDown() override {
        // The frame time is a global, so it is put back to zero before the next test.
        gFrameTime = 0.0f;
        ClientTest::TearDown();
    }

    // The stage bound, in the looks its flags give, and the café around it in play.
    void OpenStage() {
        std::string path = std::string(BUSTLEWORK_FIXTURES) + "/objects/stage.xml";
        ASSERT_TRUE(mStage.load_file(path.c_str())) << path;
        XmlNode root = mStage.child("root");
        mObjects.LoadLevelObjects(root);
        mObjects.BindLevelObjects(root.child("level"));
        // Done after binding, when the performers are in gPerformers; one made later gets no look
        // from this loop.
        for (QCFrostelStaff* performer : gPerformers) performer->ApplyNominalFlags(false);
        MakeCafe(2, 1);
        Arrive({Client("fan", kCoffee)});
        PickUpGroup();
        DropOn(0);
    }
    static Staff* Performer(const std::string& name) { return dynamic_cast<Staff*>(FindItem(name)); }
    static Musician* TheMusician() { return dynamic_cast<Musician*>(FindItem("musician")); }
    // A press and a release on a point, as the board passes them.
    void ClickAt(int x, int y) {
        MouseTo(x, y);
        mPicks.OnMouseDown(x, y);
        mPicks.Update();
        mPicks.OnMouseUp(x, y);
        mPicks.Update();
    }
    // Each performer's rgn is 100 x 100 at x 800, one above the other.
    void ClickPerformer(const std::string& name) {
        // Rows lie 200 apart, so the clicks land at y 50 for the singer, 250 for the dancer and
        // 450 for any other name; x 850 is the middle of the rgn.
        int row = name == "staff_singer" ? 0 : name == "staff_strip_dancer" ? 1 : 2;
        ClickAt(850, 200 * row + 50);
    }
    // Frames until the fan at the first seat orders again (done eating).
    void WaitForOrder() {
        // At most 500 frames of 0.01 s, so a fan stuck for five seconds fails the test and does
        // not hang it.
        for (int frame = 0; frame < 500; ++frame) {
            int32_t state = mSeats[0]->GetState();
            // A fan can order while a show runs, so tceStaffWork counts as ready to order too.
            if (state == Sit::tceSitIdle || state == Sit::tceStaffWork) return;
            Play(0.01f);
        }
        ADD_FAILURE() << "the fan does not order again";
    }
    // The price the fan pays for a coffee served now.
    int32_t CoffeePaid() {
        // Taken as a difference because the money adds up over the test. The fan eats after being
        // served, so WaitForOrder belongs between two calls.
        int32_t before = mGame.money;
        EXPECT_TRUE(Serve(mSeats[0], "coffee"));
        return mGame.money - before;
    }

    StageFlags mFlags;
    // Members are destroyed in reverse order, so each installer goes before the service it points
    // to; keep it declared after.
    ServiceInstall<QCFlagInterface> mFlagService{&mFlags};
    StageMusic mMusic;
    ServiceInstall<QIShowGame> mMusicService{&mMusic};
    ScopedAchievements mAchievements;
    // pugixml nodes are handles into their document, so it stays in the fixture and not in
    // OpenStage, where it would end with the call.
    pugi::xml_document mStage;
};

TEST_F(PerformerTest, TheRowsAreFilledAndThePerformersListed) {
    EXPECT_NE(GetObjectTypes().GetHook("frostel_staff"), nullptr);
    OpenStage();
    ASSERT_EQ(gPerformers.size(), 3u);
    EXPECT_EQ(gPerformers[0]->GetName(), "staff_singer");
    EXPECT_NE(TheMusician(), nullptr);
    mObjects.DestroyLevelObjects();
    EXPECT_TRUE(gPerformers.empty());
}

// A name with neither known show in it falls back to the band, as "staff_juggler" does.
TEST_F(PerformerTest, TheShowKindComesFromTheObjectName) {
    const struct {
        const char* name;
        int32_t kind;
    } cases[] = {{"staff_singer", Staff::kSinger},
                 {"staff_strip_dancer", Staff::kStripDancer},
                 {"staff_group_guitar", Staff::kBand},
                 {"staff_juggler", Staff::kBand}};
    for (const auto& c : cases) {
        auto* performer = dynamic_cast<Staff*>(Make(R"(<object class="frostel_staff"/>)", c.name));
        ASSERT_NE(performer, nullptr);
        EXPECT_EQ(performer->GetShowKind(), c.kind) << c.name;
    }
}

TEST_F(PerformerTest, OnlyAPerformerInItsBoughtLookIsReadyAndHit) {
    mFlags.set = {"add_dancer"};
    OpenStage();
    // Built after OpenStage has applied the flags, so it has no bought look, though its name
    // begins like the singer's.
    auto* plain =
        dynamic_cast<Staff*>(Make(R"(<object class="frostel_staff" rgn="800 600 900 600 900 700 800 700">
        <part name="singer" ignoreorient="1"/></object>)",
                                  "staff_singer_plain"));
    Activate(plain);
    EXPECT_FALSE(Performer("staff_singer")->IsReady());
    EXPECT_TRUE(Performer("staff_strip_dancer")->IsReady());
    EXPECT_FALSE(plain->IsReady());
    for (const char* name : {"staff_singer", "staff_group_guitar"}) {
        ClickPerformer(name);
        // The state stays kReady for a performer that cannot start; IsReady asks for the look as
        // well.
        EXPECT_EQ(Performer(name)->GetState(), Staff::kReady) << name;
    }
    ClickAt(850, 650);
    EXPECT_EQ(plain->GetState(), Staff::kReady);
    EXPECT_TRUE(mMusic.played.empty());
}

TEST_F(PerformerTest, AShowRunsFromTheClickToTheRestAndBack) {
    OpenStage();
    Staff* singer = Performer("staff_singer");
    QCItemPart* body = singer->FindPart("singer");
    EXPECT_FALSE(body->IsShown());
    ClickPerformer("staff_singer");
    EXPECT_EQ(singer->GetState(), Staff::kGoFront);
    EXPECT_TRUE(body->IsShown());
    EXPECT_EQ(body->GetCurrentAnim(), "go_front");
    EXPECT_EQ(mPicks.GetClicked(), singer);

    // Stepping forward takes 3 x 100 ms, so 0.35 s lands just inside the performance.
    Play(0.35f);
    EXPECT_EQ(singer->GetState(), Staff::kPerforming);
    EXPECT_EQ(mMusic.played, (std::vector<std::string>{"gazingo"}));
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceStaffWork);
    EXPECT_EQ(mSeats[0]->GetShowSitAnim(), "sit_singer");
    EXPECT_EQ(body->GetCurrentAnim().rfind("work0", 0), 0u);

    // Work began at 0.3 s and its 2 s end at 2.3, but the animation under way runs to 2.4; the
    // check at 2.55 falls in the 0.3 s of going back.
    Play(2.2f);  // two seconds of work and the end of the work animation under way
    EXPECT_EQ(singer->GetState(), Staff::kGoBack);
    EXPECT_EQ(body->GetCurrentAnim(), "go_back");
    EXPECT_EQ(mSeats[0]->GetState(), Sit::tceSitIdle);

    Play(0.3f);
    EXPECT_EQ(singer->GetState(), Staff::kResting);
    EXPECT_FALSE(body->IsShown());
    EXPECT_EQ(singer->GetSignPart()->GetCurrentAnim(), "sign_in");

    // Hidden behind its sign it still counts down its rest and its piece.
    Play(3.0f);
    // By now 5.85 s have passed since the click: the rest of 3 s began at 2.7 and ended at 5.7.
    EXPECT_EQ(singer->GetState(), Staff::kReady);
    EXPECT_EQ(singer->GetSignPart()->GetCurrentAnim(), "sign_out");
    // Ready in state, yet still giving its show until the piece ends, which holds the level's
    // music back.
    EXPECT_TRUE(singer->IsGivingShow());
    Play(15.0f);
    EXPECT_FALSE(singer->IsGivingShow());
    EXPECT_EQ(mMusic.played, (std::vector<std::string>{"gazingo", "level"}));
}

TEST_F(PerformerTest, TheWorkAnimationsNeverRepeatTheSameNumberTwiceInARow) {
    mFlags.set.insert("singer_encore");  // five seconds of work
    OpenStage();
    Staff* singer = Performer("staff_singer");
    QCItemPart* body = singer->FindPart("singer");
    ClickPerformer("staff_singer");
    Play(0.35f);
    // Each play of a work animation: a new name, or the same one from its start again.
    std::vector<std::string> works;
    int32_t frame = 0;
    while (singer->GetState() == Staff::kPerforming) {
        const std::string& anim = body->GetCurrentAnim();
        // A frame index lower than the last one means the same animation started over; samples 10
        // ms apart cannot miss a frame of 100 ms.
        if (works.empty() || anim != works.back() || body->GetAnimation().GetFrameIndex() < frame)
            works.push_back(anim);
        frame = body->GetAnimation().GetFrameIndex();
        Play(0.01f);
    }
    // Five seconds of 0.3 s animations give 16 full plays and a part of another.
    ASSERT_GE(works.size(), 16u);
    std::set<std::string> seen(works.begin(), works.end());
    EXPECT_EQ(seen, (std::set<std::string>{"work01", "work02", "work03"}));
    for (size_t i = 1; i < works.size(); ++i) EXPECT_NE(works[i], works[i - 1]) << i;
}

TEST_F(PerformerTest, TheUpgradesLengthenTheWorkAndShortenTheRest) {
    const struct {
        const char* flag;
        float work, rest;
    } cases[] = {{"", 2.0f, 3.0f}, {"singer_encore", 5.0f, 3.0f}, {"singer_rest", 2.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        mFlags.set = {"add_singer", c.flag};
        OpenStage();
        Staff* singer = Performer("staff_singer");
        // The states are entered directly, so the timer is read at its full value, before a frame
        // has shortened it.
        singer->EnterState(Staff::kPerforming);
        EXPECT_EQ(singer->GetTimer(), c.work);
        singer->EnterState(Staff::kResting);
        EXPECT_EQ(singer->GetTimer(), c.rest);
        Rebuild();
    }
}

TEST_F(PerformerTest, SeatedClientsPayTheirShowMultipleDuringTheShowOnly) {
    const struct {
        const char* performer;
        int32_t during;
    } cases[] = {{"staff_singer", 30}, {"staff_strip_dancer", 40}, {"staff_group_guitar", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.performer);
        OpenStage();
        Staff* performer = Performer(c.performer);
        EXPECT_EQ(CoffeePaid(), 10);
        WaitForOrder();
        ClickPerformer(c.performer);
        EXPECT_EQ(CoffeePaid(), 10);  // still stepping forward
        // Eating takes 0.5 s and stepping forward 0.3, so by the next order the performer is at
        // work.
        WaitForOrder();
        ASSERT_EQ(performer->GetState(), Staff::kPerforming);
        EXPECT_EQ(mSeats[0]->GetState(), Sit::tceStaffWork);
        EXPECT_EQ(CoffeePaid(), c.during);
        while (performer->GetState() == Staff::kPerforming) Play(0.01f);
        WaitForOrder();
        EXPECT_EQ(CoffeePaid(), 10);
        // Outlasts going back and the rest of 3 s. The piece is still playing then, and the price
        // is back at 10 all the same: it follows the performance and not the music.
        Play(4.0f);
        ASSERT_EQ(performer->GetState(), Staff::kReady);
        WaitForOrder();
        EXPECT_EQ(CoffeePaid(), 10);
        Rebuild();
    }
}

// A workplace beside the fan's seat that gives it a show while an elf works there.
TEST_F(PerformerTest, AWorkEndingDuringAShowLeavesTheSeatsToThePerformer) {
    OpenStage();
    // The kettle gives seat s0 the "group" show for the elf's work time of 1 s.
    auto* kettle = dynamic_cast<QCStaff*>(Make(
        R"(<object class="staff" worker="1" worker_signal="group"><under_control sit_client="s0"/></object>)",
        "kettle"));
    auto* elf =
        dynamic_cast<QCStaff*>(Make(R"(<object class="staff" work_time="1" relax_time="1"/>)", "elf"));
    Activate(kettle);
    Activate(elf);
    WaitForOrder();
    kettle->AcceptDrop(elf, false);
    ASSERT_TRUE(kettle->IsWorking());
    EXPECT_EQ(mSeats[0]->GetShowType(), "group");
    ClickPerformer("staff_singer");
    while (Performer("staff_singer")->GetState() != Staff::kPerforming) Play(0.01f);
    // The singer performs from 0.3 s on, so the kettle's work ends at 1 s in the middle of the
    // show. Its end must not clear what the singer has put on the seat.
    Play(1.0f);
    ASSERT_FALSE(kettle->IsWorking());
    EXPECT_TRUE(mSeats[0]->IsShowRunning());
    EXPECT_EQ(mSeats[0]->GetShowType(), "singer");
    WaitForOrder();
    EXPECT_EQ(CoffeePaid(), 30);
}

TEST_F(PerformerTest, TheAchievementsCountEachShowByItsKind) {
    const struct {
        const char* performer;
        int unlocked, fiveShows, kind;
        const char* music;
    } cases[] = {
        {"staff_singer", AchievementState::kGazingoShow, AchievementState::kFiveGazingoShows, 5, "gazingo"},
        {"staff_strip_dancer", AchievementState::kCherryShow, AchievementState::kFiveCherryShows, 6,
         "cherry"},
        {"staff_group_guitar", AchievementState::kBandShow, AchievementState::kFiveBandShows, 4, "band"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.performer);
        ScopedAchievements::Clear();
        mMusic.played.clear();
        OpenStage();
        Staff* performer = Performer(c.performer);
        for (int show = 1; show <= 5; ++show) {
            ClickPerformer(c.performer);
            Play(0.35f);
            EXPECT_TRUE(gAchievementState->IsUnlocked(c.unlocked));
            EXPECT_TRUE(gAchievementState->IsShowRunning());
            EXPECT_EQ(gAchievementState->GetShows(c.kind), show);
            EXPECT_EQ(gAchievementState->IsUnlocked(c.fiveShows), show == 5);
            while (performer->GetState() != Staff::kReady) Play(0.01f);
            EXPECT_FALSE(gAchievementState->IsShowRunning());
            // The piece outlasts the rest, so it is played out before the next click.
            Play(20.0f);
        }
        EXPECT_EQ(mMusic.played[0], c.music);
        Rebuild();
    }
}

TEST_F(PerformerTest, ASecondPerformerWaitsUntilThePieceOfTheFirstHasPlayed) {
    OpenStage();
    Staff* singer = Performer("staff_singer");
    Staff* dancer = Performer("staff_strip_dancer");
    ClickPerformer("staff_singer");
    // Goes through each state of the singer's round. kReady comes last, with the piece still
    // playing, and blocks the dancer just as the others do.
    for (int32_t state :
         {Staff::kGoFront, Staff::kPerforming, Staff::kGoBack, Staff::kResting, Staff::kReady}) {
        while (singer->GetState() != state) Play(0.01f);
        SCOPED_TRACE(state);
        EXPECT_FALSE(dancer->IsReady());
        ClickPerformer("staff_strip_dancer");
        EXPECT_EQ(dancer->GetState(), Staff::kReady);
    }
    EXPECT_EQ(mMusic.played, (std::vector<std::string>{"gazingo"}));
    while (singer->IsGivingShow()) Play(0.01f);
    EXPECT_EQ(mMusic.played, (std::vector<std::string>{"gazingo", "level"}));
    ClickPerformer("staff_strip_dancer");
    EXPECT_EQ(dancer->GetState(), Staff::kGoFront);
    EXPECT_FALSE(singer->IsReady());
    // More than the 20 s piece and the 0.3 s before it, so the dancer's music is over too.
    Play(25.0f);
    EXPECT_EQ(mMusic.played, (std::vector<std::string>{"gazingo", "level", "cherry", "level"}));
}

TEST_F(PerformerTest, TheEndOfPlayEndsTheShowsPieceOnce) {
    OpenStage();
    ClickPerformer("staff_singer");
    Play(3.0f);  // resting, the piece still playing
    ASSERT_EQ(Performer("staff_singer")->GetState(), Staff::kResting);
    mObjects.DeactivateLevelObjects();
    EXPECT_EQ(mMusic.played, (std::vector<std::string>{"gazingo", "level"}));
    EXPECT_FALSE(Performer("staff_singer")->IsGivingShow());
    // A second call finds no show to end and must not ask for the level's music again.
    mObjects.DeactivateLevelObjects();
    EXPECT_EQ(mMusic.played.size(), 2u);
}

// The musician.

TEST_F(PerformerTest, TheMusicianPlaysWhenClickedThenSleepsAndWakes) {
    OpenStage();
    Musician* musician = TheMusician();
    EXPECT_EQ(musician->GetState(), Musician::kReady);
    EXPECT_EQ(musician->GetCurrentAnim(), "idle");
    // The seconds add up to checks at 0, 0.25, 2.25, 2.45, 2.65, 6.65 and 6.85 s after the click;
    // the extra 0.05 s at the start keeps the later ones just past their change of state.
    const struct {
        const char* step;
        float seconds;
        int32_t state;
        const char* anim;
    } steps[] = {
        {"gets up", 0.0f, Musician::kGettingUp, "idle_action"},
        {"plays", 0.25f, Musician::kPlaying, "action"},
        {"stops", 2.0f, Musician::kStopping, "action_idle"},
        {"falls asleep", 0.2f, Musician::kFallingAsleep, "idle_sleep"},
        {"sleeps", 0.2f, Musician::kSleeping, "sleep"},
        {"wakes", 4.0f, Musician::kWaking, "sleep_idle"},
        {"is ready", 0.2f, Musician::kReady, "idle"},
    };
    ClickAt(650, 650);
    EXPECT_EQ(mPicks.GetClicked(), nullptr);  // the title character does not walk there
    for (const auto& s : steps) {
        Play(s.seconds);
        EXPECT_EQ(musician->GetState(), s.state) << s.step;
        EXPECT_EQ(musician->GetCurrentAnim(), s.anim) << s.step;
        if (s.state == Musician::kPlaying || s.state == Musician::kSleeping) {
            ClickAt(650, 650);
            EXPECT_EQ(musician->GetState(), s.state) << s.step << ", clicked";
        }
    }
    EXPECT_FALSE(musician->IsUpgradeOwned());
    // Set while the stage is open: the musician picks the flag up without a new stage.
    mFlags.set.insert("musician_tuned");
    ClickAt(650, 650);
    EXPECT_EQ(musician->GetState(), Musician::kGettingUp);
    EXPECT_TRUE(musician->IsUpgradeOwned());
}

// What the stage sounds.

TEST_F(PerformerTest, ThePieceEndsWithApplause) {
    SoundRecorder sounds({"achievement", "applause"});
    OpenStage();
    ClickPerformer("staff_singer");
    Play(0.35f);
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"achievement"}));
    // The piece starts at 0.3 s and lasts 20, so it is still playing at 20.25 s and has ended at
    // 20.35, between the two checks.
    Play(19.9f);
    EXPECT_TRUE(sounds.Take().empty());
    Play(0.1f);
    EXPECT_EQ(sounds.Take(), (std::vector<std::string>{"applause"}));
}

// Sounding renders three times this length: a tune played once would sound for 2000 frames, a
// looped one for 6000.
constexpr int kToneFrames = 2000;

// The musician's tune "sound_man", a loop, on the loopback output.
class MusicianSoundTest : public PerformerTest {
  protected:
    void SetUp() override {
        PerformerTest::SetUp();
        SoundSystemOptions options;
        options.loopback = true;
        options.opener = platform::OpenDiskAudioFile;
        ASSERT_TRUE(StartSoundSystem(options));
        std::string tone = (mFolder.Path() / "tone.wav").string();
        WriteToneFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kToneFrames, 16384);
        // Created only now that the sound system runs, which is why the member is an optional.
        mSounds.emplace();
        (*mSounds)->Load(
            Root("<root><sounds><sound name='sound_man' path='" + tone + "' loop='1'/></sounds></root>"));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the level goes first, then the sounds it plays, then the system
        // that plays them.
        Rebuild();
        mSounds.reset();
        StopSoundSystem();
        PerformerTest::TearDown();
    }
    int Sounding() { return RenderLoopback(*GetAudioDevice(), 3 * kToneFrames).SoundingFrames(0); }
    // Clicked and playing.
    Musician* StartTune() {
        OpenStage();
        Musician* musician = TheMusician();
        ClickAt(650, 650);
        Play(0.25f);
        EXPECT_EQ(musician->GetState(), Musician::kPlaying);
        return musician;
    }

    std::optional<ScopedService<SoundManager>> mSounds;
};

TEST_F(MusicianSoundTest, TheTuneLoopsWhileItPlays) {
    Musician* musician = StartTune();
    EXPECT_EQ(Sounding(), 3 * kToneFrames);
    Play(2.0f);
    ASSERT_EQ(musician->GetState(), Musician::kStopping);
    EXPECT_FALSE(musician->HasChannel());
    EXPECT_EQ(Sounding(), 0);
}

TEST_F(MusicianSoundTest, TheEndOfPlaySilencesThePlayingTune) {
    Musician* musician = StartTune();
    // Stopped in the middle of the tune, which as a loop would not end by itself.
    mObjects.DeactivateLevelObjects();
    EXPECT_FALSE(musician->HasChannel());
    EXPECT_EQ(Sounding(), 0);
}

}  // namespace
