/*
 * A pure interface for the game flow: a caller asks for a step and the implementing class decides
 * what that step does. The login scene goes through it, getting the GameLogic singleton as this
 * type. The virtual destructor lets an implementer be deleted through a pointer to the interface.
 */
#pragma once

// The twenty steps of the game flow, in slot order. Every caller goes through this interface.
class GameStateProtocol {
public:
    virtual void StartInitGame() = 0;
    virtual void CheckVersion() = 0;
    virtual void CheckVersionEnd() = 0;
    virtual void StartDownloadResource() = 0;
    virtual void DownloadResourceEnded() = 0;
    virtual void EnterLoginScene() = 0;
    virtual void StartLogin() = 0;
    virtual void LoginEnd() = 0;
    virtual void EnterMainScene() = 0;
    virtual void EnterSlotMachine() = 0;
    virtual void ExitSlotMachine() = 0;
    virtual void EnterVIPRoom() = 0;
    virtual void EnterBonusGame() = 0;
    virtual void BackLobby() = 0;
    virtual void BackVIPRoom() = 0;
    virtual void BonusGameToSlotMachine() = 0;
    virtual void EndGame() = 0;
    virtual void EnterRestartScene() = 0;
    virtual void RestartGame() = 0;
    virtual void UnknowError() = 0;
    virtual ~GameStateProtocol() = default;
};
