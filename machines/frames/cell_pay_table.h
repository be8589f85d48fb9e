#pragma once

#include <array>
#include <utility>
#include <vector>

#include "machines/frames/art_pay_table.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// The string ids page 1 of a cell machine's pay table shows.
struct CellPayTableTexts {
    int chances = 10021;    // "txt08", "txt09", "txt12", "txt13" of "board"
    int bonus = 10022;      // "txt05"
    int pays = 10023;       // "txt01", and "txt_top01".."txt_top09" of "board02_content"
    int fullTitle = 10024;  // "txt_01" of "board02_content"
    int fullText = 10025;   // "txt_02"
};

// Fills page 1 of a cell machine's pay table from the tables of `machineId`: a panel per normal
// symbol with its pays for 5, 4 and 3 of a kind, the special symbols' pictures, the light-chase
// games' chances of the bonus entry row, the special symbol's multipliers and the full-screen
// multipliers (each row of its kind uses up the next number, even where the layout lacks that
// text). Nothing without the machine's row.
void fillCellPayTablePage(engine::ui::Widget* page, int machineId, const CellPayTableTexts& texts = CellPayTableTexts());

// A cell machine's three-page pay table: page 1 filled from the tables, then the fixed texts of
// each page; the pager turns by either button of a side, behind one back button.
struct CellPayTableLook {
    int machineId = 0;
    const char* layout = "";
    CellPayTableTexts texts;
    // Per page (1 to 3): widget name and string id.
    std::array<std::vector<std::pair<const char*, int>>, 3> pageTexts;
};

class UICellPayTable : public UIArtPayTable {
public:
    bool createUI() override;

protected:
    explicit UICellPayTable(CellPayTableLook look);

private:
    CellPayTableLook _look;
};
