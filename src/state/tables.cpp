#include "state/run_state.h"

namespace state {

// Written as decimals: the compiler rounds each to the nearest float, which
// is what the table must hold (50.8 and 12.7 are found by exact equality).
const std::array<float, 39> TaBounds = {
    0.0f,                                                                    //
    0.198f, 0.250f, 0.315f, 0.397f, 0.500f, 0.630f, 0.794f, 1.00f,  1.26f,   // 1..9
    1.59f,  2.00f,  2.52f,  3.17f,  4.0f,   5.04f,  6.35f,  8.00f,  10.08f,  // 10..18
    12.7f,  16.0f,  20.2f,  25.4f,  32.0f,  40.3f,  50.8f,  64.0f,  80.6f,   // 19..27
    101.6f, 128.0f, 161.0f, 203.0f, 256.0f, 322.0f, 406.0f, 512.0f, 645.0f,  // 28..36
    812.0f, 1024.0f};                                                        // 37..38

const std::array<std::string_view, 13> MonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

}  // namespace state
