#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Node;
}

// 32 random characters from "0"-"9" and "a"-"z", drawn from the engine's random source.
std::string getNewGusetRand();

// An entry of a weighted random pick.
struct RandomData {
    int ID = 0;
    int Weight = 0;
    int Value = 0;
};

// Draws 1..total and walks the list, each entry taking its weight of the draw; an entry of zeros
// for an empty list, a total below 1, or a draw that outlasts the list.
RandomData GetRandomObj(const std::vector<RandomData>& list, int total);
// The same with the total of the weights.
RandomData GetRandomObj(const std::vector<RandomData>& list);

// Appends the pieces of `text` between separators (empty pieces too) to `out`; appends nothing when
// the text holds no separator.
void splitString(const std::string& text, char separator, std::vector<std::string>& out);

// A plain folder name (not empty, ".", "..", nor holding a separator or NUL): a path built as
// parent + "/" + it can only reach that one folder. Table text names machine folders.
bool isPlainFolderName(const std::string& name);

// The node that the engine's name-path enumeration reports below `root` (the last one when several
// match); null when none does.
engine::Node* getChildByNodePath(engine::Node* root, const std::string& path);

// Turns cascading of opacity (or colour) on or off for the node and all its descendants, so that a
// fade or tint of a window reaches every widget in it.
void setTraversalCascadeOpacityEnabled(engine::Node* node, bool on);
void setTraversalCascadeColorEnabled(engine::Node* node, bool on);

// One step of a number running toward `target`: a 1/divisor share of the distance, or the target
// itself once the share falls below `minStep`.
int GetEaseCount(int current, int target, int divisor, int minStep);
// The same for amounts past 32 bits (bonus totals).
int64_t GetEaseCount(int64_t current, int64_t target, int divisor, int minStep);

// Experience as a percentage of the LevelUp row of `level`; 0 when there is no row or its
// experience is 0.
float getLvExpPercent(int level, unsigned long long exp);
// The same for the player's own level and experience.
float getLvExpPercent();
