// A route file's text beside what the module reads from it. The module's own scans (through the
// platform seam, as the tug reads its files) give the numbers; a second reading of the bytes, by the
// same rules of the Windows runtime, tells which word and line each number came from, so the checker
// can say which words read otherwise than they are written, where the reading stops and why, and
// which lines it never reaches. Both readings are streamed: a file of any length, or a word of any
// length, is read in the same small memory.
#ifndef KAVELSIM_ROUTE_TEXT_H
#define KAVELSIM_ROUTE_TEXT_H

#include <array>
#include <string>
#include <vector>

#include "tug/route.h"

namespace kavelsim {

inline constexpr int kAnchorNumbers = 3;
inline constexpr int kRowNumbers = 6;

// What the module's scans assign, scan by scan: the anchor ("%f %f %i"), then each row
// ("%f %f %f %f %f %f") until one assigns nothing. The module stops after ten rows; the rows
// beyond are counted by the same rule, not kept.
struct ModuleScans {
  int anchorNumbers = 0;  // assigned by the anchor scan
  std::array<double, kAnchorNumbers> anchor{};
  struct Row {
    int numbers = 0;  // assigned, 1 to 6
    std::array<double, kRowNumbers> values{};
  };
  std::vector<Row> rows;  // the rows the module reads, ten at most
  int rowsInFile = 0;     // every row scan that assigns a number, beyond ten too
};

ModuleScans scanAsTheModule(const std::string& path);

// "the anchor latitude", "the straight length", "row 2, point 1 longitude": the number at `index`
// of a scan (scan 0 the anchor, scan r + 1 row r).
std::string numberPlace(int scan, int index);

// Each word the module reads otherwise than it is written, each word that gives two numbers, each
// word whose number lies beyond a float, where the module stops reading and why, and each line it
// never reads.
void compareWithText(const std::string& path, const ModuleScans& scans, std::vector<std::string>& warnings);

}  // namespace kavelsim

#endif
