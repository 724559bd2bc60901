// The timeline people read: one line per moment of the run, with the scenario clock, under a heading
// for each crew phase; who acted and what, in words. A moment that repeats at a steady pace (every
// tick, every few ticks) is folded into one line with its range and count; a variable written again
// and again, or a key event sent again with other values (the tug's heading order), is folded into its
// first and last value. What follows from an actor's moment (the ground model's turn done, its order
// moved on) joins that moment's line. Moments of one actor that follow each other within a few
// seconds, with nothing else between them, share a line; of the crew's hands it names the switches and
// counts the key events. What several actors do within a tick or two is one moment, on one line.
#ifndef KAVELSIM_TIMELINE_H
#define KAVELSIM_TIMELINE_H

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "sim/expect/crew_follower.h"
#include "sim/host/simulation.h"
#include "sim/outputs/moments.h"
#include "sim/trace/run_record.h"

namespace kavelsim {

struct TimelineSetup {
  std::string scenario;
  double rate = 18.0;
  std::int64_t runTicks = 0;
};

class Timeline final : public EffectConsumer, public TickWatcher {
 public:
  explicit Timeline(TimelineSetup setup);
  void consume(const EffectRecord& record) override;
  // A moment that is no effect of the module (what kavelsim's ground model did), told at `tick`, after
  // the effects of that tick so far.
  void note(std::int64_t tick, const Moment& moment);
  // After the effects of each tick: where the crew stands by the host's values.
  void endOfTick(std::int64_t tick, const PanelHost& host) override;
  // Closes what is still open and writes every line.
  void write(std::ostream& out);

 private:
  struct Item {
    std::string what;
    std::string subject;
    bool key = false;
    bool set = false;
    bool figure = false;  // a pose of the mechanic's figure
    bool speech = false;  // a recording of a speaker
    std::string valueWords;  // the value its moment ends with, which a repeat may give alone
    bool followUp = false;
  };
  struct Group {  // one actor's effects within one tick
    std::string who;
    std::vector<Item> items;
  };
  struct Run {  // a group repeating at a steady pace
    std::size_t line = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t stride = 0;
    std::int64_t count = 0;
    std::string firstWhat;
    std::string lastWhat;
    bool singleSet = false;
    bool singleValue = false;  // one moment with a value of its own (a key event's), repeated with other values
    std::string lastValue;
  };
  struct Line {
    std::int64_t tick = 0;
    std::int64_t last = 0;  // the last tick it tells of
    std::string who;
    std::string what;
    std::vector<Item> items;  // of a single moment; empty for a folded repeat and a heading
    bool heading = false;
    bool figure = false;  // only poses of the mechanic's figure
    bool speech = false;  // a speaker's words among its items
    bool followUp = false;  // only moments that follow from the actor's moment before
    std::int64_t joinedAt = -1;  // the tick of the last follow-up joined to it
    std::string joinedWords{};   // what that follow-up said, which values without a pause go on from
  };
  // Lines of one actor that follow each other closely, as written.
  struct Entry {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::string who;
    std::vector<const Line*> lines;
  };

  void add(const Moment& moment, bool set);
  void flushTick();
  void heading(std::int64_t tick, int before);
  void announced(std::int64_t tick, int before);
  void crewNote(std::int64_t tick, std::string words);
  void fold(const Group& group);
  void close(Run& run);
  static std::string whatOf(const Group& group);
  static std::string subjectOf(const Group& group);
  // Lines of the crew's hands, of the mechanic's figure and of the running sounds join the line of
  // the same kind before them, when it is recent and no phase heading stands between; a line that
  // follows from its actor's moment before joins that actor's last line.
  Line headingLine(std::int64_t tick, int before) const;
  void insertHeading(std::size_t at, Line heading);
  void foldLines();
  void joinFollowUp(Line& target, const Line& line) const;
  std::vector<Entry> entries() const;
  static std::string entryText(const Entry& entry);
  static std::string itemsText(const std::vector<const Item*>& items);

  TimelineSetup setup_;
  std::int64_t maxStride_;
  std::int64_t tick_ = -1;
  std::vector<Group> groups_;
  std::map<std::string, Run> runs_;  // by actor and subject
  std::vector<Line> lines_;
  CrewFollower crew_;
};

}  // namespace kavelsim

#endif
