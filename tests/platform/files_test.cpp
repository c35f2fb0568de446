// Real files in a temporary folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "gtest/gtest.h"
#include "platform/platform.h"
#include "state/program_end.h"
#include "support/tmux_session.h"

namespace {

std::string ReadAll(console::ByteReader& reader) {
  std::string bytes;
  for (int c = reader.Next(); c >= 0; c = reader.Next()) bytes += static_cast<char>(c);
  return bytes;
}

template <typename F>
std::string SystemErrorOf(F&& f) {
  try {
    f();
  } catch (const std::system_error& error) {
    return error.what();
  }
  return "no error";
}

TEST(FilesTest, ReadsBytesAndFallsBackToANameInAnotherCase) {
  support::TempDir dir;
  std::string bytes = "A\x00\xff\x1a" + std::string(70000, 'x');  // more than one block
  bytes[1] = '\0';
  dir.Write("ms_label.dat", bytes);
  platform::Files files(dir.Path());
  auto reader = files.OpenForReading("MS_LABEL.DAT");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(ReadAll(*reader), bytes);
  EXPECT_EQ(reader->Next(), -1);  // stays at the end
  EXPECT_EQ(files.OpenForReading("MSII.DAT"), nullptr);
}

TEST(FilesTest, ExactNameWinsOverACaseVariant) {
  support::TempDir dir;
  dir.Write("MSII.DAT", "exact");
  dir.Write("msii.dat", "variant");
  platform::Files files(dir.Path());
  EXPECT_EQ(ReadAll(*files.OpenForReading("MSII.DAT")), "exact");
}

TEST(FilesTest, FailuresOtherThanAbsenceNameTheFile) {
  support::TempDir dir;
  ASSERT_EQ(::mkdir(dir.File("MSII.DAT").c_str(), 0755), 0);
  platform::Files files(dir.Path());
  EXPECT_EQ(SystemErrorOf([&] { files.OpenForReading("MSII.DAT"); }),
            dir.File("MSII.DAT") + ": Is a directory");
  if (::geteuid() != 0) {
    dir.Write("MS_LABEL.DAT", "x");
    ::chmod(dir.File("MS_LABEL.DAT").c_str(), 0);
    EXPECT_EQ(SystemErrorOf([&] { files.OpenForReading("MS_LABEL.DAT"); }),
              dir.File("MS_LABEL.DAT") + ": Permission denied");
  }
}

TEST(RecordFileTest, CreatesUpperCaseNameReadsZerosPastTheEndAndGrows) {
  support::TempDir dir;
  platform::Files files(dir.Path());
  auto file = files.OpenRecordFile("cltr.ndx", 9);
  EXPECT_TRUE(dir.Read("CLTR.NDX").has_value());
  EXPECT_EQ(file->SizeInBytes(), 0);
  EXPECT_EQ(file->Read(1), std::string(9, '\0'));
  file->Write(3, "333333333");  // past the end: the file grows, the gap reads as zeros
  EXPECT_EQ(file->SizeInBytes(), 27);
  EXPECT_EQ(file->Read(1), std::string(9, '\0'));
  EXPECT_EQ(file->Read(3), "333333333");
  const std::string header(" 1   \0\0\0\0", 9);
  file->Write(1, header);
  file->Sync();
  file->Truncate(9);
  EXPECT_EQ(file->SizeInBytes(), 9);
  EXPECT_EQ(file->Read(2), std::string(9, '\0'));
  file->Sync();
  EXPECT_EQ(*dir.Read("CLTR.NDX"), header);
}

TEST(RecordFileTest, OpensAnExistingFileInAnotherCaseWithoutCreatingOne) {
  support::TempDir dir;
  dir.Write("cltr.dat", "abc");
  platform::Files files(dir.Path());
  auto file = files.OpenRecordFile("CLTR.DAT", 3);
  EXPECT_EQ(file->Read(1), "abc");
  EXPECT_FALSE(dir.Read("CLTR.DAT").has_value());
}

TEST(RecordFileTest, NewFilesHonourTheUmask) {
  support::TempDir dir;
  mode_t old = ::umask(027);
  platform::Files(dir.Path()).OpenRecordFile("CLTR.DAT", 254);
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("CLTR.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(RecordFileTest, DiskFullIsASystemErrorNamingTheFile) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  platform::Files files("/dev");
  auto file = files.OpenRecordFile("full", 4);
  try {
    file->Write(1, "abcd");
    FAIL() << "the write succeeded";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOSPC);
    EXPECT_EQ(std::string(error.what()), "/dev/full: No space left on device");
  }
}

TEST(RecordFileTest, WritesLoopOverShortCountsAndInterruptions) {
  support::TempDir dir;
  int calls = 0;
  platform::FileCalls faults;
  faults.Pwrite = [&](int fd, const void* data, std::size_t count, std::int64_t offset) -> long {
    ++calls;
    if (calls == 1) {
      errno = EINTR;
      return -1;
    }
    return ::pwrite(fd, data, count < 3 ? count : 3, offset);  // three bytes at a time
  };
  platform::Files files(dir.Path(), faults);
  auto file = files.OpenRecordFile("CLTR.DAT", 8);
  file->Write(2, "abcdefgh");
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(file->Read(2), "abcdefgh");
}

TEST(RecordFileTest, InjectedFailuresAreThrownNamingTheFile) {
  support::TempDir dir;
  platform::FileCalls faults;
  faults.Pwrite = [](int, const void*, std::size_t, std::int64_t) -> long {
    errno = EIO;
    return -1;
  };
  int syncs = 0;
  faults.Fdatasync = [&](int) {
    ++syncs;
    errno = EIO;
    return -1;
  };
  platform::Files files(dir.Path(), faults);
  auto file = files.OpenRecordFile("CLTR.DAT", 4);
  std::string name = dir.File("CLTR.DAT");
  EXPECT_EQ(SystemErrorOf([&] { file->Write(1, "abcd"); }), name + ": Input/output error");
  EXPECT_EQ(SystemErrorOf([&] { file->Sync(); }), name + ": Input/output error");
  EXPECT_EQ(syncs, 1);  // thrown, not retried
}

}  // namespace

// Pipes and devices as capture files: never a blind block.
TEST(FilesSpecial, PipesAndDevicesAreReadWithoutBlocking) {
  support::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("MSII.DAT").c_str(), 0644), 0);
  platform::BreakSignal brk;
  platform::Files files(dir.Path(), {}, &brk);
  // Nobody writes to it: said at the first read, at once.
  auto reader = files.OpenForReading("MSII.DAT");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(SystemErrorOf([&] { reader->Next(); }),
            dir.File("MSII.DAT") + ": No program writes to the pipe");

  // A writer that sends, then goes: its bytes, then the end.
  {
    auto from_pipe = files.OpenForReading("MSII.DAT");
    int writer = ::open(dir.File("MSII.DAT").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    std::thread later([writer] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_EQ(::write(writer,
                        "\x02"
                        "12",
                        3),
                3);
      ::close(writer);
    });
    EXPECT_EQ(ReadAll(*from_pipe),
              "\x02"
              "12");
    later.join();
  }

  // A character device is read as it comes; /dev/zero without end stops at
  // the bound on what any file may give.
  ::unlink(dir.File("MSII.DAT").c_str());
  ASSERT_EQ(::symlink("/dev/zero", dir.File("MSII.DAT").c_str()), 0);
  auto zeros = files.OpenForReading("MSII.DAT");
  std::size_t taken = 0;
  EXPECT_EQ(SystemErrorOf([&] {
              while (zeros->Next() == 0) ++taken;
            }),
            dir.File("MSII.DAT") + ": File too large");
  EXPECT_EQ(taken, std::size_t{1} << 20);
}

TEST(FilesSpecial, TheBreakKeyEndsAWaitForAPipe) {
  support::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("MSII.DAT").c_str(), 0644), 0);
  platform::BreakSignal brk;
  platform::Files files(dir.Path(), {}, &brk);
  auto reader = files.OpenForReading("MSII.DAT");
  int writer = ::open(dir.File("MSII.DAT").c_str(), O_WRONLY | O_NONBLOCK);  // writes nothing
  ASSERT_GE(writer, 0);
  std::thread press([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(::getpid(), SIGINT);
  });
  bool broke = false;
  try {
    reader->Next();
  } catch (const state::ProgramEnd& end) {
    broke = end.IsBreak();
  }
  press.join();
  EXPECT_TRUE(broke);
  ::close(writer);
}
