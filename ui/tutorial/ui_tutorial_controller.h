#pragma once

class UIBasicUnit;

// The two-step first-run tutorial: a hint over the lobby (unit 34), then one in the Pirate machine
// (unit 35). Finishing the second tells the server and sets game flag 400. The game enters the main
// scene with the tutorial done, so nothing in it opens the overlays today.
class UITutorialController {
public:
    enum Step : int {
        STEP_LOBBY = 0,
        STEP_SLOT_PIRATE = 1,
        STEP_DONE = 2,
    };

    static UITutorialController* getInstance();
    static void destroyInstance();

    void initTutorial() { _step = STEP_DONE; }
    bool isTutorialing() const { return _step != STEP_DONE; }
    // Opens the overlay of the current step unless one is open.
    void openTutorial();
    // Closes the open overlay and moves one step on.
    void closeTutorial();

    int getStep() const { return _step; }
    UIBasicUnit* getOpenTutorial() const { return _openTutorial; }
    // Only tests reach the first two steps.
    void setStepForTesting(int step) { _step = step; }

private:
    UITutorialController() = default;

    UIBasicUnit* _openTutorial = nullptr;
    int _step = STEP_DONE;

    static UITutorialController* s_instance;
};
