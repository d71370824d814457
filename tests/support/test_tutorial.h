// A tutorial with settable pages, flags and refused objects that records its events, the objects it
// was asked about, the levels it began, its updates and the helper it was given.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/tutorial.h"

struct TestTutorial : QITutorial {
    bool HasActivePages() const override { return pages; }
    bool IsFlagSet(const std::string& flag) const override { return flags.count(flag) > 0; }
    bool IsObjectAllowed(const std::string& objectName) const override {
        asked.push_back(objectName);
        return !refused.count(objectName);
    }
    void HandleEvent(int code) override { events.push_back(code); }
    void BeginLevel(const std::string& levelId) override { begun.push_back(levelId); }
    void EndLevel() override {}
    void Update() override { ++updates; }
    void SetHelper(QCTutorialHelper* given) override { helper = given; }
    int Count(int code) const {
        int count = 0;
        for (int event : events) count += event == code;
        return count;
    }

    bool pages = false;
    std::set<std::string> flags, refused;
    std::vector<int> events;
    mutable std::vector<std::string> asked;
    std::vector<std::string> begun;
    int updates = 0;
    QCTutorialHelper* helper = nullptr;
};
