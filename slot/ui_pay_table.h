#pragma once

#include <string>
#include <vector>

#include "slot/pay_table_pager.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Layout;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The generic pay table: a paged window that explains a machine from its tables. Page 1 shows the
// special symbols (bonus, scatter, wild or the machine's own) with their descriptions, page 2 what
// each normal symbol pays for one to five of a kind, page 3 the machine's pay lines. One class
// serves every machine that brings its own layout and description texts; the controller makes one
// instance per tag.
//
// A machine's pay-table button calls setPage1Data() with its lists, then openUI(machineId, path).
class UIPayTable : public UIBasicUnit {
public:
    static UIPayTable* create();
    UIPayTable();
    ~UIPayTable() override;

    void destroyUI() override {}  // the layout stays attached for the next opening
    void updateUI() override;
    bool createUI() override;

    // The symbol type shown in panels 1, 2 and 3 of page 1, then each panel's description texts
    // (string-table ids). Panels without a type stay hidden; types past the third are ignored.
    void setPage1Data(const std::vector<int>& symbolTypes, const std::vector<int>& texts1,
                      const std::vector<int>& texts2, const std::vector<int>& texts3);
    bool openUI(int machineId, const std::string& exportJsonPath);
    using UIBasicUnit::openUI;

    // Copies the machine's id ranges from its SlotMachine row; without a row they stay as they were.
    void setSlotMachineID(int machineId);
    void setExportJsonPath(const std::string& path) { _exportJsonPath = path; }
    void setLeftButtonVisible(bool visible) { _pager.setLeftButtonVisible(visible); }
    void setRightButtonVisible(bool visible) { _pager.setRightButtonVisible(visible); }
    void setButtonTouchEnable(bool enable) { _pager.setButtonTouchEnable(enable); }

    int getCurrentPage() const { return _pager.currentPage(); }
    int getMachineId() const { return _machineId; }

    static constexpr int kPage1Panels = 3;
    static constexpr int kPage2Panels = 10;
    static constexpr int kPayLinePictures = 50;
    static constexpr int kBackClickSound = PayTablePager::kBackClickSound;

protected:
    // Machines with a fourth page ("Page_04") say so in their constructor.
    void setPageCount(int pages) { _pageCount = pages; }
    virtual float page1RichWidth(int panel) const;
    // Page 1's panel k takes the symbols of type `type`: its background and, with `texts`, its
    // description.
    void fillPage1Panel(int panel, int type, const std::vector<int>* texts);
    virtual void fillPage1();
    void fillPage2();
    virtual void fillPage3();
    void showPayLinePictures();
    engine::ui::Widget* page(int number) const { return _pager.page(number); }
    const std::vector<int>& page1SymbolTypes() const { return _page1SymbolTypes; }

    static constexpr int kMaxPages = 4;

private:
    std::string _exportJsonPath;
    int _machineId = 0;
    int _gameSymbolFirstId = 0;
    int _gameSymbolLastId = 0;
    int _symbolInfoFirstId = 0;
    int _symbolInfoLastId = 0;
    int _payLineFirstId = 0;
    int _payLineLastId = 0;
    int _pageCount = 3;
    std::vector<int> _page1SymbolTypes;
    std::vector<int> _page1Texts[kPage1Panels];

    engine::ui::Widget* _root = nullptr;
    PayTablePager _pager;
    engine::ui::Layout* _page1Panels[kPage1Panels] = {};
    engine::ui::Text* _page1Labels[kPage1Panels] = {};
    engine::ui::Widget* _page1Rich[kPage1Panels] = {};
    engine::ui::Layout* _page2Panels[kPage2Panels] = {};
    engine::ui::Text* _page2Texts[kPage2Panels][5] = {};
    engine::ui::Widget* _payLines[kPayLinePictures] = {};
    engine::ui::Text* _page3Label = nullptr;
    engine::ui::Widget* _page3Rich = nullptr;
};
