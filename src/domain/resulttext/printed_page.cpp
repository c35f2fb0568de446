#include "resulttext/result_text.h"
#include "text/page_output.h"

namespace resulttext {
namespace {

// The screen's side of a page made away from the bench: nothing is kept.
class NoScreen : public text::Output {
 public:
  int Width() const override { return 80; }
  int Column() const override { return 1; }
  void Put(std::uint8_t) override {}
  void LineEnd() override {}

 protected:
  bool Bounded() const override { return true; }
};

}  // namespace

std::string PrintedPage(const state::RunState& run) {
  text::PageOutput page;
  NoScreen screen;
  WriteReportHeader(page, run);
  WriteResults(screen, &page, run);
  return page.TakeBytes();
}

}  // namespace resulttext
