// For the tests that play career evenings of the real program from its start, on the demo data, by
// mouse input only: a new player with earlier evenings in the profile, the career map from the main
// menu, the level's page and the level started, the shop, the boss's words, the debriefing; and the
// program started afresh with a seed for a replay.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "game/game.h"
#include "game/screens/career/board_career.h"
#include "game/screens/career/career_element.h"
#include "game/screens/ingame/board_buy.h"
#include "game/screens/ingame/board_upgrade.h"
#include "game/upgrade_manager.h"
#include "support/program_run.h"
#include "ui/button.h"
#include "ui/upgrade_ico.h"

class CareerRun : public ProgramRun {
  protected:
    QCBoard_Career* Career() const { return dynamic_cast<QCBoard_Career*>(Screen(QIScreenHost::kCareer)); }
    QCCareerElement* Element(const std::string& levelId) const {
        for (QCCareerElement* element : Career()->GetElements())
            if (element->GetLevelId() == levelId) return element;
        return nullptr;
    }
    struct Record {
        const char* id;
        int32_t state, score, stars;
    };
    // A new player, named at the menu, whose earlier evenings are in the profile as told.
    bool MakePlayer(const std::vector<Record>& records) {
        if (!NamePlayer("Anna")) return false;
        for (const Record& r : records) {
            LevelRecord record;
            record.levelId = r.id;
            record.state = r.state;
            record.bestScore = r.score;
            record.bestStars = r.stars;
            if (!engine->GetPref().StoreLevelRecord(r.id, &record)) return false;
        }
        return true;
    }
    // A new player who has passed the career's evenings before the level, which is open to play.
    bool MakePlayerAt(const std::string& levelId) {
        static const Record kPassed[] = {
            {"tutorial_level", 3, 30, 2}, {"w01_l01", 3, 151, 3}, {"w01_l02", 3, 170, 2},
            {"w01_l03", 3, 250, 2},       {"w02_l01", 3, 243, 2}, {"w02_l02", 3, 210, 2},
            {"w02_l03", 3, 190, 2},       {"w02_l04", 3, 200, 2}, {"w03_l01", 3, 196, 2}};
        std::vector<Record> records;
        for (const Record& passed : kPassed) {
            if (passed.id == levelId) break;
            records.push_back(passed);
        }
        records.push_back({levelId.c_str(), 1, 0, 0});
        return MakePlayer(records);
    }
    // Main menu, career map (unless it shows already), the level's page, the level confirmed, the
    // difficulty chosen when it is asked.
    bool OpenFromTheMap(const std::string& levelId) {
        bool onTheMap = Shown(QIScreenHost::kCareer);
        if ((!onTheMap && !Press(Screen(QIScreenHost::kMainMenu), "career_button")) ||
            !Wait([this] { return Shown(QIScreenHost::kCareer) && !Career()->IsScrolling(); }, 300,
                  "the career map"))
            return false;
        QCCareerElement* element = Element(levelId);
        if (!element) {
            ADD_FAILURE() << "no " << levelId << " on the map";
            return false;
        }
        const std::vector<std::string>& pages = Career()->GetPageNames();
        int page =
            int(std::find(pages.begin(), pages.end(), element->GetParentWidget()->GetName()) - pages.begin());
        while (Career()->GetCurrentPage() != page) {
            bool right = Career()->GetCurrentPage() < page;
            int next = Career()->GetCurrentPage() + (right ? 1 : -1);
            if (!Press(Career(), right ? "levels_right_button" : "levels_left_button") ||
                !Wait([this, next] { return Career()->GetCurrentPage() == next && !Career()->IsScrolling(); },
                      300, "page " + std::to_string(next + 1)))
                return false;
        }
        if (!Press(element, "level_button")) return false;
        QCCandyWidget* confirm = Career()->FindChild("confirm_level", false);
        if (!Wait([confirm] { return confirm->IsVisible(); }, 100, "the level's confirmation") ||
            !Press(confirm, "start_buton"))
            return false;
        // The difficulty is asked until the player has chosen one.
        QCCandyWidget* difficulty = Career()->GetDifficultyDialog();
        if (engine->GetPref().GetProfile().difficult != 0) return true;
        return Wait([difficulty] { return difficulty->IsVisible(); }, 100, "the difficulty dialog") &&
               Press(difficulty, "normal");
    }
    // The level opened from the map; its comic when it has one, and its briefing closed.
    bool StartFromTheMap(const std::string& levelId) {
        if (!OpenFromTheMap(levelId)) return false;
        auto comicOrBriefing = [this] {
            return Shown(QIScreenHost::kComix) || Shown(QIScreenHost::kBriefing);
        };
        if (!Wait(comicOrBriefing, 1000, levelId + "'s comic or briefing")) return false;
        comics += Shown(QIScreenHost::kComix) ? 1 : 0;
        if (!ReadComic(*engine, *driver) ||
            !Wait([this] { return Shown(QIScreenHost::kBriefing); }, 100, levelId + "'s briefing"))
            return false;
        if (GetGame()->GetLevelName() != levelId) {
            ADD_FAILURE() << "the level is " << GetGame()->GetLevelName();
            return false;
        }
        return CloseBriefing(*engine, *driver);
    }
    // In the shop after the briefing: the row slid until the upgrade's tile shows, the tile pointed
    // at and clicked, its card's OK.
    bool Buy(const std::string& upgradeId, const std::string& icon) {
        BBoard_Upgrade* shop = GetGame()->GetUpgradeShop();
        if (!Wait([shop] { return shop->IsVisible() && !shop->IsShowPending(); }, 200, "the shop"))
            return false;
        // The row shows tiles 1 to 3; 0 and 4 wait beside it for a slide.
        auto tileOf = [shop, icon]() -> QCUpgradeIco* {
            const auto& tiles = shop->GetIcons();
            for (size_t i = 1; i + 1 < tiles.size(); ++i) {
                const TextureEntry* entry = tiles[i]
                                                ->GetIconButton()
                                                ->GetFrames(QCButton::kNormal)
                                                .GetFrame(0)
                                                ->GetTexture()
                                                .GetEntry();
                if (tiles[i]->IsVisible() && entry && entry->name == icon) return tiles[i];
            }
            return nullptr;
        };
        for (int slide = 0; slide < 12 && !tileOf(); ++slide)
            if (!Press(shop, "scrol_upgrade_right") ||
                !Wait([shop] { return !shop->IsScrolling(); }, 100, "the row slid"))
                return false;
        QCUpgradeIco* tile = tileOf();
        if (!tile) {
            ADD_FAILURE() << "no " << icon << " in the shop";
            return false;
        }
        QCBoard_Buy* card = shop->GetBuyPanel();
        const platform::Widget* button = tile->GetIconButton();
        driver->MouseMove(button->GetAbsX() + button->GetWidth() / 2,
                          button->GetAbsY() + button->GetHeight() / 2);
        if (!driver->Step(3) || !ClickWidget(*driver, button, 3) ||
            !Wait([card] { return card->GetOkButton()->IsVisible(); }, 100, "the card of " + upgradeId) ||
            !ClickWidget(*driver, card->GetOkButton(), 3))
            return false;
        if (!GetGame()->GetUpgrades().IsFlagSet(upgradeId)) {
            ADD_FAILURE() << upgradeId << " not bought";
            return false;
        }
        return true;
    }
    // Out of the shop, the boss's words read: the evening plays.
    bool OpenTheDoors() {
        return Press(GetGame()->GetUpgradeShop(), "upgrade_next_button") &&
               ReadConversation(*engine, *driver) &&
               Wait([] { return GetGame()->IsPlaying(); }, 300, "the evening playing");
    }
    // The evening's end: the boss's closing words, the debriefing, the record in the profile.
    void Debrief(const std::string& levelId, int32_t money) {
        ASSERT_TRUE(ReadConversation(*engine, *driver));
        ASSERT_TRUE(Wait([this] { return Shown(QIScreenHost::kDebriefing); }, 300, "the debriefing"));
        LevelRecord record;
        ASSERT_TRUE(engine->GetPref().GetLevelRecord(levelId, &record));
        EXPECT_GE(record.state, 2);
        EXPECT_EQ(record.bestScore, money);
    }
    // The upgrades bought on that evening, in its record.
    bool Own(const std::string& levelId, std::initializer_list<const char*> upgrades) {
        QCPref& pref = engine->GetPref();
        LevelRecord record;
        if (!pref.GetLevelRecord(levelId, &record)) return false;
        for (const char* id : upgrades) {
            int index = FindUpgradeIndex(pref.GetProfile(), id);
            if (index < 0) {
                ADD_FAILURE() << "no upgrade " << id;
                return false;
            }
            record.upgrades[size_t(index)] = 1;
        }
        return pref.StoreLevelRecord(levelId, &record);
    }
    // The program started afresh on a settings folder of its own, the splash skipped.
    void Restart(uint32_t seed) {
        driver.reset();
        engine.reset();
        runFolders.reset();
        runFolders.emplace();
        comics = 0;
        Launch();
        ASSERT_FALSE(HasFatalFailure());
        SeedRandom(seed);
        ASSERT_TRUE(SkipSplash());
    }

    // The program closes and saves before its settings folder goes.
    void TearDown() override {
        driver.reset();
        engine.reset();
    }
    // Each evening on a settings folder of its own.
    std::optional<ScopedUserFolders> runFolders;
    int comics = 0;
};
