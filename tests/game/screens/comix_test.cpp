// The comic pages before a level: balloon by balloon, page by page, closed by the last page or the
// end button, over the paused board; the number it was started with is left for the application.
#include "game/screens/career/board_comix.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/data_folder_fixture.h"
#include "support/test_screens.h"
#include "world/board_game.h"

namespace {

// Comic 1 is pages 1 and 2, comic 3 runs into the missing page 4; page 5 stands after the gap. The
// children "comix", "comix0" and "comix7b" are not pages.
constexpr const char* kLayouts = R"(<root>
  <element type="dialog" name="comix" x="0" y="0" width="1024" height="768">
    <element type="dialog" name="comix1" x="0" y="0" width="1024" height="768">
      <element type="dialog" name="picture" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="message_1_1" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="message_1_2" x="0" y="0" width="10" height="10"/>
      <element type="button" name="next_button" x="0" y="0" width="10" height="10"/>
      <element type="button" name="end_button" x="0" y="0" width="10" height="10"/>
    </element>
    <element type="dialog" name="comix2" x="0" y="0" width="1024" height="768">
      <element type="dialog" name="message_2_1" x="0" y="0" width="10" height="10"/>
      <element type="button" name="last_next_button" x="0" y="0" width="10" height="10"/>
    </element>
    <element type="dialog" name="comix3" x="0" y="0" width="1024" height="768">
      <element type="dialog" name="message_3_1" x="0" y="0" width="10" height="10"/>
      <element type="button" name="next_button" x="0" y="0" width="10" height="10"/>
      <element type="button" name="end_button" x="0" y="0" width="10" height="10"/>
      <element type="button" name="other_button" x="0" y="0" width="10" height="10"/>
    </element>
    <element type="dialog" name="comix5" x="0" y="0" width="1024" height="768"/>
    <element type="dialog" name="comix" x="0" y="0" width="10" height="10"/>
    <element type="dialog" name="comix0" x="0" y="0" width="10" height="10"/>
    <element type="dialog" name="comix7b" x="0" y="0" width="10" height="10"/>
  </element>
</root>)";

class ComixTest : public DataFolderTest {
  protected:
    // Pauses can be held by more than one owner, so the board is resumed until none is left. A
    // pause seen in a test is then one made by the comic or by the test itself.
    void SetUp() override {
        DataFolderTest::SetUp();
        mComix = std::make_unique<QCBoard_Comix>(Root(kLayouts));
        mComix->ApplyVisibility(false);
        while (mBoard.IsPaused()) mBoard.Resume();
    }
    // Pages are direct children of the screen. The result is null for a number without a page, so
    // the helpers below take only pages that exist.
    QCCandyWidget* Page(int number) { return mComix->FindChild("comix" + std::to_string(number), false); }
    // A child that does not exist counts as not shown, so a wrong name can slip through an
    // expectation of false.
    bool Shown(int page, const char* child) {
        QCCandyWidget* widget = Page(page)->FindChild(child, false);
        return widget && widget->IsVisible();
    }
    // The click is given to the page, which passes it up to the comic screen that handles it.
    // ASSERT_NE leaves only this helper, not the test.
    void Click(int page, const char* button) {
        QCCandyWidget* child = Page(page)->FindChild(button, false);
        ASSERT_NE(child, nullptr) << button;
        dynamic_cast<QCDialog*>(Page(page))->OnButtonClick(child);
    }

    TestScreens mScreens;
    ServiceInstall<QIScreenHost> mHost{&mScreens};
    // Stands before mComix, so the board is still there when the comic screen is destroyed.
    QCBoard_Game mBoard;
    std::unique_ptr<QCBoard_Comix> mComix;
};

TEST_F(ComixTest, OnlyChildrenNamedComixAndANumberArePages) {
    // The four are comix1, comix2, comix3 and comix5. A gap in the numbers does not end the count.
    EXPECT_EQ(mComix->GetPageCount(), 4u);
}

TEST_F(ComixTest, AComicShowsItsBalloonsOneByOnePageByPageAndItsLastPageClosesIt) {
    // Starting shows page 1 with its picture, its button and the first balloon only, and pauses
    // the board.
    mComix->StartComic(1);
    EXPECT_TRUE(mComix->IsVisible());
    EXPECT_TRUE(mBoard.IsPaused());
    EXPECT_TRUE(Page(1)->IsVisible());
    EXPECT_TRUE(Shown(1, "picture"));
    EXPECT_TRUE(Shown(1, "next_button"));
    EXPECT_TRUE(Shown(1, "message_1_1"));
    EXPECT_FALSE(Shown(1, "message_1_2"));

    Click(1, "next_button");
    EXPECT_FALSE(Shown(1, "message_1_1"));
    EXPECT_TRUE(Shown(1, "message_1_2"));
    // Balloons count from 1 on each page: here the second of page 1, and after the turn to page 2
    // the count is back at 1.
    EXPECT_EQ(mComix->GetMessage(), 2);

    Click(1, "next_button");
    EXPECT_FALSE(Page(1)->IsVisible());
    EXPECT_TRUE(Page(2)->IsVisible());
    EXPECT_TRUE(Shown(2, "message_2_1"));
    EXPECT_EQ(mComix->GetCurrentPage(), 2);
    EXPECT_EQ(mComix->GetMessage(), 1);
    // Turning a page is not the end of the comic, so nothing is left for the application yet.
    EXPECT_TRUE(mScreens.requests.empty());

    Click(2, "last_next_button");
    EXPECT_FALSE(mComix->IsVisible());
    EXPECT_FALSE(Page(2)->IsVisible());
    EXPECT_FALSE(mBoard.IsPaused());
    // The request is the number the comic was started with, 1, and not the page it ended on, 2.
    EXPECT_EQ(mScreens.requests, std::vector<int32_t>{1});
}

TEST_F(ComixTest, TheEndButtonClosesTheComicAtOnceAndTheBoardIsResumedOnce) {
    mComix->StartComic(3);
    // A button with a name the comic does not know changes nothing.
    Click(3, "other_button");
    EXPECT_TRUE(Shown(3, "message_3_1"));
    Click(3, "end_button");
    EXPECT_FALSE(mComix->IsVisible());
    EXPECT_FALSE(Page(3)->IsVisible());
    EXPECT_FALSE(Shown(3, "message_3_1"));
    EXPECT_FALSE(mBoard.IsPaused());
    // A pause of someone else outlives a second press.
    mBoard.Pause();
    // The comic is closed by now, so this press must neither resume the board, which would end the
    // pause taken above, nor leave a second request.
    Click(3, "end_button");
    EXPECT_TRUE(mBoard.IsPaused());
    EXPECT_EQ(mScreens.requests, std::vector<int32_t>{3});
}

TEST_F(ComixTest, AMissingNextPageIsLoggedAndTheScreenWaitsForTheEndButton) {
    mComix->StartComic(3);
    // Page 3 has a single balloon, so one press asks for page 4. The gap is not skipped, although
    // page 5 exists.
    Click(3, "next_button");
    EXPECT_EQ(LogCount("Следующая страница не найдена"), 1);
    EXPECT_TRUE(mComix->IsVisible());
    EXPECT_FALSE(Page(3)->IsVisible());
    EXPECT_TRUE(mScreens.requests.empty());
    // Given to the screen directly, as page 3 is hidden by now. The end button still works and
    // leaves the request.
    mComix->OnButtonClick(Page(3)->FindChild("end_button", false));
    EXPECT_FALSE(mComix->IsVisible());
    EXPECT_EQ(mScreens.requests, std::vector<int32_t>{3});
}

// Names that only look like pages are not pages; the highest page number has no page after it.
TEST_F(ComixTest, PageNamesFromTheLayoutAreReadWithinBounds) {
    QCBoard_Comix comix(Root(R"(<root><element type="dialog" name="comix" x="0" y="0" width="10" height="10">
      <element type="dialog" name="comix2147483647" x="0" y="0" width="10" height="10">
        <element type="button" name="next_button" x="0" y="0" width="10" height="10"/>
      </element>
      <element type="dialog" name="comix2147483648" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="comix99999999999999999999" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="comix-3" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="comix+3" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="comix 3" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="comix00" x="0" y="0" width="10" height="10"/>
      <element type="dialog" name="comiX3" x="0" y="0" width="10" height="10"/>
    </element></root>)"));
    comix.ApplyVisibility(false);
    // Only 2147483647 counts, the largest 32-bit number. One more or twenty digits do not fit; a
    // sign, a space, a zero or a capital letter also rule a name out.
    EXPECT_EQ(comix.GetPageCount(), 1u);
    comix.StartComic(INT32_MAX);
    QCCandyWidget* last = comix.FindChild("comix2147483647", false);
    ASSERT_TRUE(last && last->IsVisible());
    // The page has no balloons, so the first press already asks for the next page. Adding 1 to
    // this number would overflow, so the end must be noticed before that; it is logged like any
    // other page that is not found.
    comix.OnButtonClick(last->FindChild("next_button", false));
    EXPECT_EQ(LogCount("Следующая страница не найдена"), 1);
    EXPECT_FALSE(last->IsVisible());
    EXPECT_TRUE(comix.IsVisible());
}

// A comic started over one that is showing takes its place: the page and balloon shown before go.
TEST_F(ComixTest, AComicStartedAgainShowsOnlyItsOwnPageAndFirstBalloon) {
    mComix->StartComic(1);
    Click(1, "next_button");
    ASSERT_TRUE(Shown(1, "message_1_2"));
    // The same comic again: its second balloon has to go and the count begin afresh.
    mComix->StartComic(1);
    EXPECT_TRUE(Shown(1, "message_1_1"));
    EXPECT_FALSE(Shown(1, "message_1_2"));
    mComix->StartComic(3);
    EXPECT_FALSE(Page(1)->IsVisible());
    EXPECT_FALSE(Shown(1, "message_1_1"));
    EXPECT_TRUE(Page(3)->IsVisible());
    EXPECT_TRUE(mBoard.IsPaused());
    EXPECT_TRUE(mScreens.requests.empty());
    // One press frees the board after three starts, so the comic holds a single pause however
    // often it is restarted. The comics that were replaced leave no request; only 3 does.
    Click(3, "end_button");
    EXPECT_FALSE(mBoard.IsPaused());
    EXPECT_EQ(mScreens.requests, std::vector<int32_t>{3});
}

TEST_F(ComixTest, AComicWithoutItsPageIsLoggedAndLeavesItsRequestAtOnce) {
    // A number in the gap, one past the last page, zero and a negative one. The request is left at
    // once, so that the application can go on as if the comic had been read, and the board is not
    // kept paused.
    for (int comic : {4, 9, 0, -1}) {
        mScreens.requests.clear();
        mComix->StartComic(comic);
        EXPECT_FALSE(mComix->IsVisible()) << comic;
        EXPECT_FALSE(mBoard.IsPaused()) << comic;
        EXPECT_EQ(mScreens.requests, std::vector<int32_t>{comic}) << comic;
        EXPECT_EQ(LogCount("comic " + std::to_string(comic) + " has no page"), 1) << comic;
    }
}

}  // namespace
