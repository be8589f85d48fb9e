#pragma once

#include <vector>

// The run of the light round a light-chase ring: which positions it lights, in order, and when.
// Pure, so that the timing can be checked without a board.
struct LightChaseStep {
    int position = 0;
    float wait = 0.0f;  // before the position lights
    float lit = 0.0f;   // how long it stays lit; below 0: it stays lit (the target)
};

struct LightChasePath {
    std::vector<int> positions;
    std::vector<LightChaseStep> steps;
    float d = 0.0f;  // the seconds of one step at full speed
};

// The positions from `start` (the first entry) to `target` (the last) on a ring of `ring`
// positions numbered from 1: four steps, then round until the stop five before the target with
// at least `minPath` positions, then five more. The position after p is p + 1, 1 after the last.
inline std::vector<int> lightChasePositions(int start, int target, int ring, int minPath) {
    std::vector<int> path;
    const int stop = target <= 5 ? target - 5 + ring : target - 5;
    if (ring < 6 || stop < 1 || stop > ring) {
        return path;  // a target off the ring has no stop to reach
    }
    int at = start;
    path.push_back(at);
    auto next = [&] {
        at = at >= ring ? 1 : at + 1;
        path.push_back(at);
    };
    for (int i = 0; i < 4; ++i) {
        next();
    }
    do {
        next();
    } while (!(at == stop && static_cast<int>(path.size()) >= minPath));
    for (int i = 0; i < 5; ++i) {
        next();
    }
    return path;
}

// The path with its step times: a slow start whose first four lights linger 0.44, 0.34, 0.24 and
// 0.14 s while the light moves every 0.14 s, the run at d = 1.1 / (n - 10) s, then a step of 2d
// and five of 0.36 s, the last leaving the target lit. `step4Extra` lengthens the fifth light.
inline LightChasePath lightChasePath(int start, int target, int ring, int minPath, float step4Extra) {
    LightChasePath run;
    run.positions = lightChasePositions(start, target, ring, minPath);
    const int n = static_cast<int>(run.positions.size());
    if (n < 11) {
        return run;
    }
    const float d = 1.1f / static_cast<float>(n - 10);
    run.d = d;
    for (int i = 0; i < n; ++i) {
        LightChaseStep step;
        step.position = run.positions[static_cast<std::size_t>(i)];
        if (i < 4) {
            step.wait = 0.14f;
            step.lit = 0.44f - 0.1f * static_cast<float>(i);
        } else if (i == 4) {
            step.wait = 0.14f;
            step.lit = d + step4Extra;
        } else if (i <= n - 8) {
            step.wait = d;
            step.lit = d;
        } else if (i == n - 7) {
            step.wait = d;
            step.lit = 2.0f * d;
        } else if (i == n - 6) {
            step.wait = 2.0f * d;
            step.lit = 0.36f;
        } else if (i < n - 1) {
            step.wait = 0.36f;
            step.lit = 0.36f;
        } else {
            step.wait = 0.36f;
            step.lit = -1.0f;
        }
        run.steps.push_back(step);
    }
    return run;
}
