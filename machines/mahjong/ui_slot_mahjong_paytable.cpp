/*
 * Supplies mahjong's id, layout and text numbers to the shared cell pay table, with one group of
 * label names for each page.
 */
#include "machines/mahjong/ui_slot_mahjong_paytable.h"

// Static, because it runs while the base's arguments are still being built.
CellPayTableTexts UISlotMahjongPaytable::texts() {
    CellPayTableTexts texts;
    texts.fullTitle = 766;
    texts.fullText = 765;
    return texts;
}

UISlotMahjongPaytable::UISlotMahjongPaytable()
    : UICellPayTable({kMachineId,
                      kLayout,
                      texts(),
                      {{{{"lbl_txt", 751}, {"lbl_txt01", 10034}},
                        {{"txt_00", 10026}, {"txt_01", 10043}, {"txt_05", 10044}},
                        {{"Txt01", 10029}, {"Txt02", 10030}, {"Txt03", 10032}, {"Txt04", 10031}, {"Txt05", 10033}}}}}) {}
