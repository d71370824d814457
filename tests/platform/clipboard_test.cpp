/*
 * Checks that each copy replaces the one before, Cyrillic text survives unchanged and an empty
 * copy leaves empty text.
 */
#include "platform/widgets/clipboard.h"

#include <gtest/gtest.h>

TEST(Clipboard, KeepsTheLastTextCopiedWideCharactersIncluded) {
    platform::SetClipboardText(u"Anna");
    platform::SetClipboardText(u"Иван_7");
    EXPECT_EQ(platform::GetClipboardText(), u"Иван_7");
    platform::SetClipboardText(u"");
    EXPECT_EQ(platform::GetClipboardText(), u"");
}
