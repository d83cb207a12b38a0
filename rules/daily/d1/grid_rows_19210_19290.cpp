// The rows of the grid rules 19210 to 19290.
#include "rules/daily/d1/grid_rows.h"

namespace tilm::divi {

const GridRows kRows19210 = kRowsNotBuiltYet;
const GridRows kRows19220 = kRowsNotBuiltYet;
const GridRows kRows19230 = kRowsNotBuiltYet;
const GridRows kRows19240 = kRowsNotBuiltYet;
const GridRows kRows19250 = kRowsNotBuiltYet;
const GridRows kRows19260 = kRowsNotBuiltYet;
const GridRows kRows19270 = kRowsNotBuiltYet;
const GridRows kRows19280 = kRowsNotBuiltYet;
const GridRows kRows19290 = kRowsNotBuiltYet;

}  // namespace tilm::divi
