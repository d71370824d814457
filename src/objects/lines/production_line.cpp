/*
 * Links the objects of a line by name and runs the simple tray and the order point. Fill puts a
 * product on a tray and Interact moves it into the title character's hands, with mHasProduct
 * telling the two states apart. The order point leaves finding and starting the factory to its
 * derived classes and decides only when that may happen.
 */
#include "objects/lines/production_line.h"

#include "engine/sound/sound_manager.h"
#include "objects/machines/machine_rules.h"
#include "platform/log.h"
#include "world/held_thing.h"

// The flag belongs to the caller and may cover several names: FindChargers passes one for its
// whole list, so of two missing trays only the first is logged.
void LogMissingPartner(const QCItem& self, const char* role, const std::string& name, bool& logged) {
    if (logged) return;
    logged = true;
    platform::LogLine(platform::Printable("object \"" + self.GetName() + "\": " + role + " \"" + name +
                                          "\" names no object of the class it needs; it goes without"));
}

// Reads into a local string first, so that an empty attribute cannot wipe out the text already
// held.
void ReadKeptText(XmlNode node, const char* name, std::string& text, size_t size) {
    std::string read;
    bool found = size ? ReadAttributeText(node, name, read, size) : ReadAttributeString(node, name, read);
    if (found && !read.empty()) text = read;
}

std::vector<std::string> ReadChargerNames(XmlNode node) {
    std::vector<std::string> names;
    for (const char* attribute : {"charger", "additional_charger"}) {
        // Declared inside the loop, so an absent second attribute gives an empty name and not a
        // repeat of the first. The result has two entries in either case.
        std::string name;
        ReadAttributeString(node, attribute, name);
        names.push_back(name);
    }
    return names;
}

void QCProductTray::SetActive(bool on) {
    QCPickItem::SetActive(on);
    SetVisible(false);
    mHasProduct = false;
}

bool QCProductTray::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands || !mHasProduct) return false;
    HeldThing thing(mProduct);
    if (!HeldThingList::CanTake(thing, *hands)) return false;
    // Every reason to refuse is checked above, so a true answer means the product could be taken
    // at that moment.
    if (testOnly) return true;
    SetVisible(false);
    hands->Add(thing);
    mHasProduct = false;
    return false;
}

void QCProductTray::Fill(const std::string& product) {
    mHasProduct = true;
    mProduct = product;
    PlayAnim(product, true, false);
    SetVisible(true);
}

void QCLineOrder::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "factory", mFactoryName);
    ReadAttributeString(node, "product", mProduct);
}

void QCLineOrder::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!on) return;
    mFactory = findFactory(mFactoryName);
    if (!mFactory) LogMissingPartner(*this, "factory", mFactoryName, mLogged);
    if (mProduct.empty() && !mLoggedProduct) {
        mLoggedProduct = true;
        platform::LogLine(platform::Printable("object \"" + GetName() + "\": no product; it makes nothing"));
    }
}

bool QCLineOrder::Interact(QCItem* other, bool testOnly, int& result) {
    if (!mFactory || mProduct.empty() || !hasTray()) {
        PlayGameSound("wrong");
        return false;
    }
    // The first call of a visit starts the work; the act that follows starts no second tray.
    if (!testOnly || mFactory->IsBusy()) return false;
    startFactory(mProduct);
    return true;
}
