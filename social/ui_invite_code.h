#pragma once

#include <string>
#include <vector>

#include "ui/framework/screen_protocols.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class EditBox;
class LoadingBar;
class Widget;
}  // namespace ui
}  // namespace engine

// The invite-code window (UI tag 510): the player's own code, how many players entered it against
// five milestones, and an input for a friend's code, open only while the server says none was
// entered yet.
class UIInviteCode : public UIBasicUnit, public InviteCodeProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/InviteCodeEvent.ExportJson";
    static constexpr int kMaxCodeLength = 16;

    static UIInviteCode* create();
    UIInviteCode();
    ~UIInviteCode() override;

    bool createUI() override;
    void destroyUI() override {}
    void updateUI() override;
    void recvMyInviteCode(int alreadyInviteCount, int isInviteDone) override;
    void recvInputInviteCode() override;

    void readTable();
    void setAlreadyInviteNum(int count);
    void setInputEnable(bool on);
    void sendMyInviteCode();
    void sendInputInviteCode();
    void touchOKBtn();
    void touchCloseBtn();

    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::EditBox* getEditBox() const { return _editBox; }
    bool isInputEnabled() const { return _inputEnabled; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::EditBox* _editBox = nullptr;
    engine::ui::Widget* _ok = nullptr;
    engine::ui::LoadingBar* _bar = nullptr;
    std::vector<int> _sizes;
    bool _inputEnabled = false;
};
