#pragma once

#include <string>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// Lookups in a widget tree.
//
// Order: depth first, the root itself first, then each child (in child order: z, then order of
// adding) with its whole subtree before the next child. When a name or tag occurs more than once,
// the first node in that order is found. The walk goes through nodes of any kind (a widget below
// a plain node is found), but never into a widget's own renderers.
class Helper {
public:
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
    static Widget* seekActionWidgetByActionTag(Node* root, int actionTag);
    // Any node, widget or not.
    static Node* seekNodeByName(Node* root, const std::string& name);
    static Node* seekNodeByTag(Node* root, int tag);

    // "panel/child": the first "child" found below the first "panel" found below the root that
    // has one, each part searched at any depth below the match of the part before it (the root
    // itself does not match the first part). Names repeated under different parents are told
    // apart by naming the parent. Empty parts are ignored ("a//b" is "a/b"); "" finds nothing.
    static Widget* seekWidgetByPath(Node* root, const std::string& path);
    static Node* seekNodeByPath(Node* root, const std::string& path);
};

}  // namespace ui
}  // namespace engine
