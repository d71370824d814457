/*
 * Turns a change of the shown state into one on or off event for the helper manager, sent to the
 * targets the object names at that moment.
 */
#include "world/item_helper.h"

#include "graphics/item_helper_manager.h"

void QIItemHelper::Load(XmlNode node) {
    ReadAttributeString(node, "helper_flag", mHelperFlag);
    ReadAttributeString(node, "fixed_helper_skin", mFixedSkin);
    ReadAttributeString(node, "fixed_helper_anim", mFixedAnim);
}

void QIItemHelper::ShowHelper(bool on) {
    if (on == mShown) return;
    std::vector<std::string> targets;
    ItemHelperManager* helper = GetItemHelperManager();
    if (GetHelperTargets(targets)) {
        if (helper)
            helper->HandleEvent(on ? HelperEvent::kOn : HelperEvent::kOff, mHelperFlag,
                                on ? GetHelperParam() : 0, targets);
    } else if (mShown && !on && helper) {
        // With no targets left, the off event still goes out, carrying an empty list.
        helper->HandleEvent(HelperEvent::kOff, mHelperFlag, 0, {});
    }
    mShown = on;
}
