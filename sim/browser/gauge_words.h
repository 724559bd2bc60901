// What each placed gauge is doing, in kavelsim's words, for the panel page's tiles: a gauge whose
// bitmap is a few logic pixels shows this instead of a picture. The crew's tile says the phase as
// kavelsim follows it and what the phase waits for; every tile says the gauge's latest moments as the
// timeline words them, one per kind of moment (a sound, the IPC peer, a variable or key event), so
// that a loop playing, the Pan's last burst or the transponder's mode stay in view until they change.
#ifndef KAVELSIM_GAUGE_WORDS_H
#define KAVELSIM_GAUGE_WORDS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/expect/crew_follower.h"
#include "sim/host/panel_host.h"
#include "sim/outputs/moments.h"
#include "sim/trace/run_record.h"

namespace kavelsim {

class GaugeWords final : public EffectConsumer {
 public:
  explicit GaugeWords(double rate) : rate_(rate) {}
  void consume(const EffectRecord& record) override;
  void endOfTick(std::int64_t tick, const PanelHost& host);

  // The lines of a gauge's tile, newest first; the crew's phase first on the crew's.
  std::vector<std::string> lines(const std::string& gauge) const;

 private:
  struct Said {
    std::int64_t tick = 0;
    std::string words;
  };
  double rate_;
  CrewFollower crew_;
  std::map<std::string, std::map<Lane, Said>, std::less<>> latest_;  // per gauge, per kind of moment
};

// "10:00:00": hours, minutes and seconds of the scenario clock at a tick.
std::string hoursText(std::int64_t tick, double rate);

// "phase 3 (APU start), its announcement still to come; it waits for "AI9_cnt" above 600".
std::string crewPhaseWords(const CrewFollower& crew);

}  // namespace kavelsim

#endif
