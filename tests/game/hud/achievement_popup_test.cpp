#include "game/hud/achievement_popup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/text/localization_table.h"
#include "engine/textures/graphics_cache.h"
#include "game/achievement_state.h"
#include "game/game.h"
#include "game/game_object_types.h"
#include "game/hud/hud.h"
#include "platform/utf.h"
#include "support/data_folder_fixture.h"
#include "support/scoped_achievements.h"
#include "ui/text.h"

namespace {

std::string Number(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", index + 1);
    return text;
}

// A popup with the name text and the thirty pictures, built with the game's HUD; the game plays a
// level of one object so that its clock runs.
std::string Layout(const std::string& extraPictures = "") {
    std::string popup = R"(<element type="dialog" name="ach_popup" x="352" y="76" width="320" height="90">
      <element type="text" name="achi_name" x="80" y="40" width="230" height="36" visible="true"/>)";
    for (int i = 0; i < kAchievementCount; ++i)
        popup += "<element type=\"dialog\" name=\"ach_" + Number(i) +
                 "\" x=\"12\" y=\"18\" width=\"56\" height=\"54\" visible=\"false\"/>";
    return R"(<root><element type="dialog" name="hud" x="0" y="0" width="1024" height="768"><element type="button" name="pause_button"/></element>)" +
           popup + extraPictures + "</element></root>";
}

class AchievementPopupTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        FillGameObjectTypes();
        WriteText("obj/test.xml", R"(<root><objects>
          <object name="till" class="pick_item" rgn="0 0 10 0 10 10 0 10"/></objects></root>)");
        WriteText("levels/test.xml", R"(<root><level doc="obj\test.xml" normal="100" expert="200">
          <objects><object name="till"/></objects></level></root>)");
        std::string texts = "<root>";
        for (int i = 0; i < kAchievementCount; ++i)
            texts += "<loc id=\"ach_" + Number(i) + "\" text=\"Name " + Number(i) + "\"/>";
        mTexts->LoadFromRoot(Root(texts + "</root>"));
        Build(Layout());
        gFrameTime = 0.0f;
    }
    void TearDown() override {
        mGame.reset();
        gFrameTime = 0.0f;
        DataFolderTest::TearDown();
    }
    void Build(const std::string& layout) {
        mGame.reset();
        mGame = std::make_unique<QCGame_FrostelCasual>(Root(layout));
        auto* hud = dynamic_cast<QCHud*>(mGame->GetHud());
        ASSERT_NE(hud, nullptr);
        mPopup = hud->GetAchievementPopup();
        ASSERT_NE(mPopup, nullptr);
    }
    void Play() {
        ASSERT_TRUE(mGame->PlayLevel("levels\\test.xml"));
        ASSERT_TRUE(mGame->IsPlaying());
    }
    // Frames of 10 ms of the level and the popup.
    void Seconds(float seconds) {
        for (int i = 0, n = int(seconds * 100.0f + 0.5f); i < n; ++i) {
            mGame->UpdatePlay();
            mPopup->Tick();
        }
    }
    // The achievement on show, -1 for none: its name and its picture alone.
    int Shown() const {
        if (!mPopup->IsVisible()) return -1;
        int shown = -1;
        for (int i = 0; i < kAchievementCount; ++i) {
            if (!mPopup->GetPicture(i)->IsVisible()) continue;
            EXPECT_EQ(shown, -1) << "two pictures";
            shown = i;
        }
        EXPECT_EQ(mPopup->GetNameText()->GetLabel(), u"Name " + platform::Utf8ToUtf16(Number(shown)));
        return shown;
    }

    ScopedAchievements mAchievements;
    ScopedService<LocalizationTable> mTexts;
    ScopedService<GraphicsCache> mGraphics;
    std::unique_ptr<QCGame_FrostelCasual> mGame;
    QCAchievementPopup* mPopup = nullptr;
};

TEST_F(AchievementPopupTest, IsBuiltHiddenWithItsNameAndThirtyPictures) {
    EXPECT_FALSE(mPopup->IsVisible());
    EXPECT_EQ(mPopup->GetName(), "ach_popup");
    ASSERT_NE(mPopup->GetNameText(), nullptr);
    for (int i = 0; i < kAchievementCount; ++i) {
        ASSERT_NE(mPopup->GetPicture(i), nullptr) << i;
        EXPECT_EQ(mPopup->GetPicture(i)->GetName(), "ach_" + Number(i));
    }
    EXPECT_EQ(mLog.Size(), 0u) << mLog.Text();
}

// Only "ach_01" to "ach_30" are pictures of achievements; any other name with "ach_" in it is
// reported once and left out, and an index outside the thirty is never shown.
TEST_F(AchievementPopupTest, OnlyTheThirtyAchievementsArePicturesAndOtherIndicesAreRefused) {
    std::string others;
    for (const char* name :
         {"ach_00", "ach_31", "ach_99", "ach_7", "ach_xx", "ach_070", "ach_-1", "reach_01"})
        others += std::string("<element type=\"dialog\" name=\"") + name +
                  "\" x=\"0\" y=\"0\" width=\"5\" height=\"5\" visible=\"false\"/>";
    mLog.Clear();
    Build(Layout(others));
    EXPECT_EQ(mLog.Count("names no achievement"), 8) << mLog.Text();
    for (int i = 0; i < kAchievementCount; ++i)
        EXPECT_EQ(mPopup->GetPicture(i)->GetName(), "ach_" + Number(i));
    Play();
    for (int index : {-1, 30, 31, 99}) mPopup->ShowAchievement(index);
    EXPECT_FALSE(mPopup->IsShowing());
    EXPECT_FALSE(mPopup->IsVisible());
    EXPECT_EQ(mLog.Count("the popup has no achievement"), 4) << mLog.Text();
}

// Three earned in one frame: the first at once, then the last earned, then the one between, each
// after 3.6 s of the level; an achievement earned before shows nothing again.
TEST_F(AchievementPopupTest, AchievementsEarnedTogetherFollowOneAnotherLastFirst) {
    Play();
    for (int index :
         {AchievementState::kHappyBike, AchievementState::kManyServings, AchievementState::kShopping})
        gAchievementState->Unlock(index);
    EXPECT_EQ(Shown(), AchievementState::kHappyBike);
    Seconds(3.55f);
    EXPECT_EQ(Shown(), AchievementState::kHappyBike);
    Seconds(0.1f);
    EXPECT_EQ(Shown(), AchievementState::kShopping);
    Seconds(3.55f);
    EXPECT_EQ(Shown(), AchievementState::kShopping);
    Seconds(0.1f);
    EXPECT_EQ(Shown(), AchievementState::kManyServings);
    gAchievementState->Unlock(AchievementState::kHappyBike);
    EXPECT_TRUE(mPopup->GetPending().empty());
    Seconds(3.65f);
    EXPECT_FALSE(mPopup->IsShowing());
    EXPECT_EQ(Shown(), -1);  // a layout whose show leaves it up is taken down
}

TEST_F(AchievementPopupTest, APausedLevelHoldsThePopup) {
    Play();
    gAchievementState->Unlock(AchievementState::kHappyBike);
    gAchievementState->Unlock(AchievementState::kShopping);
    mGame->Pause();
    Seconds(10.0f);
    EXPECT_EQ(Shown(), AchievementState::kHappyBike);
    mGame->Resume();
    Seconds(3.65f);
    EXPECT_EQ(Shown(), AchievementState::kShopping);
}

// A note still up when play stops, and those that waited behind it, go with the level: the next
// level shows nothing of them and its own first achievement at once.
TEST_F(AchievementPopupTest, ThePopupEndsWithItsLevel) {
    const struct {
        const char* name;
        void (QCGame_FrostelCasual::*end)();
    } ends[] = {{"left for the menu", &QCGame_FrostelCasual::UnloadLevel},
                {"completed", &QCGame_FrostelCasual::EndLevel}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        ScopedAchievements::Clear();
        Play();
        Seconds(20.0f);
        gAchievementState->Unlock(AchievementState::kHappyBike);
        gAchievementState->Unlock(AchievementState::kShopping);
        Seconds(1.0f);
        (mGame.get()->*end.end)();
        EXPECT_FALSE(mPopup->IsVisible());
        EXPECT_FALSE(mPopup->IsShowing());
        EXPECT_TRUE(mPopup->GetPending().empty());
        Play();
        Seconds(5.0f);
        EXPECT_EQ(Shown(), -1);
        gAchievementState->Unlock(AchievementState::kManyServings);
        EXPECT_EQ(Shown(), AchievementState::kManyServings);
        mGame->UnloadLevel();
    }
}

// A popup layout without its name text or pictures, or with a name that is no text: the
// achievements still follow one another, showing what there is.
TEST_F(AchievementPopupTest, APopupWithoutItsPartsStillShowsTheAchievementsInTurn) {
    const char* layouts[] = {
        R"(<root><element type="dialog" name="hud" x="0" y="0" width="1024" height="768"><element type="button" name="pause_button"/></element>
          <element type="dialog" name="ach_popup" x="0" y="0" width="10" height="10"/></root>)",
        R"(<root><element type="dialog" name="hud" x="0" y="0" width="1024" height="768"><element type="button" name="pause_button"/></element>
          <element type="dialog" name="ach_popup" x="0" y="0" width="10" height="10">
            <element type="dialog" name="achi_name" x="0" y="0" width="5" height="5"/>
            <element type="text" name="ach_30" x="0" y="0" width="5" height="5" visible="false"/>
          </element></root>)",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        ScopedAchievements::Clear();
        Build(layout);
        EXPECT_EQ(mPopup->GetNameText(), nullptr);
        Play();
        for (int index :
             {AchievementState::kEndlessStages, AchievementState::kToysThrown, AchievementState::kShopping})
            gAchievementState->Unlock(index);
        EXPECT_EQ(mPopup->GetShownIndex(), AchievementState::kEndlessStages);
        Seconds(3.65f);
        EXPECT_EQ(mPopup->GetShownIndex(), AchievementState::kShopping);
        Seconds(3.65f);
        EXPECT_EQ(mPopup->GetShownIndex(), AchievementState::kToysThrown);
        Seconds(3.65f);
        EXPECT_FALSE(mPopup->IsShowing());
        if (QCCandyWidget* last = mPopup->GetPicture(AchievementState::kEndlessStages)) {
            EXPECT_FALSE(last->IsVisible());
        }
        mGame->UnloadLevel();
    }
}

}  // namespace
