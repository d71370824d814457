/*
 * Seats a group of standing clients round a table and answers whether a group would fit. Loading
 * keeps only the seats' names; activation looks the seats up and hands each one its table, so
 * SeatGroup finds no seat before that. A drop goes through SeatGroup in stages: a preview puts
 * tries on the seats, CancelTries takes them back, and a commit checks or applies them. A client
 * place runs the same walk with a bare count to answer highlight events for its seat.
 */
#include "objects/clients/client_table.h"

#include <algorithm>

#include "engine/sound/sound_manager.h"
#include "game/order_queue.h"
#include "game/tutorial.h"
#include "objects/clients/client_rules.h"
#include "objects/clients/client_sit.h"
#include "objects/clients/client_stand.h"
#include "objects/clients/fighting.h"
#include "world/object_type_registry.h"

std::vector<QCClientTable*> gClientTables;
std::vector<QCClientPlace*> gClientPlaces;

namespace {

std::map<std::string, QCClientTable*>& tablesByName() {
    static std::map<std::string, QCClientTable*> tables;
    return tables;
}

std::string attributeCut(XmlNode node, const char* name, size_t size) {
    std::string text;
    ReadAttributeString(node, name, text);
    // A size of 128 keeps at most 127 characters; one place is held back, as for the terminator of
    // a char buffer.
    if (text.size() >= size) text.resize(size - 1);
    return text;
}

}  // namespace

QCClientTable::QCClientTable() {
    gClientTables.push_back(this);
}

QCClientTable::~QCClientTable() {
    gClientTables.clear();
}

QCClientTable* QCClientTable::Find(const std::string& name) {
    auto found = tablesByName().find(name);
    return found == tablesByName().end() ? nullptr : found->second;
}

void QCClientTable::Load(XmlNode node) {
    QCItem::Load(node);
    for (XmlNode child : node.children("under_control")) {
        std::string name;
        ReadAttributeString(child, "sit_client", name);
        if (!name.empty()) mSeatNames.push_back(name);
    }
    tablesByName()[GetName()] = this;
}

void QCClientTable::DestroyParts() {
    QCPickItem::DestroyParts();
    auto found = tablesByName().find(GetName());
    // A table loaded later under the same name has replaced the entry, so only a table that still
    // owns it may erase it.
    if (found != tablesByName().end() && found->second == this) tablesByName().erase(found);
}

void QCClientTable::SetActive(bool on) {
    QCItem::SetActive(on);
    if (!on) return;
    // Rebuilt on each activation so that no seat is listed twice. Names that find no seat are left
    // out, and the order of the names becomes the order SeatGroup walks.
    mSeats.clear();
    for (const std::string& name : mSeatNames) {
        auto* seat = dynamic_cast<QCClientSit*>(FindItem(name));
        if (!seat) continue;
        seat->SetTable(this);
        mSeats.push_back(seat);
    }
    SetVisible(true);
}

// Walks the ring once from start, wrapping at the end and passing over seats that are not free.
// With four seats, start at index 2, seat 3 taken and a count of 3, the clients get seats 2, 0 and
// 1. A start that is not at this table leaves the count unmet, so the answer is false.
bool QCClientTable::SeatGroup(int count, const std::vector<QCItem*>* held, QCClientSit* start, bool commit,
                              bool apply) {
    bool ok = true;
    if (!TutorialAllows(GetName())) return false;
    if (commit && apply) PlayGameSound("sit");
    auto first = std::find(mSeats.begin(), mSeats.end(), start);
    int left = count;
    size_t next = 0;
    if (first != mSeats.end()) {
        size_t begin = size_t(first - mSeats.begin());
        for (size_t step = 0; step < mSeats.size() && left > 0; ++step) {
            QCClientSit* seat = mSeats[(begin + step) % mSeats.size()];
            if (!seat->IsFree()) continue;
            // The seat is counted before the held object is looked at, so a null list tests for
            // room without touching a seat, and an object that is no standing client still uses up
            // a place.
            --left;
            if (!held || next >= held->size()) continue;
            auto* client = dynamic_cast<QCClientStand*>((*held)[next++]);
            if (!client) continue;
            ClientOrder order = client->GetOrder();
            if (!commit)
                seat->TrySit(&order, client);
            else if (apply)
                seat->ApplySit();
            else
                ok = ok && seat->IsTryFor(order, client);
        }
    }
    // Previews made on the way stay on their seats even when the group does not fit; CancelTries
    // removes them.
    if (left > 0) return false;
    return count > 0 && ok;
}

void QCClientTable::CancelTries() {
    for (QCClientSit* seat : mSeats)
        if (seat->GetState() == QCClientSit::tceTry) seat->CancelTry();
}

bool QCClientTable::IsQuiet() const {
    return std::none_of(mSeats.begin(), mSeats.end(), [](const QCClientSit* seat) {
        return seat->GetState() == QCClientSit::tceEat || seat->GetState() == QCClientSit::tceStaffWork;
    });
}

void QCClientTable::StartShow(const std::string& showType) {
    for (QCClientSit* seat : mSeats) seat->StartShow(showType);
}

bool QCClientTable::HasStinker() const {
    return std::any_of(mSeats.begin(), mSeats.end(),
                       [](const QCClientSit* seat) { return seat->IsOccupied() && seat->IsStinker(); });
}

void QCClientTable::RefreshOrderBubbles(bool flag) {
    for (QCClientSit* seat : mSeats)
        if (seat->IsOccupied()) seat->ShowOrderBubble(flag);
}

void QCClientTable::StopFights() {
    for (QCClientSit* seat : mSeats) {
        if (!seat->IsFighting()) continue;
        // Stop calls SetFighting(false) on every client of its spot, so the check above is made
        // afresh for each seat rather than collected beforehand.
        if (QCFighting* spot = seat->GetFightSpot()) spot->Stop();
    }
}

// Client places.

void QCClientPlace::Load(XmlNode node) {
    QCPickItem::Load(node);
    mTargetClient = attributeCut(node, "target_client", 128);
    ReadAttributeInt(node, "rollback_value", mRollbackValue);
    for (XmlNode child : node.children("rollback_parts")) {
        std::string name;
        ReadAttributeString(child, "part", name);
        if (!name.empty()) mRollbackPartNames.insert(name);
    }
    for (XmlNode child : node.children("neighbors")) {
        std::string name;
        ReadAttributeString(child, "neighbor", name);
        if (!name.empty()) mNeighbours.insert(name);
    }
    // The names are matched against parts that the base Load has already made. The list borrows
    // pointers to parts this item owns, so it is valid only as long as they are.
    mRollbackParts.clear();
    for (const auto& part : GetParts())
        if (mRollbackPartNames.count(part->GetName())) mRollbackParts.push_back(part.get());
}

void QCClientPlace::BindLevel(XmlNode placement) {
    QCPickItem::BindLevel(placement);
    ReadAttributeString(placement, "start_color", mStartColor);
}

void QCClientPlace::SetActive(bool on) {
    QCPickItem::SetActive(on);
    if (mStartColor.empty()) return;
    // The colour name comes with the placement, but its value depends on the level's rules, so it
    // is resolved here; without rules the former value stays.
    if (const QILevelRules* rules = GetLevelRules()) mStartColorValue = rules->GetColor(mStartColor);
}

bool QCClientPlace::MatchHelperEvent(HelperEvent& event, const std::vector<std::string>& names) {
    if (!mSeated || event.name != "group_focus" || names.empty()) return false;
    if (event.kind == HelperEvent::kOff) return true;
    if (event.kind != HelperEvent::kOn) return false;
    QCClientTable* table = mSeated->GetTable();
    // Only the number of names matters here. The null list keeps this query from leaving previews
    // on the table.
    if (!table || !table->SeatGroup(int(names.size()), nullptr, mSeated, false, false)) return false;
    // The place's own seat is asked as well, because the walk skips a taken start seat and could
    // still find room further round.
    if (event.mode == 1) return mSeated->IsFree();
    if (event.mode == 2) return event.param == mGroupNumber && mSeated->IsFree();
    return false;
}

void RegisterClientPlace(QCItem* object, bool destroying) {
    KeepInList(gClientPlaces, object, destroying);
}
