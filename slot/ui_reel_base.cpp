/*
 * Builds a reel's column of symbol nodes and keeps its results, tints and spin state, leaving the
 * scrolling itself to the derived reels. initWithReelView has to succeed first, because it stores
 * the sizes and specs and makes the nodes that the other methods walk. Results are written into
 * the nodes ahead of the stop, while stop and anticipation requests only move spinState, for the
 * derived reel to act on.
 */
#include "slot/ui_reel_base.h"

#include <algorithm>

#include "core/util/game_utils.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

UIReelBase::~UIReelBase() { releaseNodes(); }

void UIReelBase::releaseNodes() {
    for (UISymbolBase* node : symbolNodes) {
        // The parts' callbacks point at this reel; they must not outlive it.
        node->stopAllActions();
        // Gives back the reference taken in initWithReelView; the one held through addChild is
        // separate.
        node->release();
    }
    symbolNodes.clear();
}

bool UIReelBase::initWithReelView(const engine::Size& view, int rows, const std::vector<SymbolSpec>& specs,
                                  const engine::Size& cellSize) {
    if (!Node::init()) {
        return false;
    }
    if (specs.empty() || rows < 1) {
        engine::log("UIReel : a reel needs at least one row and one symbol");
        return false;
    }
    viewSize = view;
    rowCount = rows;
    symbolSize = cellSize;
    bandRect = engine::Rect(0.0f, -1.5f * cellSize.height, view.width, view.height + 2.0f * cellSize.height);
    // The specs must be in place before the loop, since each random draw indexes this list.
    symbolSpecs = specs;

    const int cell = static_cast<int>(cellSize.height);
    // The spare height is shared among rows + 1 gaps in whole pixels. With a view of 320, 3 rows
    // and cells of 100, gap is 20 / 4 = 5 and the five nodes stand at y = -100, 5, 110, 215 and
    // 320.
    const int gap = (static_cast<int>(view.height) - rows * cell) / (rows + 1);
    for (int k = 0; k < rows + 2; ++k) {
        const SymbolSpec& spec = getRandomSymbolSpec();
        UISymbolBase* node = createSymbolWithSpce(spec);
        if (!node) {
            engine::log("UIReel : cannot make a symbol node for \"%s\"", spec.name.c_str());
            // Earlier nodes carry both the reel's reference and the parent's, so both are dropped
            // before failing.
            releaseNodes();
            removeAllChildren();
            return false;
        }
        node->setPosition(engine::Vec2(0.0f, static_cast<float>(-cell + k * (cell + gap))));
        addChild(node);
        node->retain();
        symbolNodes.push_back(node);
        node->nodeIndex = k;
        node->currentSpec = spec;
        node->applySpecLayout(spec);
    }
    motionBlur = false;
    return true;
}

void UIReelBase::setSpinResult(const std::vector<int>& column) {
    const int size = static_cast<int>(column.size());
    // Nodes count from the bottom, the column from the top: with three rows, node 1 takes
    // column[2] and node 3 takes column[0]. In a longer column the leading entries go unused.
    for (int k = 1; k <= rowCount && k < static_cast<int>(symbolNodes.size()); ++k) {
        const int n = size - k;
        if (n >= 0 && n < size) {
            symbolNodes[k]->resultIndex = column[n];
        }
    }
}

void UIReelBase::setSpinResult(int nodeIndex, int specIndex) {
    if (nodeIndex >= 0 && nodeIndex < static_cast<int>(symbolNodes.size()) && isValidSpecIndex(specIndex)) {
        symbolNodes[nodeIndex]->resultIndex = specIndex;
    }
}

void UIReelBase::beginInfiniteExpect() {
    // Anticipation can only follow endless rounds, so a late request cannot cancel a stop already
    // asked for.
    if (spinState == Endless) {
        spinState = Expect;
    }
}

void UIReelBase::stopInfinite() {
    if (spinState == Endless || spinState == Expect) {
        spinState = StopRequested;
    }
}

void UIReelBase::stopInfiniteSuddenly() { stopInfinite(); }

void UIReelBase::endStopRequest() {
    // OneShot and Endless are left alone here.
    if (spinState == Expect || spinState == StopRequested || spinState == Quick) {
        spinState = Idle;
    }
}

void UIReelBase::setCoverGray(bool gray) {
    if (gray == coverGray) {
        return;
    }
    if (gray) {
        // A node's color reaches its children only with cascading on, so it is enabled before the
        // tint.
        setTraversalCascadeColorEnabled(this, true);
        setColor(engine::Color3B::gray());
    } else {
        setColor(engine::Color3B::white());
    }
    coverGray = gray;
}

void UIReelBase::colorAllSymbol(const engine::Color4B& color) {
    for (UISymbolBase* node : symbolNodes) {
        engine::Node* material = node->getSymbolMaterial();
        if (!material) {
            continue;
        }
        // TintTo leaves opacity alone, so a second action fades alpha over the same time.
        material->runAction(engine::TintTo::create(0.2f, color.r, color.g, color.b));
        material->runAction(engine::FadeTo::create(0.2f, color.a));
    }
}

int UIReelBase::getSymbolSpecIndex(const std::string& name) const {
    for (std::size_t i = 0; i < symbolSpecs.size(); ++i) {
        if (symbolSpecs[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void UIReelBase::setRandomSymbol() {
    for (UISymbolBase* node : symbolNodes) {
        node->changeSymbol(getRandomSymbolSpec(), motionBlur);
    }
}

void UIReelBase::resetSymbolPosition() {
    const float cell = symbolSize.height;
    // Same layout as in initWithReelView, with the gap again cut to whole pixels, so nodes return
    // to their starting places in index order.
    const int gap = static_cast<int>((viewSize.height - static_cast<float>(rowCount) * cell) /
                                     static_cast<float>(rowCount + 1));
    for (std::size_t k = 0; k < symbolNodes.size(); ++k) {
        symbolNodes[k]->setPosition(
            engine::Vec2(0.0f, static_cast<float>(k) * (static_cast<float>(gap) + cell) - cell));
    }
}

int UIReelBase::nodeIndexOfRow(int row) const {
    if (row < 1 || row > rowCount) {
        return -1;
    }
    // With three rows and five nodes, row 1 gives node 3 and row 3 gives node 1.
    return static_cast<int>(symbolNodes.size()) - 1 - row;
}

int UIReelBase::getRandomSymbolIndex() const { return drawRandomIndex({}); }

int UIReelBase::drawRandomIndex(const std::vector<int>& excluded) const {
    const int count = static_cast<int>(symbolSpecs.size());
    std::vector<int> eligible;
    eligible.reserve(symbolSpecs.size());
    for (int i = 0; i < count; ++i) {
        const bool listed = std::find(excluded.begin(), excluded.end(), i) != excluded.end();
        const bool special = symbolSpecs[i].type == SymbolInfoData::Jackpot && !allowSpecialFill;
        if (!listed && !special) {
            eligible.push_back(i);
        }
    }
    if (eligible.empty()) {
        if (!fillWarned_) {
            engine::log("UIReel : every symbol is kept out of the random fill; drawing among all");
            fillWarned_ = true;
        }
        // Init refuses an empty spec list, which keeps the upper bound at 0 or more.
        return engine::random::randomInt(0, count - 1);
    }
    return eligible[static_cast<std::size_t>(engine::random::randomInt(0, static_cast<int>(eligible.size()) - 1))];
}
