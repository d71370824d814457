/*
 * Runs a level object made of parts: its skin, animations, signals, timer and visibility. Load
 * reads the object's description and builds the parts, then BindLevel applies what the placement
 * overrides and loads the images. Update drives the parts and the timer while the object is in the
 * level and visible. UnbindLevel releases the images but keeps the parts, which last until
 * DestroyParts or the object's end. Flags read through the flag interface can decide whether the
 * object appears and which skin it wears.
 */
#include "world/item.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/flag_interface.h"
#include "engine/game_timer.h"
#include "engine/sound/sound_manager.h"
#include "platform/log.h"

std::vector<QCItem*> gItemList;
std::map<std::string, QCItem*> gItemsByName;

namespace {

// generate_event chains an object's signals; one that leads back to itself stops at this depth.
constexpr int kMaxSignalDepth = 16;
// And the signals one outermost signal raises, however wide the chains fan out.
constexpr int kMaxRaisedSignals = 1024;
thread_local int gSignalDepth = 0;
// Counts across the whole tree of nested signals and is not lowered when one returns, unlike the
// depth. Two chains side by side therefore draw on the same budget.
thread_local int gRaisedSignals = 0;
// Each limit is logged once per outermost signal.
thread_local bool gDepthLogged = false;
thread_local bool gBudgetLogged = false;

// A flag interface installed as a service (tests, tools) comes before the application's.
QCFlagInterface* flagInterface() {
    if (QCFlagInterface* installed = ServiceSlot<QCFlagInterface>::Get()) return installed;
    return GetEngine() ? GetEngine()->GetFlagInterface() : nullptr;
}

float upgradeModifier(const std::string& flag) {
    QIItemBoard* board = GetItemBoard();
    return board ? board->GetUpgradeModifier(flag) : 0.0f;
}

// Empty entries are kept: "a,,b" gives three. Text without a comma gives itself, so the result has
// at least one entry.
std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        entries.push_back(text.substr(start, comma - start));
    entries.push_back(text.substr(start));
    return entries;
}

std::string attribute(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeString(node, name, text);
    return text;
}

}  // namespace

QCItem* FindItem(const std::string& name) {
    auto it = gItemsByName.find(name);
    return it == gItemsByName.end() ? nullptr : it->second;
}

// Turns chances into adjoining ranges that cover 0 to 1, in document order. Chances 1 and 3 sum to
// 4 and give 0 to 0.25 and 0.25 to 1. An element lacking either attribute is left out.
std::vector<WeightedAnim> LoadWeightedAnims(XmlNode node, const char* path) {
    std::vector<WeightedAnim> anims;
    std::vector<float> chances;
    ForEachXmlNode(node, path, [&](XmlNode element) {
        WeightedAnim anim;
        float chance = 0.0f;
        if (!ReadAttributeString(element, "animation", anim.anim) ||
            !ReadAttributeFloat(element, "chance", chance))
            return true;
        anims.push_back(anim);
        chances.push_back(std::max(chance, 0.0f));
        return true;
    });
    float sum = 0.0f;
    for (float chance : chances) sum += chance;
    // Without this the division below would be by zero; when no chance is above zero, the
    // animations share the range equally.
    if (!anims.empty() && sum == 0.0f) {
        std::fill(chances.begin(), chances.end(), 1.0f / float(anims.size()));
        sum = 1.0f;
    }
    float lower = 0.0f;
    for (size_t i = 0; i < anims.size(); ++i) {
        anims[i].lower = lower;
        lower += chances[i] / sum;
        anims[i].upper = lower;
    }
    return anims;
}

bool StringInList(const std::string& text, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

QCItem::QCItem() = default;

QCItem::~QCItem() = default;

void QCItem::SetVisible(bool visible) {
    mVisible = visible;
    // Hover is cleared on showing as well as on hiding, so an object that reappears does not start
    // out highlighted.
    mHover = false;
}

std::vector<QEffectItem*> QCItem::GetEffectChildren() {
    std::vector<QEffectItem*> children;
    for (const auto& part : mParts) children.push_back(part.get());
    return children;
}

void QCItem::Load(XmlNode node) {
    ReadAttributeString(node, "orient", mOrient);
    // mBaseSkin remembers the skin to fall back to when no nominal_skin flag is set; mSkin may be
    // replaced by a flag.
    if (ReadAttributeString(node, "skin", mSkin)) mBaseSkin = mSkin;
    ReadAttributeString(node, "helper_flag", mHelperFlag);
    for (XmlNode start : node.children("nominal_start")) {
        std::string flag = attribute(start, "flag");
        if (!flag.empty()) mNominalStart.insert(flag);
    }
    for (XmlNode skin : node.children("nominal_skin")) {
        std::string flag = attribute(skin, "flag"), newSkin = attribute(skin, "new_skin");
        // For a flag listed twice the first new_skin stays.
        if (!flag.empty() && !newSkin.empty()) mNominalSkins.try_emplace(flag, newSkin);
    }
    ReadAttributeCoordinate(node, "pos_x", mPosition.x);
    ReadAttributeCoordinate(node, "pos_y", mPosition.y);
    ReadAttributeCoordinate(node, "offs_x", mOffset.x);
    ReadAttributeCoordinate(node, "offs_y", mOffset.y);
    LoadEffect(node, GetItemEffectRunner());
    loadParts(node);
    loadSignals(node);
}

void QCItem::loadParts(XmlNode node) {
    for (XmlNode child : node.children("part")) {
        auto part = std::make_unique<QCItemPart>(this);
        part->Load(child);
        const std::string& alias = part->GetAlias();
        // On a duplicate alias the first part keeps it; the later part is still added and can be
        // found by name. The raw pointer stays good after the move below, since only the owning
        // pointer moves.
        if (!alias.empty() && !mAliases.try_emplace(alias, part.get()).second)
            LogMessage("Error aliace item part: name:%s, aliace:%s ", part->GetName().c_str(), alias.c_str());
        mParts.push_back(std::move(part));
    }
}

void QCItem::loadSignals(XmlNode node) {
    for (XmlNode child : node.children("event")) {
        SignalEvent event;
        if (!ReadAttributeString(child, "signal", event.signal)) continue;
        std::string part, anim;
        // Part and animation count only as a pair. If either is missing or empty both stay empty,
        // and the event can still play its sound or raise its signal.
        bool both = ReadAttributeString(child, "part", part) && ReadAttributeString(child, "anim", anim);
        if (both && !event.signal.empty() && !part.empty() && !anim.empty()) {
            event.part = part;
            event.anim = anim;
        }
        ReadAttributeString(child, "sound", event.sound);
        ReadAttributeString(child, "generate_event", event.generate_event);
        ReadAttributeBool(child, "loop", event.loop);
        mSignals.emplace(event.signal, event);
    }
}

void QCItem::BindLevel(XmlNode placement) {
    if (ReadAttributeString(placement, "skin", mSkin)) mBaseSkin = mSkin;
    SetSkin(mSkin, true);
    // Gives the parts their skin and orientation and loads their images, so it comes before the
    // placement's own animation is played.
    PlayAnimAllParts("", false);
    std::string anim;
    if (ReadAttributeString(placement, "anim", anim)) PlayAnim(anim, true, false);
    mBound = true;
    // For an object with nominal_start flags the flags alone decide whether it is in the level;
    // the placement's "stop" is not read.
    if (!mNominalStart.empty()) {
        ApplyNominalFlags(false);
        return;
    }
    bool stop = false;
    ReadAttributeBool(placement, "stop", stop);
    if (stop) SetVisible(false);
    mInLevel = !stop;
}

// Returns the sum of the upgrade modifiers of the set flags, from both tables. Without a flag
// interface it returns 0 and changes nothing. It can be called again after flags change, because
// the skin is worked out from mBaseSkin each time.
float QCItem::ApplyNominalFlags(bool activate) {
    if (mNominalStart.empty() && mNominalSkins.empty()) return 0.0f;
    QCFlagInterface* flags = flagInterface();
    if (!flags) return 0.0f;
    float modifier = 0.0f;
    bool anySet = false;
    for (const std::string& flag : mNominalStart) {
        if (!flags->IsFlagSet(flag)) continue;
        modifier += upgradeModifier(flag);
        anySet = true;
    }
    std::string skin = mBaseSkin;
    for (const auto& [flag, newSkin] : mNominalSkins) {
        if (!flags->IsFlagSet(flag)) continue;
        modifier += upgradeModifier(flag);
        // With several flags set, the last one visited gives the skin, while the modifiers of all
        // of them add up.
        skin = newSkin;
    }
    if (skin != mSkin) {
        SetSkin(skin, true);
        // The new skin needs its own images, which PlayAnimAllParts loads before it restarts the
        // current animation, here looped.
        PlayAnimAllParts(mCurrentAnim, true);
    }
    // One set flag is enough to bring the object in. Objects with only nominal_skin entries keep
    // their presence as it was.
    if (!mNominalStart.empty()) {
        mInLevel = anySet;
        SetVisible(anySet);
        if (activate) SetActive(anySet);
    }
    return modifier;
}

// Switching off does nothing at this level; a derived class that needs it has to override.
void QCItem::SetActive(bool on) {
    if (on) Show(true);
}

void QCItem::UnbindLevel() {
    mInLevel = false;
    for (const auto& part : mParts) part->ReleaseImages();
    mBound = false;
}

void QCItem::DestroyParts() {
    // The aliases hold raw pointers into mParts, so they go first.
    mAliases.clear();
    mParts.clear();
}

void QCItem::Update() {
    if (!mInLevel || !mVisible) return;
    for (const auto& part : mParts) part->Update();
    // The timer stands still while the object is hidden or out of the level. A timer of 0.05 with
    // frames of 0.02 fires on the third update.
    if (mTimer <= 0.0f) return;
    mTimer -= gFrameTime;
    if (mTimer > 0.0f) return;
    // Cleared before the notification, so that OnNotify can start a new timer without having it
    // wiped afterwards.
    mTimer = 0.0f;
    OnNotify(mTimerCode);
}

void QCItem::OnSignal(const std::string& signal) {
    // Depth 0 means that this signal came from outside and not from another signal, so the budget
    // and the log flags start afresh.
    if (gSignalDepth == 0) {
        gRaisedSignals = 0;
        gDepthLogged = gBudgetLogged = false;
    }
    // An event that raises its own signal runs 16 times, at depths 0 to 15; the next call is
    // turned away here.
    if (gSignalDepth >= kMaxSignalDepth) {
        if (!gDepthLogged)
            platform::LogLine(platform::Printable("object \"" + mName + "\": signal \"" + signal +
                                                  "\" raised " + std::to_string(kMaxSignalDepth) +
                                                  " signals deep; the chain stops here"));
        gDepthLogged = true;
        return;
    }
    ++gSignalDepth;
    auto [first, last] = mSignals.equal_range(signal);
    // Copies: a raised signal may run code that changes the table.
    std::vector<SignalEvent> events;
    for (auto it = first; it != last; ++it) events.push_back(it->second);
    for (const SignalEvent& event : events) {
        if (QCItemPart* part = event.part.empty() ? nullptr : FindPart(event.part)) {
            std::vector<std::string> choices = splitCommas(event.anim);
            if (choices.size() == 1) {
                // A single animation also sets the part's visibility: the part is hidden if it
                // cannot play it. A choice from a comma list leaves the visibility alone.
                part->SetVisible(part->PlayAnim(event.anim, event.loop, false));
            } else {
                int k = RandomInt(1, int32_t(choices.size()));
                part->PlayAnim(choices[size_t(k - 1)], event.loop, false);
            }
        }
        // The raised signal runs to its end before this event's sound and before the remaining
        // events of the same signal.
        if (!event.generate_event.empty()) raiseSignal(event.generate_event);
        if (!event.sound.empty())
            if (SoundManager* sounds = GetSoundManager()) sounds->PlaySound(event.sound);
    }
    --gSignalDepth;
}

void QCItem::raiseSignal(const std::string& signal) {
    if (gRaisedSignals < kMaxRaisedSignals) {
        ++gRaisedSignals;
        OnSignal(signal);
        return;
    }
    if (!gBudgetLogged)
        platform::LogLine(platform::Printable("object \"" + mName + "\": one signal raised " +
                                              std::to_string(kMaxRaisedSignals) + " signals; \"" + signal +
                                              "\" and the rest are not raised"));
    gBudgetLogged = true;
}

// Parts that ignore broadcasts are passed over, and mCurrentAnim changes only if at least one part
// played the animation. PlayAnimAllParts reaches those parts too and reloads skin, orientation and
// images.
bool QCItem::PlayAnim(const std::string& anim, bool loop, bool applyOrient) {
    bool played = false;
    for (const auto& part : mParts) {
        if (part->IsIgnoreBroadcastState()) continue;
        if (applyOrient) part->SetOrient(mOrient, false);
        played |= part->PlayAnim(anim, loop, false);
    }
    if (played) mCurrentAnim = anim;
    return played;
}

bool QCItem::PlayAnimAllParts(const std::string& anim, bool loop) {
    bool played = false;
    for (const auto& part : mParts) {
        part->SetSkin(mSkin, false);
        part->SetOrient(mOrient, false);
        part->LoadImages();
        played |= part->PlayAnim(anim, loop, false);
    }
    if (played) mCurrentAnim = anim;
    return played;
}

bool QCItem::PlayAnimRange(const std::string& anim, int32_t first, int32_t last, float fps,
                           bool applyOrient) {
    bool played = false;
    for (const auto& part : mParts) {
        if (part->IsIgnoreBroadcastState()) continue;
        if (applyOrient) part->SetOrient(mOrient, false);
        played |= part->PlayAnimRange(anim, first, last, fps);
    }
    if (played) mCurrentAnim = anim;
    return played;
}

void QCItem::StopAnim() {
    for (const auto& part : mParts)
        if (!part->IsIgnoreBroadcastState()) part->StopAnim();
}

void QCItem::PauseParts(bool pause) {
    for (const auto& part : mParts) {
        if (pause)
            part->PauseAnim();
        else
            part->ResumeAnim();
    }
}

void QCItem::StopAtAnimEnd(const std::string& anim) {
    for (const auto& part : mParts) {
        int32_t frames = part->GetAnimFrameCount(anim);
        // Frames count from zero, so an animation of 8 frames stops at 7. Parts without this
        // animation keep the stop frame they had.
        if (frames > 0) part->SetStopFrame(frames - 1);
    }
}

std::string QCItem::PlayRandomAnim(const std::vector<std::string>& names, bool loop) {
    if (names.empty()) return {};
    const std::string& name = names[size_t(RandomInt(0, int32_t(names.size()) - 1))];
    PlayAnim(name, loop, false);
    // The name picked is returned even if no part could play it; an empty result means that the
    // list was empty.
    return name;
}

void QCItem::PlayWeightedAnim(const std::vector<WeightedAnim>& anims) {
    // The draw stays below 1 because the upper bounds are exclusive. With ranges split at 0.25, a
    // draw of 0.3 plays the second animation.
    float r = RandomFloat(0.0f, 0.9999f);
    for (const WeightedAnim& anim : anims) {
        if (anim.lower <= r && r < anim.upper) {
            PlayAnim(anim.anim, false, true);
            return;
        }
    }
}

// In the sequence a, b, c, advancing from b gives c, and from c an empty string, as there is no
// wrap to the start. Without advance it tells whether current is listed, returning it or an empty
// string.
std::string QCItem::GetNextAnim(const std::vector<std::string>& sequence, const std::string& current,
                                bool advance) {
    auto it = std::find(sequence.begin(), sequence.end(), current);
    if (it == sequence.end()) return {};
    if (!advance) return *it;
    ++it;
    return it == sequence.end() ? std::string() : *it;
}

void QCItem::SetSkin(const std::string& skin, bool apply) {
    mSkin = skin;
    // Without apply the skin is only stored, and the parts get it at the next PlayAnimAllParts.
    if (!apply) return;
    for (const auto& part : mParts) part->SetSkin(skin, false);
}

void QCItem::SetOrient(const std::string& orient, bool apply) {
    mOrient = orient;
    if (!apply) return;
    for (const auto& part : mParts) part->SetOrient(orient, true);
}

void QCItem::Show(bool show) {
    for (const auto& part : mParts) part->Show(show);
    // If the object has an "onshow" or "onhide" action that runs, visibility is left to that
    // action; otherwise it is set here directly.
    if (!RunAction(show ? "onshow" : "onhide", false)) SetVisible(show);
}

void QCItem::RunActionAll(const std::string& action) {
    RunAction(action, false);
    for (const auto& part : mParts) part->RunAction(action, false);
}

QCItemPart* QCItem::FindPart(const std::string& name, int index) const {
    for (const auto& part : mParts) {
        if (part->GetName() != name) continue;
        // The index counts only parts of this name, so 0 is the first of them and 1 the second.
        if (index-- == 0) return part.get();
    }
    return nullptr;
}

QCItemPart* QCItem::FindPartByAlias(const std::string& alias) const {
    auto it = mAliases.find(alias);
    return it == mAliases.end() ? nullptr : it->second;
}

QCItemPart* QCItem::GetPartAt(int index) const {
    if (index < 0 || size_t(index) >= mParts.size()) return nullptr;
    return mParts[size_t(index)].get();
}

int32_t QCItem::GetPartFrame(const std::string& partName) const {
    if (mParts.empty()) return 0;
    QCItemPart* part = partName.empty() ? nullptr : FindPart(partName);
    // An empty or unknown part name falls back to the first part; an object without parts reports
    // frame 0.
    if (!part) part = mParts.front().get();
    return part->GetAnimation().GetFrameIndex();
}

void QCItem::SetKeyColor(platform::Color color) {
    for (const auto& part : mParts)
        if (part->UsesColorKey()) part->SetBlendColor(color);
}
