// The work of many samples done on every core: the samples are gathered a
// batch at a time, each one's result made on some thread, and the results
// handed on in the order the samples came, so that what comes out is what
// one thread doing them one after the other gives.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "in_order_batch.h"

namespace commands {

template <typename Item, typename Result>
class InOrderWork {
 public:
  // make(item) gives the item's result; it must be safe to run on several
  // threads at once. take(item, result) gets them in order, on the thread
  // that calls Add and Finish. `spread` false keeps the work on that thread
  // too: for work so small that handing it on would cost more.
  InOrderWork(std::function<Result(const Item&)> make, std::function<void(Item&, Result&&)> take,
              bool spread = true)
      : make_(std::move(make)), take_(std::move(take)), spread_(spread) {
    if (spread_) batch_.reserve(kBatch);
  }

  void Add(Item&& item) {
    if (!spread_) {
      take_(item, make_(item));
      return;
    }
    batch_.push_back(std::move(item));
    if (batch_.size() == kBatch) Flush();
  }
  // Hands on what is still gathered.
  void Finish() { Flush(); }

 private:
  // Large enough that the threads are started seldom, small enough that
  // memory stays flat.
  static constexpr std::size_t kBatch = 2048;
  // A thread for every 128 samples, up to one per core: a short list is
  // done on the calling thread alone.
  unsigned Threads() const {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min<unsigned>(cores, static_cast<unsigned>(batch_.size() / 128 + 1));
  }

  void Flush() {
    if (batch_.empty()) return;
    RunInOrder<Result>(
        batch_.size(), Threads(), [&](std::size_t i) { return make_(batch_[i]); },
        [&](std::size_t i, Result&& result) { take_(batch_[i], std::move(result)); });
    batch_.clear();
  }

  std::function<Result(const Item&)> make_;
  std::function<void(Item&, Result&&)> take_;
  bool spread_;
  std::vector<Item> batch_;
};

// The text of each item, written onto the end of a string by make(text,
// item), put out in order by put(text).
template <typename Item>
class InOrderLines : public InOrderWork<Item, std::string> {
 public:
  InOrderLines(std::function<void(std::string&, const Item&)> make,
               std::function<void(std::string_view)> put, bool spread = true)
      : InOrderWork<Item, std::string>(
            [make = std::move(make)](const Item& item) {
              std::string text;
              make(text, item);
              return text;
            },
            [put = std::move(put)](Item&, std::string&& text) { put(text); }, spread) {}
};

}  // namespace commands
