/*
 * Checks the image manager, which hands out images by texture name and counts their uses. The
 * first Acquire makes the image, later ones return the same pointer, and the Release that brings
 * the count to zero frees it. It depends on the texture service for looking up names, so the
 * fixture installs and loads that first. Misuse and images left over at destruction are seen
 * through the log.
 */
#include "engine/textures/image_manager.h"

#include <gtest/gtest.h>

#include "engine/textures/texture_manager.h"
#include "support/data_folder_fixture.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;

class ImageManagerTest : public DataFolderTest {
  protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        WritePng("red.png", 3, 2, [](int, int) { return kRed; });
        // The bytes begin like a PNG signature but hold no image, so the texture is registered and
        // yet cannot be decoded.
        WriteText("bad.png", "\x89PNG not really");
        mTextures->Load(Root(R"(<root>
            <texture id="red" file="red.png"/>
            <texture id="bad" file="bad.png"/>
        </root>)"));
    }

    ScopedService<TextureManager> mTextures;
};

TEST_F(ImageManagerTest, UsesAreCountedByTextureNameAndTheLastReleaseFrees) {
    ImageManager images;
    platform::Image* first = images.Acquire("red");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 3);
    EXPECT_EQ(first->GetPixel(2, 1), kRed);
    EXPECT_EQ(images.Acquire("red"), first);
    EXPECT_EQ(images.GetUseCount("red"), 2);
    EXPECT_EQ(mTextures->GetUseCount("red"), 0);  // the image is the manager's own copy

    images.Release(first);
    EXPECT_EQ(images.GetUseCount("red"), 1);
    images.Release(first);
    EXPECT_EQ(images.GetUseCount("red"), 0);
    EXPECT_EQ(LogCount("Error!"), 0);
    // The pointer dangles after the last release, so Release may only look the address up and must
    // not read through it.
    images.Release(first);  // no longer held
    EXPECT_EQ(LogCount("Error! Unknown image can't destroy"), 1);
}

TEST_F(ImageManagerTest, TextureWithoutAnImageIsLoggedAndGivesNull) {
    ImageManager images;
    // One name has a texture with a broken file, the other has no texture; both take the same path
    // of null, one log line and no use counted.
    const char* names[] = {"bad", "unregistered"};
    for (const char* name : names) {
        EXPECT_EQ(images.Acquire(name), nullptr) << name;
        EXPECT_EQ(LogCount(std::string("Error! Can't load: ") + name), 1) << name;
        EXPECT_EQ(images.GetUseCount(name), 0) << name;
    }
    // An image the manager never handed out must be refused, not freed: this one lives on the
    // stack.
    platform::Image stranger(1, 1);
    images.Release(&stranger);
    EXPECT_EQ(LogCount("Error! Unknown image can't destroy"), 1);
}

TEST_F(ImageManagerTest, ImagesStillHeldAtTheEndAreReported) {
    {
        // The block ends the manager's life with one use outstanding, so its destructor writes the
        // warning counted below.
        ImageManager images;
        ASSERT_NE(images.Acquire("red"), nullptr);
        EXPECT_EQ(LogCount("Warning!"), 0);
    }
    EXPECT_EQ(LogCount("Warning! Unloaded image: red"), 1);
}

TEST_F(ImageManagerTest, InstalledServiceIsFoundByItsAccessor) {
    // The accessor gives null until a service is installed, so callers must be ready for that.
    EXPECT_EQ(GetImageManager(), nullptr);
    ScopedService<ImageManager> images;
    EXPECT_EQ(GetImageManager(), images.Get());
}

}  // namespace
