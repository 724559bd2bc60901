// A module that cannot be loaded is said in words: the other build's file named for what it is.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sim/flight/flight.h"

namespace kavelsim {
namespace {

// Writes two files that are not loadable modules into a temporary folder, tries to load each, and
// reads the explanation from the stream passed to loadModule. The one that begins like a Windows
// DLL must be named as the other build; the plain text must fail without that hint.
TEST(ModuleLoad, TheOtherBuildsFileIsNamedForWhatItIs) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kavelsim-module-load-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder);
  const std::string dllPath = (folder / "Kavelsys.gau").string();
  const std::string otherPath = (folder / "Other.gau").string();
  {
    std::ofstream dll(dllPath, std::ios::binary);
    // "MZ" is the signature that opens Windows executables and DLLs. The inner scope closes the
    // stream, so the bytes are on disk before the load.
    dll << "MZ\x90" << std::string(200, '\0');
  }
  std::ostringstream err;
  EXPECT_FALSE(loadModule(dllPath, err).has_value());
#if !defined(_WIN32)
  EXPECT_NE(err.str().find("(it is the Windows build, a 32-bit DLL: native kavelsim loads the native build's "
                           "Kavelsys.gau, and kavelsim.exe under Wine loads this one)"),
            std::string::npos)
      << err.str();
#endif
  std::ostringstream plain;
  {
    std::ofstream text(otherPath, std::ios::binary);
    text << "not a module";
  }
  EXPECT_FALSE(loadModule(otherPath, plain).has_value());
  EXPECT_EQ(plain.str().find("(it is the"), std::string::npos) << plain.str();
  // Reached even when a check above failed, since EXPECT does not end the test.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kavelsim
