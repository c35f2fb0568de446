// The fixed texts of the start-up screens.
#pragma once

#include <array>
#include <string_view>

namespace runcontrol::texts {

// The laboratory banner over the wallpaper: exactly 39 characters.
inline constexpr std::string_view kBanner = "SEDIMENTOLOGY LABORATORY - GRAIN SIZING";

// Explanation hands this to DrawTitleBox. It is 56 characters long, and unlike the banner no
// static_assert holds it to that.
inline constexpr std::string_view kTitle =
    "COULTER(r)  Multisizer II - Raw Data Acquisition Program";

// The explanation screen below the title box ("" is an empty line).
inline constexpr std::array<std::string_view, 15> kExplanation = {
    "   This program converts 256 Channel Multisizer II data to 12 or 14",
    "   Channel data, as apropriate, in the same size ranges, channel",
    "   allocations and formats as the obsolete Model TA II  Coulter Counter.",
    "",
    "   This program may crash unless executed from within its own",
    "   subdirectory and that subdirectory contains the files:",
    "   1.   MS_LABEL.DAT   an ASCII header lable text file",
    "   2.   MSII.DAT       a raw data file captured by a program such",
    "                       as PROCOMM or created by this program.",
    "   In order to capture data from the MS-II this program expects",
    "   serial input at the COM1 or COM2 port at 9600 baud, NO parity,",
    "   8 data bits, 1 stop bit.",
    "",
    "   'COULTER' and 'Multisizer II' are registered trademarks of the maker of",
    "   the Multisizer II particle counter, named here only to identify it.",
};

// The credits screen: thirteen lines.
inline constexpr std::array<std::string_view, 13> kCredits = {
    "",
    "   Developed for the sedimentology laboratory,",
    "   at its particle sizing bench.",
    "",
    "   By:",
    "",
    "   the laboratory's software group",
    "   in the laboratory's own building",
    "   reached through the laboratory office",
    "",
    "   The developer prohibits any commercial use of this software and accepts",
    "   no liability for any damage resulting from its use.",
    "",
};

// The source menu: two empty lines, the choices and the hint.
inline constexpr std::array<std::string_view, 8> kSourceMenu = {
    "",
    "",
    "1. Read data from Multisizer II via COM port 1",
    "2. Read data from Multisizer II via COM port 2",
    "3. Read data from file MSII.DAT",
    "",
    "Please enter 1,2,3 [Default = 1]",
    "Just strike ENTER for normal operation",
};

// Instructions writes this first, on a cleared screen.
inline constexpr std::string_view kInstructionsHead =
    "  ********************* GRANULOG ************************";
// The version line follows this one and is put together in Instructions from run.VersionText, so
// no version belongs in this text.
inline constexpr std::string_view kInstructionsName =
    "  Coulter MultiSizer II Data Logging Program  ";
// Comes below the version line, with an empty line after it.
inline constexpr std::string_view kDeveloperCredit =
    "  the laboratory's software group, through the laboratory office";
// One text item of 216 characters; the console wraps it at column 80.
inline constexpr std::string_view kInstructions =
    "Please answer query questions with 'Y' for Yes, 'N' for No, or the information  asked "
    "for. You may also just hit the 'RETURN' key to accept the default reply   which is "
    "contained within square brackets, i.e. [ BLA ].";
// Banner moves the cursor to 8, 21 before writing. From column 21, 39 characters end in column 59
// and leave 20 columns free on the left and 21 on the right of 80. A banner of another length
// needs another start column there.
static_assert(kBanner.size() == 39);
// The odd double and triple blanks pad the text to the wrap: "information" and its two blanks end
// at character 80, "reply" and its three at 160, so "asked" and "which" each begin a line and 56
// characters remain for the third. An edit that keeps the total at 216 can still shift these
// breaks, and this check would not notice.
static_assert(kInstructions.size() == 216);

}  // namespace runcontrol::texts
