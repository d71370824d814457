// A table from a type name in the data (a widget element of cfg\ui.xml, a level object's class, a
// font type) to the function that makes an object of that type. Unknown names make nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

template <class Base, class... Args>
class TypeRegistry {
  public:
    using Maker = std::unique_ptr<Base> (*)(Args...);
    struct Row {
        std::string name;
        Maker make = nullptr;  // null: the type is known but not built; asking for it is refused
    };

    // What the table makes, for its log lines ("widget type", "object class").
    TypeRegistry(std::string what, std::vector<Row> rows) : mWhat(std::move(what)), mRows(std::move(rows)) {}

    // Null, with one log line, for a name without a row or a row without a maker.
    std::unique_ptr<Base> Make(const std::string& name, Args... args) const {
        const Row* row = Find(name);
        if (!row) {
            platform::LogLine("unknown " + mWhat + " \"" + name + "\"; nothing is made");
            return nullptr;
        }
        if (!row->make) {
            platform::LogLine(mWhat + " \"" + name + "\" is not available; nothing is made");
            return nullptr;
        }
        return row->make(std::forward<Args>(args)...);
    }

    // Names are matched exactly, as the data spells them.
    const Row* Find(const std::string& name) const {
        for (const Row& row : mRows)
            if (row.name == name) return &row;
        return nullptr;
    }
    const std::vector<Row>& Rows() const { return mRows; }
    // Gives the row of that name its maker; false when the table has no such row.
    bool Fill(const std::string& name, Maker make) {
        for (Row& row : mRows) {
            if (row.name != name) continue;
            row.make = make;
            return true;
        }
        return false;
    }

  private:
    std::string mWhat;
    std::vector<Row> mRows;
};

// The maker of a row: constructs Derived from the registry's arguments.
template <class Base, class Derived, class... Args>
std::unique_ptr<Base> MakeType(Args... args) {
    return std::make_unique<Derived>(std::forward<Args>(args)...);
}
