/*
 * Loads a small texture config over real image files and checks how ids are looked up, how uses
 * are counted and how an alias swaps the file under a live reference. A TextureRef at first only
 * names an entry; Acquire makes it count as one use and gives it an image, and the image goes when
 * the entry's uses fall to zero. The manager keeps that count per entry, so separate refs, copies
 * and threads meet in it. The last tests check how the image loader picks a file for a path.
 */
#include "engine/textures/texture_manager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/files/pak_image.h"
#include "support/data_folder_fixture.h"

namespace {

// Packed as alpha, red, green, blue from the top byte down.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class TextureManagerTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("img/red.png", 4, 4, [](int, int) { return kRed; });
        WritePng("img/blue.png", 2, 2, [](int, int) { return kBlue; });
        // Each row sets up a case: the second btn and the second star must lose to the first, BLUE
        // lacks the extension and the letter case of the file on disk, and nothing writes
        // missing.png, so ghost points to an id that was dropped.
        mManager.Load(Root(R"(<root>
            <texture id="btn" file="img\red.png"/>
            <texture id="btn" file="img\blue.png"/>
            <texture id="blue" file="img\BLUE"/>
            <texture id="lost" file="img\missing.png"/>
            <variables variable="star" texture_id="btn"/>
            <variables variable="star" texture_id="blue"/>
            <variables variable="ghost" texture_id="lost"/>
        </root>)"));
    }

    TextureManager mManager;
};

TEST_F(TextureManagerTest, LoadKeepsFirstIdsAndSkipsMissingFiles) {
    EXPECT_FALSE(mManager.GetTexture("btn").IsEmpty());
    EXPECT_EQ(mManager.GetTexture("btn").GetEntry()->file, "img\\red.png");
    EXPECT_EQ(mManager.GetTexture("blue").GetEntry()->file, "img\\BLUE");  // extension found on load
    EXPECT_TRUE(mManager.GetTexture("lost").IsEmpty());
    EXPECT_EQ(mManager.GetTexture("star").GetEntry()->file, "img\\red.png");
    EXPECT_TRUE(mManager.GetTexture("ghost").IsEmpty());  // its texture is not registered
}

TEST_F(TextureManagerTest, IdsAreCutAfter259Characters) {
    // Only the first 259 of the 300 characters are kept as the key. The lookup does not cut its
    // argument, so the full name misses.
    const std::string longId(300, 'x');
    TextureManager textures;
    textures.Load(Root("<root><texture id='" + longId + "' file='img\\red.png'/></root>"));
    EXPECT_FALSE(textures.GetTexture(longId.substr(0, 259)).IsEmpty());
    EXPECT_TRUE(textures.GetTexture(longId).IsEmpty());
}

TEST_F(TextureManagerTest, PercentSignsAroundANameLookUpTheName) {
    // One sign alone is not stripped, so %btn is searched for as it stands and misses.
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"%btn%", true}, {"btn", true},     {"%%", false},
                 {"%btn", false}, {"%nope%", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(!mManager.GetTexture(c.name).IsEmpty(), c.found) << c.name;
}

TEST_F(TextureManagerTest, UsesAreCountedPerAcquiredReference) {
    TextureRef a = mManager.GetTexture("btn");
    EXPECT_EQ(a.GetImage(), nullptr);
    a.Acquire();
    // A second Acquire on the same ref adds no use, so one Release is enough later.
    a.Acquire();
    EXPECT_EQ(mManager.GetUseCount("btn"), 1);
    ASSERT_NE(a.GetImage(), nullptr);
    EXPECT_EQ(a.GetImage()->GetPixel(0, 0), kRed);
    {
        TextureRef b = mManager.GetTexture("%btn%");
        b.Acquire();
        EXPECT_EQ(mManager.GetUseCount("btn"), 2);
        a.Release();
        EXPECT_NE(b.GetImage(), nullptr);  // still used by b
    }                                      // b's destruction releases
    // a was released and b is gone, so the image is dropped although a still names the entry.
    EXPECT_EQ(mManager.GetUseCount("btn"), 0);
    EXPECT_EQ(a.GetImage(), nullptr);
}

TEST_F(TextureManagerTest, CopyStartsUnacquiredAndAssignmentKeepsTheTargetsState) {
    TextureRef held = mManager.GetTexture("btn");
    held.Acquire();
    {
        TextureRef copy(held);
        EXPECT_FALSE(copy.IsAcquired());
        // If the copy counted, this Release or its destructor would take away held's use and leave
        // 0.
        copy.Release();
    }  // the copy never counted, so nothing is released twice
    EXPECT_EQ(mManager.GetUseCount("btn"), 1);

    TextureRef target = mManager.GetTexture("blue");
    target.Acquire();
    target = mManager.GetTexture("btn");  // acquired target: releases blue, acquires btn
    EXPECT_EQ(mManager.GetUseCount("blue"), 0);
    EXPECT_EQ(mManager.GetUseCount("btn"), 2);

    TextureRef idle;
    idle = held;  // unacquired target stays unacquired
    EXPECT_FALSE(idle.IsAcquired());
    EXPECT_EQ(mManager.GetUseCount("btn"), 2);

    TextureRef moved(std::move(target));  // a move carries the use over
    EXPECT_TRUE(moved.IsAcquired());
    EXPECT_FALSE(target.IsAcquired());
    EXPECT_EQ(mManager.GetUseCount("btn"), 2);
}

TEST_F(TextureManagerTest, AliasReloadsAnImageInUseAndOldHoldersKeepTheirs) {
    TextureRef star = mManager.GetTexture("star");
    star.Acquire();
    std::shared_ptr<platform::Image> old = star.GetImage();
    ASSERT_NE(old, nullptr);

    // star is in use, so its image is replaced at once and the ref already held sees the blue one
    // without acquiring again; its use carries over.
    mManager.SetImageAlias("star", "blue");
    ASSERT_NE(star.GetImage(), nullptr);
    EXPECT_EQ(star.GetImage()->GetPixel(0, 0), kBlue);
    EXPECT_EQ(old->GetPixel(0, 0), kRed);  // still alive for its holder
    EXPECT_EQ(mManager.GetUseCount("star"), 1);

    star.Release();
    mManager.SetImageAlias("star", "btn");  // not in use: only the file changes
    EXPECT_EQ(mManager.GetTexture("star").GetEntry()->file, "img\\red.png");
    EXPECT_EQ(mManager.GetTexture("star").GetImage(), nullptr);
}

TEST_F(TextureManagerTest, AliasErrorsAreLoggedAndChangeNothing) {
    mManager.SetImageAlias("nobody", "blue");
    mManager.SetImageAlias("star", "nothing");
    EXPECT_EQ(LogCount("SetImageAlias error! name <nobody> of texture variable not registered"), 1);
    EXPECT_EQ(LogCount("SetImageAlias error! texture <nothing> is not registered!"), 1);
    EXPECT_EQ(mManager.GetTexture("star").GetEntry()->file, "img\\red.png");
}

TEST_F(TextureManagerTest, ThreadsAcquiringOneEntryAtOnceEachFindTheImage) {
    TextureRef refs[4];
    bool loaded[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // i is taken by value because the loop changes it; the refs and flags are shared, but each
        // thread touches only its own slot.
        threads.emplace_back([&, i] {
            refs[i] = mManager.GetTexture("btn");
            refs[i].Acquire();
            // Read right after Acquire: a thread that comes second must not return before the
            // image is there.
            loaded[i] = refs[i].GetImage() != nullptr;
        });
    }
    for (std::thread& t : threads) t.join();
    for (bool b : loaded) EXPECT_TRUE(b);
    EXPECT_EQ(mManager.GetUseCount("btn"), 4);
    for (TextureRef& r : refs) r.Release();
    EXPECT_EQ(mManager.GetUseCount("btn"), 0);
}

class PakImageTest : public DataFolderTest {};

TEST_F(PakImageTest, PathWithoutExtensionTriesPngThenJpg) {
    WritePng("a.png", 1, 1, [](int, int) { return kRed; });
    WritePng("a.jpg", 2, 2, [](int, int) { return kBlue; });  // PNG bytes, decoded by content
    WritePng("b.jpg", 3, 3, [](int, int) { return kBlue; });
    // The width tells which file was opened, and 0 stands for no image. For a, width 1 shows that
    // PNG comes before JPG; a.gif fails because a given extension is not swapped for another.
    const struct {
        const char* path;
        int width;
    } cases[] = {{"a", 1}, {"A.JPG", 2}, {"b", 3}, {"c", 0}, {"a.gif", 0}};
    for (const auto& c : cases) {
        auto image = LoadPakImage(c.path);
        EXPECT_EQ(image ? image->GetWidth() : 0, c.width) << c.path;
        EXPECT_EQ(PakImageExists(c.path), c.width != 0) << c.path;
    }
}

TEST_F(PakImageTest, CorruptFileGivesNullAndALogLine) {
    WriteText("bad.png", "\x89PNG not really");
    EXPECT_EQ(LoadPakImage("bad.png"), nullptr);
    EXPECT_EQ(LogCount("bad.png"), 1);
}

}  // namespace
