// The paged listing of every channel position with its size, count and
// volume percentage.
#include "screens/size_analysis.h"

namespace screens {

namespace {

// Rows 0 to 256 make 13 pages: twelve full ones and a last one with the 17 rows from 240 on.
constexpr int kRowsPerPage = 20;

// The size test comes first, so key[0] is not read from an empty key.
bool IsEsc(const console::Key& key) { return key.size() == 1 && key[0] == 27; }

}  // namespace

void ShowChannelListing(console::Console& con, const state::RawRecord& MsRaw,
                        const state::ChannelTable& MsSize, const state::ChannelTable& MsDiffVol) {
  text::Output& out = con.Out();
  con.PressAnyKey();
  con.ClearScreen();
  out.Line("    Info from Multisizer-II. using Count and Calculated Volumes");
  for (int i = 0; i <= state::kChannels; ++i) {
    // Also true for row 0, so the first page waits for a key too and Esc there lists no rows.
    if (i % kRowsPerPage == 0) {
      out.LineEnd();  // closes the previous row
      out.LineEnd();
      out.Text("Press 'ESC' to discontinue listing");
      const console::Key key = con.PressAnyKey();
      con.ClearScreen();
      if (IsEsc(key)) break;
      out.LineEnd();
      out.Line("CHAN.- MAX. SIZE- COUNT   -   DIFF VOL % ");
    } else {
      out.LineEnd();
    }
    out.Formatted("###   ", i);
    out.Formatted("###.###  ", MsSize[i]);
    out.Formatted("#######       ", MsRaw[state::kCountBase + i]);
    out.Formatted("###.## %", MsDiffVol[i]);
  }
  // Each row is ended by the one after it; the last has none.
  out.LineEnd();
  con.PressAnyKey();
  con.ClearScreen();
}

}  // namespace screens
