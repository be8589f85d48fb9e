/*
 * Finds nodes in a widget tree by name, tag, action tag or path. The single-key lookups share one
 * recursive walk that takes the test as a parameter and stops at the first hit. Path lookups split
 * the path into parts and then search with backtracking, which lets a later branch succeed where
 * an earlier one lacks the rest of the path.
 */
#include "engine/ui/ui_helper.h"

#include <vector>

namespace engine {
namespace ui {

namespace {

// Tests a node before its children, which makes the root itself a candidate, and returns at the
// first match. A null root gives null.
template <class Match>
Node* findFirst(Node* node, const Match& match) {
    if (!node) {
        return nullptr;
    }
    if (match(node)) {
        return node;
    }
    for (Node* child : node->getChildren()) {
        if (Node* found = findFirst(child, match)) {
            return found;
        }
    }
    return nullptr;
}

// Drops empty parts, so "/a//b/" gives "a" and "b".
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '/') {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no slash after it to push it.
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

// The first full match of parts[index..] strictly below `node`, trying every match of a part in
// order, so a parent that lacks the rest of the path does not hide a later one that has it.
Node* findPath(Node* node, const std::vector<std::string>& parts, std::size_t index, bool wantWidget) {
    // Only children are compared, so the starting node never matches. The index must be below
    // parts.size(), which is why the callers turn away an empty path.
    for (Node* child : node->getChildren()) {
        if (child->getName() == parts[index]) {
            bool last = index + 1 == parts.size();
            if (last && (!wantWidget || dynamic_cast<Widget*>(child))) {
                return child;
            }
            // A match of the last part that is not the wanted widget falls through to the search
            // below it, where a widget of the same name may still lie.
            if (!last) {
                // Every other match of this part lies inside `child`, so this search covers them.
                if (Node* found = findPath(child, parts, index + 1, wantWidget)) {
                    return found;
                }
                continue;
            }
        }
        if (Node* found = findPath(child, parts, index, wantWidget)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    // The static_cast is valid because the test accepts a node only after dynamic_cast has
    // confirmed a Widget.
    return static_cast<Widget*>(findFirst(
        root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n) != nullptr; }));
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return static_cast<Widget*>(
        findFirst(root, [&](Node* n) { return n->getTag() == tag && dynamic_cast<Widget*>(n) != nullptr; }));
}

Widget* Helper::seekActionWidgetByActionTag(Node* root, int actionTag) {
    return static_cast<Widget*>(findFirst(root, [&](Node* n) {
        auto* widget = dynamic_cast<Widget*>(n);
        return widget && widget->getActionTag() == actionTag;
    }));
}

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    return findFirst(root, [&](Node* n) { return n->getName() == name; });
}

Node* Helper::seekNodeByTag(Node* root, int tag) {
    return findFirst(root, [&](Node* n) { return n->getTag() == tag; });
}

Widget* Helper::seekWidgetByPath(Node* root, const std::string& path) {
    std::vector<std::string> parts = splitPath(path);
    if (!root || parts.empty()) {
        return nullptr;
    }
    // Passing true makes the last part match widgets only, as the cast requires; the parts before
    // it may be nodes of any kind.
    return static_cast<Widget*>(findPath(root, parts, 0, true));
}

Node* Helper::seekNodeByPath(Node* root, const std::string& path) {
    std::vector<std::string> parts = splitPath(path);
    if (!root || parts.empty()) {
        return nullptr;
    }
    return findPath(root, parts, 0, false);
}

}  // namespace ui
}  // namespace engine
