// Where the crew stands, as kavelsim follows it from outside the module with the crew's flow
// (sim/interface/crew_flow.h): the phase, whether its announcement is still to come, and the wait of
// the last checklist card. It learns from the crew's recordings (an announcement, or a callout only
// one phase makes), from the presses of the crew button, and, at the end of each tick, from the
// host's values, against which it tests the conditions of the phase it stands in. So the timeline and
// a failed expectation can say when a press is ignored: "crew in phase 2 (APU start): the button is
// ignored for 911 more calls".
#ifndef KAVELSIM_CREW_FOLLOWER_H
#define KAVELSIM_CREW_FOLLOWER_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/host/panel_host.h"
#include "sim/trace/run_record.h"

namespace kavelsim {

// A press of the crew button whose announcement would fall within a card's wait.
struct IgnoredPress {
  std::int64_t tick = 0;
  int phase = 0;
  std::int64_t moreCalls = 0;  // until a press would bring the announcement
  std::string card;            // the words of the card whose wait runs
  std::int64_t cardTick = 0;
};

class CrewFollower {
 public:
  // Effects in trace order. True when a recording moved the phase. A press is the crew's write of 0
  // to "bi kkp" that changed it (the panel had set 1); it is weighed at the end of its tick.
  bool see(const EffectRecord& record);
  bool seeRecording(std::int64_t tick, std::string_view path);
  bool seeGearDownJump();
  void seePress(std::int64_t tick);

  // After the effects of a tick: the tick's press, then the conditions of the phase. True when the
  // phase moved.
  bool endOfTick(std::int64_t tick, const PanelHost& host);

  int phase() const { return phase_; }
  bool announcementPending() const { return pending_; }
  // The last press, if it was ignored; cleared by the next press that is not.
  const std::optional<IgnoredPress>& ignored() const { return ignored_; }
  // Whether the press of the tick just ended was ignored.
  bool pressIgnored() const { return pressIgnored_; }

  // "crew in phase 2 (APU start): the button is ignored for 911 more calls (to tick 1511), the wait of
  // "crew ready" (tick 560)".
  static std::string ignoredWords(const IgnoredPress& press);
  // Where the crew stands now, for a failure report: lines starting with two blanks.
  std::string where() const;

 private:
  void enter(int phase);
  bool watching() const;
  // Airborne: the crew joins the flight, in the descent below 1500 m, else in the climb.
  bool joinFlight(const PanelHost& host);
  void press(std::int64_t tick, const PanelHost& host);

  int phase_ = 0;
  bool pending_ = false;
  std::optional<std::int64_t> pressTick_;
  bool pressIgnored_ = false;
  std::int64_t cardTick_ = -1;
  std::int64_t cardWait_ = 0;
  std::string card_;
  std::optional<IgnoredPress> ignored_;
  bool engineStarting_ = false;  // phase 4: a start cleared and not yet running
  bool vTwoCalled_ = false;      // phase 11: the callouts have reached "V two"
  bool noseDown_ = false;        // phase 15: the descent's first step
  float savedSetting_ = 0.0f;    // the altimeter setting the climb saved
};

}  // namespace kavelsim

#endif
