// A gauge's host-service calls, noted as the module makes them, and replayed with no logic: the
// floor of what a gauge costs. Each entry of a gauge (its update routine and its callback, or one
// click) gives one list of calls with the images its icons answered; equal lists are kept once.
// A replay calls the host's services straight from a list, through a table of one small function
// per service; the same replay through a table of empty functions costs the replay's own loop and
// dispatch alone, which the floor leaves out (floor = replay - empty replay).
#ifndef KAVEL_TESTS_BENCH_HOST_CALL_REPLAY_H
#define KAVEL_TESTS_BENCH_HOST_CALL_REPLAY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "module/gauge_abi.h"
#include "sim/load/gauge_table.h"

namespace kavelsim {
class PanelHost;
}

namespace kavel::bench {

enum class Service : std::uint8_t {
  Token, Key, Check, Register, Get, Set, Visible, Close, Query, Initialize, Update, Draw, Kill, Install, Generate
};
inline constexpr std::size_t kServiceCount = 15;

struct Call {
  Service service = Service::Token;
  const void* pointer = nullptr;  // name, record or root
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  double value = 0.0;
};

using ListId = std::uint32_t;

// Lists of calls, each kept once.
class CallLists {
 public:
  ListId intern(std::span<const Call> calls, std::span<const double> answers);
  std::span<const Call> calls(ListId id) const;
  std::span<const double> answers(ListId id) const;
  std::size_t size() const { return lists_.size(); }
  // The module loaded again, `by` bytes from where it lay: every noted address moves with it.
  void rebase(std::ptrdiff_t by);

 private:
  struct List {
    std::size_t firstCall = 0;
    std::size_t callCount = 0;
    std::size_t firstAnswer = 0;
    std::size_t answerCount = 0;
  };
  bool same(const List& list, std::span<const Call> calls, std::span<const double> answers) const;

  std::vector<Call> calls_;
  std::vector<double> answers_;
  std::vector<List> lists_;
  std::unordered_multimap<std::uint64_t, ListId> byHash_;
};

using Serve = void (*)(const Call& call);
using ServeTable = std::array<Serve, kServiceCount>;
extern const ServeTable kServeHost;     // each call goes to the host's service
extern const ServeTable kServeNothing;  // each call goes nowhere

// Stands between a loaded module and its host for the time it lives. The module's calls go straight
// to the host (serve) or are noted on the way, each for the placed gauge the host has entered (record).
class HostCallReplay {
 public:
  // After the host's table is in the module's ImportTable; `gauges` placed gauges, in the order of
  // the host's currentGauge(). Noted lists go into `lists`, which may outlive this load of the
  // module (rebase them for the next). Every address a call hands over must lie in the module's image.
  HostCallReplay(const kavelsim::ModuleTable& table, const kavelsim::PanelHost& host, std::size_t gauges,
                 CallLists& lists);
  ~HostCallReplay();  // the host's table and the icons' own logic back in place
  HostCallReplay(const HostCallReplay&) = delete;
  HostCallReplay& operator=(const HostCallReplay&) = delete;

  void serve();   // the module calls the host directly, its icons think for themselves
  void record();  // and each call is noted on its way
  // The calls noted for a gauge since its last list, as a list; the next list starts empty.
  ListId take(std::size_t gauge);
  // Drops what was noted for every gauge.
  void forget();

  // A list's calls made again into the host (or nowhere); while a replay's list is called, the icons
  // answer with the images of that list, in turn, as the host walks their elements.
  void replay(ListId id, const ServeTable& serve) const;
  void answerFromLists();  // icons answer during replays; serve() or record() ends it

  const CallLists& lists() const { return lists_; }

 private:
  const kavelsim::ModuleTable& table_;
  void* hostTable_;
  CallLists& lists_;
  const void* image_;  // the module's load address
};

}  // namespace kavel::bench

#endif
