/*
 * Runs a press as a small state cycle driven by animation ends: idle, push, then either pop and
 * back to idle, or pushed and staying there. A visit starts it, and the linked object hears of it
 * once the push animation has finished.
 */
#include "objects/machines/pers_button.h"

#include "platform/log.h"

namespace {

const char* const kPushAnim = "push";
const char* const kPopAnim = "pop";

}  // namespace

void QCPersButton::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeBool(node, "auto_return", mAutoReturn);
}

void QCPersButton::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (on) setState(kIdle);
}

// A push or pop the button lacks ends at once, so it never stays half pressed.
void QCPersButton::setState(int state) {
    mState = state;
    switch (state) {
        case kIdle:
            PlayAnim("idle", true, false);
            break;
        case kPush:
            if (!PlayAnim(kPushAnim, false, false)) pushEnded();
            break;
        case kPushed:
            PlayAnim("pushed", true, false);
            break;
        case kPop:
            if (!PlayAnim(kPopAnim, false, false)) setState(kIdle);
            break;
    }
}

// The message goes out while the state is still kPush; the button moves on afterwards. A missing
// link is logged once per button.
void QCPersButton::pushEnded() {
    if (mLinked) {
        mLinked->OnMessage("pers_button_pushed");
    } else if (!mLoggedUnlinked) {
        mLoggedUnlinked = true;
        platform::LogDetail(platform::Printable("Warning! Push button <" + GetName() +
                                                "> is linked to no object; its push tells nobody"));
    }
    setState(mAutoReturn ? kPop : kPushed);
}

void QCPersButton::OnAnimEnd(QCItemPart* part, const std::string& anim) {
    QCPickItem::OnAnimEnd(part, anim);
    // State and animation must both match, so an end that arrives after the state has changed
    // sends no second message.
    if (anim == kPushAnim && mState == kPush)
        pushEnded();
    else if (anim == kPopAnim && mState == kPop)
        setState(kIdle);
}

bool QCPersButton::Interact(QCItem* other, bool testOnly, int& result) {
    if (!other || other->GetName() != "boss" || mState != kIdle) return false;
    if (!testOnly) setState(kPush);
    return true;
}
