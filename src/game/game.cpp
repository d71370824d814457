/*
 * Runs a level from loading to its result and ties the orders, upgrades, HUD, tutorial and
 * achievements to the board. OnLevelLoaded reads what stays fixed for a level, and StartLevel
 * resets what play changes, so a level can start again from the loaded values. The way to play is
 * a chain of screens (comic, briefing, shop, opening conversation) in which one's close leads to
 * the next, and a missing screen is passed over; AfterConversation then lifts the pause.
 * CompleteLevel settles the stars, stores a career result and leads through the closing
 * conversation to the result screen. Money drives the first two stars, and a bonus star is added
 * at the end.
 */
#include "game/game.h"

#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "engine/settings/pref.h"
#include "engine/sound/music_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/localization_table.h"
#include "engine/text/text_variables.h"
#include "game/achievement_state.h"
#include "game/bike_list.h"
#include "game/bike_param.h"
#include "game/boss.h"
#include "game/box_color_bonuses.h"
#include "game/hud/hud.h"
#include "game/hud/hud_interfaces.h"
#include "game/screens/ingame/board_upgrade.h"
#include "game/screens/screen_host.h"
#include "game/tutorial.h"
#include "platform/log.h"
#include "world/move_item.h"
#include "world/pick_item.h"

namespace {

// The board constructed last, handed out by GetGame; it is not an owning pointer.
QCGame_FrostelCasual* gGame = nullptr;

constexpr const char* kBonusGearPrefix = "bonus_gear";

// The comic shown before a level, or 0.
int comicOfLevel(const std::string& levelId) {
    if (levelId == "tutorial_level") return 1;
    if (levelId == "w02_l01") return 8;
    if (levelId == "w03_l01") return 12;
    return 0;
}

// Keeps faces and their texts in document order. A text without an id still adds an empty entry. A
// dialog with no faces gives an empty list, which towardsPlay and CompleteLevel take as the sign
// to skip the conversation.
Conversation LoadConversation(XmlNode dialog) {
    Conversation faces;
    for (XmlNode node = dialog.child("face"); node; node = node.next_sibling("face")) {
        ConversationFace face;
        ReadAttributeString(node, "img", face.img);
        ReadAttributeString(node, "name", face.name);
        for (XmlNode text = node.child("text"); text; text = text.next_sibling("text")) {
            std::string id;
            ReadAttributeString(text, "id", id);
            face.texts.push_back(id);
        }
        faces.push_back(std::move(face));
    }
    return faces;
}

// "%x" of the text.
uint32_t parseHexColor(const std::string& text) {
    // strtoul stops at the first character that is not a hex digit and gives 0 when there is none,
    // so bad text does not fail: "12zz" becomes 0x12.
    return uint32_t(std::strtoul(text.c_str(), nullptr, 16));
}

}  // namespace

QCGame_FrostelCasual* GetGame() {
    return gGame;
}

// Publishes the board through gGame as its last step, so GetGame does not return this board while
// the HUD and shop are being built.
QCGame_FrostelCasual::QCGame_FrostelCasual(XmlNode uiRoot) {
    mTutorial.SetObjectLookup([](const std::string& name) { return FindItem(name) != nullptr; });
    // A board without a description (in tests) is given its HUD through SetHud and has no shop; the
    // board stays frozen until play begins.
    if (uiRoot) {
        SetHud(std::make_unique<QCHud>(uiRoot));
        auto shop = std::make_unique<BBoard_Upgrade>(uiRoot, this);
        shop->ApplyVisibility(false);
        mShop = AddChild("hud_upgrade", std::move(shop));
    }
    Pause();
    GetResults().fill(0);
    gGame = this;
}

QCGame_FrostelCasual::~QCGame_FrostelCasual() {
    if (gGame == this) gGame = nullptr;
}

// The raw pointers are taken before AddChild receives the ownership, as hud is empty after the
// move. A null hud is allowed: the casts give null, and the orders and the tutorial are told there
// is no controller or helper.
void QCGame_FrostelCasual::SetHud(std::unique_ptr<QCCandyWidget> hud) {
    mHud = hud.get();
    mIcons = dynamic_cast<QIHudIconController*>(mHud);
    mOrders.SetIconController(mIcons);
    mTutorial.SetHelper(dynamic_cast<QCTutorialHelper*>(mHud));
    if (hud) AddChild("hud", std::move(hud));
}

void QCGame_FrostelCasual::LoadConfig(XmlNode root) {
    LoadPersParams(root);
    LoadPersIdle(root);
    LoadProductions(root);
    GetBikeParams().Load(root);
    LoadBoxColorBonuses(root);
    mClients.LoadClientTypes(root);
    mUpgrades.LoadCatalogue(root);
    loadSettings(root);
    loadColorTable(root);
    GetItemHelperManager()->Load(root);
}

void QCGame_FrostelCasual::ClearConfig() {
    ClearPersParams();
    ClearConfigTables();
}

void QCGame_FrostelCasual::loadSettings(XmlNode root) {
    XmlNode settings = root.child("settings");
    ReadAttributeBool(settings, "persSitOpenBox", mPersSitOpenBox);
}

// The first row of an alias wins. The top byte is forced to FF whatever the file says, so "ff8000"
// and "80ff8000" are both stored as 0xFFFF8000.
void QCGame_FrostelCasual::loadColorTable(XmlNode root) {
    for (XmlNode row = root.child("colors"); row; row = row.next_sibling("colors")) {
        std::string alias, color;
        ReadAttributeString(row, "alias", alias);
        ReadAttributeString(row, "color", color);
        if (alias.empty() || color.empty()) continue;
        mColors.emplace(alias, parseHexColor(color) | 0xFF000000u);
    }
}

// The 0 for an unknown alias cannot be mistaken for a colour from the table, since stored ones
// have FF in their top byte.
uint32_t QCGame_FrostelCasual::GetColor(const std::string& alias) const {
    auto found = mColors.find(alias);
    if (found != mColors.end()) return found->second;
    platform::LogDetail("Внимание! Не задано имя цвета: " + alias);
    return 0;
}

float QCGame_FrostelCasual::GetUpgradeModifier(const std::string& id) {
    return mUpgrades.GetStaminaModifier(id);
}

bool QCGame_FrostelCasual::HasUpgradesToBuy() const {
    return !mUpgrades.GetUpgradesToBuy().empty();
}

// Buy judges the purchase against the present money, and a refusal returns before any sound or
// charge. The cost is taken from the board's money in endless mode alone. It is negated as a
// double and then saturated, so an extreme cost cannot overflow the integer.
BuyResult QCGame_FrostelCasual::BuyUpgrade(const std::string& id) {
    BuyResult result = mUpgrades.Buy(id, GetMoney());
    if (result != BuyResult::kBought) return result;
    PlayGameSound("buy");
    UpgradeDesc desc;
    if (mUpgrades.IsEndless() && mUpgrades.FindUpgrade(id, desc))
        AddMoney(SaturateToInt32(-double(desc.endless_cost)));
    mUpgrades.RecomputeNominalTotal();
    return result;
}

// 0 stars fail, 1 or 2 win, 3 are an expert victory. The third star does not come from money but
// from the bonus in CompleteLevel, so the outcome is final after that call.
QCGame_FrostelCasual::LevelOutcome QCGame_FrostelCasual::GetLevelOutcome() const {
    if (mStars < 1) return LevelOutcome::kFailure;
    return mStars >= 3 ? LevelOutcome::kExpertVictory : LevelOutcome::kVictory;
}

// Gives the copy taken in StartLevel, so a result stored since then does not show up here. When
// there was no record, the caller's record is left untouched.
bool QCGame_FrostelCasual::GetLevelRecordBefore(LevelRecord& record) const {
    if (!mHadRecordBefore) return false;
    record = mRecordBefore;
    return true;
}

LevelRecord QCGame_FrostelCasual::GetLevelRecordAfter() const {
    return mUpgrades.ComputeCareerResult(GetLevelName(), GetMoney(), mStars);
}

std::string QCGame_FrostelCasual::GetNextLevelId() const {
    return mUpgrades.GetNextLevel(GetLevelName());
}

// Endless levels and levels without a name have no career record, so nothing is stored for them
// and false is returned.
bool QCGame_FrostelCasual::StoreCareerResult() {
    if (IsEndless() || GetLevelName().empty()) return false;
    return mUpgrades.StoreCareerResult(GetLevelName(), GetMoney(), mStars);
}

void QCGame_FrostelCasual::StoreCareerResult(const std::string& levelId, int32_t money) {
    if (IsEndless() || levelId.empty()) return;
    mUpgrades.StoreCareerResult(levelId, money, mStars);
}

float QCGame_FrostelCasual::GetBikeFatigue(const std::string& bikeType) const {
    return GetBikeParams().GetFatigue(bikeType);
}

float QCGame_FrostelCasual::GetBikeHappyStamina(const std::string& bikeType) const {
    return GetBikeParams().GetHappyStamina(bikeType);
}

std::string QCGame_FrostelCasual::GetBikeSkin(const std::string& bikeType) const {
    return GetBikeParams().GetSkin(bikeType);
}

float QCGame_FrostelCasual::GetClientHate() const {
    return mOrders.GetClientHate();
}

// Negative values are held to 0, which is already enough for IsLevelFinished to end an endless
// level. There is no upper limit here.
void QCGame_FrostelCasual::SetLives(int32_t lives) {
    mLives = std::max(0, lives);
}

void QCGame_FrostelCasual::PlayLevelMusic() {
    std::string music = GetLevelMusicId();
    MusicManager* manager = GetMusicManager();
    if (manager && !music.empty()) manager->PlayMusic(music);
}

void QCGame_FrostelCasual::LoadLevelUpgrades(XmlNode root, XmlNode level) {
    mUpgrades.LoadLevelUpgrades(level);
}

// Goals are read before publishLevelTexts, which shows their values, and orders come either from
// the endless stages or from the level's own list.
void QCGame_FrostelCasual::OnLevelLoaded(XmlNode root, XmlNode level) {
    loadGoalObjects(root);
    loadGoals(level);
    loadLives(level);
    if (IsEndless()) {
        mOrders.SetEndlessStages(GetStages(), GetLevelName());
        mOrders.LoadStageSkins(level);
    } else {
        mOrders.LoadOrders(level);
    }
    mOpening = LoadConversation(level.child("startDialog"));
    mClosing = LoadConversation(level.child("endDialog"));
    publishLevelTexts();
    mUpgrades.RecomputeNominalTotal();
}

// The object list is emptied first so that it does not grow from level to level. The property rows
// are read in turn into the same fields, so a later row overrides an earlier one where both name a
// value.
void QCGame_FrostelCasual::loadGoalObjects(XmlNode root) {
    mGoals.finishObjects.clear();
    for (XmlNode node = root.child("finish_objects"); node; node = node.next_sibling("finish_objects")) {
        std::string object;
        ReadAttributeString(node, "object", object);
        if (!object.empty()) mGoals.finishObjects.push_back(object);
    }
    for (XmlNode node = root.child("property"); node; node = node.next_sibling("property")) {
        ReadAttributeFloat(node, "delivery_time", mGoals.delivery_time);
        ReadAttributeInt(node, "delivery_value", mGoals.delivery_value);
        ReadAttributeInt(node, "desert_value", mGoals.desert_value);
    }
}

void QCGame_FrostelCasual::loadGoals(XmlNode level) {
    ReadAttributeInt(level, "normal", mGoals.normal);
    ReadAttributeInt(level, "expert", mGoals.expert);
    ReadAttributeInt(level, "assist_charge", mGoals.assist_charge);
    // The debriefing falls back on the level's status text when a level has no texts of its own,
    // never on the texts of the level before.
    mGoals.assist_flag.clear();
    mGoals.debriefingCompleteText.clear();
    mGoals.debriefingFailText.clear();
    // The entries refer straight to the fields of mGoals, so the loop writes there. An empty
    // attribute counts as absent and leaves the field cleared.
    const struct {
        const char* attribute;
        std::string& field;
    } texts[] = {
        {"assist_flag", mGoals.assist_flag},
        {"debriefing_complete_text", mGoals.debriefingCompleteText},
        {"debriefing_fail_text", mGoals.debriefingFailText},
    };
    for (const auto& text : texts) {
        std::string value;
        if (ReadAttributeText(level, text.attribute, value, kIdSize) && !value.empty()) text.field = value;
    }
}

// An endless level starts with the lives its "lives" names, 1 to kLives; 3 when it names none.
void QCGame_FrostelCasual::loadLives(XmlNode level) {
    mStartLives = kLives;
    int32_t lives = kLives;
    if (!IsEndless() || !ReadAttributeInt(level, "lives", lives)) return;
    // With kLives at 3, a level asking for 0 starts with 1 and one asking for 7 starts with 3;
    // both are logged, since the held value differs from the one read.
    mStartLives = std::clamp(lives, int32_t(1), kLives);
    if (mStartLives != lives)
        LogError("game: the level's %d lives are held to %d, between 1 and %d", int(lives), int(mStartLives),
                 int(kLives));
}

void QCGame_FrostelCasual::publishLevelTexts() {
    TextVariables* variables = GetTextVariables();
    if (!variables) return;
    LocalizationTable* texts = GetLocalizationTable();
    // The caption serves as the key into the localization table; without a table the variable is
    // set to an empty text and not left at the previous level's.
    variables->SetText("level", texts ? texts->GetText(GetLevelCaption()) : std::u16string());
    variables->SetInt("normal", mGoals.normal);
    variables->SetInt("expert", mGoals.expert);
}

void QCGame_FrostelCasual::OnLevelUnload() {
    if (TextVariables* variables = GetTextVariables()) variables->SetInt("level", 0);
    // A conversation still shown belongs to the level left.
    if (auto* dialog = dynamic_cast<QIConversationDialog*>(GetHostScreen(QIScreenHost::kIngameDialog)))
        dialog->AbandonConversation();
}

// Resets the run's state before a screen opens, because the screens shown at the end may carry on
// into play at once when they are missing.
void QCGame_FrostelCasual::StartLevel() {
    GetResults().fill(0);
    gAchievementState->ResetLevelCounters();
    readDifficulty();
    mLives = mStartLives;
    mStars = 0;
    mClientLost = false;
    // Copied now, since finishing the level can store a new result over the old record. An endless
    // level is not looked up at all.
    mHadRecordBefore = !IsEndless() && mUpgrades.GetLevelRecord(GetLevelName(), mRecordBefore);
    GetPickManager().Reset();
    mOrders.Restart();
    if (auto* hud = dynamic_cast<QCHud*>(mHud)) hud->ResetForLevel();
    auto* debriefing = dynamic_cast<QIDebriefing*>(GetHostScreen(QIScreenHost::kDebriefing));
    if (IsEndless()) {
        if (debriefing) debriefing->SetLevel("", "");
    } else {
        QCEngine* engine = GetEngine();
        if (debriefing)
            debriefing->SetLevel(GetLevelName(), engine ? engine->GetLevelStatus(GetLevelName()) : "");
        GetItemHelperManager()->Enable();
        GetItemHelperManager()->SetMode(1);
    }
    // When a comic starts, the briefing must not be shown as well; the comic's close brings it.
    if (!startComic()) showBriefing();
}

int32_t QCGame_FrostelCasual::GetDifficulty() const {
    QIScreenHost* host = GetScreenHost();
    return host ? host->GetPref().GetProfile().difficult : 0;
}

// The multipliers go back to their defaults first, so a missing host or a difficulty absent from
// the table does not leave those of an earlier run.
void QCGame_FrostelCasual::readDifficulty() {
    mMultipliers = DifficultyMultipliers();
    QIScreenHost* host = GetScreenHost();
    if (!host) return;
    const DifficultyTable& table = host->GetDifficultyTable();
    auto found = table.find(GetDifficulty());
    if (found == table.end()) return;
    const DifficultyModifier& modifier = found->second;
    // The values are matched by position, so their order must follow the fields of
    // DifficultyMultipliers.
    mMultipliers = {modifier.cook_time, modifier.order_time, modifier.stamina_time, modifier.repair_time};
}

// The comic before the level when the comics are on and the comics screen is there; its close
// shows the briefing.
bool QCGame_FrostelCasual::startComic() {
    int comic = comicOfLevel(GetLevelName());
    // Returning false here, or for a missing screen, tells StartLevel to show the briefing itself.
    if (!GetAppConfig()->GetComics() || comic == 0) return false;
    auto* comix = dynamic_cast<QIComix*>(GetHostScreen(QIScreenHost::kComix));
    if (!comix) return false;
    comix->StartComic(comic);
    return true;
}

// Without a briefing screen the level goes on as when it closes.
void QCGame_FrostelCasual::showBriefing() {
    QCCandyWidget* briefing = GetHostScreen(QIScreenHost::kBriefing);
    if (!briefing) {
        OnBriefingClosed();
        return;
    }
    briefing->Show();
}

// A career level with upgrades to buy opens the shop first; its close goes on from there.
void QCGame_FrostelCasual::OnBriefingClosed() {
    if (mShop && !IsEndless() && HasUpgradesToBuy()) {
        mShop->Show();
        return;
    }
    towardsPlay();
}

// An endless level's shop opens over the evening in play, paused once by the HUD: its close lifts
// that pause and nothing more. A career level's closes on the way from the briefing to play.
void QCGame_FrostelCasual::OnUpgradeShopClosed() {
    if (IsEndless()) {
        Resume();
        return;
    }
    towardsPlay();
}

// After the briefing and the shop: the opening conversation, then play.
void QCGame_FrostelCasual::towardsPlay() {
    if (mOpening.empty()) {
        AfterConversation(true);
        return;
    }
    startConversation(mOpening, true);
}

// Without a dialog screen the conversation counts as finished, so the same next step follows for
// both the opening and the closing one.
void QCGame_FrostelCasual::startConversation(const Conversation& faces, bool opening) {
    auto* dialog = dynamic_cast<QIConversationDialog*>(GetHostScreen(QIScreenHost::kIngameDialog));
    if (!dialog) {
        AfterConversation(opening);
        return;
    }
    dialog->StartConversation(faces, opening);
}

// The common end of both conversations: the closing one goes to the result, the opening one starts
// play.
void QCGame_FrostelCasual::AfterConversation(bool opening) {
    if (!opening) {
        showResult();
        return;
    }
    Resume();
    // One Resume is not enough when a second pause lies on top of the first; one more is lifted
    // here, but no further ones.
    if (IsPaused()) Resume();
    PlayLevelMusic();
    if (QITutorial* tutorial = GetTutorial()) tutorial->BeginLevel(GetLevelName());
    if (!mUpgrades.GetBought().empty()) gAchievementState->Unlock(AchievementState::kShopping);
    gAchievementState->CheckOwnedUpgrades(mUpgrades.CountOwnedUpgrades());
}

// Endless levels have a result screen of their own. If the screen is missing, nothing is shown.
void QCGame_FrostelCasual::showResult() {
    QCCandyWidget* result =
        GetHostScreen(IsEndless() ? QIScreenHost::kInfinityDebrif : QIScreenHost::kDebriefing);
    if (result) result->Show();
}

void QCGame_FrostelCasual::OnObjectClicked(QCItem* object) {
    const std::string& name = object->GetName();
    // rfind with position 0 can match at the start alone, so this tests the prefix: "bonus_gear2"
    // is left out, "my_bonus_gear" is not. It comes before the click sound, so such an object
    // stays silent, as does one the tutorial forbids.
    if (name.rfind(kBonusGearPrefix, 0) == 0) return;
    if (!TutorialAllows(name)) return;
    PlayGameSound("click");
    auto* pick = dynamic_cast<QCPickItem*>(object);
    QCBoss* boss = GetBoss();
    // A click does not act on the object directly; it queues it as a walking target. An object
    // that is not a pick item, or a level without the character, ends with the sound.
    if (pick && boss) boss->QueueTarget(pick, true);
}

void QCGame_FrostelCasual::UpdateLevel() {
    if (QITutorial* tutorial = GetTutorial()) tutorial->Update();
    mOrders.Update();
}

// One call raises the stars by one step at most, and they are not taken back when money falls
// again. The second star is the highest money can give.
void QCGame_FrostelCasual::OnMoneyChanged(int32_t delta) {
    gAchievementState->CountMoney(delta);
    int32_t money = GetMoney();
    if (money >= mGoals.normal && mStars < 1) {
        mStars = 1;
        return;
    }
    if (money >= mGoals.expert && mStars < 2) mStars = 2;
}

// The total must be above 0, or a level without orders would count as handed out from the start.
bool QCGame_FrostelCasual::AllOrdersHandedOut() const {
    return mOrders.GetTotal() > 0 && mOrders.GetRemaining() == 0;
}

bool QCGame_FrostelCasual::noClientActive() const {
    return mClients.GetActiveClients().empty();
}

// An endless level ends when no lives are left. A career level waits until the orders, the
// clients, the icon queue and the bikes are all done; without an icon controller it does not
// finish.
bool QCGame_FrostelCasual::IsLevelFinished() {
    if (IsEndless()) return mLives < 1;
    return AllOrdersHandedOut() && noClientActive() && mIcons && mIcons->IsQueueEmpty() && AreAllBikesIdle();
}

// Reports the star count with the bonus included, whether or not CompleteLevel has added it: 2
// stars with the flag clear give 3, and after the bonus 3 stars with the flag set give 3 again.
void QCGame_FrostelCasual::OnLevelFinished() {
    if (mStars < 1) return;
    gAchievementState->OnLevelFinished(mClientLost ? mStars : mStars + 1);
}

void QCGame_FrostelCasual::CompleteLevel() {
    // A level won without a lost client earns one star more, up to 3. Setting the flag afterwards
    // keeps a second call from adding another, and keeps OnLevelFinished from counting the bonus
    // twice.
    if (mStars > 0 && mStars < 3 && !mClientLost) {
        ++mStars;
        mClientLost = true;
    }
    // Stands after the bonus, so the stored stars include it. The conditions are checked again
    // here, so a level ended before its orders and clients are done, or below the normal goal,
    // stores nothing.
    if (!IsEndless() && AllOrdersHandedOut() && noClientActive() && GetMoney() >= mGoals.normal)
        StoreCareerResult();
    mOrders.Stop();
    if (mClosing.empty()) {
        showResult();
        return;
    }
    startConversation(mClosing, false);
}

void QCGame_FrostelCasual::ExitLevel() {
    GetItemHelperManager()->Disable();
    if (QITutorial* tutorial = GetTutorial()) tutorial->EndLevel();
    if (auto* hud = dynamic_cast<QCHud*>(mHud)) hud->EndLevel();
}

// The icon is offered to the bike standing in the dock; the result is false when the object is no
// dock, the dock is empty or the bike refuses. Waiting bikes are released in each of these cases
// too.
bool QCGame_FrostelCasual::OnDock(QCItem* object, QIIcon* icon) {
    auto* dock = dynamic_cast<QIDock*>(object);
    QIBike* bike = dock ? dock->GetDockedBike() : nullptr;
    bool taken = bike && bike->AcceptOrder(icon);
    ReleaseWaitingBikes();
    return taken;
}

void QCGame_FrostelCasual::ShowOrderFocus(int param) {
    GetItemHelperManager()->HandleEvent(0, "focus_order", param, {});
}

// Sends the same event name as ShowOrderFocus with 1 in place of 0, so the two names must stay
// equal for the pair to match.
void QCGame_FrostelCasual::HideOrderFocus() {
    GetItemHelperManager()->HandleEvent(1, "focus_order", 0, {});
}

void QCGame_FrostelCasual::OnBeforeShow() {
    QCBoard_Game::OnBeforeShow();
    if (mHud) mHud->Show();
}

// Mirrors OnBeforeShow: the HUD is hidden before the board's own step, while on showing it comes
// after it.
void QCGame_FrostelCasual::OnBeforeHide() {
    if (mHud) mHud->Hide();
    QCBoard_Game::OnBeforeHide();
}
