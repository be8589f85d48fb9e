#pragma once

#include <string>

#include "engine/actions/action.h"
#include "engine/base/types.h"

namespace engine {
class Node;
namespace ui {
class Layout;
}
}  // namespace engine

// Timed actions of the game's own, run on a node like the engine's. The first update comes at
// t = 0 and the last at exactly t = 1 (the engine's interval stepping; eases feed the eased t).
// A target of the wrong kind is left alone.
//
// Bitmap-font targets are ui::TextBMFont widgets or bitmap-font engine::Label nodes; plain text
// targets are ui::Text widgets or any other engine::Label.

// The base of the counting actions: every step writes the text of the value at t to the target
// when it is a label of the action's kind, bitmap-font or plain text.
class CountLabelAction : public engine::ActionInterval {
public:
    void update(float t) override;

protected:
    virtual bool countsOnBMFont() const = 0;
    virtual std::string textAt(float t) const = 0;
};

// A float value counted from `from` by `_span`.
class CountFloatAction : public CountLabelAction {
public:
    bool init(float duration, float from, float to);

protected:
    std::string textAt(float t) const override { return textOf(_from + _span * t); }
    virtual std::string textOf(float value) const = 0;

    float _from = 0.0f;
    float _to = 0.0f;
    float _span = 0.0f;
};

// A 64-bit amount counted up (or down) on a bitmap-font label.
class CountTextBMFontToUint64Num : public CountLabelAction {
public:
    // 1 "$" and grouped digits, 2 grouped digits, any other value plain digits.
    enum FormatStyle : int { FORMAT_PLAIN = 0, FORMAT_DOLLAR = 1, FORMAT_GROUPED = 2 };

    static CountTextBMFontToUint64Num* create(float duration, unsigned long long from, unsigned long long to);
    bool init(float duration, unsigned long long from, unsigned long long to);

    CountTextBMFontToUint64Num* setFormat(FormatStyle style);
    FormatStyle getFormat() const { return _style; }

    // The value shown at t: exactly `to` from t = 1 on, else from + (to - from) x t in single
    // precision (approximate beyond 2^24).
    unsigned long long valueAt(float t) const;

    CountTextBMFontToUint64Num* clone() const override;
    CountTextBMFontToUint64Num* reverse() const override;

protected:
    bool countsOnBMFont() const override { return true; }
    std::string textAt(float t) const override;

private:
    unsigned long long _from = 0;
    unsigned long long _to = 0;
    // The difference as a size and a direction: any two 64-bit amounts, however far apart,
    // count the right way.
    unsigned long long _span = 0;
    bool _countsDown = false;
    FormatStyle _style = FORMAT_PLAIN;
};

// A float value counted on a bitmap-font label.
class CountTextBMFontToNum : public CountFloatAction {
public:
    // 1 "$" and grouped digits, 2 grouped digits, 3 integer percent, 4 one-decimal percent, any
    // other value plain digits. The percent styles wrap past 100.
    enum FormatStyle : int {
        FORMAT_PLAIN = 0,
        FORMAT_DOLLAR = 1,
        FORMAT_GROUPED = 2,
        FORMAT_PERCENT = 3,
        FORMAT_PERCENT_ONE_DECIMAL = 4,
    };

    static CountTextBMFontToNum* create(float duration, float from, float to);

    // For the percent styles a count to a smaller value goes on past 100 to it (span 100 - from + to).
    void setFormat(FormatStyle style);
    FormatStyle getFormat() const { return _style; }
    float getSpan() const { return _span; }

    CountTextBMFontToNum* clone() const override;
    CountTextBMFontToNum* reverse() const override;

protected:
    bool countsOnBMFont() const override { return true; }
    std::string textOf(float value) const override;

private:
    FormatStyle _style = FORMAT_PLAIN;
};

// A float value counted on a plain text label. The caller sets _maximum and _style directly:
// style 1 "$" and grouped digits, 2 integer percent, 3 one-decimal percent wrapping past 100,
// 4 "value/maximum", any other value plain digits.
class CountTextToNum : public CountFloatAction {
public:
    static CountTextToNum* create(float duration, float from, float to);

    CountTextToNum* clone() const override;
    CountTextToNum* reverse() const override;

    float _maximum = 0.0f;
    int _style = 0;

protected:
    bool countsOnBMFont() const override { return false; }
    std::string textOf(float value) const override;
};

// Sweeps the "Direction" uniform of the shared "Glowing" program from one vector to another and
// draws the target with that program (sprites and skeleton nodes; other nodes have no program).
// Every node drawn with "Glowing" shares the one value. Nothing happens before the program is
// registered (loadShaders).
class SpriteGlowing : public engine::ActionInterval {
public:
    static SpriteGlowing* create(float duration, const engine::Vec2& from, const engine::Vec2& to);
    bool init(float duration, const engine::Vec2& from, const engine::Vec2& to);

    void update(float t) override;
    SpriteGlowing* clone() const override;
    SpriteGlowing* reverse() const override;

private:
    engine::Vec2 _from;
    engine::Vec2 _to;
    engine::Vec2 _delta;
};

// Fills a loading bar from one percent to another, wrapping past 100 when the end is below the
// start; optionally resizes a clipping layout to the filled width and drags a head sprite along
// the fill's leading edge (shown only while 3 < percent < 97). The caller sets _clippingLayout
// and _headSprite directly; the action does not retain them, so they must outlive it.
class LoagingBarIncrease : public engine::ActionInterval {
public:
    static LoagingBarIncrease* create(float duration, int fromPercent, int toPercent);
    bool init(float duration, int fromPercent, int toPercent);

    // The percent shown at t.
    float percentAt(float t) const;

    void update(float t) override;
    LoagingBarIncrease* clone() const override;

    engine::ui::Layout* _clippingLayout = nullptr;
    engine::Node* _headSprite = nullptr;

private:
    float _from = 0.0f;
    float _to = 0.0f;
    float _span = 0.0f;
};
