#pragma once

// Easing curves on the unit interval: f(0) = 0 and f(1) = 1 exactly. Inputs outside 0..1 (an
// overshooting ease wrapped around another) are extrapolated where the formula allows.
namespace engine {
namespace tween {

float linear(float t);

// Power curves with a free exponent: in t^rate, out t^(1/rate), in-out both halves mirrored.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);

float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

float quarticIn(float t);
float quarticOut(float t);
float quarticInOut(float t);

float quinticIn(float t);
float quinticOut(float t);
float quinticInOut(float t);

float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);

float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);

// Amplitude 1; the period is in units of the whole action.
float elasticEaseIn(float t, float period = 0.3f);
float elasticEaseOut(float t, float period = 0.3f);
float elasticEaseInOut(float t, float period = 0.3f);

float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

// Overshoot 1.70158 (about 10 %), 1.70158 * 1.525 for in-out.
float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);

}  // namespace tween
}  // namespace engine
