// The acquisition step with the instrument as the source, against scripted
// serial lines: the exact screens of failed and retried transfers.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "acquisition/acquire.h"
#include "acquisition_test_support.h"
#include "support/fakes.h"

namespace {

using acqtest::FakeSerialPorts;
using acqtest::kCtrlZ;
using acqtest::kRequest;
using acqtest::kStx;
using acqtest::Noise;
using acqtest::Record;
using acqtest::Transfer;
using acqtest::Values;

// A file system the serial branch must never touch.
class NoFiles : public console::FileSystem {
 public:
  std::unique_ptr<console::ByteReader> OpenForReading(std::string_view) override {
    ADD_FAILURE() << "file opened";
    return nullptr;
  }
  std::unique_ptr<console::RecordFile> OpenRecordFile(std::string_view, std::size_t) override {
    ADD_FAILURE() << "record file opened";
    return nullptr;
  }
};

class SerialSourceTest : public ::testing::Test {
 protected:
  void Acquire(FakeSerialPorts& ports, int source = 1) {
    run.Options.DataSource = static_cast<std::int16_t>(source);
    acquisition::AcquireRecord(t.con, ports, files, run, [this] {
      ++headers;
      t.con.Out().Line("REPORT HEADER");
    });
  }
  int CountRows(const std::string& text) const {
    int n = 0;
    for (int line = 1; line <= 25; ++line) n += t.Row(line) == text;
    return n;
  }

  NoFiles files;
  support::TestConsole t;
  state::RunState run;
  int headers = 0;
};

TEST_F(SerialSourceTest, ARecordAfterUpTo100NoiseCharactersIsTakenAtOnce) {
  for (int noise : {0, 1, 99, 100}) {
    SCOPED_TRACE(noise);
    support::TestConsole con;
    state::RunState r;
    r.EntryPass = 1;
    FakeSerialPorts ports({{Noise(noise) + Record() + "tail not read", {}, {}}});
    acquisition::AcquireRecord(con.con, ports, files, r,
                               [&] { con.con.Out().Line("REPORT HEADER"); });
    EXPECT_TRUE(acqtest::HoldsValues(r.MsRaw, 1, 338));
    EXPECT_EQ(r.EntryPass, 0);
    EXPECT_EQ(con.Rows(1, 4), std::string("REPORT HEADER\n") + kRequest + "\nReceiving Data\n");
    EXPECT_EQ(ports.opened, std::vector<int>{1});
    EXPECT_EQ(ports.closes, 1);
    EXPECT_EQ(con.display.bells, 0);
  }
}

TEST_F(SerialSourceTest, NoStartAmong101CharactersIsReportedAndRetried) {
  FakeSerialPorts ports({{Noise(101) + Record(), {}, {}}, {Record(), {}, {}}});
  Acquire(ports);
  EXPECT_EQ(t.Rows(1, 12), std::string("REPORT HEADER\n") + kRequest +
                               "\n"
                               "Receiving Data\n"
                               " ILLEGAL START CHARACTER - ABORTING COLLECTION\n"
                               " Check communications setup and retry or restart program.\n"
                               "\n"
                               "An error occured in the data transfer.\n"
                               "Attempting retry now.\n"
                               "\n" +
                               kRequest + "\nReceiving Data\n");
  EXPECT_EQ(t.display.bells, 2);
  EXPECT_EQ(t.keys.NowMs(), 4000);
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(ports.closes, 2);
  EXPECT_EQ(headers, 1);
}

struct FailureCase {
  const char* name;
  Transfer failing;
  std::vector<std::string> rows;  // from the failed attempt's request line on
  int bells;                      // the whole step's
  long pause_ms;
};

TEST_F(SerialSourceTest, EachKindOfFailedTransferIsReportedAndRetried) {
  const std::string stx(1, kStx);
  const std::vector<FailureCase> cases = {
      {"input ended after value 200",
       {stx + Values(1, 200) + kCtrlZ + Values(201, 338), {}, {}},
       {"Receiving Data", " Transfer ended early after 200 of 338 values - record incomplete."},
       1,
       0},
      {"input ended right after the start character",
       {stx + kCtrlZ, {}, {}},
       {"Receiving Data", " Transfer ended early after 0 of 338 values - record incomplete."},
       1,
       0},
      {"value out of range",
       {stx + Values(1, 16) + "1E999\r\n" + Values(18, 338), {}, {}},
       {"Receiving Data", " Value 17 of the record is out of range - record refused."},
       1,
       0},
      {"no device",
       {"", ENOENT, {}},
       {" Serial port COM1 (/dev/fakeCOM1): No such file or directory"},
       2,
       4000},
      {"device busy",
       {"", EBUSY, {}},
       {" Serial port COM1 (/dev/fakeCOM1): Device or resource busy"},
       2,
       4000},
      {"port lost while waiting for the start",
       {Noise(20), {}, EIO},
       {" Serial port COM1 (/dev/fakeCOM1): Input/output error"},
       2,
       4000},
      {"port lost in the middle of the record",
       {stx + Values(1, 150), {}, ENODEV},
       {"Receiving Data", " Serial port COM1 (/dev/fakeCOM1): No such device"},
       2,
       4000},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::TestConsole con;
    state::RunState r;
    r.MsRaw = acqtest::Filled(7.0f);
    int heads = 0;
    FakeSerialPorts ports({c.failing, {Record(), {}, {}}});
    acquisition::AcquireRecord(con.con, ports, files, r, [&] { ++heads; });

    std::vector<std::string> expected = {acqtest::kRequest};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    for (const char* line : {"", "An error occured in the data transfer.", "Attempting retry now.",
                             "", kRequest, "Receiving Data", ""})
      expected.push_back(line);
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(con.Row(static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;

    EXPECT_EQ(con.display.bells, c.bells);
    EXPECT_EQ(con.keys.NowMs(), c.pause_ms);
    EXPECT_TRUE(acqtest::HoldsValues(r.MsRaw, 1, 338));
    EXPECT_EQ(ports.opened.size(), 2u);
    // A line that was opened is closed, whatever happened on it.
    EXPECT_EQ(ports.closes, c.failing.open_error ? 1 : 2);
    EXPECT_EQ(heads, 1);
  }
}

TEST_F(SerialSourceTest, AFailedAttemptKeepsWhatItDidNotReach) {
  // The run never goes on with such a record: a retry follows. This only
  // pins what a failed attempt leaves behind.
  run.MsRaw = acqtest::Filled(7.0f);
  FakeSerialPorts ports({{std::string(1, kStx) + Values(1, 10) + kCtrlZ, {}, {}}});
  EXPECT_THROW(Acquire(ports), acqtest::NoMoreTransfers);
  EXPECT_EQ(run.MsRaw[1], state::RawMissing);
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 2, 10));
  EXPECT_EQ(run.MsRaw[11], 7.0f);
  EXPECT_EQ(run.MsRaw[338], 7.0f);
}

TEST_F(SerialSourceTest, TheHeaderComesOncePerStepHoweverManyAttempts) {
  FakeSerialPorts ports({{Noise(101), {}, {}},
                         {std::string(1, kStx) + Values(1, 5) + kCtrlZ, {}, {}},
                         {Record(), {}, {}}});
  Acquire(ports);
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(CountRows("REPORT HEADER"), 1);
  EXPECT_EQ(CountRows(kRequest), 3);
  EXPECT_EQ(CountRows("Attempting retry now."), 2);
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
}

TEST_F(SerialSourceTest, SourceTwoUsesCom2AndNamesIt) {
  FakeSerialPorts ports({{"", ENOENT, {}}, {Record(), {}, {}}});
  Acquire(ports, 2);
  EXPECT_EQ(ports.opened, (std::vector<int>{2, 2}));
  EXPECT_EQ(t.Row(3), " Serial port COM2 (/dev/fakeCOM2): No such file or directory");

  FakeSerialPorts com1({{Record(), {}, {}}});
  Acquire(com1, 1);
  EXPECT_EQ(com1.opened, std::vector<int>{1});
}

TEST_F(SerialSourceTest, TheOperatorSeesTheScreenWheneverTheLineIsWaitedFor) {
  // A display that remembers the last screen it was asked to show.
  struct Shown : console::DisplayPort {
    void Show(const console::Screen& s) override { screen = s; }
    void Bell() override {}
    bool Current(const console::Screen& s) const {
      if (s.Line() != screen.Line() || s.Column() != screen.Column()) return false;
      for (int l = 1; l <= console::Screen::kLines; ++l)
        for (int c = 1; c <= console::Screen::kColumns; ++c)
          if (!(s.At(l, c) == screen.At(l, c))) return false;
      return true;
    }
    console::Screen screen;
  } shown;
  support::FakeKeyboard keys;
  support::FakePrinter printer;
  console::Console con(shown, keys, printer);

  FakeSerialPorts ports({{Noise(101), {}, {}}, {Noise(3) + Record(), {}, {}}});
  int waits = 0;
  ports.on_wait = [&] {
    ++waits;
    ASSERT_TRUE(shown.Current(con.Model())) << "wait " << waits;
  };
  acquisition::AcquireRecord(con, ports, files, run, [&] { con.Out().Line("REPORT HEADER"); });
  EXPECT_GT(waits, 101 + 338);
}

// ESC while the program waits for the instrument gives up the attempt: the
// line is closed (its one CTRL-Z), and the description is checked again.
TEST_F(SerialSourceTest, EscapeDuringTheWaitGoesBackToTheDescription) {
  const std::string stx(1, kStx);
  struct Case {
    const char* name;
    Transfer transfer;
    std::string rows;  // from the request line on
  };
  const Case cases[] = {
      {"before the start character",
       {Noise(20), {}, {}, acqtest::Then::Escape},
       std::string(kRequest) + "\n\nTransfer cancelled.\n"},
      {"in the middle of the record",
       {stx + Values(1, 150), {}, {}, acqtest::Then::Escape},
       std::string(kRequest) + "\nReceiving Data\n\nTransfer cancelled."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TestConsole con;
    state::RunState r;
    FakeSerialPorts ports({c.transfer});
    ports.keyboard = &con.keys;
    EXPECT_EQ(acquisition::AcquireRecord(con.con, ports, files, r, [] {}),
              acquisition::Acquired::Cancelled);
    EXPECT_EQ(r.EntryPass, 1);  // the verification pass comes next
    EXPECT_EQ(con.Rows(1, 4), c.rows);
    EXPECT_EQ(ports.opened.size(), 1u);
    EXPECT_EQ(ports.closes, 1);
    EXPECT_EQ(con.display.bells, 0);
  }
}

TEST_F(SerialSourceTest, EscapeDuringTheRetryMessagesEndsTheRetries) {
  FakeSerialPorts ports({{Noise(101), {}, {}}, {Record(), {}, {}}});
  t.keys.Type("\x1b", 1500);  // during the pause after the refusal
  EXPECT_EQ(acquisition::AcquireRecord(t.con, ports, files, run, [] {}),
            acquisition::Acquired::Cancelled);
  EXPECT_EQ(t.keys.NowMs(), 1500);
  EXPECT_EQ(ports.opened.size(), 1u);  // no second attempt
  EXPECT_EQ(t.Rows(8, 10), "\n\nTransfer cancelled.");
}

TEST_F(SerialSourceTest, OtherKeysDuringTheWaitAreTakenAndIgnored) {
  t.keys.Type("ab\r");
  FakeSerialPorts ports({{Record(), {}, {}}});
  EXPECT_EQ(acquisition::AcquireRecord(t.con, ports, files, run, [] {}),
            acquisition::Acquired::Record);
  EXPECT_EQ(t.keys.KeysLeft(), 0u);
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
}

// Once the start character has come, the line may be silent for 10 s at
// most; before it, the program waits for the operator without limit.
TEST_F(SerialSourceTest, ABegunTransferThatGoesSilentIsRetried) {
  FakeSerialPorts ports({{std::string(1, kStx) + Values(1, 150), {}, {}, acqtest::Then::Silence},
                         {Record(), {}, {}}});
  EXPECT_EQ(acquisition::AcquireRecord(t.con, ports, files, run, [] {}),
            acquisition::Acquired::Record);
  EXPECT_EQ(t.Rows(1, 9), std::string(kRequest) +
                              "\nReceiving Data\n"
                              " Transfer stalled after 150 of 338 values - no data for 10 s.\n"
                              "\n"
                              "An error occured in the data transfer.\n"
                              "Attempting retry now.\n"
                              "\n" +
                              kRequest + "\nReceiving Data");
  ASSERT_EQ(ports.limits.size(), 1u);
  EXPECT_EQ(ports.limits[0], std::chrono::milliseconds(10000));
  EXPECT_TRUE(acqtest::HoldsValues(run.MsRaw, 1, 338));
  EXPECT_EQ(ports.closes, 2);
}

}  // namespace
