/*
 * Runs and draws an order icon while the patience of its clients lasts. Picture names go from the
 * ui template into gOrderTemplates, and the constructor turns them into the icon's own frame
 * sequences, so the templates have to be loaded before icons are built. Tick drains the stamina,
 * which picks the gauge frame and in the end hides the icon. The mouse handlers hand the icon to
 * the board, whose drop callbacks end the drag; while mDragging is set the stamina stands still.
 */
#include "game/hud/ui_order.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/engine.h"
#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "game/order_queue.h"
#include "game/tutorial.h"
#include "ui/widget_type_registry.h"
#include "world/board_game.h"

namespace {

constexpr size_t kTextureNameLimit = 127;

// Filled on the loading thread before the screens are built, read after the join.
std::map<std::string, QCUIOrder::Template> gOrderTemplates;

// An empty name adds no frame, so a picture that is left out shows as a frame count of 0, which
// drawTemplate tests for the back.
void addTexture(FrameSequence& sequence, const std::string& texture) {
    if (!texture.empty()) sequence.AddFrame(texture, 0, 0, 0, 0, "");
}

std::unique_ptr<QCCandyWidget> makeOrder(QCEngine* app, QCDialog* parent) {
    return std::make_unique<QCUIOrder>(parent, app);
}

}  // namespace

void QCUIOrder::LoadTemplates(XmlNode uiRoot) {
    for (XmlNode node : uiRoot.children("template")) {
        if (std::string(node.attribute("id").value()) != "template_order") continue;
        for (XmlNode types : node.child("descriptor").children("types")) {
            Template entry;
            // The single & reads all four attributes even when one of them fails; && would stop at
            // the first failure.
            bool complete = ReadAttributeString(types, "type", entry.type) &
                            ReadAttributeString(types, "avatar_client", entry.avatarClient) &
                            ReadAttributeString(types, "back", entry.back) &
                            ReadAttributeString(types, "ico_back", entry.icoBack);
            // An empty back is accepted, as drawTemplate can do without it; the avatar and the
            // icon back must name a texture.
            if (!complete || entry.avatarClient.empty() || entry.icoBack.empty()) {
                LogMessage("Error in UI order template: %s", entry.type.c_str());
                continue;
            }
            gOrderTemplates.emplace(entry.type, entry);
        }
        // The first "template_order" element ends the search; later ones with that id are not
        // read.
        return;
    }
}

void QCUIOrder::ClearTemplates() {
    gOrderTemplates.clear();
}

const std::map<std::string, QCUIOrder::Template>& QCUIOrder::GetTemplates() {
    return gOrderTemplates;
}

void QCUIOrder::RegisterWidgetType() {
    FillWidgetType("order", makeOrder);
}

QCUIOrder::QCUIOrder(QCCandyWidget* parent, QCEngine* app) : QCDialog(parent, app) {
    for (const auto& [type, entry] : gOrderTemplates) {
        Pictures& pictures = mTemplates[type];
        addTexture(pictures.back, entry.back);
        addTexture(pictures.avatar, entry.avatarClient);
        addTexture(pictures.icoBack, entry.icoBack);
    }
    // Held only while on screen.
    forEachSequence(&FrameSequence::ReleaseTextures);
}

QCUIOrder::~QCUIOrder() {
    if (PickManager* picks = GetPickManager()) picks->ForgetIcon(this);
}

void QCUIOrder::Load(XmlNode node) {
    QCDialog::Load(node);
    ReadAttributeCoordinate(node, "take_offset_x", mTakeOffsetX);
    ReadAttributeCoordinate(node, "take_offset_y", mTakeOffsetY);
    ReadAttributeFloat(node, "stamina_warning", mStaminaWarning);
    std::string back;
    ReadAttributeText(node, "stamina_back", back, kTextureNameLimit);
    // Cleared first, because the frames below are appended and a second Load would otherwise
    // double them.
    mStaminaBack.Clear();
    mStaminaGfx.Clear();
    mCounter.Clear();
    addTexture(mStaminaBack, back);
    auto readFrames = [&node](const char* child, FrameSequence& sequence) {
        for (XmlNode frame : node.children(child)) {
            std::string texture;
            ReadAttributeString(frame, "frame", texture);
            addTexture(sequence, texture);
        }
    };
    readFrames("stamina_gfx", mStaminaGfx);
    readFrames("counter", mCounter);
    // While the icon is hidden the textures of the new frames are let go again; Activate acquires
    // them when it is shown.
    if (!IsVisibleInTree()) {
        mStaminaBack.ReleaseTextures();
        mStaminaGfx.ReleaseTextures();
        mCounter.ReleaseTextures();
    }
    // Comes after the gauge frames and the warning threshold are read, since SetStamina uses both.
    SetStamina(kFullStamina);
}

// Without level rules the fatigue is 0 and the icon loses no patience. An unknown type is logged
// but still stored, and drawTemplate then draws no vehicle picture for it.
void QCUIOrder::SetClientType(const std::string& type) {
    // Lets the warning run again for the new order.
    mWarningShown = false;
    mClientType = type;
    const QILevelRules* rules = GetLevelRules();
    mFatigue = rules ? rules->GetBikeFatigue(type) : 0.0f;
    mHappyStamina = rules ? rules->GetBikeHappyStamina(type) : 0.0f;
    if (!mTemplates.count(type)) LogMessage("Error in QCUIOrder::SetClientType: <%s>", type.c_str());
}

// Above 100 (the endless regain) the gauge shows its first frame, at 0 or below its last.
void QCUIOrder::SetStamina(float value) {
    mStamina = value;
    size_t frames = mStaminaGfx.GetFrameCount();
    // With no frames, frames - 1 would wrap round to a huge number.
    if (frames > 0) {
        // With 4 frames, a stamina of 70 gives 30 / 100 * 4 = 1.2 and so frame 1. A stamina of 0
        // gives 4, held to frame 3, and 130 gives -1.2, held to frame 0.
        float lost = (kFullStamina - value) / kFullStamina * float(frames);
        mStaminaGfx.SetFrame(size_t(std::clamp(lost, 0.0f, float(frames - 1))));
    }
    // The threshold stays at -1 unless the layout sets one, so a positive stamina then gives no
    // warning.
    if (value < mStaminaWarning && !mWarningShown) {
        mWarningShown = true;
        RunAction("warning_order", true);
    }
}

void QCUIOrder::SetHomePosition(double x, double y) {
    // During a drag the mouse owns the position; the new home is just stored, and OnDropReleased
    // moves the icon there.
    if (!mDragging) {
        SetPos(int(x), int(y));
        platform::Rect r = GetLogicalRect();
        // Scaling effects work from the middle of the icon: a home x of 720 and a width of 100
        // give 770.
        SetScalePoint({int(x + r.w * 0.5), int(y + r.h * 0.5)});
    }
    mHomeX = x;
    mHomeY = y;
}

void QCUIOrder::SetClientCount(int32_t count) {
    mClientCount = count;
    // Frames count from 0, so 3 clients take frame 2 and need at least 3 frames. Paint makes the
    // same test and leaves the counter out when there is no frame for the number, rather than
    // showing an old one.
    if (count > 0 && mCounter.GetFrameCount() >= size_t(count)) mCounter.SetFrame(size_t(count - 1));
}

void QCUIOrder::Tick() {
    QCDialog::Tick();
    // The test for a stamina of 0 or less keeps an order that has run out from costing a second
    // life if the icon is shown again before its stamina is refilled.
    if (mDragging || !IsVisibleInTree() || mStamina <= 0.0f) return;
    // A fatigue of 2 with a multiplier of 1.5 and a frame time of 0.02 takes away 0.06.
    float stamina = mStamina - mFatigue * gFrameTime * mStaminaMultiplier;
    QILevelRules* rules = GetLevelRules();
    bool endless = rules && rules->IsEndless();
    // Endless levels give some patience back: a client hate of 0.5 and 3 owned upgrades add 0.8
    // per unit of frame time. When this exceeds the fatigue the stamina climbs, even above 100.
    if (endless) stamina += (rules->GetClientHate() + 0.1f * float(rules->CountOwnedUpgrades())) * gFrameTime;
    // While the tutorial holds this lock, an order about to run out is kept at 1 instead.
    if (stamina <= 0.0f && TutorialHolds("lock_stamina")) stamina = 1.0f;
    if (stamina > 0.0f) {
        SetStamina(stamina);
        return;
    }
    // Stored directly, since SetStamina could still start the warning on an icon that is about to
    // be hidden.
    mStamina = stamina;
    ApplyVisibility(false);
    if (endless) rules->SetLives(std::max(0, rules->GetLives() - 1));
}

// Does not look at which command ended: the end of an effect puts the icon back to normal size and
// marks it ready.
void QCUIOrder::OnEffectFinished(const std::string& commandName, QEffectItem* item) {
    SetScalePoint({0, 0});
    SetScale(1.0f);
    mEffectReady = true;
}

void QCUIOrder::MouseEnter() {
    QCDialog::MouseEnter();
    if (QCEngine* engine = GetEngine()) engine->ShowOrderFocus(int(mColor));
}

void QCUIOrder::MouseLeave() {
    QCDialog::MouseLeave();
    if (QCEngine* engine = GetEngine()) engine->HideOrderFocus();
}

void QCUIOrder::MouseDown(int x, int y, int clickCount) {
    QCDialog::MouseDown(x, y, clickCount);
    if (TutorialHolds("lock_capture_bike")) return;
    QCBoard_Game* board = GetGameBoard();
    if (!board || !board->CanTakeIcon()) return;
    // If the board refuses the icon, mDragging stays false, so the patience keeps running and
    // MouseDrag does nothing.
    mDragging = board->TakeIcon(this);
    RaiseTutorialEvent(kEventTakeBike);
}

void QCUIOrder::MouseDrag(int x, int y) {
    if (TutorialHolds("lock_capture_bike") || !mDragging) return;
    QCEngine* engine = GetEngine();
    // Without an engine the mouse position is worked out by adding the icon's absolute position to
    // the local coordinates.
    IntPoint mouse = engine ? engine->GetMousePosition() : IntPoint(x + GetAbsX(), y + GetAbsY());
    if (QCBoard_Game* board = GetGameBoard()) board->MouseMove(mouse.x, mouse.y);
    SetPos(mouse.x + mTakeOffsetX, mouse.y + mTakeOffsetY);
    QCDialog::Tick();
}

// Leaves mDragging alone; the board's OnDropReleased call clears it.
void QCUIOrder::MouseUp(int x, int y, int clickCount) {
    QCDialog::MouseUp(x, y, clickCount);
    if (QCBoard_Game* board = GetGameBoard()) board->DropIcon();
}

void QCUIOrder::OnDropReleased() {
    // Must be cleared before SetHomePosition, which does not move an icon that is being dragged.
    mDragging = false;
    SetHomePosition(mHomeX, mHomeY);
}

void QCUIOrder::OnDropAccepted() {
    ApplyVisibility(false);
    RaiseTutorialEvent(kEventApplyBike);
}

void QCUIOrder::OnDropRejected() {
    RaiseTutorialEvent(kEventReleaseBike);
}

void QCUIOrder::Paint(platform::Graphics& g) {
    QCDialog::Paint(g);
    platform::Rect area{0, 0, GetWidth(), GetHeight()};
    float alpha = std::clamp(GetTreeAlpha(), 0.0f, 1.0f);
    // A tree alpha of 0.5 becomes 127, so the pictures fade together with the dialogs above the
    // icon.
    platform::Color white{255, 255, 255, uint8_t(alpha * 255.0f)};
    g.SetDrawMode(platform::DrawMode::Normal);
    g.SetColorizeImages(true);
    drawTemplate(g, area, alpha);
    // drawTemplate leaves its own colour set, which would otherwise tint the counter and the
    // gauge.
    g.SetColor(white);
    if (mClientCount > 0 && mCounter.GetFrameCount() >= size_t(mClientCount)) mCounter.Draw(g, area);
    mStaminaBack.Draw(g, area);
    mStaminaGfx.Draw(g, area);
    g.SetColorizeImages(false);
}

void QCUIOrder::drawTemplate(platform::Graphics& g, const platform::Rect& area, float alpha) {
    auto found = mTemplates.find(mClientType);
    if (found == mTemplates.end()) return;
    Pictures& pictures = found->second;
    platform::Color tint = platform::Color::FromArgb(mColor);
    platform::Color avatar{0, 0, 0, 255};
    if (pictures.back.GetFrameCount() > 0) {
        avatar = {255, 255, 255, uint8_t(alpha * 255.0f)};
        g.SetColor(avatar);
        pictures.back.Draw(g, area);
        // The order's colour takes over the fade; its own alpha is replaced.
        tint.a = avatar.a;
    }
    g.SetColor(tint);
    pictures.icoBack.Draw(g, area);
    g.SetColor(avatar);
    pictures.avatar.Draw(g, area);
}

// The constructor, Activate and Deactivate all go through here, so a new frame sequence must be
// added to these lists to have its textures acquired and released with the rest.
void QCUIOrder::forEachSequence(void (FrameSequence::*step)()) {
    for (FrameSequence* sequence : {&mStaminaBack, &mStaminaGfx, &mCounter}) (sequence->*step)();
    for (auto& [type, pictures] : mTemplates)
        for (FrameSequence* sequence : {&pictures.back, &pictures.avatar, &pictures.icoBack})
            (sequence->*step)();
}

void QCUIOrder::Activate() {
    QCDialog::Activate();
    forEachSequence(&FrameSequence::AcquireTextures);
}

void QCUIOrder::Deactivate() {
    QCDialog::Deactivate();
    forEachSequence(&FrameSequence::ReleaseTextures);
}
