/*
 * Picks out the rows of kKeyAnswers for one key as a single run, so rows that share a key must
 * stay next to each other in the table.
 */
#include "sim/interface/key_answers.h"

#include <algorithm>
#include <iterator>

namespace kavelsim {

std::span<const KeyAnswer> answersTo(std::uint32_t key) {
  const auto first = std::find_if(std::begin(kKeyAnswers), std::end(kKeyAnswers),
                                  [key](const KeyAnswer& answer) { return answer.key == key; });
  // Key 65597 yields its two flaps rows; a key without a row leaves both ends at the table's end,
  // an empty span.
  const auto last = std::find_if(first, std::end(kKeyAnswers), [key](const KeyAnswer& answer) { return answer.key != key; });
  return {first, last};
}

}  // namespace kavelsim
