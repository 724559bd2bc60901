/*
 * Writes the panel interface reference as Markdown and, from the same tables, a default Kavel.ini
 * and the list of recordings for one folder. printPanelInterface calls one printing function per
 * section, in the order the sections appear. The variable and token sections join notes to the
 * catalogue's rows by exact name or by id. The catalogue decides which rows exist and the notes
 * only add words, so a name without a note still gets its row.
 */
#include "sim/interface/panel_interface.h"

#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>

#include "module/recordings.h"
#include "sim/interface/gauges.h"
#include "sim/interface/key_events.h"
#include "sim/interface/known_names.h"
#include "sim/interface/panel_interface_data.h"
#include "sim/interface/recordings.h"
#include "sim/interface/tokens.h"

namespace kavelsim {
namespace {

namespace note = interface;

// The state file and the gauges in the order of their bits, which is the catalogue's.
std::string usersText(std::uint16_t users) {
  // The width of the mask's type. If the type grows, this must grow with it, or the users in the
  // upper bits drop out of the tables unseen.
  constexpr unsigned kBits = 16;
  std::vector<std::string> words;
  for (unsigned shift = 0; shift < kBits; ++shift) {
    const auto user = static_cast<std::uint16_t>(1u << shift);
    if ((users & user) == 0) continue;
    // The state file's bit gets fixed words; another bit takes the name of its gauge's row, and a
    // bit without a row adds nothing.
    if (user == kStateFileUser) {
      words.emplace_back("start (state file)");
    } else if (const GaugeRow* row = gaugeRowOfUser(user)) {
      words.emplace_back(row->name);
    }
  }
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  // A mask of 0 gives a dash, so that "no gauge" does not look like a forgotten cell.
  return text.empty() ? "—" : text;
}

// Compares names exactly, so "Seat Belts" and "Seat belts" keep separate notes. The first match
// wins; a name without a note gets the text in otherwise.
std::string noteOf(std::span<const note::VariableNote> notes, const std::string& name, const char* otherwise) {
  for (const note::VariableNote& entry : notes)
    if (name == entry.name) return entry.note;
  return otherwise;
}

// A cell of a Markdown table: a bar inside it would end the cell.
std::string cell(std::string_view text) {
  // Only the bar is escaped: a|b comes out as a\|b. A line break would still end the row, so the
  // texts must stay on one line.
  std::string result;
  for (const char c : text) {
    if (c == '|') result += "\\|";
    else result += c;
  }
  return result;
}

// The quotes show where a name begins and ends, since names such as "bi kkp" hold blanks.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The digits the load gives a number's variables, leading digit first (it takes the whole quotient).
std::vector<long> digitsOf(long value, std::size_t count) {
  // With count 3, 512 gives 5, 1, 2, and 1512 gives 15, 1, 2, as the first entry is not cut to one
  // place. A count of 0 or 1 returns the whole value as one entry.
  std::vector<long> digits;
  // Becomes the weight of the leading digit: 100 for three variables, 1000 for four.
  long divisor = 1;
  for (std::size_t i = 1; i < count; ++i) divisor *= 10;
  digits.push_back(value / divisor);
  // Integer division takes the divisor from 1 to 0, which ends the loop; with count 1 it is 0 at
  // once and nothing is added.
  for (divisor /= 10; divisor >= 1; divisor /= 10) digits.push_back((value / divisor) % 10);
  return digits;
}

// Explains a key by how many variables it feeds: one takes the value as it is, several take a
// digit each, shown on an example. The row must list its variables leading digit first, the order
// digitsOf returns.
std::string restores(const KnownStateRow& row) {
  if (row.variables.size() == 1)
    return quoted(row.variables[0]) + " = the value" +
           (row.sendsIntercomKeys ? "; loading it also sends the intercom key events (see Key events)" : "");
  // The example needs as many digits as the row has variables: 512 for three, 7700 for four. A row
  // of another length above one needs an example of its own, since 7700 over two variables would
  // read 770, 0.
  const long example = row.variables.size() == 3 ? 512 : 7700;
  std::string names;
  std::string values;
  const std::vector<long> digits = digitsOf(example, row.variables.size());
  for (std::size_t i = 0; i < row.variables.size(); ++i) {
    if (i > 0) {
      names += ", ";
      values += ", ";
    }
    names += quoted(row.variables[i]);
    values += std::to_string(digits[i]);
  }
  return "the digits: " + row.key + "=" + std::to_string(example) + " gives " + names + " = " + values;
}

// Takes the first state row that lists the variable. For a key split into digits the 0 is fixed
// text, not worked out from the row's default. A name in no row leaves the cell empty.
std::string defaultOf(const std::string& name) {
  for (const KnownStateRow& row : knownStateRows())
    for (const std::string& variable : row.variables)
      if (variable == name) return row.variables.size() == 1 ? row.defaultText : "0 (a digit of " + row.key + ")";
  return "";
}

// Searches as defaultOf does, so the key and the start value in one table line come from the same
// state row.
std::string keyOf(const std::string& name) {
  for (const KnownStateRow& row : knownStateRows())
    for (const std::string& variable : row.variables)
      if (variable == name) return "[" + row.section + "] " + row.key;
  return "";
}

// Keeps the table's order and compares the folder exactly, case included. An unknown folder gives
// an empty list, which printRecordingList takes as its sign of failure.
std::vector<Recording> recordingsOf(const std::string& folder) {
  std::vector<Recording> found;
  for (const Recording& recording : recordings())
    if (folder == recording.folder) found.push_back(recording);
  return found;
}

void printVariables(std::ostream& out) {
  out << "## Named variables the panel's other gauges must create\n\n"
         "The module looks these names up on every use and never creates them. A name no gauge of the panel\n"
         "creates reads as 0 and takes no writes, so the behaviour that needs it does not happen. Names count\n"
         "capitals and blanks exactly. The panel may write any of them; the columns name the module's gauges\n"
         "that test and write each.\n\n"
         "| Name | Tested by | Written by | Values and meaning |\n|---|---|---|---|\n";
  // createdByModule puts each variable into one of the two tables, and each table searches its own
  // notes. When a variable changes sides its note must move too, or this table shows no words for
  // it and the other shows the state-only words.
  for (const KnownVariable& variable : knownVariables()) {
    if (variable.createdByModule) continue;
    out << "| " << cell(quoted(variable.name)) << " | " << usersText(variable.testedBy) << " | "
        << usersText(variable.writtenBy) << " | "
        << cell(noteOf(note::kLookedUpNotes, variable.name, "")) << " |\n";
  }
  out << "\n## Named variables the module creates\n\n"
         "The module creates these at start, sets them from Kavel.ini (or the default) and saves them when it\n"
         "ends. The panel's gauges read and write them like their own.\n\n"
         "| Name | Kavel.ini | Start value without a file | Tested by | Also written by | Values and meaning |\n"
         "|---|---|---|---|---|---|\n";
  for (const KnownVariable& variable : knownVariables()) {
    if (!variable.createdByModule) continue;
    out << "| " << cell(quoted(variable.name)) << " | " << cell(keyOf(variable.name)) << " | " << defaultOf(variable.name)
        << " | " << usersText(variable.testedBy) << " | " << usersText(variable.writtenBy) << " | "
        << cell(noteOf(note::kCreatedNotes, variable.name, note::kStateOnlyNote)) << " |\n";
  }
  out << "\n";
}

void printTokens(std::ostream& out) {
  out << "## Token ids the module reads\n\n"
         "Simulator values; the module only reads them, in the units the simulator gives (kavelsim takes what a\n"
         "scenario sets as those units).\n\n| Token | What | Unit | Read by | Use |\n|---|---|---|---|---|\n";
  for (const KnownToken& token : knownTokens()) {
    // A token without a note keeps its row, with name, unit and use left blank.
    const interface::TokenNote* note = tokenNoteOf(token.id);
    out << "| " << token.id << " | " << (note ? note->name : "") << " | " << cell(note ? note->unit : "") << " | "
        << usersText(token.readBy) << " | " << cell(note ? note->note : "") << " |\n";
  }
  out << "\n";
}

void printKeyEvents(std::ostream& out) {
  out << "## Key events the module sends\n\n"
         "With the value 0 unless one is given. Most of the crew's go only with the crew member's switch\n"
         "(\"Virt Crew BI\", \"Virt Crew 2P\") at 1. The names are ours, for what the module sends each for; the\n"
         "timeline and the report write them so, with the id in parentheses: \"autopilot master (66379)\".\n\n"
         "| Key event | Name | Sent by | When |\n|---|---|---|---|\n";
  // Names and senders are printed as they stand, so a bar in one would split its row; only the
  // condition goes through cell.
  for (const KeyEventName& entry : keyEventNames())
    out << "| " << entry.id << " | " << entry.name << " | " << keyEventSender(entry) << " | " << cell(entry.when) << " |\n";
  out << "\n";
}

void printStateFile(std::ostream& out) {
  out << "## Kavel.ini\n\n"
         "\"" << stateFilePath() << "\", below the simulator's main folder. Read once when the module starts,\n"
         "written once when it ends; section and key names count no capitals. A missing file, section or key\n"
         "gives the default. Each value is a whole number.\n\n"
         "| Section | Key | Default | Restores |\n|---|---|---|---|\n";
  for (const KnownStateRow& row : knownStateRows())
    out << "| " << row.section << " | " << row.key << " | " << row.defaultText << " | " << cell(restores(row)) << " |\n";
  // The stamp's weights leave two places each for month, day and hour, so a later hour gives a
  // larger number. The difference of two stamps is no count of hours: from hour 23 to hour 0 of
  // the next day in a month it grows by 77.
  out << "| " << stateFileTimeSection() << " | " << stateFileTimeKey()
      << " | 0 | the hour the module last ended, year × 1000000 + month × 10000 + day × 100 + hour (UTC): "
         "the hours since then drift \"GMK_p\", \"Arretir1\" and \"Arretir2\" |\n\n";
}

void printRecordings(std::ostream& out) {
  out << "## Recordings\n\n"
         "Every file the module plays, under \"" << kRecordingRoot << "\" in the simulator's main folder, grouped by\n"
         "folder and speaker. The prefix names the speaker: \"bi_\" the flight engineer, \"2p_\" the co-pilot,\n"
         "\"cr_\" the crew's cards, \"gnd_\" the ground mechanic, \"st_\" the stewardess.\n\n";
  for (const std::string& folder : recordingFolders()) {
    out << "### " << folder << "\n\n| Recording | Speaker | What it says | When the module plays it |\n|---|---|---|---|\n";
    // Holds the speakers in the order they first appear, which a sorted set would lose: for "crew"
    // that is crew, flight engineer, co-pilot, ground mechanic.
    std::vector<std::string> speakers;
    for (const Recording& entry : recordingsOf(folder)) {
      bool seen = false;
      for (const std::string& speaker : speakers) seen = seen || speaker == entry.speaker;
      if (!seen) speakers.emplace_back(entry.speaker);
    }
    // One pass over the folder per speaker groups the lines even where the table mixes speakers,
    // and keeps the table's order within each.
    for (const std::string& speaker : speakers)
      for (const Recording& entry : recordingsOf(folder))
        if (speaker == entry.speaker)
          out << "| " << cell(recordingPath(entry)) << " | " << entry.speaker << " | " << cell(entry.words) << " | "
              << cell(entry.when) << " |\n";
    out << "\n";
  }
}

}  // namespace

const std::vector<std::string>& recordingFolders() {
  // Built on the first call and kept to the program's end, so the returned reference stays valid.
  // printRecordings follows this order, and a recording whose folder equals none of these is left
  // out of the reference.
  static const std::vector<std::string> folders = {kavel::recording_folder::kSound, kavel::recording_folder::kCrew,
                                                   kavel::recording_folder::kStewardess};
  return folders;
}

// A stored copy is compared with this output, so a change to a heading, a note or a table row
// means making the copy anew.
void printPanelInterface(std::ostream& out) {
  out << "# The panel interface of Kavelsys\n\n"
         "What the panel's other gauges must provide and what the module gives back. Made by\n"
         "`kavelsim interface` from the module's catalogue; a test keeps this file equal to it.\n\n";
  printVariables(out);
  printTokens(out);
  printKeyEvents(out);
  printStateFile(out);
  printRecordings(out);
}

// A heading is written when the section differs from the row before, so the rows of one section
// must stand together in knownStateRows; a section that came back later would get a second
// heading.
void printDefaultStateFile(std::ostream& out) {
  std::string section;
  for (const KnownStateRow& row : knownStateRows()) {
    if (row.section != section) {
      section = row.section;
      out << "[" << section << "]\n";
    }
    out << row.key << "=" << row.defaultText << "\n";
  }
  // Written outside the loop, with 0 as the mark of no saved hour.
  out << "[" << stateFileTimeSection() << "]\n" << stateFileTimeKey() << "=0\n";
}

bool printRecordingList(std::ostream& out, const std::string& folder) {
  const std::vector<Recording> listed = recordingsOf(folder);
  // Leaves before the first write, so a refused folder puts nothing into the stream.
  if (listed.empty()) return false;
  out << "Recordings the module plays from this folder (" << kRecordingRoot << folder << "\\).\n"
      << "Each is a .wav file of this name: the module plays it as it stands.\n\n";
  // Plain text, so cell is not used. A tab parts the file from the rest: snd_5.wav, tab, switch
  // click: "click five"; "Sound" at 5.
  for (const Recording& entry : listed)
    out << entry.file << "\t" << entry.speaker << ": \"" << entry.words << "\"; " << entry.when << "\n";
  return true;
}

}  // namespace kavelsim
