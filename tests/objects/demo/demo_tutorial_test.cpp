// The demo's tutorial pages against the rest of the demo data: the level each group belongs to, the
// HUD notes they show, the level objects they block, the flags they set and wait on and the events
// they wait for. A name that matches nothing leaves a page that never fires or a lock never lifted,
// which the game only logs, so the trial evening would stall.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/files/xml.h"
#include "engine/level_info.h"
#include "game/hud/hud.h"
#include "game/hud/tutorial_dialogs.h"
#include "game/hud/ui_order.h"
#include "game/tutorial_manager.h"
#include "objects/demo/cafe_fixture.h"

namespace {

// The flags the game reads while a tutorial runs.
const std::set<std::string> kGameFlags = {"lock_spawn",      "pause_order",       "boss_lock_movement",
                                          "lock_stamina",    "lock_capture_bike", "lock_broke_product",
                                          "lock_multi_pick", "lock_upgrade"};

bool isEvent(const std::string& name) {
    for (const TutorialEvent& event : gTutorialEvents)
        if (name == event.name) return true;
    return false;
}

class DemoTutorial : public CafeTest<> {
  protected:
    void SetUp() override {
        CafeTest<>::SetUp();
        QCUIOrder::RegisterWidgetType();
        QCTutorialDialog::RegisterWidgetTypes();
        mUi = OpenXmlDocument("cfg\\ui.xml");
        ASSERT_TRUE(mUi);
        QCUIOrder::LoadTemplates(mUi->child("root"));
        XmlDocument config = OpenXmlDocument("cfg\\cfg.xml");
        ASSERT_TRUE(config);
        ReadLevelTable(config->child("root"), mLevels);
        mGame = std::make_unique<QCGame_FrostelCasual>();
        mGame->LoadConfigFile();
        mGame->SetHud(std::make_unique<QCHud>(mUi->child("root")));
        mHud = dynamic_cast<QCHud*>(mGame->GetHud());
    }
    void TearDown() override {
        QCUIOrder::ClearTemplates();
        CafeTest<>::TearDown();
    }

    XmlDocument mUi;
    LevelTable mLevels;
    QCHud* mHud = nullptr;
};

TEST_F(DemoTutorial, EveryNameOfTheTutorialPagesIsInTheDemoData) {
    XmlDocument file = OpenXmlDocument("cfg\\tutorial.xml");
    ASSERT_TRUE(file);
    TutorialManager tutorial(file->child("root"));
    ASSERT_FALSE(tutorial.GetGroups().empty());
    std::set<std::string> shown;
    for (const auto& group : tutorial.GetGroups()) {
        ASSERT_FALSE(group.empty());
        const TutorialPage& first = group.front();
        bool unload = first.activator == "on_unload";
        if (unload) {
            EXPECT_EQ(first.signal, "unload");
        } else {
            ASSERT_EQ(mLevels.count(first.actualLevel), 1u) << first.actualLevel;
            ASSERT_TRUE(mGame->PlayLevel(mLevels[first.actualLevel].level_source)) << first.actualLevel;
        }
        // A page waits on a flag an earlier page of its group sets, or on the level's start or end.
        std::set<std::string> activators, settable = {"on_start", "on_unload"};
        for (const TutorialPage& page : group) {
            SCOPED_TRACE(page.activator + " / " + page.signal);
            EXPECT_TRUE(settable.count(page.activator)) << "nothing sets " << page.activator << " before";
            activators.insert(page.activator);
            if (!page.signal.empty()) {
                EXPECT_TRUE(isEvent(page.signal)) << page.signal;
            }
            if (!page.setFlag.empty()) settable.insert(page.setFlag);
            for (const TutorialAction& action : page.enablers) {
                if (!action.flag.empty()) settable.insert(action.flag);
                if (action.hasDialog) shown.insert(action.dialogId);
            }
            for (const auto* actions : {&page.enablers, &page.disablers}) {
                for (const TutorialAction& action : *actions) {
                    if (action.hasDialog) {
                        EXPECT_TRUE(mHud->HasTutorialDialog(action.dialogId)) << action.dialogId;
                    }
                    if (!action.object.empty() && !unload) {
                        EXPECT_NE(FindItem(action.object), nullptr) << action.object;
                    }
                }
            }
        }
        // A flag set is one the game reads or one a page waits on.
        for (const TutorialPage& page : group) {
            for (const TutorialAction& action : page.enablers) {
                if (action.flag.empty()) continue;
                EXPECT_TRUE(kGameFlags.count(action.flag) || activators.count(action.flag)) << action.flag;
            }
        }
    }
    // Every note is hidden until a page shows it.
    EXPECT_FALSE(shown.empty());
    for (const std::string& name : shown) {
        QCCandyWidget* note = mHud->FindChild(name, false);
        ASSERT_NE(note, nullptr) << name;
        EXPECT_FALSE(note->IsVisible()) << name;
    }
}

}  // namespace
