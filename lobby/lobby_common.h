#pragma once

#include <string>

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

// Small steps the lobby's screens share.
namespace lobby {

// The widget of that name below the root, or null.
engine::ui::Widget* seek(engine::Node* root, const std::string& name);
template <class T>
T* seekAs(engine::Node* root, const std::string& name) {
    return dynamic_cast<T*>(seek(root, name));
}
// Queues a toast of a string-table text.
void toast(int stringId);
// Adds a string-table text to the top bar's short notices (nothing without a top bar).
void notice(int stringId);
std::string formatId(const char* pattern, int id);

}  // namespace lobby
