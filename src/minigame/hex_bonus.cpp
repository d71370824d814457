/*
 * Gives each bonus type its behaviour, as plain functions in a table that HexBoard searches by the
 * type of a node's bonus. Bombs and petards hit their targets once at the start, while wind and
 * swirl hand a pulse function to the node, which calls it as the bonus progresses.
 */
#include "minigame/hex_bonus.h"

#include "minigame/hex_board.h"
#include "minigame/hexagon_node.h"

namespace {

void startBomb(HexBoard& board, QCHexagonNode& node) {
    board.ShowBonusEffect(node);
    const std::set<std::string>& links = node.GetLinks();
    // Linked cells only, without those FilterTargets removes; ScanSegments already does this
    // filtering for the petards.
    board.FireNodes(board.FilterTargets(std::vector<std::string>(links.begin(), links.end())));
}

void startPetard(HexBoard& board, QCHexagonNode& node) {
    board.ShowBonusEffect(node);
    board.FireNodes(board.ScanSegments(node));
}

void windPulse(HexBoard& board, QCHexagonNode& node) {
    node.ResortArround();
}

void swirlPulse(HexBoard& board, QCHexagonNode& node) {
    board.RerollAllHexes();
}

void startWind(HexBoard& board, QCHexagonNode& node) {
    board.ShowBonusEffect(node);
    node.StartPulses(windPulse);
}

void stepWind(HexBoard& board, QCHexagonNode& node, float progress) {
    node.StepPulses(progress, windPulse);
}

void startSwirl(HexBoard& board, QCHexagonNode& node) {
    board.ShowBonusEffect(node);
    node.StartPulses(swirlPulse);
}

void stepSwirl(HexBoard& board, QCHexagonNode& node, float progress) {
    node.StepPulses(progress, swirlPulse);
}

// Both petards share one start, as their segments come from the level.
const HexBonusKind kBonusKinds[] = {
    {"bomb", startBomb, nullptr},           {"left_petard", startPetard, nullptr},
    {"right_petard", startPetard, nullptr}, {"wind", startWind, stepWind},
    {"swirlgem", startSwirl, stepSwirl},
};

}  // namespace

const HexBonusKind* FindHexBonusKind(const std::string& type) {
    for (const HexBonusKind& kind : kBonusKinds)
        if (type == kind.name) return &kind;
    return nullptr;
}
