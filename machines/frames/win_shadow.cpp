/*
 * Stretches one node to a win's digit count, shows it at full opacity and lets it fade; bind must
 * supply the node before show has any effect.
 */
#include "machines/frames/win_shadow.h"

#include "engine/actions/actions_interval.h"
#include "engine/scene/node.h"

int WinShadow::digitColumn(uint64_t win) {
    int digits = 1;
    for (uint64_t rest = win / 10; rest > 0 && digits < 9; rest /= 10) {
        ++digits;
    }
    return digits;
}

float WinShadow::widthScale(uint64_t win) { return 0.1f * static_cast<float>(digitColumn(win) + 1); }

void WinShadow::bind(engine::Node* shadow) {
    _shadow = shadow;
    if (_shadow != nullptr) {
        _shadow->setVisible(true);
        _shadow->setOpacity(0);
    }
}

void WinShadow::show(uint64_t win) {
    if (_shadow == nullptr) {
        return;
    }
    // Without this, a sequence still running from the previous win would go on to fade the shadow
    // just shown.
    _shadow->stopAllActions();
    _shadow->setScaleX(widthScale(win));
    _shadow->setOpacity(255);
    _shadow->runAction(engine::Sequence::create(engine::DelayTime::create(kHoldSeconds),
                                                engine::FadeOut::create(kFadeSeconds)));
}
