/*
 * Gives the English month names, January at index 1 through December at 12.
 */
#include "state/run_state.h"

namespace state {

const std::array<std::string_view, 13> MonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

}  // namespace state
