// Where the crew stands, as kavelsim follows it from outside the module with the crew's flow
// (sim/interface/crew_flow.h): the phase, whether its announcement is still to come, and the wait of
// the last checklist card. It learns from the crew's recordings (an announcement, or a callout only
// one phase makes), from the presses of the crew button, and, at the end of each tick, from the
// host's values, against which it tests the conditions of the phase it stands in. So the timeline and
// a failed expectation can say when a press is ignored ("crew in phase 2 (APU start): the button is
// ignored for 911 more calls"), when a pending announcement can no longer come by itself (its delay
// ran out within a card's wait), and what the crew waits for, condition by condition with its value.
#ifndef KAVELSIM_CREW_FOLLOWER_H
#define KAVELSIM_CREW_FOLLOWER_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sim/host/panel_host.h"
#include "sim/interface/crew_flow.h"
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

// A pending announcement that can no longer come by itself: only a press of the crew button brings it.
struct LostAnnouncement {
  std::int64_t tick = 0;     // when kavelsim knew it
  int phase = 0;
  std::string announcement;  // its words
  std::int64_t dueBy = 0;    // the last tick its delay could bring it
  std::string card;          // the card whose wait it fell in, or empty: its delay came out at 0
  std::int64_t waitEnd = 0;  // the first tick after that wait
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
  // The announcement the tick just ended found lost (said once), if any.
  const std::optional<LostAnnouncement>& lostNow() const { return lostNow_; }

  // "crew in phase 2 (APU start): the button is ignored for 911 more calls (to tick 1511), the wait of
  // "crew ready" (tick 560)".
  static std::string ignoredWords(const IgnoredPress& press);
  // "\"ready to taxi\" lost in the wait of \"checklist card two\" (to 12590): due by tick 10588; press the
  // crew button from tick 12541 on".
  static std::string lostWords(const LostAnnouncement& lost, std::int64_t now);
  // "the climb ends only by the crew button, with lined-up flag (token 13) at 1", for a phase whose
  // wait only a press ends; empty for any other.
  static std::string pressOnlyWords(int phase);
  // Where the crew stands and what it waits for, by the host's values: "crew in phase 5 (after start):
  // waiting for PT500_RLS = 1 (now 0), Arretir1 below 2 (now 90); the crew's hands are off (Virt Crew
  // BI = 0)".
  std::string standing(std::int64_t tick, const PanelHost& host) const;
  // The same for a failure report, with the last press if it was ignored: lines starting with two blanks.
  std::string where(std::int64_t tick, const PanelHost& host) const;

 private:
  void enter(int phase);
  // Into the phase that `from` leads to, at `tick`, by its conditions or by a press: when its
  // announcement is due.
  void enterAfter(const flow::CrewPhase& from, std::int64_t tick, bool pressed);
  void checkLost(std::int64_t tick);
  std::string waitingWords(const PanelHost& host) const;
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
  // The pending announcement: the ticks its delay may bring it in, once known; whether it is lost.
  std::optional<std::pair<std::int64_t, std::int64_t>> due_;
  std::optional<LostAnnouncement> lost_;
  std::optional<LostAnnouncement> lostNow_;
  bool engineStarting_ = false;  // phase 4: a start cleared and not yet running
  bool vTwoCalled_ = false;      // phase 11: the callouts have reached "V two"
  bool noseDown_ = false;        // phase 15: the descent's first step
  float savedSetting_ = 0.0f;    // the altimeter setting the climb saved
};

}  // namespace kavelsim

#endif
