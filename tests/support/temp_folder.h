// A fresh temporary folder that a test works in as its current directory (the simulator's main
// folder), removed again afterwards, with small helpers to lay files out and read them back.
#ifndef KAVEL_TESTS_SUPPORT_TEMP_FOLDER_H
#define KAVEL_TESTS_SUPPORT_TEMP_FOLDER_H

#include <string>

namespace kavel::test {

class TempFolder {
 public:
  TempFolder();  // creates it and changes into it
  ~TempFolder();  // changes back and removes it
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

  // Relative to the folder, "/" separated; missing folders are made.
  static void write(const std::string& relative, const std::string& content);
  static void makeFolder(const std::string& relative);
  static std::string read(const std::string& relative);  // empty when missing
  static bool exists(const std::string& relative);

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace kavel::test

#endif
