#include "engine/type_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/textures/font.h"
#include "platform/log.h"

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
    static const ShapeTypes shapes("shape", {{"square", MakeType<Shape, Square, int>}, {"circle", nullptr}});
    return shapes;
}

std::vector<std::string> LinesOf(const std::function<void()>& run) {
    std::vector<std::string> lines;
    platform::SetLogCapture([&](const std::string& line) { lines.push_back(line); });
    run();
    platform::SetLogCapture({});
    return lines;
}

TEST(TypeRegistry, MakesTheTypeOfARowWithTheArguments) {
    std::unique_ptr<Shape> shape = Shapes().Make("square", 3);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->What(), "square 3");
}

TEST(TypeRegistry, UnknownAndUnbuiltNamesMakeNothingWithOneLogLine) {
    for (const char* name : {"triangle", "Square", "", "circle"}) {
        std::unique_ptr<Shape> shape;
        std::vector<std::string> lines = LinesOf([&] { shape = Shapes().Make(name, 1); });
        EXPECT_EQ(shape, nullptr) << name;
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(std::string("\"") + name + "\""), std::string::npos) << lines[0];
    }
}

TEST(TypeRegistry, FontTypesAreSystemAndImage) {
    std::vector<std::string> names;
    for (const auto& row : GetFontTypes().Rows()) {
        names.push_back(row.name);
        EXPECT_NE(row.make, nullptr) << row.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"System", "Image"}));
}

}  // namespace
