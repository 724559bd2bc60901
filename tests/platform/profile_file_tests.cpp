/*
 * Runs the profile reader and writer on real files in a temporary folder and compares the values
 * returned and the bytes left on disk. Each test makes a TempFolder first, because the relative
 * paths given to the platform calls, to TempFolder and to std::filesystem all have to mean the
 * same place. The read tests cover how lines are parsed and how far the caller's buffer is filled.
 * The write tests compare whole files before and after, then look at what surrounds the content:
 * access rights, symbolic links and stray files.
 */
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace kavel {
namespace {

using test::TempFolder;

// Relative, and handed to chmod and stat as it stands, so a test that does so must create the file
// in exactly this spelling. Other tests create it in another case and leave the match to the
// platform.
constexpr char kPath[] = "gauges/Kavel_cfg/Kavel.ini";

// The default "dflt" tells a missing key from an empty value, which comes back as "". A size above
// 64 would let the call write past the local buffer.
std::string read(const char* section, const char* key, const char* path = kPath, std::uint32_t size = 64) {
  char buffer[64];
  platform::profileRead(section, key, "dflt", buffer, size, path);
  return buffer;
}

TEST(ProfileRead, FollowsTheConvention) {
  TempFolder folder;
  // Spelled unlike kPath, so the reads below also depend on the file being found without regard to
  // case.
  TempFolder::write("Gauges/KAVEL_CFG/kavel.INI",
                    "Stray=1\n"
                    "; a comment\n"
                    "[Panel]\n"
                    "  ARK1_L  =\t375  \n"
                    "Quoted=\"a b\"\n"
                    "Single='a b'\n"
                    "Mixed=\"a b'\n"
                    "OneQuote=\"abc\n"
                    "Empty=\n"
                    "Dup=1\n"
                    "DUP=2\n"
                    "NoEquals\n"
                    "; Hidden=5\n"
                    "[panel]\n"
                    "Later=9\n"
                    "[ System ]  trailing\r\n"
                    "Time=2006060612 \r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Expecting "dflt" means the key must not be found. "Later" stands under a second [panel], and
  // only the first section of a name is searched; "Stray" comes before any section, and an empty
  // section name does not reach it. Quotes are taken off only as a matching pair, so "Mixed" and
  // "OneQuote" keep theirs.
  const Case cases[] = {
      {"Panel", "ark1_l", "375"},     {"PANEL", "Quoted", "a b"},      {"Panel", "OneQuote", "\"abc"},
      {"Panel", "Single", "a b"},     {"Panel", "Mixed", "\"a b'"},
      {"Panel", "Empty", ""},         {"Panel", "dup", "1"},           {"Panel", "NoEquals", "dflt"},
      {"Panel", "Hidden", "dflt"},    {"Panel", "; Hidden", "dflt"},   {"Panel", "Later", "dflt"},
      {"System", "TIME", "2006060612"}, {"Panel", "Missing", "dflt"},  {"Other", "ARK1_L", "dflt"},
      {"", "Stray", "dflt"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.section, c.key), c.expected) << c.section << "/" << c.key;
  // A file that does not exist gives the default, as a missing key does.
  EXPECT_EQ(read("Panel", "ARK1_L", "gauges/Kavel_cfg/Missing.ini"), "dflt");
}

TEST(ProfileRead, NeverWritesBeyondTheCallersBuffer) {
  TempFolder folder;
  TempFolder::write(kPath, "[Panel]\nGMK_lat=1234567890\n");
  char buffer[16];
  // Refills the buffer with '#' before each call, so a byte written past the given size shows as a
  // changed mark.
  const auto readInto = [&](const char* key, std::uint32_t size) {
    std::memset(buffer, '#', sizeof buffer);
    platform::profileRead("Panel", key, "defaultdefault", buffer, size, kPath);
  };
  // Size 10 holds nine characters and the terminator, so "1234567890" loses its last digit and
  // buffer[10] is the first byte that must stay untouched.
  readInto("GMK_lat", 10);
  EXPECT_STREQ(buffer, "123456789");
  EXPECT_EQ(buffer[10], '#');
  // The default is cut by the same rule: size 5 leaves "defa".
  readInto("Missing", 5);
  EXPECT_STREQ(buffer, "defa");
  EXPECT_EQ(buffer[5], '#');
  readInto("GMK_lat", 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(buffer[1], '#');
  // With size 0 not even a terminator may be written.
  readInto("GMK_lat", 0);
  EXPECT_EQ(buffer[0], '#');
}

// One write and the whole file around it: before and after are complete contents, and name is
// printed when a check fails.
struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* text;
  const char* after;
};

TEST(ProfileWrite, ChangesOnlyWhatItMustKeepingEveryOtherByte) {
  // In the refused rows after equals before. A text such as "2\n[Evil]" would otherwise add a
  // section line of its own, and the key "K=1\nX" a second key line.
  const WriteCase cases[] = {
      {"value replaced, blanks and key spelling kept", "; top\n[Panel]\n  FARY = 1  \nB=2\n", "panel", "fary", "0",
       "; top\n[Panel]\n  FARY = 0  \nB=2\n"},
      {"quoted value replaced whole", "[Panel]\nQ=\"x\"\n", "Panel", "Q", "7", "[Panel]\nQ=7\n"},
      {"empty value filled", "[Panel]\nE=   \n", "Panel", "E", "5", "[Panel]\nE=   5\n"},
      {"new key after the last key line, before comments and blanks",
       "[Panel]\nA=1\n; note\n\n[System]\nTime=1\n", "Panel", "B", "2",
       "[Panel]\nA=1\nB=2\n; note\n\n[System]\nTime=1\n"},
      {"new key in a section without keys", "[Crew]\n; none yet\n[Panel]\n", "crew", "Failure", "1",
       "[Crew]\nFailure=1\n; none yet\n[Panel]\n"},
      {"new key after a last line without a line break", "[Panel]\nA=1", "Panel", "B", "2", "[Panel]\nA=1\nB=2\n"},
      {"new section at the end", "[Panel]\nA=1\n", "System", "Time", "2006060612",
       "[Panel]\nA=1\n[System]\nTime=2006060612\n"},
      {"new section after a last line without a line break", "; only", "3D", "Crew", "1", "; only\n[3D]\nCrew=1\n"},
      {"CRLF file keeps its line breaks", "[Panel]\r\nA = 1\r\n\r\n", "Panel", "A", "3",
       "[Panel]\r\nA = 3\r\n\r\n"},
      {"empty value of a CRLF file filled before its line break", "[Panel]\r\nE=\r\nF=  \r\n", "Panel", "E", "5",
       "[Panel]\r\nE=5\r\nF=  \r\n"},
      {"blank value of a CRLF file filled before its line break", "[Panel]\r\nF=  \r\n", "Panel", "F", "5",
       "[Panel]\r\nF=  5\r\n"},
      {"a byte order mark is skipped and kept", "\xEF\xBB\xBF[3D]\nCrew=0\n", "3D", "Crew", "1",
       "\xEF\xBB\xBF[3D]\nCrew=1\n"},
      {"CRLF file gets CRLF lines", "[Panel]\r\nA=1\r\n", "Panel", "B", "2", "[Panel]\r\nA=1\r\nB=2\r\n"},
      {"a new line of a carriage-return file before a blank line-feed line keeps that line",
       "[P]\r[Crew]\r\n\nX\n", "Crew", "K", "1", "[P]\r[Crew]\r\nK=1\r\n\nX\n"},
      {"only the first of repeated keys and sections", "[P]\nK=1\nk=2\n[p]\nK=3\n", "P", "K", "9",
       "[P]\nK=9\nk=2\n[p]\nK=3\n"},
      {"a line break in the text is refused", "[P]\nK=1\n", "P", "K", "2\n[Evil]", "[P]\nK=1\n"},
      {"an equals sign in the key is refused", "[P]\nK=1\n", "P", "K=1\nX", "2", "[P]\nK=1\n"},
      {"a bracket in the section is refused", "[P]\nK=1\n", "P]x", "K", "2", "[P]\nK=1\n"},
  };
  for (const WriteCase& c : cases) {
    TempFolder folder;
    // Upper-case name on disk, lower-case in kPath: the write has to change this file and not make
    // a second one beside it.
    TempFolder::write("Gauges/Kavel_cfg/KAVEL.INI", c.before);
    platform::profileWrite(c.section, c.key, c.text, kPath);
    EXPECT_EQ(TempFolder::read("Gauges/Kavel_cfg/KAVEL.INI"), c.after) << c.name;
    // One entry in the folder means that neither a second spelling nor a temporary file was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Gauges/Kavel_cfg"), {}), 1) << c.name;
  }
}

TEST(ProfileWrite, MakesANewFileButNeverAFolder) {
  TempFolder folder;
  // No folder exists yet, so the write must come to nothing.
  platform::profileWrite("3D", "Crew", "1", kPath);
  EXPECT_FALSE(TempFolder::exists("gauges"));

  TempFolder::makeFolder("Gauges/Kavel_cfg");
  platform::profileWrite("3D", "Crew", "1", kPath);
  // The second key joins the section the first write made, after its last key, so Crew stays ahead
  // of Pax.
  platform::profileWrite("3D", "Pax", "1", kPath);
  EXPECT_EQ(TempFolder::read("Gauges/Kavel_cfg/Kavel.ini"), "[3D]\nCrew=1\nPax=1\n");
  EXPECT_EQ(read("3d", "pax"), "1");
}

TEST(ProfileWrite, KeepsAccessRightsAndLeavesWhatItCannotReadAlone) {
  TempFolder folder;
  TempFolder::write(kPath, "[P]\nK=1\n");
  // Rights that a newly created file would not normally get, so a replacement that forgets to copy
  // them is noticed.
  ASSERT_EQ(chmod(kPath, 0640), 0);
  platform::profileWrite("P", "K", "2", kPath);
  struct stat info {};
  ASSERT_EQ(stat(kPath, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(TempFolder::read(kPath), "[P]\nK=2\n");

  // A folder where the file should be: nothing is replaced.
  TempFolder::makeFolder("gauges/Kavel_cfg/Other.ini");
  platform::profileWrite("P", "K", "2", "gauges/Kavel_cfg/Other.ini");
  EXPECT_TRUE(std::filesystem::is_directory("gauges/Kavel_cfg/Other.ini"));
}

// As the Windows profile writer writes through a symbolic link: the link stays, the file it points to
// (through a link to a link too) is replaced; a link that points where nothing is yet gets a new file
// there; a loop of links is no file to write.
TEST(ProfileWrite, WritesThroughASymbolicLink) {
  TempFolder folder;
  TempFolder::write("cockpits/kavel_trijet/Kavel.ini", "[P]\nK=1\n");
  TempFolder::makeFolder("gauges/Kavel_cfg");
  TempFolder::makeFolder("shared");
  // A link's target is relative to the folder holding the link, not to the working folder. Hence
  // one "../" here and two for the link in gauges/Kavel_cfg.
  std::filesystem::create_symlink("../cockpits/kavel_trijet/Kavel.ini", "shared/current.ini");
  std::filesystem::create_symlink("../../shared/current.ini", kPath);
  platform::profileWrite("P", "K", "2", kPath);
  // The second write shows that both links still lead to the file after the first one replaced its
  // content.
  platform::profileWrite("P", "New", "3", kPath);
  EXPECT_TRUE(std::filesystem::is_symlink(kPath));
  EXPECT_TRUE(std::filesystem::is_symlink("shared/current.ini"));
  EXPECT_EQ(TempFolder::read("cockpits/kavel_trijet/Kavel.ini"), "[P]\nK=2\nNew=3\n");
  EXPECT_EQ(read("p", "new"), "3");
  for (const auto& entry : std::filesystem::directory_iterator("cockpits/kavel_trijet"))
    EXPECT_EQ(entry.path().filename(), "Kavel.ini") << "no temporary file stays behind";

  // The link dangles at first. The target's folder is made before the write, since the writer
  // makes files but no folders.
  std::filesystem::create_symlink("../../cockpits/kavel_trainer/Kavel.ini", "gauges/Kavel_cfg/Other.ini");
  TempFolder::makeFolder("cockpits/kavel_trainer");
  platform::profileWrite("3D", "Crew", "1", "gauges/Kavel_cfg/Other.ini");
  EXPECT_TRUE(std::filesystem::is_symlink("gauges/Kavel_cfg/Other.ini"));
  EXPECT_EQ(TempFolder::read("cockpits/kavel_trainer/Kavel.ini"), "[3D]\nCrew=1\n");

  // The link names itself. is_symlink looks at the link without following it, so the check below
  // works on a loop.
  std::filesystem::create_symlink("Loop.ini", "gauges/Kavel_cfg/Loop.ini");
  platform::profileWrite("3D", "Crew", "1", "gauges/Kavel_cfg/Loop.ini");
  EXPECT_TRUE(std::filesystem::is_symlink("gauges/Kavel_cfg/Loop.ini"));
}

}  // namespace
}  // namespace kavel
