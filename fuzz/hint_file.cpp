// The drawing order hint file of a level from any bytes, over a small room of static parts (some
// with z-parents), then sorted and the draw list built with a walker and an attachment.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services.h"
#include "fuzz_support.h"
#include "graphics/item_part.h"
#include "graphics/z_order_manager.h"

namespace {

class Owner : public QIPartOwner {
  public:
    explicit Owner(std::string name) : mName(std::move(name)) {}
    // Local and screen points are the same here, so the order points in the XML below can be read
    // as screen positions.
    IntPoint LocalToScreen(IntPoint local) const override { return local; }
    bool IsOwnerVisible() const override { return true; }
    bool IsOwnerHovered() const override { return false; }
    int GetOwnerTint() const override { return -1; }
    void OnAnimEnd(QCItemPart*, const std::string&) override {}
    std::string GetOwnerName() const override { return mName; }

  private:
    std::string mName;
};

// The parts by object name, as the level answers "object:part".
class Room : public QIPartDirectory {
  public:
    Room() {
        pugi::xml_document document;
        document.load_string(R"(<root>
          <object name="room"><part name="floor" order0_x="0" order0_y="760" order1_x="200" order1_y="760"/>
            <part name="wall" order0_x="0" order0_y="700" order1_x="200" order1_y="700"/>
            <part name="rug" order0_x="10" order0_y="740" order1_x="60" order1_y="745"
              parent_z="room:floor"/></object>
          <object name="deco"><part name="vase" order0_x="50" order0_y="720" order1_x="70" order1_y="720"/>
            <part name="lamp" order0_x="120" order0_y="710" order1_x="140" order1_y="712"
              parent_z="deco:vase"/>
            <part name="shade" order0_x="120" order0_y="710" order1_x="140" order1_y="712"
              parent_z="deco:lamp"/></object>
          <object name="walker"><part name="body" order0_x="90" order0_y="730" order1_x="100" order1_y="730"/>
            <part name="tray"/></object>
        </root>)");
        for (XmlNode object : document.child("root").children("object")) {
            std::string name = object.attribute("name").value();
            auto& owner = mOwners[name];
            // Made before the parts, which are given its raw pointer.
            owner = std::make_unique<Owner>(name);
            for (XmlNode node : object.children("part")) {
                auto part = std::make_unique<QCItemPart>(owner.get());
                part->Load(node);
                // The raw pointer is taken before the move below; moving the unique_ptr leaves the
                // part at the same address.
                mObjects[name].push_back(part.get());
                mParts.push_back(std::move(part));
            }
        }
    }
    QCItemPart* FindPart(const std::string& object, const std::string& part) override {
        // Indexing the map adds an empty list for an unknown object, so a miss returns null but
        // leaves an entry behind.
        for (QCItemPart* candidate : mObjects[object])
            if (candidate->GetName() == part) return candidate;
        return nullptr;
    }
    QCItemPart* GetPartAt(const std::string& object, int index) override {
        auto it = mObjects.find(object);
        // The negative test must come before the cast, which would turn -1 into a huge index.
        if (it == mObjects.end() || index < 0 || size_t(index) >= it->second.size()) return nullptr;
        return it->second[size_t(index)];
    }
    IntPoint GetMousePosition() const override { return {}; }
    void AddDrawnImage(QCItemPart*, platform::Image*, const platform::Rect&, const platform::Rect&,
                       bool) override {}

    // Parts in document order, not owned; the pointers stay good as long as mParts does.
    std::map<std::string, std::vector<QCItemPart*>> mObjects;

  private:
    std::map<std::string, std::unique_ptr<Owner>> mOwners;
    // Declared after mOwners, so the parts are destroyed before the owners they were given.
    std::vector<std::unique_ptr<QCItemPart>> mParts;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The name is the level path passed to Sort with its backslash and dot dropped, and .xml
    // added.
    fuzz::Scratch().Write("z/levelsfuzzxml.xml", data, size);
    auto room = std::make_unique<Room>();
    ServiceInstall<QIPartDirectory> directory{room.get()};
    // Its raster is large: made once, cleared for each input.
    static ZOrderManager& order = *new ZOrderManager();
    order.Clear();
    for (const char* object : {"room", "deco"})
        for (QCItemPart* part : room->mObjects[object]) order.RegisterPart(part, false);
    QCItemPart* body = room->mObjects["walker"][0];
    // Second part of the walker in the XML; it has no order points and is never registered, only
    // attached over the body.
    QCItemPart* tray = room->mObjects["walker"][1];
    order.RegisterPart(body, true);
    order.Sort("levels\\fuzz.xml");
    order.AttachOver(body, tray);
    order.GetDrawList(true);
    order.GetDrawList(true);
    order.Clear();  // before its parts go
    return 0;
}
