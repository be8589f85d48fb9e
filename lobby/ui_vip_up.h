#pragma once

#include "engine/base/ref.h"
#include "ui/framework/screen_protocols.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
class ParticleSystem;
namespace ui {
class ActionObject;
class ImageView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The VIP level-up window (tag 42): a purchase that changed the VIP level flips the old card to
// the new one with particles. Opened only through openUIWithVIPLv.
class UIVIPUp : public UIBasicUnit, public VIPUpProtocol {
public:
    static UIVIPUp* create();
    UIVIPUp();
    ~UIVIPUp() override;

    void openUIWithVIPLv(int oldLevel, int newLevel) override;
    bool isOpenUIEnable() override;
    bool createUI() override;
    void destroyUI() override;
    void updateUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void playEnterUIAction() override;

    int getOldLevel() const { return _oldLevel; }
    int getNewLevel() const { return _newLevel; }
    engine::ParticleSystem* getParticle(int k) const { return _particles[k]; }

    static constexpr const char* kLayoutFile = "GUI/UIVIP/VIP_UP.ExportJson";
    static constexpr int kOpenEffect = 11;
    static constexpr int kParticleCount = 3;

private:
    float cardTime() const;

    engine::ui::Widget* _root = nullptr;
    engine::ui::ImageView* _oldCard = nullptr;
    engine::ui::ImageView* _newCard = nullptr;
    engine::ui::Text* _text = nullptr;
    engine::RefPtr<engine::ui::ActionObject> _card;
    engine::RefPtr<engine::ui::ActionObject> _lightLoop;
    engine::ParticleSystem* _particles[kParticleCount] = {};
    int _oldLevel = 0;
    int _newLevel = 0;
};
