#pragma once

#include <string>
#include <vector>

#include "ui/game/game_state_protocol.h"

// The states of the game flow; 0 is the value before the first step. The state is not kept across
// launches or restarts.
enum E_GameState : int {
    GAME_STATE_NONE = 0,
    GAME_STATE_INIT = 1,
    GAME_STATE_CHECK_VERSION = 2,
    GAME_STATE_VERSION_ACCEPTED = 3,
    GAME_STATE_DOWNLOAD_RESOURCE = 4,
    GAME_STATE_LOGIN_SCENE = 5,  // only after a restart
    GAME_STATE_LOGIN = 6,
    GAME_STATE_LOGIN_END = 7,
    GAME_STATE_LOBBY = 8,
    GAME_STATE_SLOT_MACHINE = 9,
    GAME_STATE_BONUS_GAME = 10,
    GAME_STATE_RESTART_SCENE = 11,
    GAME_STATE_VIP_ROOM = 12,
    GAME_STATE_ERROR = 13,  // an error, or a restart in progress
};

// States 8, 9, 10 and 12.
bool isInGameState(E_GameState state);
// States 2 to 7.
bool isInLoginSceneState(E_GameState state);

// The game-state machine: walks the game from start-up through login into the lobby, the slot
// machines, bonus games and VIP rooms, and out through a restart or at exit. It owns no screens:
// it opens and closes units through the UI controller.
class GameLogic : public GameStateProtocol {
public:
    static GameLogic* getInstance();
    static void destroyInstance();

    void StartInitGame() override;
    void CheckVersion() override;
    void CheckVersionEnd() override;
    void StartDownloadResource() override;
    void DownloadResourceEnded() override;
    void EnterLoginScene() override;
    void StartLogin() override;
    void LoginEnd() override;
    void EnterMainScene() override;
    void EnterSlotMachine() override;
    void ExitSlotMachine() override;
    void EnterVIPRoom() override;
    void EnterBonusGame() override;
    void BackLobby() override;
    void BackVIPRoom() override;
    void BonusGameToSlotMachine() override;
    void EndGame() override;
    void EnterRestartScene() override;
    void RestartGame() override;
    void UnknowError() override;

    // The version reply's required version code: an older app stays in state 2 behind the
    // platform's update dialog; an equal or newer one is accepted.
    void CheckVersionAndNextState(int requiredVersionCode);
    // The version reply was refused: the login scene offers to ask again.
    void CheckVersionRefused();

    E_GameState GetState() const { return _state; }
    // Runs the entry actions of the lobby (8) and VIP-room (12) states, then stores the state.
    void SetGameState(E_GameState state);
    // Drops the sprite frames, then the textures, that nothing uses.
    void ReleaseUnusedMemory();
    // Whether the current machine was entered from a VIP room.
    bool isInVIPRoom() const { return _inVIPRoom; }

    // The search paths of the start-up, in order, for a language setting (0 English, 1 Chinese).
    static std::vector<std::string> startupSearchPaths(int language);

private:
    GameLogic() = default;

    E_GameState _state = GAME_STATE_NONE;
    bool _inVIPRoom = false;

    static GameLogic* s_instance;
};
