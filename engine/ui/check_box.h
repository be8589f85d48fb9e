#pragma once

#include <functional>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/widget.h"

namespace engine {
namespace ui {

// A box that toggles itself. Touch is on from the start.
//
// A touch released on the box (a click) first flips the selected state, then reports ENDED and
// the click as any widget does, then SELECTED or UNSELECTED to the check-box listener: touch
// handlers therefore read the new state. A cancelled touch or one released off the box changes
// nothing. setSelected never reports.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                      const std::string& cross, const std::string& backGroundDisabled,
                      const std::string& frontCrossDisabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Older spellings of the same.
    void setSelectedState(bool selected) { setSelected(selected); }
    bool getSelectedState() const { return selected_; }

    void addEventListener(ccCheckBoxCallback callback) { checkCallback_ = std::move(callback); }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    Scale9Sprite* getRendererBackground() const { return backGround_; }
    Scale9Sprite* getRendererBackgroundSelected() const { return backGroundSelected_; }
    Scale9Sprite* getRendererFrontCross() const { return frontCross_; }
    Scale9Sprite* getRendererBackgroundDisabled() const { return backGroundDisabled_; }
    Scale9Sprite* getRendererFrontCrossDisabled() const { return frontCrossDisabled_; }

    Size getVirtualRendererSize() const override { return backGround_->getOriginalSize(); }
    Node* getVirtualRenderer() override { return backGround_; }
    std::string getDescription() const override { return "CheckBox"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

private:
    enum class Look { NORMAL, PRESSED, DISABLED };
    void refreshLook();

    Scale9Sprite* backGround_ = nullptr;
    Scale9Sprite* backGroundSelected_ = nullptr;
    Scale9Sprite* frontCross_ = nullptr;
    Scale9Sprite* backGroundDisabled_ = nullptr;
    Scale9Sprite* frontCrossDisabled_ = nullptr;
    bool selected_ = false;
    Look look_ = Look::NORMAL;
    float zoomScale_ = 0.1f;
    ccCheckBoxCallback checkCallback_;
};

}  // namespace ui
}  // namespace engine
