// The rows of the grid rules 19480 to 19550.
#include "rules/daily/d1/grid_rows.h"

namespace tilm::divi {

const GridRows kRows19480 = kRowsNotBuiltYet;
const GridRows kRows19490 = kRowsNotBuiltYet;
const GridRows kRows19500 = kRowsNotBuiltYet;
const GridRows kRows19510 = kRowsNotBuiltYet;
const GridRows kRows19520 = kRowsNotBuiltYet;
const GridRows kRows19530 = kRowsNotBuiltYet;
const GridRows kRows19540 = kRowsNotBuiltYet;
const GridRows kRows19550 = kRowsNotBuiltYet;

}  // namespace tilm::divi
