/*
 * Turns a click into one message sent to a set of named objects. Loading keeps only the names,
 * activation looks up the objects, and a click sends to those found, so the pointers are held just
 * between activation and deactivation.
 */
#include "objects/props/click_trigger.h"

#include "platform/log.h"

void QCClickTrigger::Load(XmlNode node) {
    QCPickItem::Load(node);
    for (XmlNode child : node.children("listeners")) {
        std::string name;
        ReadAttributeText(child, "listener", name, kPathSize);
        // A name listed twice makes one entry, so its object hears each click once.
        if (!name.empty()) mListeners.emplace(name, nullptr);
    }
    ReadAttributeText(node, "message", mMessage, kPathSize);
}

void QCClickTrigger::SetActive(bool on) {
    QCPickItem::SetActive(on);
    for (auto& [name, listener] : mListeners) {
        listener = on ? FindItem(name) : nullptr;
        if (on && !listener && !mLoggedListeners)
            platform::LogLine(platform::Printable("object \"" + GetName() + "\": listener \"" + name +
                                                  "\" names no object; it is not told"));
    }
    mLoggedListeners = mLoggedListeners || on;
}

bool QCClickTrigger::Click() {
    if (!IsInLevel()) return true;
    for (const auto& [name, listener] : mListeners)
        if (listener) listener->OnMessage(mMessage);
    return true;
}
