/*
 * Works out one look for the spin control from a machine's status numbers and draws it on three
 * kinds of control. The frame calls bind first, which finds the widgets by name and hooks the
 * touch listeners, and then passes a look to show at each change of status. Touches travel the
 * other way, through handlers copied into the listeners at bind time, so handlers changed later
 * have no effect. The look kept by show also decides in the touch-area control whether a finished
 * touch counts.
 */
#include "machines/frames/spin_control.h"

#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/framework/widget_helpers.h"

using engine::ui::Helper;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;

// The first match wins: free spins, then auto-spin, then the button status. Status 0 means "on"
// for the first two, so (0, 0, 2) gives an enabled Stop by the free-spin branch, while (1, 1, 2)
// reaches the switch for the same caption.
SpinControlLook spinControlLookFor(int freeSpinStatus, int autoSpinStatus, int buttonStatus,
                                   ESpinCaption freeSpinIdle) {
    SpinControlLook look;
    // The struct starts with this true; here it is turned back on by the idle case alone, outside
    // free spins and auto-spin.
    look.controlsEnabled = false;
    if (freeSpinStatus == 0) {
        // In free spins the control only stops reels.
        look.caption = buttonStatus == 2 ? ESpinCaption::Stop : freeSpinIdle;
        look.enabled = buttonStatus == 2;
        return look;
    }
    if (autoSpinStatus == 0) {
        // Auto-spin outside free spins: the control ends it.
        look.caption = ESpinCaption::Stop;
        look.enabled = true;
        return look;
    }
    switch (buttonStatus) {
        case 0:
            look.caption = ESpinCaption::Spin;
            look.enabled = true;
            look.controlsEnabled = true;
            break;
        case 2:
            look.caption = ESpinCaption::Stop;
            look.enabled = true;
            break;
        case 3:
            look.caption = ESpinCaption::StopGray;
            look.enabled = false;
            break;
        default:
            look.caption = ESpinCaption::SpinGray;
            look.enabled = false;
            break;
    }
    return look;
}

// Missing captions stay null and are tolerated, but a missing button fails before any listener is
// set. The listener captures this object, so the control has to outlive the button's touches.
bool CaptionedSpinButton::bind(Widget* controls, const Handlers& handlers) {
    _button = Helper::seekWidgetByName(controls, _buttonName);
    for (int i = 0; i < 4; ++i) {
        _captions[i] = i < static_cast<int>(_captionNames.size())
                           ? Helper::seekWidgetByName(controls, _captionNames[static_cast<std::size_t>(i)])
                           : nullptr;
    }
    if (_button == nullptr) {
        return false;
    }
    _button->setClickSoundID(0);
    auto release = handlers.onRelease;
    _button->addTouchEventListener([this, release](engine::Ref*, Touch type) {
        switch (type) {
            case Touch::BEGAN:
                scaleAll(kPressedScale);
                break;
            case Touch::MOVED:
                // A finger sliding off the button drops the highlight, which returns the size to
                // normal before the touch ends.
                scaleAll(_button->isHighlighted() ? kPressedScale : 1.0f);
                break;
            case Touch::CANCELED:
                scaleAll(1.0f);
                break;
            case Touch::ENDED:
                scaleAll(1.0f);
                if (release) {
                    release();
                }
                break;
        }
    });
    widgets::show(_captions[2], false);
    widgets::show(_captions[3], false);
    return true;
}

void CaptionedSpinButton::scaleAll(float scale) {
    if (_pressedNode != nullptr) {
        _pressedNode->setScale(scale);
    } else {
        _button->setScale(scale);
    }
    for (Widget* caption : _captions) {
        if (caption != nullptr) {
            caption->setScale(scale);
        }
    }
}

void CaptionedSpinButton::show(const SpinControlLook& look) {
    _look = look;
    widgets::setActive(_button, look.enabled);
    for (int i = 0; i < 4; ++i) {
        // The caption's enum value is its index here. SpinHeld is 4 and matches none of 0 to 3, so
        // it hides the four images.
        widgets::show(_captions[i], static_cast<int>(look.caption) == i);
    }
}

bool SpinAndStopButtons::bind(Widget* controls, const Handlers& handlers) {
    _spin = Helper::seekWidgetByName(controls, _spinName);
    _stop = Helper::seekWidgetByName(controls, _stopName);
    if (_spin == nullptr || _stop == nullptr) {
        return false;
    }
    _spin->setClickSoundID(0);
    _stop->setClickSoundID(0);
    auto spin = handlers.onRelease;
    _spin->addTouchEventListener([spin](engine::Ref*, Touch type) {
        if (type == Touch::ENDED && spin) {
            spin();
        }
    });
    // Without a stop handler of its own, the stop button reports through the release handler.
    auto stop = handlers.onStop ? handlers.onStop : handlers.onRelease;
    _stop->addTouchEventListener([stop](engine::Ref*, Touch type) {
        if ((type == Touch::ENDED || type == Touch::CANCELED) && stop) {
            stop();
        }
    });
    return true;
}

void SpinAndStopButtons::show(const SpinControlLook& look) {
    _look = look;
    switch (look.caption) {
        case ESpinCaption::Spin:
            widgets::show(_spin, true);
            widgets::setActive(_spin, look.enabled);
            widgets::setActive(_stop, false);
            break;
        case ESpinCaption::Stop:
            widgets::show(_spin, false);
            widgets::setActive(_spin, false);
            widgets::setActive(_stop, look.enabled);
            break;
        case ESpinCaption::SpinHeld:
            // Visibility is left as it was, unlike in the grey case below, which hides the spin
            // button to uncover the inactive stop.
            widgets::setActive(_spin, false);
            widgets::setActive(_stop, false);
            break;
        default:
            widgets::show(_spin, false);
            widgets::setActive(_spin, false);
            widgets::setActive(_stop, false);
            break;
    }
}

bool SpinListenerArea::bind(Widget* controls, const Handlers& handlers) {
    _area = Helper::seekWidgetByName(controls, _areaName);
    if (_area == nullptr) {
        return false;
    }
    _area->setTouchEnabled(true);
    for (const std::string& name : _pressedNames) {
        if (Widget* shown = Helper::seekWidgetByName(controls, name)) {
            shown->setTouchEnabled(false);  // only a visual: the area takes the touches
            _pressed.push_back(shown);
        }
    }
    auto release = handlers.onRelease;
    _area->addTouchEventListener([this, release](engine::Ref*, Touch type) {
        const bool down = type == Touch::BEGAN || (type == Touch::MOVED && _area->isHighlighted());
        for (Widget* shown : _pressed) {
            shown->setHighlighted(down);
        }
        // The area stays touchable under a disabled look, so the look is tested here; the button
        // kinds switch their widgets off instead.
        if (type == Touch::ENDED && _look.enabled && release) {
            release();
        }
    });
    return true;
}

void SpinListenerArea::show(const SpinControlLook& look) {
    _look = look;
    // A machine may pass no visual, and calling an empty std::function would throw.
    if (_visual) {
        _visual(look);
    }
}
