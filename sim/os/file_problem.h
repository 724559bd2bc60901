// Why a file kavelsim would read is not read.
#ifndef KAVELSIM_FILE_PROBLEM_H
#define KAVELSIM_FILE_PROBLEM_H

namespace kavelsim {

enum class FileProblem { None, Missing, NotRegular, Unreadable };

}  // namespace kavelsim

#endif
