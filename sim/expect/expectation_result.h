// What the checker found of one expectation after the run, for the failure report and the report page.
#ifndef KAVELSIM_EXPECTATION_RESULT_H
#define KAVELSIM_EXPECTATION_RESULT_H

#include <string>

namespace kavelsim {

struct ExpectationResult {
  int line = 0;  // the expectation's line in the scenario
  bool holds = true;
  std::string message;  // when it fails: the lines under its "FILE:LINE: expectation failed: ..." heading
};

}  // namespace kavelsim

#endif
