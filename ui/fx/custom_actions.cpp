/*
 * Interval actions that turn the progress t of update into something visible: a number in a label,
 * a shader uniform or the fill of a bar. Each create goes through makeAction, which runs init, and
 * init stores the two ends and the span between them. On each update a counter checks that its
 * target is the right kind of label and writes the text of the current value. A target of another
 * kind is left alone without an error, so a wrong pairing shows up only as a label that does not
 * change.
 */
#include "ui/fx/custom_actions.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/util/money.h"
#include "engine/renderer/gl_program_cache.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"

using engine::Label;
using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kGlowingProgram = "Glowing";

// Both the widget and the plain label node count, the latter only with a bitmap font.
// isPlainTextLabel takes the other label types, so no Label passes both tests.
bool isBMFontLabel(Node* target) {
    if (dynamic_cast<engine::ui::TextBMFont*>(target)) {
        return true;
    }
    auto* label = dynamic_cast<Label*>(target);
    return label && label->getLabelType() == Label::LabelType::BMFONT;
}

bool isPlainTextLabel(Node* target) {
    if (dynamic_cast<engine::ui::Text*>(target)) {
        return true;
    }
    auto* label = dynamic_cast<Label*>(target);
    return label && label->getLabelType() != Label::LabelType::BMFONT;
}

void setLabelText(Node* target, const std::string& text) {
    if (auto* bmfont = dynamic_cast<engine::ui::TextBMFont*>(target)) {
        bmfont->setString(text);
    } else if (auto* widget = dynamic_cast<engine::ui::Text*>(target)) {
        widget->setString(text);
    } else if (auto* label = dynamic_cast<Label*>(target)) {
        label->setString(text);
    }
}

// (int) of a float without the undefined behaviour of values beyond the int range or NaN.
int toInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The bound is 2^31 because INT_MAX has no exact float; the nearest float is already one too
    // large for an int.
    if (value >= 2147483648.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::string grouped(long long value) {
    if (value < 0) {
        // Adding 1 before negating keeps the lowest long long from overflowing: -5 becomes 4, then
        // 5.
        return "-" + GetMoneyFormat(static_cast<unsigned long long>(-(value + 1)) + 1);
    }
    return GetMoneyFormat(static_cast<unsigned long long>(value));
}

// The wrapping styles show a value of 100 or more less 100.
std::string percentText(float value, bool oneDecimal, bool wrap) {
    // Takes off 100 once: 130 shows as 30, 100 as 0 and 230 as 130.
    if (wrap && value >= 100.0f) {
        value -= 100.0f;
    }
    char buffer[64];
    // One decimal rounds while whole percents drop the fraction: 45.96 gives 46.0% or 45%.
    if (oneDecimal) {
        std::snprintf(buffer, sizeof(buffer), "%.1f%%", static_cast<double>(value));
    } else {
        std::snprintf(buffer, sizeof(buffer), "%d%%", toInt(value));
    }
    return buffer;
}

template <class T, class... Args>
T* makeAction(Args... args) {
    // The caller gets an autoreleased action and must retain it to keep it without running it.
    // When init fails the object is deleted at once and null comes back, so a create result needs
    // a test.
    T* action = new T();
    if (action->init(args...)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

}  // namespace

// ---- counting actions ----

void CountLabelAction::update(float t) {
    if (countsOnBMFont() ? isBMFontLabel(target_) : isPlainTextLabel(target_)) {
        setLabelText(target_, textAt(t));
    }
}

bool CountFloatAction::init(float duration, float from, float to) {
    if (!initWithDuration(duration)) {
        return false;
    }
    // The ends are kept as given for clone and reverse; the span is held apart so that a format
    // can change it without touching them.
    _from = from;
    _to = to;
    _span = to - from;
    return true;
}

// ---- CountTextBMFontToUint64Num ----

CountTextBMFontToUint64Num* CountTextBMFontToUint64Num::create(float duration, unsigned long long from,
                                                               unsigned long long to) {
    return makeAction<CountTextBMFontToUint64Num>(duration, from, to);
}

bool CountTextBMFontToUint64Num::init(float duration, unsigned long long from, unsigned long long to) {
    if (!initWithDuration(duration)) {
        return false;
    }
    _from = from;
    _to = to;
    // Unsigned subtraction would wrap below zero, so the span is the larger end minus the smaller
    // and the flag holds the direction. From 500 to 200 gives a span of 300, and halfway the value
    // is 500 - 150 = 350.
    _countsDown = to < from;
    _span = _countsDown ? from - to : to - from;
    return true;
}

CountTextBMFontToUint64Num* CountTextBMFontToUint64Num::setFormat(FormatStyle style) {
    _style = style;
    return this;
}

unsigned long long CountTextBMFontToUint64Num::valueAt(float t) const {
    // The end is returned untouched because a float holds only 24 significant bits: 16777217 would
    // finish as 16777216. It also stops an easing that overshoots 1 at the end value.
    if (t >= 1.0f) {
        return _to;
    }
    const float change = static_cast<float>(_span) * t;
    float value = _countsDown ? static_cast<float>(_from) - change : static_cast<float>(_from) + change;
    // Written as a negation so that NaN lands here too. Converting a negative float to an unsigned
    // type is undefined.
    if (!(value > 0.0f)) {
        return 0;
    }
    // This is 2^64, the first value that no longer fits; ULLONG_MAX itself would round up to it as
    // a float.
    if (value >= 18446744073709551616.0f) {
        return ULLONG_MAX;
    }
    return static_cast<unsigned long long>(value);
}

std::string CountTextBMFontToUint64Num::textAt(float t) const {
    const unsigned long long value = valueAt(t);
    if (_style == FORMAT_DOLLAR) {
        return "$" + GetMoneyFormat(value);
    }
    if (_style == FORMAT_GROUPED) {
        return GetMoneyFormat(value);
    }
    return std::to_string(value);
}

CountTextBMFontToUint64Num* CountTextBMFontToUint64Num::clone() const {
    return create(duration_, _from, _to);
}

CountTextBMFontToUint64Num* CountTextBMFontToUint64Num::reverse() const {
    // Goes through init again with the ends swapped, which works out the direction flag afresh.
    return create(duration_, _to, _from);
}

// ---- CountTextBMFontToNum ----

CountTextBMFontToNum* CountTextBMFontToNum::create(float duration, float from, float to) {
    return makeAction<CountTextBMFontToNum>(duration, from, to);
}

void CountTextBMFontToNum::setFormat(FormatStyle style) {
    _style = style;
    // A percentage with a lower end counts up through 100 instead of down. From 80 to 20 the span
    // is 100 - 80 + 20 = 40, so the value runs from 80 to 120 and percentText shows the part from
    // 100 on as 0 to 20.
    if ((style == FORMAT_PERCENT || style == FORMAT_PERCENT_ONE_DECIMAL) && _to < _from) {
        _span = 100.0f - _from + _to;
    }
}

std::string CountTextBMFontToNum::textOf(float value) const {
    // Apart from the percent styles the value is cut to a whole number and held within the int
    // range. A negative amount has its sign after the dollar.
    switch (_style) {
        case FORMAT_DOLLAR:
            return "$" + grouped(toInt(value));
        case FORMAT_GROUPED:
            return grouped(toInt(value));
        case FORMAT_PERCENT:
            return percentText(value, false, true);
        case FORMAT_PERCENT_ONE_DECIMAL:
            return percentText(value, true, true);
        default:
            return std::to_string(toInt(value));
    }
}

CountTextBMFontToNum* CountTextBMFontToNum::clone() const { return create(duration_, _from, _to); }

CountTextBMFontToNum* CountTextBMFontToNum::reverse() const { return create(duration_, _to, _from); }

// ---- CountTextToNum ----

CountTextToNum* CountTextToNum::create(float duration, float from, float to) {
    return makeAction<CountTextToNum>(duration, from, to);
}

std::string CountTextToNum::textOf(float value) const {
    // Style 2 shows 100 as 100%, while style 3 wraps it to 0.0%. Style 4 sets the value against
    // _maximum, as in 7/20.
    switch (_style) {
        case 1:
            return "$" + grouped(toInt(value));
        case 2:
            return percentText(value, false, false);
        case 3:
            return percentText(value, true, true);
        case 4:
            return std::to_string(toInt(value)) + "/" + std::to_string(toInt(_maximum));
        default:
            return std::to_string(toInt(value));
    }
}

CountTextToNum* CountTextToNum::clone() const { return create(duration_, _from, _to); }

CountTextToNum* CountTextToNum::reverse() const { return create(duration_, _to, _from); }

// ---- SpriteGlowing ----

SpriteGlowing* SpriteGlowing::create(float duration, const Vec2& from, const Vec2& to) {
    return makeAction<SpriteGlowing>(duration, from, to);
}

bool SpriteGlowing::init(float duration, const Vec2& from, const Vec2& to) {
    if (!initWithDuration(duration)) {
        return false;
    }
    _from = from;
    _to = to;
    _delta = to - from;
    return true;
}

void SpriteGlowing::update(float t) {
    // The program has to be in the cache under this name before the action has an effect; until
    // then each update returns early.
    if (!target_ || !engine::GLProgramCache::getInstance()->hasGLProgram(kGlowingProgram)) {
        return;
    }
    engine::GLProgramState* state = engine::GLProgramState::getOrCreateWithGLProgramName(kGlowingProgram);
    Node* drawn = target_;
    // A widget draws through an inner node, so the shader has to go on that node rather than on
    // the widget.
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(target_)) {
        drawn = widget->getVirtualRenderer();
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(drawn)) {
        sprite->setGLProgramState(state);
    } else if (auto* skeleton = dynamic_cast<engine::spine::SkeletonAnimation*>(drawn)) {
        skeleton->setGLProgramState(state);
    }
    // Moves in a straight line between the ends: from (0, 0) to (2, 4), t = 0.25 gives (0.5, 1).
    state->setUniformVec2("Direction", _from + _delta * t);
}

SpriteGlowing* SpriteGlowing::clone() const { return create(duration_, _from, _to); }

SpriteGlowing* SpriteGlowing::reverse() const { return create(duration_, _to, _from); }

// ---- LoagingBarIncrease ----

LoagingBarIncrease* LoagingBarIncrease::create(float duration, int fromPercent, int toPercent) {
    return makeAction<LoagingBarIncrease>(duration, fromPercent, toPercent);
}

bool LoagingBarIncrease::init(float duration, int fromPercent, int toPercent) {
    if (!initWithDuration(duration)) {
        return false;
    }
    int span = toPercent - fromPercent;
    // A lower end means filling past the top: 80 to 20 gives -60 + 100 = 40. Equal ends give 0,
    // and the bar stands still.
    if (toPercent < fromPercent) {
        span += 100;
    }
    _from = static_cast<float>(fromPercent);
    _to = static_cast<float>(toPercent);
    _span = static_cast<float>(span);
    return true;
}

float LoagingBarIncrease::percentAt(float t) const {
    float percent = _from + _span * t;
    // Only a fill that passes the top on its way to a lower end wraps; one that ends at 100 stays full.
    if (percent > 100.0f || (percent == 100.0f && _to < 100.0f)) {
        percent -= 100.0f;
    }
    return percent;
}

void LoagingBarIncrease::update(float t) {
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(target_);
    if (!bar) {
        return;
    }
    const float percent = percentAt(t);
    bar->setPercent(percent);
    const engine::Size size = bar->getContentSize();
    if (_clippingLayout) {
        // Uses the unscaled size: 25 percent of a bar 200 wide leaves 50 visible.
        _clippingLayout->setContentSize(engine::Size(percent * size.width / 100.0f, size.height));
    }
    if (_headSprite) {
        // The head is hidden close to both ends, at 3 percent or less and at 97 or more.
        _headSprite->setVisible(percent > 3.0f && percent < 97.0f);
        const float width = bar->getScaleX() * size.width;
        const Vec2& anchor = bar->getAnchorPoint();
        // Starts from the bar's left edge and adds the filled part: x 100, anchor 0.5, scaled
        // width 200 and 25 percent give 100 - 100 + 50 = 50. The y term finds the middle of the
        // bar for any anchor. The result is in the coordinates of the bar's parent, so the head
        // has to share that parent.
        _headSprite->setPosition(bar->getPositionX() - anchor.x * width + width * percent / 100.0f,
                                 bar->getPositionY() + (0.5f - anchor.y) * size.height * bar->getScaleY());
    }
}

LoagingBarIncrease* LoagingBarIncrease::clone() const {
    // The ends came in as ints, and percentages are small enough for a float to hold exactly, so
    // the casts lose nothing.
    return create(duration_, static_cast<int>(_from), static_cast<int>(_to));
}
