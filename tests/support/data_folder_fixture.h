// A test whose data files are read from a fresh folder on the disk, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "platform/draw/image.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "support/xml_text.h"

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        GetPakInterface()->SetDiskRoot(mFolder.Path().string());
    }
    void TearDown() override { GetPakInterface()->SetDiskRoot(""); }

    // A PNG under the data folder, its pixels given by colour(x, y) as 0xAARRGGBB.
    void WritePng(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& colour) {
        platform::Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.GetPixels()[y * w + x] = colour(x, y);
        std::filesystem::path path = mFolder.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(image.SavePng(path.string()));
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::filesystem::path path = mFolder.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The "root" of a document written in the test.
    XmlNode Root(const std::string& xml) { return mXml.Root(xml); }
    int LogCount(const std::string& part) const { return mLog.Count(part); }

    TempFolder mFolder;
    LogCapture mLog;
    XmlText mXml;
};
