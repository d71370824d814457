// cfg\loc.xml from any bytes, read by the table's own loader, then every id it names looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/localization_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch().Write("cfg/loc.xml", data, size);
    LocalizationTable table;
    table.Load();

    pugi::xml_document document;
    XmlNode root = fuzz::LoadInputRoot(data, size, "cfg\\loc.xml", document);
    for (XmlNode node : root.children("loc")) table.GetText(node.attribute("id").value());
    table.GetCount();
    return 0;
}
