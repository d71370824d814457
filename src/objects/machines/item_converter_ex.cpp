/*
 * Layers wear, repair and product highlighting over the cooking cycle of the converter base. The
 * overrides feed extra steps into that cycle: a broken machine takes over the visit, and entering
 * the ready state is passed to the breakdown helper. Highlight events run beside it and read the
 * current state and pair without changing them.
 */
#include "objects/machines/item_converter_ex.h"

#include <algorithm>

#include "game/tutorial.h"
#include "graphics/item_helper_manager.h"
#include "objects/machines/machine_rules.h"

namespace {

constexpr int kEventChargeFactory = 9;
const char* const kBikeHelp = "bike_help";
const char* const kBikeHelpRedirected = "bike_help_redirected";

}  // namespace

QCItemConverterEx::QCItemConverterEx() : QCConverterBase("product_part"), QCBreakdownHelper(this) {}

void QCItemConverterEx::Load(XmlNode node) {
    QCConverterBase::Load(node);
    QCBreakdownHelper::Load(node);
    QIItemHelper::Load(node);
}

void QCItemConverterEx::BindLevel(XmlNode placement) {
    QCPickItem::BindLevel(placement);
    LoadPlacement(placement);
}

void QCItemConverterEx::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCConverterBase::OnAnimEnd(part, anim);
    OnOwnerAnimEnd(anim);
}

void QCItemConverterEx::OnEnteredReady(const std::string& anim) {
    Use(anim == "idle" ? std::string() : anim);
}

void QCItemConverterEx::OnInputLoaded() {
    RaiseTutorialEvent(kEventChargeFactory);
}

// True means the visit was handled as one to a broken machine and answer holds its outcome; a
// working machine returns false and leaves answer untouched. A test skips the refresh.
bool QCItemConverterEx::InteractFirst(bool testOnly, bool& answer) {
    if (!IsBroken()) return false;
    answer = InteractBroken(testOnly);
    if (!testOnly) Refresh();
    return true;
}

void QCItemConverterEx::SetHover(IntPoint mouse, bool on) {
    QCPickItem::SetHover(mouse, on);
    if (TutorialAllows(GetName())) ShowHelper(on);
}

bool QCItemConverterEx::GetHelperTargets(std::vector<std::string>& targets) {
    if (GetState() == kReady || GetState() == kCorruption) targets.push_back(GetCurrentPair().to);
    return !targets.empty();
}

bool QCItemConverterEx::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    if (!IsVisible() || IsBroken()) return false;
    if (event.kind == HelperEvent::kOff) return true;
    if (event.kind != HelperEvent::kOn || (event.mode != 1 && event.mode != 2) || event.name != kBikeHelp)
        return false;
    ItemHelperManager* helper = GetItemHelperManager();
    // Products claimed by machines asked earlier are gone from wanted, so when a product is wanted
    // once, a second machine cooking it answers false.
    std::vector<std::string> wanted = HelperNamesLeft(event, names);
    int state = GetState();
    if (state == kCooking || state == kReady || state == kCorruption) {
        const std::string& to = GetCurrentPair().to;
        if (std::find(wanted.begin(), wanted.end(), to) == wanted.end()) return false;
        // One machine answers for one wanted product.
        event.taken.push_back(to);
        if (helper)
            helper->RemoveQueuedEvent(event, HelperEvent::kOn, kBikeHelpRedirected, GetCurrentPair().from);
        return true;
    }
    // In the other states the machine does not light up itself: for the first wanted name that one
    // of its pairs makes, it queues a redirected event for that pair's input and stops, so one
    // call queues at most one redirect.
    for (const std::string& name : wanted) {
        for (const auto& [from, pair] : GetPairs()) {
            if (pair.to != name) continue;
            if (helper)
                helper->QueueEvent(event, HelperEvent::kOn, kBikeHelpRedirected, event.param, {from}, from);
            return false;
        }
    }
    return false;
}
