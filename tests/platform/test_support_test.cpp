// The shared test helpers: a capture or a variable a test sets never outlives its scope.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/user_folders.h"
#include "support/xml_text.h"

namespace {

// The marker keeps an unset variable apart from one set to an empty string.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

TEST(LogCapture, KeepsItsOwnLinesAndGivesTheOuterCaptureBack) {
    LogCapture outer;
    platform::LogLine("one: a.png");
    {
        LogCapture inner;
        platform::LogLine("two: a.png");
        platform::LogLine("three");
        // The outer capture holds a line with "a.png" too, so a count of 1 shows that the inner
        // one sees only its own.
        EXPECT_EQ(inner.Count("a.png"), 1);
        EXPECT_TRUE(inner.Contains("three"));
        EXPECT_FALSE(inner.Contains("one"));
        EXPECT_EQ(inner.Text(), "two: a.png\nthree\n");
    }
    platform::LogLine("four");
    // Lines logged while the inner capture was active do not reach the outer one, neither then nor
    // afterwards.
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"one: a.png", "four"}));
}

// A test that stops at a failed assertion leaves no capture behind writing into its gone lines.
TEST(LogCapture, EndsWhenAFailedAssertionLeavesItsScope) {
    LogCapture outer;
    // The macro swallows the expected failure and runs the block in a function of its own.
    // ASSERT_TRUE returns from that function, which destroys the capture on the way out.
    EXPECT_FATAL_FAILURE(
        {
            LogCapture capture;
            platform::LogLine("inside");
            ASSERT_TRUE(false) << "stops here";
        },
        "stops here");
    platform::LogLine("after");
    EXPECT_EQ(outer.Lines(), std::vector<std::string>{"after"});
}

TEST(ScopedEnv, GivesBackTheOldValueOrTheAbsence) {
    const char* name = "BUSTLEWORK_TEST_SCOPED_ENV";
    // Clears any value inherited from the shell, so that the absence is what gets restored at the
    // end.
    unsetenv(name);
    {
        ScopedEnv set(name, "first");
        EXPECT_EQ(Variable(name), "first");
        {
            ScopedEnv unset(name, nullptr);
            EXPECT_EQ(Variable(name), "<unset>");
            // Two guards now hold the same variable. They are destroyed in reverse order: this one
            // brings back the absence, then the other brings back "first".
            ScopedEnv again(name, std::string("second"));
            EXPECT_EQ(Variable(name), "second");
        }
        EXPECT_EQ(Variable(name), "first");
    }
    EXPECT_EQ(Variable(name), "<unset>");
}

TEST(ScopedUserFolders, PointBothVariablesIntoTheirFolderForTheirScope) {
    // Read beforehand, since the variables may or may not be set where the tests run.
    std::string config = Variable("XDG_CONFIG_HOME");
    std::string data = Variable("XDG_DATA_HOME");
    {
        ScopedUserFolders folders;
        EXPECT_EQ(Variable("XDG_CONFIG_HOME"), folders.Config().string());
        EXPECT_EQ(Variable("XDG_DATA_HOME"), folders.Data().string());
        // Both folders share one parent.
        EXPECT_EQ(folders.Config().parent_path(), folders.Data().parent_path());
    }
    EXPECT_EQ(Variable("XDG_CONFIG_HOME"), config);
    EXPECT_EQ(Variable("XDG_DATA_HOME"), data);
}

TEST(XmlText, GivesTheRootOfEachTextWhileItLives) {
    XmlText xml;
    pugi::xml_node first = xml.Root(R"(<root><a n="1"/></root>)");
    pugi::xml_node second = xml.Root("<root><a n='2'/></root>");
    EXPECT_EQ(first.child("a").attribute("n").as_int(), 1);  // still there after a second text
    EXPECT_EQ(second.child("a").attribute("n").as_int(), 2);
    // Root() gives an empty node when the top element is not called root; Document() takes any
    // element.
    EXPECT_FALSE(xml.Root("<other/>"));
    EXPECT_STREQ(xml.Document("<other/>").first_child().name(), "other");
}

}  // namespace
