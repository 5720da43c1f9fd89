// The remembered settings: what is written is read back, a damaged file is
// ignored whole with one line saying why, and a write never leaves half a
// file or a temporary one behind.
#include "app/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using app::Colour;
using app::Settings;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array, and
    // dir_ is copied from it afterwards.
    char pattern[] = "/tmp/kx-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The folders config and kestrate do not exist yet; save_settings has to make them.
    path_ = dir_ + "/config/kestrate/settings";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  // Puts raw text in the file, damaged or not. Saving the defaults first makes the folders, which
  // an ofstream cannot do; the stream then truncates that file and, being a temporary, is closed
  // before the caller loads it.
  void Write(const std::string& text) {
    std::string why;
    ASSERT_TRUE(app::save_settings(path_, Settings{}, &why)) << why;
    std::ofstream(path_, std::ios::binary) << text;
  }
  std::string dir_;
  std::string path_;
};

TEST_F(SettingsFile, WhatIsSavedIsLoadedBack) {
  // The rows share one path, so each later save must replace the one before: the last row's empty
  // opponent would come back as Blue if anything old remained.
  for (const Settings& s : {Settings{Colour::Red, 5, true}, Settings{Colour::Blue, 1, false},
                            Settings{std::nullopt, 4, true}}) {
    std::string why;
    ASSERT_TRUE(app::save_settings(path_, s, &why)) << why;
    std::string complaint;
    EXPECT_EQ(app::load_settings(path_, &complaint), s);
    EXPECT_EQ(complaint, "");
  }
  // Private to the user, and no temporary file left beside it.
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::system(("test \"$(ls '" + dir_ + "/config/kestrate')\" = settings").c_str()), 0);
}

TEST_F(SettingsFile, NoFileIsTheDefaultsWithoutAWord) {
  // Starts non-empty to show that loading clears it.
  std::string complaint = "x";
  EXPECT_EQ(app::load_settings(path_, &complaint), Settings{});
  EXPECT_EQ(complaint, "");
}

TEST_F(SettingsFile, ADamagedFileIsIgnoredWholeWithOneLine) {
  // In the first row the opponent is valid and the level is not, yet plain defaults are expected,
  // so the good line is not kept either. The last row gives its length, 10, because the text would
  // otherwise end at the zero byte.
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"opponent=computer-red\nlevel=9\n", "line 2: level '9' is not 1 to 5"},
      {"opponent=computer-green\n", "line 1: opponent 'computer-green' is none of"},
      {"level=4\nlevel=5\n", "line 2: 'level' is given twice"},
      {"colour=blue\n", "line 1: unknown setting 'colour'"},
      {"opponent computer-red\n", "line 1: no name=value"},
      {"full-screen=maybe\n", "line 1: full-screen 'maybe' is not yes or no"},
      {std::string("level=3\n\0\n", 10), "it is not text"},
  };
  for (const auto& c : cases) {
    Write(c.text);
    std::string complaint;
    EXPECT_EQ(app::load_settings(path_, &complaint), Settings{}) << c.text;
    EXPECT_NE(complaint.find("the settings in " + path_ + " are damaged ("), std::string::npos)
        << complaint;
    EXPECT_NE(complaint.find(c.why), std::string::npos) << complaint;
    EXPECT_EQ(complaint.find('\n'), std::string::npos) << complaint;
  }
  // A single comment line by its form, so its size alone is the fault.
  Write(std::string(5000, '#'));
  std::string complaint;
  EXPECT_EQ(app::load_settings(path_, &complaint), Settings{});
  EXPECT_NE(complaint.find("it is too large"), std::string::npos) << complaint;
}

TEST_F(SettingsFile, CommentsBlankLinesAndAnyOrderAreFine) {
  Write("# mine\n\nfull-screen=yes\nlevel=2\nopponent=computer-blue\n");
  std::string complaint;
  EXPECT_EQ(app::load_settings(path_, &complaint), (Settings{Colour::Blue, 2, true}));
  EXPECT_EQ(complaint, "");
}

TEST_F(SettingsFile, ForgettingRemovesTheFileAndNoFileIsNoError) {
  Write("level=2\n");
  std::string why;
  EXPECT_TRUE(app::forget_settings(path_, &why));
  EXPECT_NE(access(path_.c_str(), F_OK), 0);
  // The file is already gone here, and that still counts as success.
  EXPECT_TRUE(app::forget_settings(path_, &why)) << why;
}

TEST_F(SettingsFile, AFolderThatCannotBeMadeIsReportedNotFatal) {
  // A plain file where a folder is needed makes creating the path beneath it fail.
  std::ofstream(dir_ + "/file") << "x";
  std::string why;
  EXPECT_FALSE(app::save_settings(dir_ + "/file/kestrate/settings", Settings{}, &why));
  EXPECT_NE(why.find(dir_ + "/file"), std::string::npos) << why;
}

TEST(settings_path, FromTheEnvironment) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Copied, since setenv may invalidate what getenv returned; later the two pointers are just
  // tested for null.
  const std::string saved_config = config ? config : "", saved_home = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/c", 1);
  setenv("HOME", "/h", 1);
  EXPECT_EQ(app::settings_path().value_or(""), "/c/kestrate/settings");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the convention says
  EXPECT_EQ(app::settings_path().value_or(""), "/h/.config/kestrate/settings");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_FALSE(app::settings_path());
  // The environment belongs to the whole process, so it is put back for other tests. A variable
  // that was unset at the start stays unset.
  if (config) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  if (home) setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
