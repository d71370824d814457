/*
 * Writes small animation files into a data folder, loads them and steps the player through them.
 * An animation is read from anm as a BANM binary, with an XML twin of the same name as the
 * fallback, and becomes a set of states keyed by load name plus state id. The loading tests
 * compare both forms and feed in damaged files, odd ids and paths; the playing tests step by
 * seconds and check frame index, status and the reported end. The last test covers the cache,
 * whose sets several players can share.
 */
#include "graphics/frame_animation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/files/byte_io.h"
#include "engine/textures/graphics_cache.h"
#include "graphics/anm_file.h"
#include "support/data_folder_fixture.h"

namespace {

// Three 100 ms frames in "walk", one frame in "idle", a zero-length frame in "hold", six in "six".
AnmFile SampleFile() {
    // Frames alternate between atlas 0 and 1, and x_original is zero or negative, so signed values
    // go through both file forms. Durations are given in milliseconds here but come out of a
    // loaded set in seconds.
    AnmFile file;
    file.name = "sample";
    for (int i = 0; i < 6; ++i) {
        AnmFrameRecord frame;
        frame.id = "f" + std::to_string(i);
        frame.atlas = i % 2;
        frame.x = i * 10;
        frame.y = 1;
        frame.w = 8;
        frame.h = 9;
        frame.x_original = -i;
        frame.y_original = 2;
        file.frames.push_back(frame);
    }
    auto state = [&](const char* id, std::vector<std::pair<const char*, float>> frames) {
        AnmStateRecord record;
        record.id = id;
        for (auto& [frameId, ms] : frames) record.frames.push_back({frameId, ms});
        file.states.push_back(record);
    };
    state("walk", {{"f0", 100}, {"f1", 100}, {"f2", 100}});
    state("idle", {{"f3", 100}});
    state("hold", {{"f0", 100}, {"f1", 0}, {"f2", 100}});
    state("six", {{"f0", 100}, {"f1", 100}, {"f2", 100}, {"f3", 100}, {"f4", 100}, {"f5", 100}});
    state("gaps", {{"f0", 100}, {"nothing", 100}, {"f5", 50}});
    return file;
}

class FrameAnimationTest : public DataFolderTest {
  protected:
    void WriteBinary(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(mFolder.Path() / "anm");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded right after.
        std::ofstream(mFolder.Path() / "anm" / (name + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteXml(const std::string& name, const AnmFile& file) {
        WriteText("anm/" + name + ".xml", WriteAnmXml(file));
    }
    // A failed load is recorded but does not stop the test, and the one mAnimation is handed back
    // each time, so a second call loads over the first.
    FrameAnimation& Loaded(const std::string& name = "sample") {
        EXPECT_TRUE(mAnimation.Load(name));
        return mAnimation;
    }
    // Updates by dt and returns whether the step reported the end.
    bool Step(float dt) {
        bool finished = false;
        mAnimation.Update(dt, finished);
        return finished;
    }

    FrameAnimation mAnimation;
};

TEST_F(FrameAnimationTest, BinaryAndXmlGiveTheSameSet) {
    WriteBinary("sample", WriteAnmBinary(SampleFile()));
    AnmFile twin = SampleFile();
    twin.name = "another_name";  // the set is named by its load name either way
    WriteXml("twin", twin);
    FrameAnimation binary, xml;
    ASSERT_TRUE(binary.LoadBinary("sample"));
    ASSERT_TRUE(xml.LoadXml("twin"));
    EXPECT_EQ(binary.GetSet().name, "sample");
    EXPECT_EQ(xml.GetSet().name, "twin");
    ASSERT_EQ(binary.GetSet().states.size(), xml.GetSet().states.size());
    auto b = binary.GetSet().states.begin();
    auto x = xml.GetSet().states.begin();
    for (; b != binary.GetSet().states.end(); ++b, ++x) {
        // State keys begin with the load name. Cutting the 6 letters of sample and the 4 of twin
        // leaves the bare ids, which must agree.
        EXPECT_EQ(b->first.substr(6), x->first.substr(4));
        ASSERT_EQ(b->second.frames.size(), x->second.frames.size()) << b->first;
        EXPECT_FLOAT_EQ(b->second.total, x->second.total);
        for (size_t i = 0; i < b->second.frames.size(); ++i) {
            const AnimFrame& fb = b->second.frames[i];
            const AnimFrame& fx = x->second.frames[i];
            EXPECT_EQ(std::tie(fb.x, fb.y, fb.w, fb.h, fb.x_original, fb.y_original, fb.atlas),
                      std::tie(fx.x, fx.y, fx.w, fx.h, fx.x_original, fx.y_original, fx.atlas));
            EXPECT_FLOAT_EQ(fb.duration, fx.duration);
        }
    }
    const AnimState& walk = binary.GetSet().states.at("samplewalk");
    // The image path ends in the set's name and the atlas number: frame f1 lies in atlas 1, hence
    // sample1.
    EXPECT_EQ(walk.frames[1].file, "gfx\\game\\sample1");
    EXPECT_EQ(walk.frames[1].reference, walk.frames[1].file);
    EXPECT_FLOAT_EQ(walk.total, 0.3f);
    EXPECT_EQ(binary.GetSet().states.at("samplegaps").frames.size(), 2u);  // "nothing" is skipped
}

TEST_F(FrameAnimationTest, MissingAndTooShortSourceFramesAreReportedOncePerFile) {
    WriteBinary("sample", WriteAnmBinary(SampleFile()));
    Loaded("sample");
    // A single log line is allowed for the file; it has to carry both the count and the first
    // missing name checked below.
    EXPECT_EQ(mLog.Size(), 1u) << mLog.Text();
    EXPECT_EQ(LogCount("animation \"sample\": 1 source frames name no frame"), 1) << mLog.Text();
    EXPECT_EQ(LogCount("\"nothing\" in state \"gaps\""), 1) << mLog.Text();

    // Frames of a ten-thousandth of a microsecond; the time would never move on.
    mLog.Clear();
    WriteText("anm/blink.xml",
              R"(<root><object id="blink"><frame id="a" w="4" h="4"/><frame id="b" w="4" h="4"/>
      <state id="on"><source_frame source_id="a" time="0.0000001"/><source_frame source_id="b" time="0.0000001"/>
      <source_frame source_id="a" time="0"/></state>
      <state id="off"><source_frame source_id="b" time="0.0000001"/><source_frame source_id="a" time="1"/></state>
    </object></root>)");
    FrameAnimation& blink = Loaded("blink");
    EXPECT_EQ(mLog.Size(), 1u) << mLog.Text();
    // Two frames in on and one in off are below 1 ms and are raised to it. The frame with time 0
    // is not counted.
    EXPECT_EQ(LogCount("animation \"blink\": 3 frames last under 1 ms"), 1) << mLog.Text();
    const AnimState& on = blink.GetSet().states.at("blinkon");
    EXPECT_FLOAT_EQ(on.frames[0].duration, 0.001f);
    EXPECT_FLOAT_EQ(on.frames[2].duration, 0.0f);  // a rest stays a rest
    // The state off lasts 1 + 1 = 2 ms, so 16.5 ms is eight full rounds plus half a millisecond.
    // The half keeps the result clear of a frame border, where rounding could tip it.
    ASSERT_TRUE(blink.Play("blinkoff", true, false));
    EXPECT_FALSE(Step(0.0165f));  // sixteen frames of 1 ms on, back at the first
    EXPECT_EQ(blink.GetCurrentFrame(), &blink.GetCurrentState()->frames[0]);
}

TEST_F(FrameAnimationTest, BinaryFormRoundTripsByteForByte) {
    std::vector<uint8_t> bytes = WriteAnmBinary(SampleFile());
    // The counts are the source frames of walk, idle, hold, six and gaps. The unknown id in gaps
    // still takes a record here; it is dropped only when a set is built.
    ASSERT_EQ(bytes.size(), kAnmHeaderSize + 6 * kAnmFrameRecordSize + 5 * kAnmStateRecordSize +
                                (3 + 1 + 3 + 6 + 3) * kAnmSourceFrameSize);
    AnmFile read;
    std::string error;
    ASSERT_TRUE(ReadAnmBinary(bytes, read, error)) << error;
    EXPECT_EQ(WriteAnmBinary(read), bytes);
    AnmFile fromXml;
    ASSERT_TRUE(ReadAnmXml(Root(WriteAnmXml(read)), fromXml));
    EXPECT_EQ(WriteAnmBinary(fromXml), bytes);
}

TEST_F(FrameAnimationTest, MalformedBinaryFilesAreRefusedAndTheTwinIsUsed) {
    std::vector<uint8_t> good = WriteAnmBinary(SampleFile());
    auto patched = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> bytes = good;
        // Writes the value low byte first, as the file stores it: 1000000 (0x000F4240) becomes 40
        // 42 0F 00.
        for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
        return bytes;
    };
    size_t firstState = kAnmHeaderSize + 6 * kAnmFrameRecordSize;
    // Offset 4 holds the number of states, 8 the number of frames, and a state's source frame
    // count follows its 64-byte id. Huge counts matter because count times record size can
    // overflow 32 bits and then look small enough to fit.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic only", {'B', 'A', 'N', 'M'}},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"negative states", patched(4, -1)},
        {"negative frames", patched(8, -5)},
        {"frames past the end", patched(8, 1000000)},
        {"huge frame count", patched(8, 0x7fffffff)},
        {"states past the end", patched(4, 400000)},
        {"source frames past the end", patched(firstState + 64, 90000)},
        {"negative source frames", patched(firstState + 64, -2)},
        {"cut in a record", std::vector<uint8_t>(good.begin(), good.end() - 3)},
    };
    AnmFile twin;
    twin.frames.push_back({"t", 0, 0, 0, 1, 1, 0, 0});
    twin.states.push_back({"from_twin", false, {{"t", 100}}});
    WriteXml("broken", twin);
    for (const auto& c : cases) {
        WriteBinary("broken", c.bytes);
        FrameAnimation animation;
        // The log keeps growing over the cases, so each one is measured against the count before
        // its own load.
        int before = LogCount("anm\\broken.bin is refused");
        EXPECT_TRUE(animation.Load("broken")) << c.what;
        EXPECT_EQ(animation.GetSet().states.count("brokenfrom_twin"), 1u) << c.what;
        EXPECT_EQ(LogCount("anm\\broken.bin is refused"), before + 1) << c.what;
    }
}

TEST_F(FrameAnimationTest, IdsThatFillTheirFieldAreReadWithinIt) {
    AnmFile file;
    // This id has exactly 16 characters and the state id below 64, leaving no room for a closing
    // zero. A reader that looked for one would run on into the next field.
    file.frames.push_back({"sixteen_chars_id", 0, 0, 0, 1, 1, 0, 0});
    file.states.push_back({std::string(64, 's'), true, {{"sixteen_chars_id", 40}}});
    WriteBinary("full", WriteAnmBinary(file));
    ASSERT_TRUE(Loaded("full").GetSet().states.count("full" + std::string(64, 's')));
    const AnimState& state = mAnimation.GetSet().states.begin()->second;
    EXPECT_TRUE(state.flag);
    EXPECT_EQ(state.frames.size(), 1u);
}

TEST_F(FrameAnimationTest, ForeignOrMissingFilesFallBackOrLeaveTheSetEmpty) {
    WriteText("anm/foreign.bin", "RIFF....");
    AnmFile twin = SampleFile();
    WriteXml("foreign", twin);
    EXPECT_TRUE(Loaded("foreign").Play("foreignwalk", false, false));
    EXPECT_EQ(LogCount("refused"), 0);  // not a BANM file: no complaint, just the twin

    FrameAnimation none;
    EXPECT_FALSE(none.Load("no_such_animation"));
    EXPECT_FALSE(none.Play("no_such_animationwalk", true, false));
    EXPECT_EQ(none.GetStateFrameCount("x"), -1);
}

TEST_F(FrameAnimationTest, NamesThatClimbOutOfTheDataFolderLoadNothing) {
    // The file really exists outside the folder, so the failed loads below come from the path
    // check and not from a missing file.
    WriteBinary("../../escaped", WriteAnmBinary(SampleFile()));  // beside the data folder
    std::filesystem::create_directories(mFolder.Path() / "anm");
    std::filesystem::copy_file(mFolder.Path() / "anm" / "../../escaped.bin", mFolder.Path() / "escaped.bin",
                               std::filesystem::copy_options::overwrite_existing);
    FrameAnimation animation;
    EXPECT_FALSE(animation.Load("..\\..\\escaped"));
    EXPECT_FALSE(animation.Load("../../escaped"));
    EXPECT_TRUE(animation.Load("..\\escaped"));  // anm\..\escaped.bin is still inside
    // It lies outside mFolder, so the test removes it itself.
    std::filesystem::remove(mFolder.Path() / "anm" / "../../escaped.bin");
}

TEST_F(FrameAnimationTest, PlayWithoutLoopEndsOnTheLastFrame) {
    WriteBinary("sample", WriteAnmBinary(SampleFile()));
    ASSERT_TRUE(Loaded().Play("samplewalk", false, false));
    EXPECT_FALSE(Step(0.25f));
    EXPECT_EQ(mAnimation.GetFrameIndex(), 2);
    EXPECT_NEAR(mAnimation.GetTime(), 0.05f, 1e-5);
    // The last frame had used 0.05 s; 0.06 s more passes its 0.1 s and ends the run. The index
    // stays at 2, but a stopped player has no current frame to draw.
    EXPECT_TRUE(Step(0.06f));
    EXPECT_EQ(mAnimation.GetStatus(), FrameAnimation::kStopped);
    EXPECT_EQ(mAnimation.GetFrameIndex(), 2);
    EXPECT_EQ(mAnimation.GetCurrentFrame(), nullptr);
}

TEST_F(FrameAnimationTest, LoopHoldLastAndStopFrame) {
    WriteBinary("sample", WriteAnmBinary(SampleFile()));
    Loaded().Play("samplewalk", true, false);
    Step(0.25f);
    EXPECT_FALSE(Step(0.06f));
    EXPECT_EQ(mAnimation.GetFrameIndex(), 0);

    mAnimation.Play("samplewalk", false, true);
    // Holding the last frame reports the end yet keeps playing, so the end is reported again
    // whenever that frame's 0.1 s has passed once more.
    EXPECT_TRUE(Step(0.31f));
    EXPECT_EQ(mAnimation.GetStatus(), FrameAnimation::kPlaying);
    EXPECT_EQ(mAnimation.GetFrameIndex(), 2);
    EXPECT_FALSE(Step(0.05f));
    EXPECT_TRUE(Step(0.06f));  // the last frame's time again
    EXPECT_EQ(mAnimation.GetFrameIndex(), 2);

    mAnimation.Play("samplewalk", true, false);
    mAnimation.SetStopFrame(1);
    // Frame 1 begins at 0.1 s, so this step reaches it: the player pauses there and reports the
    // end once, and later time changes nothing.
    EXPECT_TRUE(Step(0.15f));
    EXPECT_EQ(mAnimation.GetStatus(), FrameAnimation::kPaused);
    EXPECT_EQ(mAnimation.GetFrameIndex(), 1);
    EXPECT_FALSE(Step(1.0f));
}

TEST_F(FrameAnimationTest, SingleFramesAndZeroDurationsHold) {
    WriteBinary("sample", WriteAnmBinary(SampleFile()));
    Loaded().Play("sampleidle", false, false);
    // A state with one frame has nowhere to go, so it neither ends nor stops, although 5 s is far
    // beyond its 0.1 s.
    EXPECT_FALSE(Step(5.0f));
    EXPECT_EQ(mAnimation.GetStatus(), FrameAnimation::kPlaying);
    mAnimation.Play("samplehold", false, false);
    Step(0.1f);
    EXPECT_EQ(mAnimation.GetFrameIndex(), 1);
    EXPECT_FALSE(Step(10.0f));
    EXPECT_EQ(mAnimation.GetFrameIndex(), 1);
}

TEST_F(FrameAnimationTest, RangesStepOneFrameAPerUpdate) {
    WriteBinary("sample", WriteAnmBinary(SampleFile()));
    // From 4 down to 1 at rate 10, a step of 0.1 s moves one frame. Frame 1 gets its full time
    // before the end is reported, so it appears twice. The limit of 10 entries keeps a run that
    // fails to end from hanging the test.
    ASSERT_TRUE(Loaded().PlayRange("samplesix", 4, 1, 10.0f));
    std::vector<int32_t> shown{mAnimation.GetFrameIndex()};
    bool finished = false;
    while (!finished && shown.size() < 10) {
        finished = Step(0.1f);
        shown.push_back(mAnimation.GetFrameIndex());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{4, 3, 2, 1, 1}));
    EXPECT_EQ(mAnimation.GetStatus(), FrameAnimation::kStopped);

    // Equal ends, an end past the last index 5 and a negative start are all refused as ranges.
    // Each is logged once, and the state still starts from frame 0.
    for (auto [from, to] : {std::pair{2, 2}, {0, 6}, {-1, 3}}) {
        int before = LogCount("Ошибка конфигурирования анимации: samplesix");
        EXPECT_TRUE(mAnimation.PlayRange("samplesix", from, to, 10.0f));
        EXPECT_EQ(mAnimation.GetFrameIndex(), 0);
        EXPECT_EQ(LogCount("Ошибка конфигурирования анимации: samplesix"), before + 1);
    }
    EXPECT_TRUE(mAnimation.PlayRange("samplesix", 0, 3, 0.0f));  // no rate: played plainly
    EXPECT_FALSE(Step(0.05f));
}

TEST_F(FrameAnimationTest, TextModeReportsItsOwnFrame) {
    // Nothing is loaded here: text mode supplies a frame of the given size by itself, and
    // switching it off leaves no current frame.
    mAnimation.SetTextMode(true, 120, 30);
    ASSERT_NE(mAnimation.GetCurrentFrame(), nullptr);
    EXPECT_EQ(mAnimation.GetCurrentFrame()->w, 120);
    EXPECT_TRUE(mAnimation.GetCurrentState()->flag);
    EXPECT_FALSE(Step(1.0f));
    mAnimation.SetTextMode(false, 0, 0);
    EXPECT_EQ(mAnimation.GetCurrentFrame(), nullptr);
}

TEST_F(FrameAnimationTest, TheCacheLoadsEachAnimationOnceAndPlayersShareItsSet) {
    WriteBinary("sample", WriteAnmBinary(SampleFile()));
    WritePng("gfx/game/sample0.png", 4, 4, [](int, int) { return 0xFF00FF00u; });
    ScopedService<GraphicsCache> graphics;
    AnimationCache cache;
    FrameAnimation* first = cache.GetAnimation("sample");
    EXPECT_EQ(cache.GetAnimation("sample"), first);
    // An animation that cannot be loaded still gets an entry, so callers receive a usable pointer
    // and the count is 2.
    EXPECT_NE(cache.GetAnimation("missing"), nullptr);
    EXPECT_EQ(cache.GetCount(), 2u);

    FrameAnimation part;
    part.ShareSet(*first);
    EXPECT_EQ(&part.GetSet(), &first->GetSet());
    ASSERT_TRUE(part.Play("samplewalk", true, false));
    EXPECT_NE(part.GetCurrentFrame()->image, nullptr);  // atlas 0 is there
    Step(0.0f);
    // Choosing a frame by hand pauses the player, but its current frame can still be read.
    part.SetFrame(1);
    EXPECT_EQ(part.GetCurrentFrame()->image, nullptr);  // atlas 1 is not: the frame draws nothing
    EXPECT_EQ(part.GetStatus(), FrameAnimation::kPaused);
}

}  // namespace
