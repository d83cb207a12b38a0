// The rows of the grid rules 19610 to 19680.
#include "rules/daily/d1/grid_rows.h"

namespace tilm::divi {

const GridRows kRows19610 = kRowsNotBuiltYet;
const GridRows kRows19620 = kRowsNotBuiltYet;
const GridRows kRows19630 = kRowsNotBuiltYet;
const GridRows kRows19640 = kRowsNotBuiltYet;
const GridRows kRows19650 = kRowsNotBuiltYet;
const GridRows kRows19660 = kRowsNotBuiltYet;
const GridRows kRows19670 = kRowsNotBuiltYet;
const GridRows kRows19680 = kRowsNotBuiltYet;

}  // namespace tilm::divi
