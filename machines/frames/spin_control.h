#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

// What the spin control shows: the frame works one look out of the free-spin, auto-spin and
// button status; a control kind draws it.
// `SpinHeld`: an inactive spin that keeps its place (the spin-and-stop pair between free spins).
enum class ESpinCaption { Spin = 0, Stop = 1, SpinGray = 2, StopGray = 3, SpinHeld = 4 };

struct SpinControlLook {
    ESpinCaption caption = ESpinCaption::Spin;
    bool enabled = true;
    // The auto, max-bet (and on most machines bet and lines) controls beside it.
    bool controlsEnabled = true;
    bool operator==(const SpinControlLook& other) const {
        return caption == other.caption && enabled == other.enabled && controlsEnabled == other.controlsEnabled;
    }
};

// freeSpinStatus 0 in free spins, autoSpinStatus 0 on, buttonStatus 0 to 4. `freeSpinIdle` is what
// free spins show outside status 2: a grey stop on captioned controls, an inactive spin on the
// spin-and-stop pair.
SpinControlLook spinControlLookFor(int freeSpinStatus, int autoSpinStatus, int buttonStatus,
                                   ESpinCaption freeSpinIdle = ESpinCaption::StopGray);

// One kind of spin control, found in the machine's control bar. The frame hands it every look and
// every touch it gets comes back through the handlers.
class SpinControl {
public:
    struct Handlers {
        // The touch that spins, stops a spin or ends auto-spin (the frame decides which).
        std::function<void()> onRelease;
        // A stop button of its own (end or cancel of its touch: stopping costs nothing).
        std::function<void()> onStop;
    };

    virtual ~SpinControl() = default;
    // False when the control's widgets are not in the bar.
    virtual bool bind(engine::ui::Widget* controls, const Handlers& handlers) = 0;
    virtual void show(const SpinControlLook& look) = 0;
    const SpinControlLook& look() const { return _look; }

protected:
    SpinControlLook _look;
};

// One button with four caption images over it (Chili; Pirate's adds its wheel): the button and its
// captions grow to 1.05 while pressed.
class CaptionedSpinButton : public SpinControl {
public:
    explicit CaptionedSpinButton(std::string buttonName = "btn_spin") : _buttonName(std::move(buttonName)) {}
    // The four captions in the order of ESpinCaption (spin, stop, grey spin, grey stop).
    CaptionedSpinButton(std::string buttonName, std::vector<std::string> captions)
        : _buttonName(std::move(buttonName)), _captionNames(std::move(captions)) {}
    bool bind(engine::ui::Widget* controls, const Handlers& handlers) override;
    void show(const SpinControlLook& look) override;
    // What grows with the captions in place of the button: a picture drawn under a touch area.
    void setPressedNode(engine::Node* node) { _pressedNode = node; }

    static constexpr float kPressedScale = 1.05f;

private:
    void scaleAll(float scale);

    std::string _buttonName;
    std::vector<std::string> _captionNames = {"img_spintext", "img_stoptext", "img_spintextgray", "img_stoptextgray"};
    engine::ui::Widget* _button = nullptr;
    engine::Node* _pressedNode = nullptr;
    engine::ui::Widget* _captions[4] = {nullptr, nullptr, nullptr, nullptr};
};

// A spin button over a stop button: the spin hides to uncover the stop, which never hides. The
// spin acts on the end of a touch only (a cancelled touch places no bet).
class SpinAndStopButtons : public SpinControl {
public:
    explicit SpinAndStopButtons(std::string spinName = "btn_spin", std::string stopName = "btn_stop")
        : _spinName(std::move(spinName)), _stopName(std::move(stopName)) {}
    bool bind(engine::ui::Widget* controls, const Handlers& handlers) override;
    void show(const SpinControlLook& look) override;

private:
    std::string _spinName;
    std::string _stopName;
    engine::ui::Widget* _spin = nullptr;
    engine::ui::Widget* _stop = nullptr;
};

// A touch area over the machine's own spin visuals (a lever, a wheel): the area takes the touches,
// the machine draws the look.
class SpinListenerArea : public SpinControl {
public:
    using Visual = std::function<void(const SpinControlLook&)>;
    // `pressed`: widgets of the bar whose highlight follows the area's.
    explicit SpinListenerArea(Visual visual, std::string areaName = "layout_spin_listener",
                              std::vector<std::string> pressed = {})
        : _visual(std::move(visual)), _areaName(std::move(areaName)), _pressedNames(std::move(pressed)) {}
    bool bind(engine::ui::Widget* controls, const Handlers& handlers) override;
    void show(const SpinControlLook& look) override;
    engine::ui::Widget* area() const { return _area; }

private:
    Visual _visual;
    std::string _areaName;
    std::vector<std::string> _pressedNames;
    std::vector<engine::ui::Widget*> _pressed;
    engine::ui::Widget* _area = nullptr;
};
