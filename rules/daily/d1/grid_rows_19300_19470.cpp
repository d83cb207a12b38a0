// The rows of the grid rules 19300 to 19470.
#include "rules/daily/d1/grid_rows.h"

namespace tilm::divi {

const GridRows kRows19300 = kRowsNotBuiltYet;
const GridRows kRows19310 = kRowsNotBuiltYet;
const GridRows kRows19320 = kRowsNotBuiltYet;
const GridRows kRows19330 = kRowsNotBuiltYet;
const GridRows kRows19340 = kRowsNotBuiltYet;
const GridRows kRows19350 = kRowsNotBuiltYet;
// DiviRule19360 has no rows: its cell gives its base code.
const GridRows kRows19360{};
const GridRows kRows19370 = kRowsNotBuiltYet;
const GridRows kRows19380 = kRowsNotBuiltYet;
const GridRows kRows19390 = kRowsNotBuiltYet;
const GridRows kRows19400 = kRowsNotBuiltYet;
// DiviRule19410 has no rows: its cell gives its base code.
const GridRows kRows19410{};
// DiviRule19420 has no rows: its cell gives its base code.
const GridRows kRows19420{};
const GridRows kRows19430 = kRowsNotBuiltYet;
const GridRows kRows19440 = kRowsNotBuiltYet;
const GridRows kRows19450 = kRowsNotBuiltYet;
const GridRows kRows19460 = kRowsNotBuiltYet;
const GridRows kRows19470 = kRowsNotBuiltYet;

}  // namespace tilm::divi
