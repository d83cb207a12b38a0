#pragma once
// The blocks and rows of the 48 grid rules, one object per rule, defined in the
// file of its group of base codes.
#include "rules/daily/d1/grid.h"

namespace tilm::divi {

// grid_rows_19210_19290.cpp
extern const GridRows kRows19210, kRows19220, kRows19230, kRows19240, kRows19250, kRows19260, kRows19270, kRows19280, kRows19290;
// grid_rows_19300_19470.cpp
extern const GridRows kRows19300, kRows19310, kRows19320, kRows19330, kRows19340, kRows19350, kRows19360, kRows19370, kRows19380, kRows19390, kRows19400, kRows19410, kRows19420, kRows19430, kRows19440, kRows19450, kRows19460, kRows19470;
// grid_rows_19480_19550.cpp
extern const GridRows kRows19480, kRows19490, kRows19500, kRows19510, kRows19520, kRows19530, kRows19540, kRows19550;
// grid_rows_19560_19600.cpp
extern const GridRows kRows19560, kRows19570, kRows19580, kRows19590, kRows19600;
// grid_rows_19610_19680.cpp
extern const GridRows kRows19610, kRows19620, kRows19630, kRows19640, kRows19650, kRows19660, kRows19670, kRows19680;

}  // namespace tilm::divi
