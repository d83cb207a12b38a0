// The rows of the grid rules 19560 to 19600.
#include "rules/daily/d1/grid_rows.h"

namespace tilm::divi {

const GridRows kRows19560 = kRowsNotBuiltYet;
const GridRows kRows19570 = kRowsNotBuiltYet;
const GridRows kRows19580 = kRowsNotBuiltYet;
const GridRows kRows19590 = kRowsNotBuiltYet;
const GridRows kRows19600 = kRowsNotBuiltYet;

}  // namespace tilm::divi
