// The debug mask files on a fixture root (never the machine's /etc): the
// rewrite keeps every other line, the libraries' own reader agrees with what
// the troubleshooter writes, the option files are chosen by name, and the
// listing and failure texts.

#include "logging.h"

#include "Repository/Dbg/ConfigFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace Trelvane::TroubleShooter::Logging;
namespace fs = std::filesystem;

namespace {

// Every test works on its own directory tree: SetUp builds it, files_ points the code under test
// at it, and the helpers read and write the same files as raw bytes. A test usually plants a text,
// calls a function with files_ and compares the whole file afterwards.
class LoggingTest : public ::testing::Test {
protected:
  // The check for an empty path has to come first: with an empty root the next line would name the
  // machine's own /etc/modprobe.d. A fatal failure here also keeps the test body from running.
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    // This makes etc as well, but no mask file in it, so a test starts from the state where
    // nothing has been configured.
    fs::create_directories(dir_.Path() + "/etc/modprobe.d");
    files_ = Files::under(dir_.Path());
  }
  // Binary mode keeps carriage returns and a missing final newline visible. A file that cannot be
  // opened reads as an empty string.
  std::string read(const std::string &path) const {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
  // are on disk before the next call reads them.
  void write(const std::string &path, const std::string &text) const {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string option(const std::string &name) const { return files_.modprobe_dir + "/" + name; }
  // The names in a directory, to see that no temporary file is left behind.
  static std::vector<std::string> names(const std::string &directory) {
    std::vector<std::string> result;
    for (const auto &entry : fs::directory_iterator(directory))
      result.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before a test compares
    // them with a fixed list.
    std::sort(result.begin(), result.end());
    return result;
  }
  // What the libraries read when they load.
  unsigned library_mask() const {
    // The odd start value exposes a reader that reports success without storing a mask. Success is
    // expected even with no file, where the mask has to come out as 0.
    unsigned mask = 0xDEADBEEF;
    EXPECT_TRUE(GetZephrinDbgMaskFromFile(files_.config_file.c_str(), &mask));
    return mask;
  }

  TempDir dir_;
  Files files_;
};

// One row of the rewrite table: the file's text before, the mask both readers must find in it, and
// the exact bytes expected after the write.
struct ApiCase {
  const char *name;
  const char *before; // nullptr: no file
  unsigned mask_before;
  const char *after; // after writing 0x10
};

// Both readers must agree before and after each write. Digits are read as hexadecimal, so 240
// gives 0x240, and 0x123456789 keeps its low 32 bits, 0x23456789. An appended key ends with a
// newline only if the old text did.
TEST_F(LoggingTest, ConfigFileRewriteKeepsOtherLinesAndTheLibrariesReadTheNewMask) {
  const ApiCase cases[] = {
      {"no file", nullptr, 0, "DbgMask=0x00000010"},
      {"comment first, no final newline", "# comment\nDbgMask=0x1", 1, "# comment\nDbgMask=0x00000010"},
      {"key twice: both change, the upper one reads", "DbgMask=0x1\nx\nDbgMask=0x2\n", 1,
       "DbgMask=0x00000010\nx\nDbgMask=0x00000010\n"},
      {"no key: appended", "other=1\n", 0, "other=1\nDbgMask=0x00000010\n"},
      {"no key, no final newline", "other=1", 0, "other=1\nDbgMask=0x00000010"},
      {"leading empty lines kept", "\n\nDbgMask=0x3\n", 3, "\n\nDbgMask=0x00000010\n"},
      {"digits without 0x are the libraries' key", "DbgMask=240\n", 0x240, "DbgMask=0x00000010\n"},
      {"a commented key is no key", "# DbgMask=0x5\n", 0, "# DbgMask=0x5\nDbgMask=0x00000010\n"},
      {"nine digits keep the low eight", "DbgMask=0x123456789 trailing\n", 0x23456789,
       "DbgMask=0x00000010 trailing\n"},
      {"carriage return stays", "A=1\r\nDbgMask=0x1\r\n", 1, "A=1\r\nDbgMask=0x00000010\r\n"},
  };
  for (const ApiCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that is not there is no error, so the first pass works too. Without this the
    // row with no file could see the text of an earlier row.
    fs::remove(files_.config_file);
    if (c.before)
      write(files_.config_file, c.before);
    EXPECT_EQ(c.mask_before, read_api_debug_mask(files_));
    EXPECT_EQ(c.mask_before, library_mask());
    // No row starts with the mask 0x10, so a write that changed nothing would fail the checks
    // below.
    write_api_debug_mask(0x10, files_);
    EXPECT_EQ(c.after, read(files_.config_file));
    EXPECT_EQ(0x10u, read_api_debug_mask(files_));
    EXPECT_EQ(0x10u, library_mask());
    EXPECT_EQ((std::vector<std::string>{"modprobe.d", "zephrinhd.conf"}), names(dir_.Path() + "/etc"));
  }
}

// Covers both ways a file comes about: a rewrite keeps the 0600 of the file it replaces, and a
// newly made file gets 0644.
TEST_F(LoggingTest, RewriteKeepsThePermissionBits) {
  write(files_.config_file, "DbgMask=0x1\n");
  ASSERT_EQ(0, chmod(files_.config_file.c_str(), 0600));
  write_api_debug_mask(0x2, files_);
  struct stat info;
  ASSERT_EQ(0, stat(files_.config_file.c_str(), &info));
  // The 07777 mask drops the file type bits that st_mode also carries, leaving only the permission
  // bits to compare.
  EXPECT_EQ(0600u, info.st_mode & 07777);
  fs::remove(files_.config_file);
  write_api_debug_mask(0x2, files_);
  ASSERT_EQ(0, stat(files_.config_file.c_str(), &info));
  EXPECT_EQ(0644u, info.st_mode & 07777);
}

// The number is 2 to the power 64, one more than a 64-bit unsigned long holds, so the conversion
// throws. The nine-digit number of the rewrite table still fits and is only cut down to 32 bits.
TEST_F(LoggingTest, ATooLongNumberIsRefusedByBothReadersAndReplacedOnEnable) {
  write(files_.config_file, "DbgMask=0x10000000000000000\n");
  EXPECT_THROW(read_api_debug_mask(files_), std::out_of_range);
  // The libraries' reader does not throw: it succeeds with mask 0.
  EXPECT_EQ(0u, library_mask());
  // Shown, the refusal is the reason alone on the error stream.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Failure, print_api(files_));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ("stoul\n", testing::internal::GetCapturedStderr());
  testing::internal::CaptureStdout();
  // Enabling needs the old mask to add to. As that cannot be read it counts as 0, which leaves
  // just the ERROR bit, 0x200.
  EXPECT_EQ(Success, set_api(true, {ApiFlag::ERROR}, files_));
  EXPECT_EQ("Debug mask: 0x00000200\n\tERROR: enabled\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ("DbgMask=0x00000200\n", read(files_.config_file));
}

// A mask of 0 and a mask with all 32 bits set have their own sentence; other masks list the bits
// that have a name. 0x210 is ENTER (0x10) plus ERROR (0x200), while 0x1 has no API name and leaves
// the header alone.
TEST_F(LoggingTest, ListingOfTheMasks) {
  struct Case {
    unsigned mask;
    const char *listing;
  };
  const Case api[] = {
      {0, "Debug mask: 0x00000000\n\tNo flags are enabled\n"},
      {0xFFFFFFFF, "Debug mask: 0xffffffff\n\tAll flags are enabled\n"},
      {0x210, "Debug mask: 0x00000210\n\tENTER: enabled\n\tERROR: enabled\n"},
      {0x1, "Debug mask: 0x00000001\n"},
      {0x3000, "Debug mask: 0x00003000\n\tAPI_RECORDING_ENTER: enabled\n\tAPI_RECORDING_EXIT: enabled\n"},
  };
  for (const Case &c : api) {
    write_api_debug_mask(c.mask, files_);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Success, print_api(files_));
    EXPECT_EQ(c.listing, testing::internal::GetCapturedStdout());
  }

  std::string all = "Debug mask: 0x0fffffff\n";
  for (const char *name :
       {"RETAIL", "ERROR", "WARNING", "INFO", "DEBUG", "TRACE", "ENTER", "EXIT", "ISR_RETAIL", "ISR_ERROR",
        "ISR_WARNING", "ISR_INFO", "ISR_DEBUG", "ISR_TRACE", "ISR_ENTER", "ISR_EXIT", "DPC_RETAIL", "DPC_ERROR",
        "DPC_WARNING", "DPC_INFO", "DPC_DEBUG", "DPC_TRACE", "DPC_ENTER", "DPC_EXIT", "IOCTL", "TRACE_ISR",
        "TRACE_ALLOC", "TRACE_DMA"})
    all += std::string("\t") + name + ": enabled\n";
  // The 28 names cover the low 28 bits, so 0x0FFFFFFF lists each of them and 0xF0000000 lists
  // none. The first row points into the string all, which must not change while the table is in
  // use.
  const Case driver[] = {{0x0FFFFFFF, all.c_str()}, {0xF0000000, "Debug mask: 0xf0000000\n"}};
  for (const Case &c : driver) {
    write_driver_debug_mask(Driver::KAVRA, c.mask, files_);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Success, print_driver({Driver::KAVRA}, files_));
    EXPECT_EQ(std::string("KAVRA\n") + c.listing, testing::internal::GetCapturedStdout());
  }
}

TEST_F(LoggingTest, EnableAndDisableChangeOnlyTheirBits) {
  testing::internal::CaptureStdout();
  // Sets 0x10 and 0x3000, giving 0x3010; the next call clears 0x3000 again and must leave 0x10.
  EXPECT_EQ(Success, set_api(true, {ApiFlag::ENTER, ApiFlag::API_RECORDING}, files_));
  EXPECT_EQ(Success, set_api(false, {ApiFlag::API_RECORDING}, files_));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(0x10u, read_api_debug_mask(files_));
  testing::internal::CaptureStdout();
  // An empty flag list stands for the full mask: enabling sets all 32 bits and disabling clears
  // them.
  EXPECT_EQ(Success, set_api(true, {}, files_));
  EXPECT_EQ(0xFFFFFFFFu, read_api_debug_mask(files_));
  EXPECT_EQ(Success, set_api(false, {}, files_));
  EXPECT_EQ(0u, read_api_debug_mask(files_));
  testing::internal::GetCapturedStdout();

  // Showing a mask that is not there creates nothing.
  fs::remove(files_.config_file);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Success, print_api(files_));
  EXPECT_EQ("Debug mask: 0x00000000\n\tNo flags are enabled\n", testing::internal::GetCapturedStdout());
  EXPECT_FALSE(fs::exists(files_.config_file));
}

TEST_F(LoggingTest, AFailedWriteSaysWhichBitsAndWhyAndShowsNothing) {
  Files nowhere = files_;
  // The parent directory does not exist, so the file can be neither read nor created. Reading then
  // gives 0, and the write is the step that fails.
  nowhere.config_file = dir_.Path() + "/missing/zephrinhd.conf";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Failure, set_api(true, {ApiFlag::ERROR}, nowhere));
  EXPECT_EQ(Failure, set_api(true, {}, nowhere));
  // The messages give the mask in decimal: 512 is 0x200 and 4294967295 is 0xFFFFFFFF. Both calls
  // ran under one capture, so their texts follow each other.
  EXPECT_EQ("Failed to write flags mask (512)\nCannot open config file\n"
            "Failed to write flags mask (4294967295)\nCannot open config file\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

// Reading and writing must pick the same file: the first by name, among those considered, that
// sets the mask for the module. The other files have to stay byte for byte as they were.
TEST_F(LoggingTest, OptionFilesAreTheConfFilesByNameAndOnlyTheFirstNamingTheModuleChanges) {
  // Nothing names the module: its own file is made.
  write_driver_debug_mask(Driver::KAVRA, 0x5, files_);
  EXPECT_EQ("options kavra-quarla DbgMask=0x00000005", read(option("kavra-quarla.conf")));
  EXPECT_EQ(5u, read_driver_debug_mask(Driver::KAVRA, files_));
  EXPECT_EQ(0u, read_driver_debug_mask(Driver::ZENTO, files_));

  // An earlier file by name takes over; its other lines and the underscore stay.
  write(option("10-video.conf"), "# boards\noptions kavra_quarla DbgMask=0x7\nblacklist other\n");
  // This sorts after 10-video.conf, so its 0x9 is neither read nor changed.
  write(option("20-video.conf"), "options kavra-quarla DbgMask=0x9\n");
  // Not considered: other names, links, a module whose name only ends alike,
  // another option between the name and the mask.
  write(option("00-notes.txt"), "options kavra-quarla DbgMask=0x1\n");
  // The link's target is left out by its own name, which makes the link itself the only .conf
  // route to 0x2. Its 01 prefix would put it ahead of 10-video.conf if links were followed.
  write(option("01-real.txt"), "options kavra-quarla DbgMask=0x2\n");
  fs::create_symlink(option("01-real.txt"), option("01-link.conf"));
  write(option("02-other.conf"), "options xkavra-quarla DbgMask=0x3\noptions kavra-quarla debug=1 DbgMask=0x4\n");
  EXPECT_EQ(7u, read_driver_debug_mask(Driver::KAVRA, files_));
  write_driver_debug_mask(Driver::KAVRA, 0x100, files_);
  EXPECT_EQ("# boards\noptions kavra_quarla DbgMask=0x00000100\nblacklist other\n", read(option("10-video.conf")));
  EXPECT_EQ("options kavra-quarla DbgMask=0x9\n", read(option("20-video.conf")));
  EXPECT_EQ("options kavra-quarla DbgMask=0x2\n", read(option("01-real.txt")));
  EXPECT_EQ("options xkavra-quarla DbgMask=0x3\noptions kavra-quarla debug=1 DbgMask=0x4\n",
            read(option("02-other.conf")));
  EXPECT_EQ(0x100u, read_driver_debug_mask(Driver::KAVRA, files_));
  // The full list shows that the rewrite left no temporary file and that no further option file
  // was made.
  EXPECT_EQ((std::vector<std::string>{"00-notes.txt", "01-link.conf", "01-real.txt", "02-other.conf", "10-video.conf",
                                      "20-video.conf", "kavra-quarla.conf"}),
            names(files_.modprobe_dir));

  // The module's own file keeps the lines it already had.
  write(option("zento-brenna.conf"), "# kept\n");
  write_driver_debug_mask(Driver::ZENTO, 0x1, files_);
  EXPECT_EQ("# kept\noptions zento-brenna DbgMask=0x00000001\n", read(option("zento-brenna.conf")));
}

TEST_F(LoggingTest, ADriverFailureStopsTheFamiliesAfterItAndKeepsTheOnesBefore) {
  // The module's own file cannot be written: a directory holds its name.
  fs::create_directory(option("zento-brenna.conf"));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // KAVRA is written first and succeeds, then ZENTO fails, and one failure makes the whole call
  // fail.
  EXPECT_EQ(Failure, set_driver(true, {Driver::KAVRA, Driver::ZENTO}, {DriverFlag::IOCTL}, files_));
  EXPECT_EQ("Failed to write flags mask (16777216)\nCannot open config file: " + option("zento-brenna.conf") + "\n",
            testing::internal::GetCapturedStderr());
  // Masks are shown only once all families are written, so even KAVRA's new mask is not printed.
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  // The earlier write is not rolled back; 0x1000000 is the 16777216 of the message.
  EXPECT_EQ(0x1000000u, read_driver_debug_mask(Driver::KAVRA, files_));

  // A directory that cannot be listed: the reason, and the families' names
  // printed so far.
  Files missing = files_;
  missing.modprobe_dir = dir_.Path() + "/none";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Failure, print_driver({Driver::KAVRA, Driver::ZENTO}, missing));
  // A family's name is printed before its mask is read, so KAVRA appears although its read failed,
  // and ZENTO is never reached.
  EXPECT_EQ("KAVRA\n", testing::internal::GetCapturedStdout());
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("/none"));

  testing::internal::CaptureStdout();
  // The directory named zento-brenna.conf stops a write but not a read: it is passed over and
  // ZENTO's mask is 0.
  EXPECT_EQ(Success, print_driver({Driver::KAVRA, Driver::ZENTO}, files_));
  EXPECT_EQ("KAVRA\nDebug mask: 0x01000000\n\tIOCTL: enabled\nZENTO\nDebug mask: 0x00000000\n\tNo flags are enabled\n",
            testing::internal::GetCapturedStdout());
}

// Mask text is padded to eight upper-case digits, as the files hold it, while the listings print
// lower case. A family outside the enum throws, but a flag bit without a name gives a null
// pointer, which callers must check before printing.
TEST(LoggingNames, ModuleNamesMaskTextAndUnknownFamilies) {
  EXPECT_EQ("kavra-quarla", get_driver_name(Driver::KAVRA));
  EXPECT_EQ("zento-brenna", get_driver_name(Driver::ZENTO));
  EXPECT_EQ("0x00001000", mask_to_string(4096));
  EXPECT_EQ("0xFFFFFFFF", mask_to_string(0xFFFFFFFF));
  EXPECT_THROW(get_driver_name(static_cast<Driver>(2)), std::runtime_error);
  EXPECT_THROW(get_driver_debug_regex(static_cast<Driver>(2)), std::runtime_error);
  EXPECT_EQ(nullptr, api_flag_to_string(static_cast<ApiFlag>(0x1)));
  EXPECT_EQ(nullptr, driver_flag_to_string(static_cast<DriverFlag>(0x10000000)));
}

} // namespace
