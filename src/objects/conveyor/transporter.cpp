/*
 * Runs a conveyor whose controller loads randomly drawn products onto carriers that move
 * themselves. A carrier registers when it is activated, and the controller hands it the track and
 * speed at that moment. The controller's Update counts the interval and calls LoadProduct on the
 * first free carrier, whose own Update then advances the glide through step. A carrier is freed
 * again when its product is taken in Interact or after it has been seen at the end. Each side
 * holds raw pointers to the other, so both destructors undo the link.
 */
#include "objects/conveyor/transporter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_timer.h"
#include "engine/helpers.h"
#include "objects/machines/machine_rules.h"
#include "platform/log.h"

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Whole microseconds of a time in seconds; nothing for none, a negative or an undefined one.
int64_t micros(double seconds) {
    // Written as a negated test because a NaN fails each comparison and so ends up here too.
    if (!(seconds > 0.0)) return 0;
    double value = seconds * 1e6;
    // The limit is tested before rounding, since llround has no defined result for a value outside
    // the 64-bit range. Rounding absorbs float error: 0.01f is slightly below 0.01 but still gives
    // 10000.
    return value >= 9e18 ? kNever : std::llround(value);
}

// Saturates at kNever instead of overflowing. The test relies on b not being negative, which holds
// for results of micros.
int64_t addMicros(int64_t a, int64_t b) {
    return a > kNever - b ? kNever : a + b;
}

// A track coordinate of the data, kept within the coordinate range; undefined reads as 0.
void readCoordinate(XmlNode node, const char* name, float& value) {
    float read = 0.0f;
    if (!ReadAttributeFloat(node, name, read)) return;
    // Has to come before the clamp, which would pass a NaN through because both of its comparisons
    // fail.
    if (std::isnan(read)) read = 0.0f;
    value = std::clamp(read, -float(kCoordinateLimit), float(kCoordinateLimit));
}

}  // namespace

QCTransporter::~QCTransporter() {
    // Carriers may outlive the controller; with the pointer cleared, their deactivation and
    // destructor no longer call into it.
    for (QCTransporterItem* carrier : mCarriers) carrier->mController = nullptr;
}

void QCTransporter::Load(XmlNode node) {
    QCItem::Load(node);
    ReadAttributeFloat(node, "speed", mSpeed);
    readCoordinate(node, "start_x", mStartX);
    readCoordinate(node, "start_y", mStartY);
    readCoordinate(node, "end_x", mEndX);
    readCoordinate(node, "end_y", mEndY);
    ReadAttributeFloat(node, "generation_time", mGenerationTime);
    readGenerators(node);
}

// A speed on the placement replaces the one from Load, while its generators are added to those
// already read.
void QCTransporter::BindLevel(XmlNode placement) {
    QCItem::BindLevel(placement);
    ReadAttributeFloat(placement, "speed", mSpeed);
    readGenerators(placement);
}

void QCTransporter::readGenerators(XmlNode node) {
    for (XmlNode child : node.children("generator")) {
        Generator generator;
        ReadAttributeString(child, "product", generator.product);
        ReadAttributeFloat(child, "chance", generator.chance);
        if (!generator.product.empty()) mGenerators.push_back(generator);
    }
}

void QCTransporter::SetActive(bool on) {
    QCItem::SetActive(on);
    if (!on) {
        // Stops the loading of new products; carriers already under way glide on by their own
        // Update.
        mActive = false;
        return;
    }
    // A chance that is not above 0 (none, negative, undefined) gives nothing to share.
    float sum = 0.0f;
    for (auto it = mGenerators.begin(); it != mGenerators.end();) {
        if (it->chance > 0.0f && std::isfinite(it->chance)) {
            sum += it->chance;
            ++it;
            continue;
        }
        LogMessage("Warning! QCTransporter <%s> ignore product: %s", GetName().c_str(), it->product.c_str());
        it = mGenerators.erase(it);
    }
    // Chances of 3 and 1 become 0.75 and 0.25. With an empty list the loop body does not run, so a
    // sum of 0 is not divided by.
    for (Generator& generator : mGenerators) generator.chance /= sum;
    if (!(mSpeed > 0.0f) && (mStartX != mEndX || mStartY != mEndY) && !mLoggedSpeed) {
        mLoggedSpeed = true;
        platform::LogLine(platform::Printable("object \"" + GetName() +
                                              "\": speed is not above 0; its carriers stay at the start"));
    }
    // The first product therefore comes a full interval after activation.
    mGenerationMicros = 0;
    mActive = true;
}

std::string QCTransporter::ChooseProduct(float r) const {
    float sum = 0.0f;
    for (const Generator& generator : mGenerators) {
        // With shares of 0.75 and 0.25, r = 0.8 passes the first generator and stops at the
        // second, where the sum is 1.
        sum += generator.chance;
        if (sum >= r) return generator.product;
    }
    return mGenerators.empty() ? std::string() : mGenerators.back().product;
}

void QCTransporter::Update() {
    QCItem::Update();
    if (!mActive) return;
    mGenerationMicros = addMicros(mGenerationMicros, micros(gFrameTime));
    // Counted in whole microseconds like the glide, so an interval of 1 s is met on its 100th step.
    if (mGenerationMicros < micros(mGenerationTime) || mCarriers.empty()) return;
    auto free = std::find_if(mCarriers.begin(), mCarriers.end(),
                             [](const QCTransporterItem* carrier) { return !carrier->IsCarrying(); });
    // The counter is left standing here, so once the interval has passed, the first update that
    // finds a free carrier loads it without a new wait.
    if (free == mCarriers.end()) return;
    // Time beyond the interval is dropped: with steps of 0.3 s and an interval of 1 s the load
    // comes at 1.2 s, and the next count starts from 0, not 0.2.
    mGenerationMicros = 0;
    if (mGenerators.empty()) return;
    std::string product = ChooseProduct(RandomFloat(0.0f, 1.0f));
    if (!product.empty()) (*free)->LoadProduct(product);
}

void QCTransporter::Register(QCTransporterItem* carrier) {
    if (!carrier) return;
    if (std::find(mCarriers.begin(), mCarriers.end(), carrier) != mCarriers.end()) {
        LogMessage("Warning! QCTransporter::Register <%s> try miltiregister <%s>", GetName().c_str(),
                   carrier->GetName().c_str());
        return;
    }
    mCarriers.push_back(carrier);
    // The carrier keeps its own copy of these values, so a later change of speed here does not
    // reach it until it is registered again.
    carrier->PlaceOnTrack(mStartX, mStartY, mEndX, mEndY, mSpeed);
}

void QCTransporter::UnRegister(QCTransporterItem* carrier) {
    auto found = std::find(mCarriers.begin(), mCarriers.end(), carrier);
    if (found == mCarriers.end()) {
        LogMessage("Warning! QCTransporter::UnRegister <%s> can't unregister <%s>", GetName().c_str(),
                   carrier ? carrier->GetName().c_str() : "");
        return;
    }
    mCarriers.erase(found);
}

// The silent counterpart of UnRegister, used by the carrier's destructor; a carrier not in the
// list changes nothing.
void QCTransporter::forget(QCTransporterItem* carrier) {
    mCarriers.erase(std::remove(mCarriers.begin(), mCarriers.end(), carrier), mCarriers.end());
}

QCTransporterItem::QCTransporterItem() {
    SetAlphaPick(true);
}

QCTransporterItem::~QCTransporterItem() {
    if (mController) mController->forget(this);
}

void QCTransporterItem::Load(XmlNode node) {
    QCPickItem::Load(node);
    ReadAttributeString(node, "controller", mControllerName);
    ReadAttributeCoordinate(node, "connection_point_offset_x", mConnectionX);
    ReadAttributeCoordinate(node, "connection_point_offset_y", mConnectionY);
}

void QCTransporterItem::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (!on) {
        if (mController) mController->UnRegister(this);
        mController = nullptr;
        return;
    }
    // A free carrier waits hidden for its first product.
    setFree();
    // An item of this name that is not a QCTransporter also gives null and counts as not found.
    mController = dynamic_cast<QCTransporter*>(FindItem(mControllerName));
    if (mController)
        mController->Register(this);
    else
        LogMessage("Warning! QCTransporterItem <%s> controller <%s> not found", GetName().c_str(),
                   mControllerName.c_str());
}

// Works out the glide time once: from (0, 0) to (300, 400) the length is 500, which at speed 100
// takes 5000000 microseconds. The lower bound of 1 keeps a real but tiny glide apart from the
// track of no length, whose duration is 0.
void QCTransporterItem::PlaceOnTrack(float startX, float startY, float endX, float endY, float speed) {
    mStartX = startX;
    mStartY = startY;
    mEndX = endX;
    mEndY = endY;
    mSpeed = speed;
    mTravelMicros = 0;
    mAtEnd = false;
    // A track of no length is at its end at once, and one of no speed never gets there.
    double length = std::hypot(double(endX) - startX, double(endY) - startY);
    if (!(length > 0.0))
        mDurationMicros = 0;
    else if (!(speed > 0.0f))
        mDurationMicros = kNever;
    else
        mDurationMicros = std::max<int64_t>(1, micros(length / speed));
}

void QCTransporterItem::LoadProduct(const std::string& product) {
    PlayAnim(product, true, false);
    mThing = HeldThing(product);
    SetVisible(true);
    mTravelMicros = 0;
    mAtEnd = false;
    mCarrying = true;
    mClicked = false;
    // A step of no time puts the carrier at the start and moves its approach points there before
    // the first update. On a track of no length it already sets mAtEnd.
    step(0.0f);
}

void QCTransporterItem::step(float dt) {
    if (mAtEnd) {
        // Seen at the end on the step that reached it, gone on the next.
        if (dt > 0.0f) setFree();
        UpdateDynamicPoints();
        return;
    }
    mTravelMicros = addMicros(mTravelMicros, micros(dt));
    // A duration of 0 sets mAtEnd at once, which also keeps the division below from being reached
    // with 0.
    mAtEnd = mTravelMicros >= mDurationMicros;
    // Multiplied before the division, so a point the glide passes at a whole pixel comes out whole.
    auto along = [&](float from, float to) {
        // Going from 0 to 200 in 5 s, the carrier stands at 200 * 2500000 / 5000000 = 100 after
        // 2.5 s.
        double way = double(to) - from;
        return SaturateToInt32(mAtEnd ? double(to)
                                      : from + way * double(mTravelMicros) / double(mDurationMicros));
    };
    SetOffset({along(mStartX, mEndX), along(mStartY, mEndY)});
    UpdateDynamicPoints();
}

void QCTransporterItem::setFree() {
    SetVisible(false);
    mCarrying = mClicked = mAtEnd = false;
}

void QCTransporterItem::Update() {
    QCPickItem::Update();
    if (mCarrying) step(gFrameTime);
}

// Just notes the click; the product changes hands later in Interact. LoadProduct and setFree clear
// the note, so a click on one product does not count for the next.
bool QCTransporterItem::Click() {
    QCPickItem::Click();
    mClicked = true;
    return true;
}

bool QCTransporterItem::Interact(QCItem* other, bool testOnly, int& result) {
    HeldThingList* hands = BossHands(other);
    if (!hands || !mCarrying || !mClicked) return false;
    HeldThing thing(mThing.GetName());
    if (!HeldThingList::CanTake(thing, *hands)) return false;
    // True answers the test alone. The real call returns false even after the product was handed
    // over.
    if (testOnly) return true;
    hands->Add(thing);
    setFree();
    return false;
}
