#pragma once

#include "engine/scene/node.h"

namespace engine {

// The root of a displayed tree; its size is the design size and its origin stays at its position.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A full-screen container; the usual base of the game's screens.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
};

}  // namespace engine
