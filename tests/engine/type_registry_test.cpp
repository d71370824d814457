/*
 * Checks a registry that maps names to functions making objects of a common base, first with a
 * small shape family and then with the engine's font types.
 */
#include "engine/type_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/textures/font.h"
#include "support/log_capture.h"

namespace {

struct Shape {
    virtual ~Shape() = default;
    virtual std::string What() const = 0;
};
struct Square : Shape {
    explicit Square(int side) : side(side) {}
    std::string What() const override { return "square " + std::to_string(side); }
    int side;
};

using ShapeTypes = TypeRegistry<Shape, int>;

const ShapeTypes& Shapes() {
    // circle is listed without a maker, so its name is known but it must fail like an unknown one.
    static const ShapeTypes shapes("shape", {{"square", MakeType<Shape, Square, int>}, {"circle", nullptr}});
    return shapes;
}

TEST(TypeRegistry, MakesTheTypeOfARowWithTheArguments) {
    std::unique_ptr<Shape> shape = Shapes().Make("square", 3);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->What(), "square 3");
}

TEST(TypeRegistry, UnknownAndUnbuiltNamesMakeNothingWithOneLogLine) {
    // Names match by case, and each failure must log one line that quotes the name, even an empty
    // one.
    for (const char* name : {"triangle", "Square", "", "circle"}) {
        LogCapture log;
        EXPECT_EQ(Shapes().Make(name, 1), nullptr) << name;
        ASSERT_EQ(log.Size(), 1u) << name;
        EXPECT_TRUE(log.Contains(std::string("\"") + name + "\"")) << log.Text();
    }
}

TEST(TypeRegistry, FontTypesAreSystemAndImage) {
    std::vector<std::string> names;
    for (const auto& row : GetFontTypes().Rows()) {
        names.push_back(row.name);
        EXPECT_NE(row.make, nullptr) << row.name;
    }
    // The order of the rows counts too.
    EXPECT_EQ(names, (std::vector<std::string>{"System", "Image"}));
}

}  // namespace
