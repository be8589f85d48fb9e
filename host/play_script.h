#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// A play script: plain text, one step a line, '#' starts a comment (outside quotes). Arguments
// are separated by blanks; one holding blanks or '#' is written in double quotes (a backslash
// before a quote or a backslash inside keeps it). Times are seconds of game time. TAG is a UI
// tag: its number or its name ("LOBBY" or "EUITAG_LOBBY"). PATH is a widget path as the game's
// own lookups take it ("panel/button"), from the running scene, or from a unit's main node with
// "@TAG/panel/button" ("@TAG" alone is the main node).
//
//   wait state N [T]            frames until the game state is N (time-out T, default 30)
//   wait unit TAG [T]           ... until the unit is open
//   wait closed TAG [T]         ... until it is not open
//   wait text PATH TEXT [T]     ... until the widget shows the text ('*' in TEXT: any run of
//                               characters, for dates and clocks)
//   wait visible PATH [T]       ... until the widget is on screen
//   wait hidden PATH [T]        ... until it is not (or does not exist)
//   wait reply PATH [T]         ... until a reply to that server call (below "api/v1/") has been
//                               handled, one not yet waited for
//   wait idle [T]               ... until the request queue is empty
//   wait dialog KIND [T]        ... until the system dialog KIND (exit, update) is up
//   wait S                      steps S seconds of frames
//   tap PATH                    touch down and up on the widget's centre, through the GL view
//                               (a tap, drag or back key first lets a scene transition end)
//   poke PATH                   touch down and up on the widget's centre whatever lies there, as a
//                               player tapping that place: the game decides what takes it (only
//                               a widget off the screen fails)
//   drag PATH DX DY [S]         touch down on the centre, move by DX, DY (design units) over S
//                               seconds (default 0.25), touch up
//   back                        the back key (a system dialog that is up takes it)
//   dialog yes|no               answers the system dialog that is up
//   expect state N | unit TAG | closed TAG | text PATH TEXT | visible PATH | hidden PATH |
//          coins N|server | level N | dialog KIND|none
//                              (coins server: what the local game server holds for the player)
//   background S                the app goes to the background for S seconds, then comes back
//   server KEY VALUE...         a control key of the local game server (see its header)
//   type PATH TEXT              the keyboard types TEXT into the edit box (or text field) at PATH,
//                               or the one under the widget there, then presses Done
//   facebook N|off              the phone has a Facebook account with N friends (and "Ann Lee"):
//                               logins succeed and invitations are confirmed; off: no account
//   shot NAME                   writes the scene tree as text to shots/NAME.txt in the writable
//                               folder (NAME: letters, digits, '-', '_', '.')
//   open TAG                    opens a developer panel (DEV_DASHBOARD, DEV_SLOT_DEBUGGER; the
//                               debugger over the open machine); developer builds only

enum class StepKind {
    WaitState,
    WaitUnit,
    WaitClosed,
    WaitText,
    WaitVisible,
    WaitHidden,
    WaitReply,
    WaitIdle,
    WaitDialog,
    WaitSeconds,
    Tap,
    Poke,
    Drag,
    Back,
    Dialog,
    ExpectState,
    ExpectUnit,
    ExpectClosed,
    ExpectText,
    ExpectVisible,
    ExpectHidden,
    ExpectCoins,
    ExpectLevel,
    ExpectDialog,
    Background,
    Server,
    Shot,
    Open,
    Type,
    Facebook,
};

constexpr int64_t kServerCoins = -1;

struct PlayStep {
    std::string file;
    int line = 0;
    std::string source;  // the step as written, comment and blanks trimmed
    StepKind kind = StepKind::Back;
    std::string path;    // widget path, reply path, dialog kind or answer, shot name, server key
    std::string text;    // the text of a text step, the server key's value
    int64_t number = 0;  // state, tag, coins (kServerCoins: the server's record), level
    double seconds = 0;  // time-out, or the time a step takes
    float dx = 0;
    float dy = 0;
};

struct PlayScript {
    std::string file;
    std::vector<PlayStep> steps;
};

// Reads the whole script before anything runs: false, with "FILE:LINE: what is wrong", on the
// first malformed step.
bool parsePlayScript(const std::string& file, std::istream& in, PlayScript& out, std::string& error);
bool loadPlayScript(const std::string& file, PlayScript& out, std::string& error);

// The UI tag of a number or a name; false when it names none.
bool parseUiTag(const std::string& text, int& tag);
// The name of a UI tag ("EUITAG_LOBBY"), or its number as text.
std::string uiTagName(int tag);
