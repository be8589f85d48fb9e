/*
 * Supplies the shared cell pay table with its machine id, layout and three lists of names paired
 * with numbers, the first list empty.
 */
#include "machines/watermargin/ui_slot_water_margin_paytable.h"

UISlotWaterMarginPaytable::UISlotWaterMarginPaytable()
    : UICellPayTable({kMachineId,
                      kLayout,
                      CellPayTableTexts(),
                      {{{},
                        {{"txt_00", 10026}, {"txt_01", 10027}, {"txt_05", 10028}},
                        {{"Txt01", 10029}, {"Txt02", 10030}, {"Txt03", 10032}, {"Txt04", 10031}, {"Txt05", 10033}}}}}) {}
