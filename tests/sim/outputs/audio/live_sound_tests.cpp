// The wave channel of a live flight: the orders the page's player gets for a row of requests, with the
// player's word that a play has ended between them, against the same rules the offline mix keeps.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/outputs/audio/sound_schedule.h"

namespace kavelsim {
namespace {

// One step of a case: a wave request ("wave PATH FLAGS"), a command, or the player's "ended N".
struct Step {
  enum class Kind { Wave, Command, Ended, Stop } kind;
  std::string text;
  std::uint32_t flags = 0;
};

Step wave(const char* path, std::uint32_t flags) { return {Step::Kind::Wave, path, flags}; }
Step command(const char* text) { return {Step::Kind::Command, text, 0}; }
Step ended(std::uint32_t play) { return {Step::Kind::Ended, {}, play}; }
Step stopAll() { return {Step::Kind::Stop, {}, 0}; }

// Orders written short: "play wave 1 loop a", "play command 2 b", "stop wave 1".
std::string written(const SoundOrder& order) {
  std::string out = order.kind == SoundOrder::Kind::Play ? "play " : "stop ";
  out += order.channel == Channel::Wave ? "wave " : "command ";
  out += std::to_string(order.play);
  if (order.kind == SoundOrder::Kind::Play) out += (order.loop ? " loop " : " ") + order.path;
  return out;
}

struct LiveCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> orders;
};

TEST(LiveSoundChannels, TheWaveChannelsRulesAsOrders) {
  const LiveCase cases[] = {
      {"a wave request stops the wave that plays",
       {wave("a", 1), wave("b", 1)},
       {"play wave 1 a", "stop wave 1", "play wave 2 b"}},
      {"flag 16 is dropped while a wave plays", {wave("a", 1), wave("b", 17)}, {"play wave 1 a"}},
      {"flag 16 plays once the player says the wave ended",
       {wave("a", 1), ended(1), wave("b", 17)},
       {"play wave 1 a", "play wave 2 b"}},
      {"a loop plays until the next request", {wave("a", 9), wave("b", 1)}, {"play wave 1 loop a", "stop wave 1", "play wave 2 b"}},
      {"a loop is never over for flag 16", {wave("a", 9), wave("b", 17)}, {"play wave 1 loop a"}},
      {"a request without a file stops the wave and plays nothing",
       {wave("a", 9), wave("", 1), wave("b", 17)},
       {"play wave 1 loop a", "stop wave 1", "play wave 2 b"}},
      {"the end of an earlier play does not free the channel",
       {wave("a", 1), wave("b", 1), ended(1), wave("c", 17)},
       {"play wave 1 a", "stop wave 1", "play wave 2 b"}},
      {"command sounds overlap and never stop the wave",
       {wave("a", 9), command("play x"), command("play y"), wave("b", 17)},
       {"play wave 1 loop a", "play command 2 x", "play command 3 y"}},
      {"a command string that plays nothing gives no order", {command("stop x"), command("play")}, {}},
      {"the flight's end stops the wave alone",
       {command("play x"), wave("a", 9), stopAll(), wave("b", 17)},
       {"play command 1 x", "play wave 2 loop a", "stop wave 2", "play wave 3 b"}},
  };
  for (const LiveCase& c : cases) {
    LiveSoundChannels channels;
    std::vector<SoundOrder> orders;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::Kind::Wave: channels.wave(step.text, step.flags, orders); break;
        case Step::Kind::Command: channels.command(step.text, orders); break;
        case Step::Kind::Ended: channels.ended(step.flags); break;
        case Step::Kind::Stop: channels.stop(orders); break;
      }
    }
    std::vector<std::string> got;
    for (const SoundOrder& order : orders) got.push_back(written(order));
    EXPECT_EQ(got, c.orders) << c.name;
  }
}

}  // namespace
}  // namespace kavelsim
