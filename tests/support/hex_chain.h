// For the tests that play a hexagon board: whether every cell is idle with a hex, and a chain the
// player could drag now.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "minigame/hex_board.h"

// Every cell idle and showing a hex.
inline bool HexBoardFull(const HexBoard& board) {
    for (const QCHexagonNode* node : board.GetNodes())
        if (node->GetState() != QCHexagonNode::kIdle || node->GetHexName().empty()) return false;
    return true;
}

// A path of line_size linked idle cells of one kind, bonus hexes joining any, that begins on a plain
// hex; or none.
inline std::vector<QCHexagonNode*> FindHexChain(const HexBoard& board) {
    std::vector<QCHexagonNode*> path;
    std::function<bool(QCHexagonNode*)> grow = [&](QCHexagonNode* node) {
        path.push_back(node);
        if (int(path.size()) >= board.Settings().line_size) return true;
        for (const std::string& name : node->GetLinks()) {
            QCHexagonNode* next = board.FindNode(name);
            if (!next || next->GetState() != QCHexagonNode::kIdle || !board.AreLinked(*node, *next) ||
                (!next->IsBonus() && next->GetHexName() != path.front()->GetHexName()) ||
                std::find(path.begin(), path.end(), next) != path.end())
                continue;
            if (grow(next)) return true;
        }
        path.pop_back();
        return false;
    };
    for (QCHexagonNode* node : board.GetNodes())
        if (!node->IsBonus() && node->GetState() == QCHexagonNode::kIdle && grow(node)) return path;
    return {};
}
