// A test whose data files are read from a fresh folder on the disk, with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/files/pak_interface.h"
#include "engine/files/xml.h"
#include "platform/image.h"
#include "platform/log.h"
#include "support/temp_folder.h"

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GetPakInterface()->RemoveAllPakFiles();
        GetPakInterface()->SetDiskRoot(mFolder.Path().string());
        platform::SetLogCapture([this](const std::string& line) { mLog.push_back(line); });
    }
    void TearDown() override {
        platform::SetLogCapture({});
        GetPakInterface()->SetDiskRoot("");
    }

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
    XmlNode Root(const std::string& xml) {
        mDocuments.emplace_back(std::make_unique<pugi::xml_document>());
        mDocuments.back()->load_string(xml.c_str());
        return mDocuments.back()->child("root");
    }
    int LogCount(const std::string& part) const {
        int count = 0;
        for (const std::string& line : mLog) count += line.find(part) != std::string::npos;
        return count;
    }

    TempFolder mFolder;
    std::vector<std::string> mLog;
    std::vector<XmlDocument> mDocuments;
};
