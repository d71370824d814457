// The later cafés' own products made by mouse input, as makers of a CafePlayer: the boatyard's trays
// and kites built at the workbench, the toy workshop's tin boats, dolls and teddies with the organ's
// tunes, the hill hut's salads, conveyor cakes and cookies and the samovar's glasses. Each keeps the
// café's objects and counts what it made; it lives as long as the evening it plays.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/helpers.h"
#include "objects/conveyor/transporter.h"
#include "objects/lines/animal_line.h"
#include "objects/lines/dolls_line.h"
#include "objects/lines/music_line.h"
#include "objects/lines/salad_table.h"
#include "objects/lines/signal_picker.h"
#include "objects/lines/toy_line.h"
#include "objects/machines/item_assembly.h"
#include "objects/props/item_holder.h"
#include "support/cafe_player.h"

// The boatyard: trays of a pancake, a pie and a candy and kites of a frame, a sail and a tail, each
// part brought to the workbench in turn; a second pie of the big oven waits on the second shelf.
class BoatyardLine {
  public:
    static inline const IntPoint kBench{85, 580}, kBenchButton{40, 440}, kShelf{150, 225}, kShelf2{330, 225},
        kValve{420, 220}, kFrameCrate{510, 225}, kSailCrate{600, 225}, kTailCrate{690, 225}, kBell{800, 225},
        kChute{960, 220};

    explicit BoatyardLine(CafePlayer& play) : mPlay(play) {}

    // The boatyard's objects and its makers; false when one is missing.
    bool Attach() {
        bench = dynamic_cast<QCItemAssembly*>(FindItem("workbench"));
        shelf = dynamic_cast<QCItemHolder*>(FindItem("shelf_1"));
        shelf2 = dynamic_cast<QCItemHolder*>(FindItem("shelf_2"));
        if (!bench || !shelf || !shelf2) return false;
        CafePlayer& play = mPlay;
        // A pie waiting on the second shelf is taken before one is baked.
        play.makers["pie"] = [this] {
            if (shelf2->GetThing().GetName() == "pie") return mPlay.Visit(kShelf2, "the pie on the shelf");
            return mPlay.MakeAtTheMachines("pie");
        };
        play.makers["tray"] = [this] { return Assemble({"pancake", "pie", "candy"}, "tray"); };
        play.makers["kite"] = [this] { return Assemble({"kite_frame", "kite_sail", "kite_tail"}, "kite"); };
        play.makers["kite_frame"] = [this] { return mPlay.Visit(kFrameCrate, "the frame crate"); };
        play.makers["kite_sail"] = [this] { return mPlay.Visit(kSailCrate, "the sail crate"); };
        play.makers["kite_tail"] = [this] { return mPlay.Visit(kTailCrate, "the tail crate"); };
        return true;
    }

    // Each part made and brought to the bench, the work waited out, the product taken.
    bool Assemble(const std::vector<std::string>& parts, const std::string& product) {
        CafePlayer& play = mPlay;
        for (const std::string& part : parts) {
            if (!play.Make(part)) return false;
            // The bench takes the first thing in the hands: a second pie of the big oven waits on the
            // shelf.
            while (play.boss->GetHeldThings().GetAt(0).GetName() != part) {
                if (!shelf2->GetThing().GetName().empty() || !play.Visit(kShelf2, "the second shelf")) {
                    ADD_FAILURE() << "no room for " << play.boss->GetHeldThings().GetAt(0).GetName();
                    return false;
                }
            }
            if (!play.Visit(kBench, "the bench with " + part)) return false;
        }
        if (!play.Wait([this] { return bench->GetState() == QCItemAssembly::kDone; }, 1500,
                       product + " built")) {
            std::string slots;
            for (const auto& slot : bench->GetSlots()) slots += "[" + slot.product + "]";
            for (const auto& held : play.boss->GetHeldThings()) slots += " hand:" + held.GetName();
            ADD_FAILURE() << "the bench holds " << slots << " in state " << bench->GetState();
            return false;
        }
        ++built;
        return play.Visit(kBench, "the bench for " + product);
    }

    QCItemAssembly* bench = nullptr;
    QCItemHolder* shelf = nullptr;
    QCItemHolder* shelf2 = nullptr;
    int built = 0;

  private:
    CafePlayer& mPlay;
};

// The toy workshop: tin boats from the gizmoworks' hatches, each handed to the organ for a tune and
// taken from its tray; dolls from the doll-maker's shelf; teddies from the teddy machine's chute. The
// organ and the teddy machine are mended where they stand when they break.
class ToyWorkshopLines {
  public:
    static inline const IntPoint kSewingTable{150, 340}, kDollShelf{150, 225}, kToyOrder{330, 340},
        kToyHatches[] = {{292, 215}, {368, 215}}, kOrgan{510, 340}, kOrganTrays[] = {{475, 210}, {545, 210}},
        kTeddyMachine{670, 340};

    explicit ToyWorkshopLines(CafePlayer& play) : mPlay(play) {}

    bool Attach() {
        table = dynamic_cast<QCDollsPicker*>(FindItem("sewing_table"));
        shelf = dynamic_cast<QCProductTray*>(FindItem("dolls_charger"));
        works = dynamic_cast<QCGizmoworks*>(FindItem("gizmoworks"));
        organ = dynamic_cast<QCMusicFactory*>(FindItem("organ"));
        teddy = dynamic_cast<QCAnimalSelfFactory*>(FindItem("teddy_machine"));
        if (!table || !shelf || !works || !organ || !teddy) return false;
        mPlay.makers["tin_boat"] = [this] { return MakeTinBoat(); };
        mPlay.makers["doll"] = [this] { return MakeDoll(); };
        mPlay.makers["teddy"] = [this] { return MakeTeddy(); };
        return true;
    }

    bool MendOrgan() {
        if (!organ->IsBroken()) return true;
        ++organRepairs;
        return mPlay.Visit(kOrgan, "the broken organ") &&
               mPlay.Wait([this] { return !organ->IsBroken(); }, 800, "the organ mended");
    }
    bool MendTeddy() {
        if (!teddy->IsBroken()) return true;
        ++teddyRepairs;
        return mPlay.Visit(kTeddyMachine, "the broken teddy machine") &&
               mPlay.Wait([this] { return !teddy->IsBroken(); }, 800, "the teddy machine mended");
    }
    int HatchWith() const {
        for (size_t i = 0; i < works->GetChargers().size(); ++i)
            if (works->GetChargers()[i]->HasProduct()) return int(i);
        return -1;
    }
    int TrayReady() const {
        for (size_t i = 0; i < organ->GetChargers().size(); ++i)
            if (organ->GetChargers()[i]->IsReady()) return int(i);
        return -1;
    }
    // The order plate visited unless a hatch holds a boat, then the hatch; then the boat handed to the
    // organ and taken from its tray with its tune.
    bool MakeTinBoat() {
        CafePlayer& play = mPlay;
        if (HatchWith() < 0) {
            if (!works->IsBusy() && !play.Visit(kToyOrder, "the gizmoworks' plate")) return false;
            if (!play.Wait([this] { return HatchWith() >= 0; }, 1200, "a tin boat in a hatch")) return false;
        }
        if (!play.Visit(kToyHatches[HatchWith()], "the hatch") || !play.Holds("tin_boat")) return false;
        if (!MendOrgan() || !play.Visit(kOrgan, "the organ's funnel")) return false;
        if (play.Holds("tin_boat")) {
            ADD_FAILURE() << "the organ did not take the tin boat";
            return false;
        }
        auto readyOrBroken = [this] { return TrayReady() >= 0 || organ->IsBroken(); };
        while (TrayReady() < 0) {
            if (!play.Wait(readyOrBroken, 1500, "the tune played") || !MendOrgan()) return false;
        }
        ++tunes;
        return play.Visit(kOrganTrays[TrayReady()], "the organ's tray");
    }
    bool MakeDoll() {
        CafePlayer& play = mPlay;
        if (!shelf->HasProduct()) {
            if (!table->IsWorking() && !play.Visit(kSewingTable, "the doll-maker's table")) return false;
            if (!play.Wait([this] { return shelf->HasProduct(); }, 1200, "a doll on the shelf")) return false;
        }
        return play.Visit(kDollShelf, "the doll shelf");
    }
    bool MakeTeddy() {
        CafePlayer& play = mPlay;
        if (!MendTeddy()) return false;
        if (!teddy->IsReady()) {
            if (!teddy->IsWorking() && !play.Visit(kTeddyMachine, "the teddy machine")) return false;
            if (!play.Wait([this] { return teddy->IsReady(); }, 1500, "a teddy in the chute")) return false;
        }
        // A teddy that used the machine up waits in its chute until the machine is mended.
        return MendTeddy() && play.Visit(kTeddyMachine, "the teddy in the chute");
    }

    QCDollsPicker* table = nullptr;
    QCProductTray* shelf = nullptr;
    QCGizmoworks* works = nullptr;
    QCMusicFactory* organ = nullptr;
    QCAnimalSelfFactory* teddy = nullptr;
    int tunes = 0, organRepairs = 0, teddyRepairs = 0;

  private:
    CafePlayer& mPlay;
};

// The hill hut: salads ordered at the salad table's crates and taken from its boards, cakes and
// cookies caught riding the conveyor, tea and cocoa poured by the samovar's levers, which mend it when
// it breaks.
class HillHutLines {
  public:
    static inline const IntPoint kCrates[] = {{110, 360}, {190, 360}}, kBoards[] = {{110, 215}, {190, 215}},
                                 kLevers[] = {{640, 340}, {720, 340}}, kStands[] = {{640, 210}, {720, 210}};
    // A carrier is clicked on its board, drawn at the track's start plus its glide.
    static inline const IntPoint kCarrierAtStart{560, 360};

    explicit HillHutLines(CafePlayer& play) : mPlay(play) {}

    bool Attach() {
        table = dynamic_cast<QCSaladTable*>(FindItem("salad_table"));
        samovar = dynamic_cast<QCMusicFactory*>(FindItem("samovar"));
        belt = dynamic_cast<QCTransporter*>(FindItem("belt"));
        boards.clear();
        for (const char* name : {"salad_picker_1", "salad_picker_2"})
            boards.push_back(dynamic_cast<QCSignalPicker*>(FindItem(name)));
        carriers.clear();
        for (const char* name : {"carrier_1", "carrier_2", "carrier_3"})
            carriers.push_back(dynamic_cast<QCTransporterItem*>(FindItem(name)));
        if (!table || !samovar || !belt || std::count(boards.begin(), boards.end(), nullptr) ||
            std::count(carriers.begin(), carriers.end(), nullptr))
            return false;
        for (const char* salad : {"green_salad", "fruit_salad"})
            mPlay.makers[salad] = [this, salad] { return MakeSalad(salad); };
        for (const char* product : {"cake", "cookie"})
            mPlay.makers[product] = [this, product] { return Catch(product); };
        for (const char* glass : {"tea", "cocoa"})
            mPlay.makers[glass] = [this, glass] { return Pour(glass); };
        return true;
    }

    int BoardWith(const std::string& salad) const {
        for (size_t i = 0; i < boards.size(); ++i)
            if (boards[i]->IsCharged() && boards[i]->GetThing().GetName() == salad) return int(i);
        return -1;
    }
    // The board that holds the salad taken; else its crate visited unless the table has it in hand,
    // and the board taken once the table sets it out.
    bool MakeSalad(const std::string& salad) {
        int crate = salad == "green_salad" ? 0 : 1;
        if (BoardWith(salad) < 0) {
            const auto& queue = table->GetQueue();
            if (std::find(queue.begin(), queue.end(), salad) == queue.end() &&
                !mPlay.Visit(kCrates[crate], "the salad crate"))
                return false;
            if (!mPlay.Wait([&] { return BoardWith(salad) >= 0; }, 1200, salad + " set out")) return false;
        }
        ++salads;
        return mPlay.Visit(kBoards[BoardWith(salad)], "the salad board");
    }
    // A carrier with the product and enough belt left; the first is caught halfway along the belt,
    // where it is drawn and picked far from its start.
    QCTransporterItem* Riding(const std::string& product) const {
        float from = caught == 0 ? 0.4f : 0.0f, to = caught == 0 ? 0.5f : 0.4f;
        for (QCTransporterItem* carrier : carriers) {
            float along = carrier->GetTravelTime() / carrier->GetTravelDuration();
            if (carrier->IsCarrying() && carrier->GetThing().GetName() == product && along >= from &&
                along < to)
                return carrier;
        }
        return nullptr;
    }
    // A riding carrier clicked where it is; one that drops off the end before the title character gets
    // there is waited out.
    bool Catch(const std::string& product) {
        for (int tries = 0; tries < 4 && !mPlay.Holds(product); ++tries) {
            if (!mPlay.Wait([&] { return Riding(product) != nullptr; }, 3000, product + " riding"))
                return false;
            QCTransporterItem* carrier = Riding(product);
            IntPoint at{kCarrierAtStart.x + carrier->GetOffset().x, kCarrierAtStart.y};
            if (caught == 0) {
                EXPECT_LT(carrier->GetOffset().x, -100) << "halfway along";
            }
            if (!mPlay.Visit(at, "the conveyor")) return false;
        }
        ++caught;
        return mPlay.Holds(product);
    }
    // The stand that pours the glass; a stand keeps the name of the last glass it poured.
    int StandWith(const std::string& glass, bool ready) const {
        for (size_t i = 0; i < samovar->GetChargers().size(); ++i) {
            QCMusicCharger* stand = samovar->GetChargers()[i];
            bool pouring = stand->IsCharging() || stand->IsBirthPlaying();
            if (stand->GetProduct() == glass && (stand->IsReady() || (!ready && pouring))) return int(i);
        }
        return -1;
    }
    bool Mend() {
        if (!samovar->IsBroken()) return true;
        ++repairs;
        return mPlay.Visit(kLevers[0], "the broken samovar") &&
               mPlay.Wait([this] { return !samovar->IsBroken(); }, 800, "the samovar mended");
    }
    // A stand that holds the glass taken; else the samovar mended and its lever pulled when no stand
    // pours it already.
    bool Pour(const std::string& glass) {
        int lever = glass == "tea" ? 0 : 1;
        while (StandWith(glass, true) < 0) {
            if (!Mend()) return false;
            if (StandWith(glass, false) < 0 && !mPlay.Visit(kLevers[lever], "the samovar's lever"))
                return false;
            auto readyOrBroken = [&] { return StandWith(glass, true) >= 0 || samovar->IsBroken(); };
            if (!mPlay.Wait(readyOrBroken, 1500, glass + " poured")) return false;
        }
        ++glasses;
        return mPlay.Visit(kStands[StandWith(glass, true)], "the cup stand");
    }

    QCSaladTable* table = nullptr;
    QCMusicFactory* samovar = nullptr;
    QCTransporter* belt = nullptr;
    std::vector<QCSignalPicker*> boards;
    std::vector<QCTransporterItem*> carriers;
    int salads = 0, caught = 0, glasses = 0, repairs = 0;

  private:
    CafePlayer& mPlay;
};
