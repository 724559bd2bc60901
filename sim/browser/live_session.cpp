/*
 * Flies one scenario step by step and collects what it gives off for a page to fetch. Opening
 * prepares the flight, joins the listeners and begins it; each step then plays the key answers
 * under way, runs one tick and samples the position. Effects arrive through onEffect during those
 * calls and are sorted into trace text, sound orders, icon images and key answers. Input from the
 * page and the key answers take the same way in, as scheduled actions, and the flying() test stops
 * them before the flight has begun and after it is finished.
 */
#include "sim/browser/live_session.h"

#include <algorithm>
#include <span>

#include "module/catalogue.h"
#include "sim/browser/linked_bitmaps.h"
#include "sim/browser/page_json.h"
#include "sim/ground/ground_model.h"
#include "sim/host/os_calls.h"
#include "sim/interface/key_answers.h"
#include "sim/interface/key_events.h"
#include "sim/interface/known_names.h"
#include "sim/interface/mouse_area_words.h"
#include "sim/load/gauge_faces.h"
#include "sim/load/panel_rules.h"
#include "sim/outputs/pictures/gauge_picture.h"
#include "sim/os/folders.h"
#include "sim/scenario/checks.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::size_t kBitmapFileHeader = 14;  // "BM", sizes and the pixel offset, before the DIB

// Keyed by resource id, each bitmap without its file header, as a resource holds it. An entry of
// 14 bytes or fewer is passed over, which also keeps the unsigned subtraction below from wrapping.
ModuleBitmaps linkedBitmaps() {
  ModuleBitmaps bitmaps;
  for (std::size_t i = 0; i < kLinkedBitmapCount; ++i) {
    const LinkedBitmap& bitmap = kLinkedBitmaps[i];
    if (bitmap.size <= kBitmapFileHeader) continue;
    bitmaps[bitmap.resourceId] = std::string(reinterpret_cast<const char*>(bitmap.file) + kBitmapFileHeader,
                                             bitmap.size - kBitmapFileHeader);
  }
  return bitmaps;
}

// A bitmap of at most this many pixels a side is one of the logic bitmaps that only give a gauge its
// size: such a gauge is shown as a tile of words.
constexpr std::int32_t kLogicBitmapSide = 8;

// The child boxes of a mouse-area list, as the hit test reads them, each with its caption:
// [left, top, right, bottom, "tug: direction lever forward"].
void appendAreas(std::string& out, const std::string& gauge, const MouseArea* areas) {
  out.append("[");
  std::size_t child = 0;
  // A gauge without a list gives "[]". The index limit ends the walk even when a list has no end
  // mark.
  for (int i = 0; areas != nullptr && i < kMostMouseAreas && areas[i].kind != KAVEL_MOUSE_LIST_END; ++i) {
    if (areas[i].kind != KAVEL_MOUSE_CHILD) continue;
    out.append(child == 0 ? "[" : ",[");
    // Captions count child boxes from 1 and skip entries of other kinds, so the number must go up
    // here and not follow the list index.
    ++child;
    const std::int32_t edges[] = {areas[i].left, areas[i].top, areas[i].right, areas[i].bottom};
    for (const std::int32_t edge : edges) {
      appendInteger(out, edge);
      out.append(",");
    }
    appendJsonString(out, mouseAreaCaption(gauge, child));
    out.append("]");
  }
  out.append("]");
}

}  // namespace

int LiveSession::open(const std::string& path, const std::string& text, const std::optional<std::string>& stateFile) {
  std::ostringstream err;
  FlightRequest request;
  request.keptStateFile = stateFile;
  request.outputs.keepTimeline = true;  // the live timeline, with the ground model's words
  request.stayInFolder = true;  // the page reads the Kavel.ini the flight saved
  request.listeners.push_back(this);
  flight_.reset();  // the flight before leaves its folder first
  flight_ = std::make_unique<Flight>(std::move(request), unheard_);
  int code = flight_->take(path, text, err);
  if (code == kExitPassed) {
    bitmaps_ = linkedBitmaps();
    // The words need the scenario's clock rate, which is known once take() has passed. Their feed
    // joins before begin(), so that what happens while the flight begins is worded as well.
    words_.emplace(flight_->scenario().clock.rate);
    wordsFeed_ = std::make_unique<RecordFeed>(*words_);
    flight_->listen(*wordsFeed_);
    code = flight_->begin(err);
  }
  messages_ = err.str();
  if (code != kExitPassed) return code;
  // Set after begin() has passed: until then flying() is false, so key events sent during the
  // beginning get no answer and clicks are not scheduled.
  begun_ = true;
  // Images that came during begin() may have grown this already; resizing keeps them and adds
  // empty rows for the other gauges, so picture() can index it by any placed gauge.
  shown_.resize(flight_->simulation().placed().size());
  return kExitPassed;
}

std::int64_t LiveSession::step(std::int64_t ticks) {
  for (std::int64_t i = 0; i < ticks && flying() && !flight_->atEnd(); ++i) {
    playAnswers();
    // Read before the tick runs, because a key event met inside step() is dated with it and its
    // answer is timed from it.
    effectTick_ = flight_->nextTick();
    flight_->step();
    samplePosition();
    // The flight has moved on to the next tick by now, so the tick just flown is one less.
    if (words_) words_->endOfTick(flight_->nextTick() - 1, flight_->simulation().host());
  }
  return nextTick();
}

namespace {
// The tug's key events, which kavelsim's ground model answers when the flight has it on.
bool groundAnswers(std::uint32_t key) {
  using namespace ground_key;
  return key == kPushBackToggle || key == kTurnLeft || key == kTurnRight || key == kTow || key == kHeading || key == kStop;
}
}  // namespace

// Sorts a key event three ways: left to the ground model, counted as unanswered, or turned into
// token ramps. It runs from inside a tick, so ramps are just queued here and playAnswers() moves
// them.
void LiveSession::answer(std::uint32_t key) {
  const std::span<const KeyAnswer> answers = answersTo(key);
  if (flight_->ground() != nullptr && groundAnswers(key)) return;
  if (answers.empty()) {
    // One entry per key: a repeat raises the count and leaves the first tick as it was.
    for (Unanswered& known : unanswered_)
      if (known.id == key) {
        ++known.count;
        return;
      }
    unanswered_.push_back({key, 1, effectTick_});
    return;
  }
  // Tested after the unanswered keys are counted, so that list goes on filling while answers are
  // switched off, and a key with a known answer does not land in it.
  if (!answerKeys_) return;
  const std::int64_t next = effectTick_ + 1;  // the tick after the one that sent the key
  for (const KeyAnswer& row : answers) {
    Answering answering;
    answering.ramp.kind = Action::Kind::RampToken;
    answering.ramp.id = row.token;
    // The ramp starts from the token's present value, so the control moves on from where it stands
    // instead of jumping.
    answering.ramp.value = flight_->simulation().host().token(row.token);
    answering.ramp.to = row.to;
    // A key sent at tick 100 with a row of 20 ticks ramps from tick 101 to tick 121.
    answering.ramp.ticks = {next, next + row.ticks};
    // A new answer for a control takes over from one still under way (the crew asked again).
    std::erase_if(answering_, [&](const Answering& old) { return old.ramp.id == row.token; });
    answering_.push_back(answering);
  }
}

// Must run before the tick it plays for, since the values it sets are scheduled for that tick.
void LiveSession::playAnswers() {
  const std::int64_t tick = flight_->nextTick();
  for (const Answering& answering : answering_) {
    if (tick < answering.ramp.ticks.first) continue;
    // Holding the tick at the ramp's last one makes the final value the target itself, even if
    // that tick has been passed.
    setToken(answering.ramp.id, rampValue(answering.ramp, std::min(tick, answering.ramp.ticks.last)));
  }
  // Dropped after the loop, so that a ramp's last value is still scheduled; a ramp of 0 ticks is
  // thus played once.
  std::erase_if(answering_, [tick](const Answering& answering) { return tick >= answering.ramp.ticks.last; });
}

std::string LiveSession::tilesJson() const {
  std::string out = "[";
  if (flying() && words_) {
    const std::vector<PlacedGauge>& placed = flight_->simulation().placed();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      out.append(i == 0 ? "{\"name\":" : ",{\"name\":");
      appendJsonString(out, placed[i].name);
      out.append(",\"lines\":[");
      const std::vector<std::string> lines = words_->lines(placed[i].name);
      for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) out.append(",");
        appendJsonString(out, lines[l]);
      }
      out.append("]}");
    }
  }
  out.append("]");
  return out;
}

std::string LiveSession::unansweredJson() const {
  std::string out = "[";
  for (std::size_t i = 0; i < unanswered_.size(); ++i) {
    const Unanswered& key = unanswered_[i];
    out.append(i == 0 ? "{\"id\":" : ",{\"id\":");
    appendInteger(out, key.id);
    out.append(",\"name\":");
    const char* name = keyEventName(key.id);
    // A key without a known name still gets its entry, with an empty name beside the id.
    appendJsonString(out, name != nullptr ? name : "");
    out.append(",\"count\":");
    appendInteger(out, static_cast<std::int64_t>(key.count));
    out.append(",\"first\":");
    appendInteger(out, key.first);
    out.append("}");
  }
  out.append("]");
  return out;
}

void LiveSession::samplePosition() {
  const PanelHost& host = flight_->simulation().host();
  const GroundModel* ground = flight_->ground();
  // The plane is chosen at the first sample and then kept, since east and north values from two
  // planes could not share one track.
  if (!positions_) {
    // On the ground model's own plane when it moves the aircraft, so that its route files lie on it too.
    std::optional<GroundPlane> plane;
    if (ground != nullptr && ground->started()) plane = ground->plane();
    positions_.emplace(rate(), plane);
  }
  const GroundMode mode = ground != nullptr ? ground->state().mode : GroundMode::Idle;
  positions_->take(flight_->nextTick() - 1, host.token(::kavel::token::kLatitude), host.token(::kavel::token::kLongitude),
                   host.token(::kavel::token::kHeading), mode);
}

std::string LiveSession::map(double width, double height) const {
  const GroundTrack* track = flight_ ? flight_->groundTrack() : nullptr;
  // Before the first sample an empty set is drawn, so the page gets the same JSON shape with no
  // aircraft in it.
  if (!positions_) return mapJson(PositionSamples(rate(), std::nullopt), track, width, height);
  return mapJson(*positions_, track, width, height);
}

std::int64_t LiveSession::nextTick() const { return flight_ ? flight_->nextTick() : 0; }

std::int64_t LiveSession::runTicks() const { return flight_ ? flight_->scenario().runTicks : 0; }

double LiveSession::rate() const { return flight_ ? flight_->scenario().clock.rate : 0.0; }

void LiveSession::click(const std::string& gauge, std::int32_t x, std::int32_t y) {
  Action action;
  action.kind = Action::Kind::Click;
  action.name = gauge;
  action.x = x;
  action.y = y;
  schedule(action);
}

void LiveSession::setVariable(const std::string& name, double value) {
  Action action;
  action.kind = Action::Kind::Var;
  action.name = name;
  action.value = value;
  schedule(action);
}

void LiveSession::setToken(std::uint32_t id, double value) {
  Action action;
  action.kind = Action::Kind::Token;
  action.id = id;
  action.value = value;
  schedule(action);
}

// Outside a flight the action is dropped without a message; click, setVariable and setToken all
// rely on this test.
void LiveSession::schedule(const Action& action) {
  if (flying()) flight_->simulation().schedule(action);
}

double LiveSession::variable(const std::string& name) const {
  if (!flying()) return 0.0;
  const PanelHost& host = flight_->simulation().host();
  return host.value(host.find(name));
}

double LiveSession::token(std::uint32_t id) const { return flying() ? flight_->simulation().host().token(id) : 0.0; }

// Ends the flight once: a second call, or one before a flight has begun, returns kExitOwnFailure
// and leaves messages() alone.
int LiveSession::finish() {
  if (!flying()) return kExitOwnFailure;
  // Set before landing, so that keys sent by the end routines start no answers; their trace lines
  // and sounds are still collected.
  finished_ = true;
  std::ostringstream err;
  const int code = flight_->land(err);
  // Comes after landing, so that a sound started by the end routines is stopped too. The stop
  // orders wait for the next takeSounds().
  channels_.stop(orders_);
  if (code == kExitFailed) {
    err << "kavelsim: " << flight_->failed() << " of " << flight_->expectations() << " expectations failed\n";
  } else if (code == kExitPassed) {
    const std::size_t total = flight_->expectations();
    err << "kavelsim: " << flight_->scenario().path << ": flown live for " << flight_->ticksFlown() << " ticks, "
        << total << (total == 1 ? " expectation holds" : " expectations hold") << "\n";
  }
  // Added to the text from open(), so warnings given at the start stay readable.
  messages_ += err.str();
  return code;
}

std::string LiveSession::takeTrace() {
  std::string lines;
  lines.swap(traceLines_);
  return lines;
}

std::string LiveSession::takeSounds() {
  std::string orders = soundOrdersJson(orders_);
  orders_.clear();
  return orders;
}

void LiveSession::soundEnded(std::uint64_t play) { channels_.ended(play); }

std::string LiveSession::panelJson() const {
  std::string out = "[";
  if (flying()) {
    const std::vector<PlacedGauge>& placed = flight_->simulation().placed();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const GaugeHeader& header = *placed[i].header;
      std::int32_t width = 0;
      std::int32_t height = 0;
      // The first element's bitmap sets the gauge's size. Without one, or with an id that has no
      // known size, it stays 0 by 0 and the gauge becomes a tile of words.
      if (header.elementList != nullptr && header.elementList[0] != nullptr)
        if (const auto size = bitmapSize(header.elementList[0]->resourceId)) {
          width = size->width;
          height = size->height;
        }
      out.append(i == 0 ? "{" : ",{");
      out.append("\"name\":");
      appendJsonString(out, placed[i].name);
      out.append(",\"width\":");
      appendInteger(out, width);
      out.append(",\"height\":");
      appendInteger(out, height);
      out.append(",\"picture\":");
      // One long side is enough: 8 by 8 gives false, 9 by 4 gives true.
      out.append(width > kLogicBitmapSide || height > kLogicBitmapSide ? "true" : "false");
      out.append(",\"areas\":");
      appendAreas(out, placed[i].name, header.mouseAreas);
      out.append("}");
    }
  }
  out.append("]");
  return out;
}

std::optional<Picture> LiveSession::picture(std::size_t instance, std::string& error) const {
  if (!flying() || instance >= flight_->simulation().placed().size()) {
    error = "no such gauge";
    return std::nullopt;
  }
  return drawGauge(*flight_->simulation().placed()[instance].header, bitmaps_, shown_[instance], error);
}

// Does not ask whether the flight goes on, so the last images can still be read after finish().
std::string LiveSession::images(std::size_t instance) const {
  std::string out;
  if (instance >= shown_.size()) return out;
  for (std::size_t i = 0; i < shown_[instance].size(); ++i) {
    if (i > 0) out.append(",");
    appendInteger(out, shown_[instance][i]);
  }
  return out;
}

// Called during begin(), step() and finish(). The trace line is taken first, whatever the kind,
// because the key branch returns early.
void LiveSession::onEffect(const Effect& effect, const Trace& trace) {
  if (shownInTrace(effect, false)) trace.appendTextLine(traceLines_, effect);
  if (const auto* key = std::get_if<KeyEffect>(&effect.fields)) {
    if (flying()) answer(key->id);
    return;
  }
  if (const auto* wave = std::get_if<WaveEffect>(&effect.fields)) {
    channels_.wave(wave->path, wave->flags, orders_);
  } else if (const auto* command = std::get_if<CommandEffect>(&effect.fields)) {
    channels_.command(command->text, orders_);
  } else if (const auto* image = std::get_if<ImageEffect>(&effect.fields)) {
    // Effects can come before the simulation exists, when there are no gauges to match. Icons
    // count from 1, so 0 would give an index below the row's start.
    if (!flight_ || !flight_->hasSimulation() || image->icon == 0) return;
    const std::vector<PlacedGauge>& placed = flight_->simulation().placed();
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (placed[i].source != effect.source) continue;
      if (shown_.size() < placed.size()) shown_.resize(placed.size());  // images of the installation
      std::vector<std::uint32_t>& shown = shown_[i];
      // Icons may report in any order: if icon 3 is first, the row grows to three and images()
      // reads "0,0," and then its image.
      if (shown.size() < image->icon) shown.resize(image->icon, 0);
      shown[image->icon - 1] = image->image;
      ++imageChanges_;
      break;
    }
  }
}

}  // namespace kavelsim
