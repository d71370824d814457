// The five bonus kinds of the hexagon board, by the type a bonus hex names.
#pragma once

#include <string>

class HexBoard;
class QCHexagonNode;

struct HexBonusKind {
    const char* name;
    void (*start)(HexBoard& board, QCHexagonNode& node);
    void (*step)(HexBoard& board, QCHexagonNode& node, float progress);  // null: none
};

// Null for a type of no kind ("unknown" among them).
const HexBonusKind* FindHexBonusKind(const std::string& type);
