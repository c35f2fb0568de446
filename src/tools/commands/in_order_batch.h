// Work on a list of inputs spread over several threads, each input's result
// handed back on the calling thread in input order, as soon as it and every
// input before it are done. At most `ahead` results wait to be handed back,
// so memory stays flat however long the list is.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace commands {

// Runs work(i) for i in [0, count) on `threads` threads (at least one; with
// one, everything runs on the calling thread) and calls take(i, result) on
// the calling thread in order of i. work must be safe to run on several
// threads at once; take need not be. An exception of work() is passed on
// from the take() of its input.
template <typename Result>
void RunInOrder(std::size_t count, unsigned threads, const std::function<Result(std::size_t)>& work,
                const std::function<void(std::size_t, Result&&)>& take) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) take(i, work(i));
    return;
  }
  // Inputs go out in runs, so that the threads meet at the lock once per
  // run rather than once per input; at most `ahead` runs are out at once.
  const std::size_t run = std::clamp<std::size_t>(count / (8 * threads), 1, 64);
  const std::size_t runs = (count + run - 1) / run;
  const std::size_t ahead = 2 * static_cast<std::size_t>(threads);
  struct Slot {
    std::vector<Result> results;
    std::exception_ptr failure;
    bool ready = false;
  };
  std::vector<Slot> slots(ahead);  // run r waits in slot r % ahead
  std::mutex m;
  std::condition_variable done, room;
  std::size_t next = 0, handed = 0;
  bool stop = false;

  auto worker = [&] {
    for (;;) {
      std::size_t r;
      {
        std::unique_lock lock(m);
        room.wait(lock, [&] { return stop || next >= runs || next < handed + ahead; });
        if (stop || next >= runs) return;
        r = next++;
      }
      Slot slot;
      try {
        for (std::size_t i = r * run; i < std::min(count, (r + 1) * run); ++i)
          slot.results.push_back(work(i));
      } catch (...) {
        slot.failure = std::current_exception();
      }
      slot.ready = true;
      bool wanted;
      {
        std::lock_guard lock(m);
        slots[r % ahead] = std::move(slot);
        wanted = r == handed;
      }
      if (wanted) done.notify_one();  // only the calling thread waits on done
    }
  };
  std::vector<std::jthread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);

  try {
    for (; handed < runs;) {
      Slot slot;
      {
        std::unique_lock lock(m);
        Slot& waiting = slots[handed % ahead];
        done.wait(lock, [&] { return waiting.ready; });
        slot = std::move(waiting);
        waiting = Slot{};
      }
      if (slot.failure) std::rethrow_exception(slot.failure);
      for (std::size_t k = 0; k < slot.results.size(); ++k)
        take(handed * run + k, std::move(slot.results[k]));
      {
        std::lock_guard lock(m);
        ++handed;
      }
      room.notify_one();  // one more run may go out
    }
  } catch (...) {
    {
      std::lock_guard lock(m);
      stop = true;
    }
    room.notify_all();
    throw;  // the pool's threads are joined on the way out
  }
}

}  // namespace commands
