/*
 * Runs the save with its progress on the screen: announces it, reports a held file through a
 * callback during the archive call, and shows the message when nothing was saved.
 */
#include "archive/writer.h"
#include "results/results.h"

namespace results {

archive::SaveResult SaveSample(console::Console& con, console::FileSystem& files,
                               const state::RunState& run) {
  con.Out().Line("SAVING DATA");
  con.Refresh();  // the operator sees it while the disk works
  auto waiting = [&con](std::string_view file) {
    con.Out().Line(std::string(file) + " is in use by another program - the save waits for it.");
    con.Refresh();
  };
  archive::SaveResult result =
      archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable, waiting);
  if (result.Outcome != archive::SaveOutcome::Saved) {
    con.Beep();
    std::string_view rest = result.Message;
    // Writes each line of the message separately; the text after the last break, or a message
    // without one, is left for the final Line call.
    for (std::size_t cut; (cut = rest.find('\n')) != std::string_view::npos;
         rest.remove_prefix(cut + 1))
      con.Out().Line(rest.substr(0, cut));
    con.Out().Line(rest);
  }
  return result;
}

}  // namespace results
