/*
 * Fills a paged window from the machine's table rows, writing into widgets that are looked up by
 * name in the loaded layout. openUI() stores the id ranges and the layout path; createUI() loads
 * the layout and caches the widget pointers, and updateUI() resets the pager and fills the pages
 * from those ranges. Panels and pay texts that the layout lacks stay null and are skipped by the
 * fills. Page 1 also reads the lists given to setPage1Data(), so they have to be set before the
 * pages are filled.
 */
#include "slot/ui_pay_table.h"

#include <algorithm>
#include <cstdio>

#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/util/money.h"
#include "engine/base/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "ui/framework/custom_rich_text.h"

using namespace engine;

namespace {

constexpr int kUnitZOrder = 3;
constexpr float kPage1LabelWidth = 200.0f;
constexpr float kPage1RichWidth = 300.0f;
constexpr float kPage3RichWidth = 500.0f;
// String-table ids of the page 3 description; fillPage3() uses them whatever the machine id is.
const std::vector<int> kPage3Texts = {10012, 10013, 10014};

// snprintf cuts a name after 31 characters instead of running past the buffer; the longest name
// built here, "SharePaylines_50", has 16.
std::string numbered(const char* format, int a) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

std::string numbered(const char* format, int a, int b) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// A null root gives null, so lookups can be chained: when a page is missing, its panels and their
// texts come out null as well.
ui::Widget* seek(ui::Widget* root, const std::string& name) {
    return root != nullptr ? ui::Helper::seekWidgetByName(root, name) : nullptr;
}

void setShown(ui::Widget* widget, bool visible) {
    if (widget != nullptr) {
        widget->setVisible(visible);
    }
}

// The rich text replaces its label on every filling; the one of the last filling goes first, so
// reopening does not stack texts.
void replaceRichText(ui::Widget*& current, ui::Text* label, float width, const std::vector<int>& ids) {
    if (current != nullptr) {
        current->removeFromParent();
        current = nullptr;
    }
    current = CustomRichText::setCustomRichText(label, width, ids);
}

}  // namespace

UIPayTable* UIPayTable::create() { return createWith<UIPayTable>(); }

// Hiding on exit goes with the empty destroyUI(): the widgets and the pointers cached to them
// remain for the next opening.
UIPayTable::UIPayTable() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UIPayTable::~UIPayTable() = default;

// The lists are copied and read by the next fillPage1(); panels already filled do not change by
// themselves.
void UIPayTable::setPage1Data(const std::vector<int>& symbolTypes, const std::vector<int>& texts1,
                              const std::vector<int>& texts2, const std::vector<int>& texts3) {
    _page1SymbolTypes = symbolTypes;
    _page1Texts[0] = texts1;
    _page1Texts[1] = texts2;
    _page1Texts[2] = texts3;
}

bool UIPayTable::openUI(int machineId, const std::string& exportJsonPath) {
    // The ranges and the path are stored before the base opens the window, because createUI()
    // reads the path and the fills read the ranges.
    setSlotMachineID(machineId);
    setExportJsonPath(exportJsonPath);
    return UIBasicUnit::openUI();
}

void UIPayTable::setSlotMachineID(int machineId) {
    _machineId = machineId;
    const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    if (row == nullptr) {
        return;
    }
    _gameSymbolFirstId = row->GameSymbolIDStart;
    _gameSymbolLastId = row->GameSymbolIDEnd;
    _symbolInfoFirstId = row->SymbolIDStart;
    _symbolInfoLastId = row->SymbolIDEnd;
    _payLineFirstId = row->PayLineIDStart;
    _payLineLastId = row->PayLineIDEnd;
}

bool UIPayTable::createUI() {
    if (_exportJsonPath.empty()) {
        logTagged(LogLevel::Warn, "UIPayTable", "no layout path: the pay table does not open");
        return false;
    }
    _root = loadLayoutUnderMainNode(_exportJsonPath.c_str());
    if (_root == nullptr) {
        return false;
    }
    setUIZOrder(kUnitZOrder);

    // page() asks the pager, so the pager is bound before the lookups below.
    _pager.bind(_root, _pageCount, [this] { closeUI(); });
    for (int k = 0; k < kPage1Panels; ++k) {
        // Widget names count from 1: k = 0 looks for "Panel_01" and, inside it, "type_01_1".
        _page1Panels[k] = dynamic_cast<ui::Layout*>(seek(page(1), numbered("Panel_%02d", k + 1)));
        _page1Labels[k] = dynamic_cast<ui::Text*>(seek(_page1Panels[k], numbered("type_%02d_%d", k + 1, 1)));
        if (_page1Labels[k] != nullptr) {
            _page1Labels[k]->ignoreContentAdaptWithSize(true);
            _page1Labels[k]->setTextAreaSize(Size(kPage1LabelWidth, 0.0f));
        }
    }
    for (int panel = 0; panel < kPage2Panels; ++panel) {
        _page2Panels[panel] = dynamic_cast<ui::Layout*>(seek(page(2), numbered("Panel_%02d", panel + 1)));
        setShown(_page2Panels[panel], false);
        for (int k = 0; k < 5; ++k) {
            // Each text is sought inside its own panel; panel = 2 with k = 4 gives "type_03_5".
            // Panels and texts start hidden until fillPage2() has something to show.
            _page2Texts[panel][k] =
                dynamic_cast<ui::Text*>(seek(_page2Panels[panel], numbered("type_%02d_%d", panel + 1, k + 1)));
            setShown(_page2Texts[panel][k], false);
        }
    }
    for (int line = 0; line < kPayLinePictures; ++line) {
        _payLines[line] = seek(page(3), numbered("SharePaylines_%02d", line + 1));
        setShown(_payLines[line], false);
    }
    _page3Label = dynamic_cast<ui::Text*>(seek(page(3), "type_1"));
    return true;
}

void UIPayTable::updateUI() {
    if (_root == nullptr) {
        return;
    }
    _pager.reset();
    fillPage1();
    fillPage2();
    fillPage3();
}

float UIPayTable::page1RichWidth(int) const { return kPage1RichWidth; }

void UIPayTable::fillPage1() {
    // With two types listed, panels 1 and 2 are shown and the third is hidden; types past the
    // panel count are never used as an index.
    const int listed = std::min<int>(static_cast<int>(_page1SymbolTypes.size()), kPage1Panels);
    for (int k = 0; k < kPage1Panels; ++k) {
        setShown(_page1Panels[k], k < listed);
    }
    for (int k = 0; k < listed; ++k) {
        fillPage1Panel(k, _page1SymbolTypes[static_cast<std::size_t>(k)], &_page1Texts[k]);
    }
}

void UIPayTable::fillPage1Panel(int panel, int type, const std::vector<int>* texts) {
    // The last symbol of the type in the machine's range takes the panel.
    const SymbolInfoData* found = nullptr;
    // Both ends of the id range belong to the machine, and ids without a row are skipped.
    for (int id = _symbolInfoFirstId; id <= _symbolInfoLastId; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol != nullptr && symbol->Type == type) {
            found = symbol;
        }
    }
    // Without a match the panel keeps the picture and text it already has; its visibility was set
    // by the caller.
    if (found == nullptr) {
        return;
    }
    if (_page1Panels[panel] != nullptr) {
        _page1Panels[panel]->setBackGroundImage(found->Image + ".png", ui::TextureResType::PLIST);
    }
    // Null texts change the picture only, leaving the description alone.
    if (texts != nullptr) {
        replaceRichText(_page1Rich[panel], _page1Labels[panel], page1RichWidth(panel), *texts);
    }
}

void UIPayTable::fillPage2() {
    for (int panel = 0; panel < kPage2Panels; ++panel) {
        setShown(_page2Panels[panel], false);
    }
    // The panel index moves on only for a normal symbol with both rows present, so skipped ids
    // leave no gaps. The loop ends when the panels run out, and further symbols are not shown.
    int panel = 0;
    for (int id = _gameSymbolFirstId; id <= _gameSymbolLastId && panel < kPage2Panels; ++id) {
        const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(id);
        if (row == nullptr) {
            continue;
        }
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(row->SymbolID);
        if (symbol == nullptr || symbol->Type != SymbolInfoData::Normal) {
            continue;
        }
        ui::Layout* layout = _page2Panels[panel];
        if (layout != nullptr) {
            layout->setVisible(true);
            layout->setBackGroundImage(symbol->Image + ".png", ui::TextureResType::PLIST);
        }
        const int pays[5] = {row->Pay1, row->Pay2, row->Pay3, row->Pay4, row->Pay5};
        for (int k = 1; k <= 5; ++k) {
            // The fifth text holds one of a kind, the first five of a kind.
            ui::Text* text = _page2Texts[panel][5 - k];
            if (text == nullptr) {
                continue;
            }
            const int pay = pays[k - 1];
            // A pay below 1 hides its text, which also keeps a negative value out of the unsigned
            // conversion below. For k = 5, Pay5 goes into text 0 as "5 - " and the amount.
            text->setVisible(pay >= 1);
            if (pay >= 1) {
                text->setString(std::to_string(k) + " - " + GetMoneyFormat(static_cast<unsigned long long>(pay)));
            }
        }
        ++panel;
    }
}

void UIPayTable::fillPage3() {
    showPayLinePictures();
    replaceRichText(_page3Rich, _page3Label, kPage3RichWidth, kPage3Texts);
}

void UIPayTable::showPayLinePictures() {
    // Both ends count: ids 101 to 120 light 20 pictures. A last id below the first gives 0, and
    // more than 50 lines are cut to the pictures there are.
    const int lines = std::clamp(_payLineLastId - _payLineFirstId + 1, 0, kPayLinePictures);
    for (int line = 0; line < kPayLinePictures; ++line) {
        setShown(_payLines[line], line < lines);
    }
}
