// Plays a hexagon board by mouse input only, as the tests that run the real program need it: a chain
// found on the board dragged cell by cell, and chains until the win debriefing shows. Each step fails
// the test with what it waited for.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "minigame/board_match3.h"
#include "platform/test_driver.h"
#include "support/hex_chain.h"

class HexPlayer {
  public:
    HexPlayer(platform::TestDriver& driver, QCBoard_Match3& board) : mDriver(driver), mBoard(board) {}

    // Drags through the cells of the chain: pressed on the first, moved over each, released on the last.
    bool DragChain(const std::vector<QCHexagonNode*>& chain) {
        IntPoint first = chain.front()->GetPosition();
        mDriver.MouseMove(first.x, first.y);
        if (!mDriver.Step(2)) return false;
        mDriver.MouseDown(first.x, first.y);
        if (!mDriver.Step(2)) return false;
        for (size_t i = 1; i < chain.size(); ++i) {
            IntPoint at = chain[i]->GetPosition();
            mDriver.MouseMove(at.x, at.y);
            if (!mDriver.Step(3)) return false;
        }
        if (mBoard.GetChain().size() != chain.size()) {
            ADD_FAILURE() << "the chain has " << mBoard.GetChain().size() << " of " << chain.size()
                          << " cells";
            return false;
        }
        IntPoint last = chain.back()->GetPosition();
        mDriver.MouseUp(last.x, last.y);
        return mDriver.Step(2);
    }

    // Chains dragged whenever the board is full and has one, until won() holds; lost() fails the run.
    bool PlayToTheWin(const std::function<bool()>& won, const std::function<bool()>& lost) {
        while (!won() && chains < 200) {
            if (lost()) {
                ADD_FAILURE() << "lost after " << chains << " chains";
                return false;
            }
            std::vector<QCHexagonNode*> chain = FindHexChain(mBoard);
            if (chain.empty() || !HexBoardFull(mBoard)) {
                if (!mDriver.Step(1)) return false;
                continue;
            }
            if (!DragChain(chain)) {
                ADD_FAILURE() << "chain " << chains;
                return false;
            }
            ++chains;
            // The last chain's resolve shows the win, and the board stops where it is.
            int frames = 0;
            while (!HexBoardFull(mBoard) && !won() && frames++ < 500)
                if (!mDriver.Step(1)) return false;
            if (frames > 500) {
                ADD_FAILURE() << "the board not refilled after chain " << chains;
                return false;
            }
        }
        return won();
    }

    int chains = 0;

  private:
    platform::TestDriver& mDriver;
    QCBoard_Match3& mBoard;
};
