// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cases.h"
#include "ScratchFile.h"
#include "Sound.h"
#include "Wave.h"
#include "WaveFormat.h"
#include "WaveReading.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

using TestCommon::PrintTo;

// Little-endian throughout: 0x84 0xa5 is 42372, the RIFF size, and 0x60 0xa5 is 42336, the data
// size. They differ by 36, the header bytes that follow the RIFF size field, and 42336 is 21168
// samples of two bytes.
const Bytes kHeaderOfA = {0x52, 0x49, 0x46, 0x46, 0x84, 0xa5, 0x00, 0x00, 0x57, 0x41, 0x56,
                          0x45, 0x66, 0x6d, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
                          0x01, 0x00, 0x44, 0xac, 0x00, 0x00, 0x88, 0x58, 0x01, 0x00, 0x02,
                          0x00, 0x10, 0x00, 0x64, 0x61, 0x74, 0x61, 0x60, 0xa5, 0x00, 0x00};

// The scratch place is state of the program, not of the fixture, so SetUp points it into a new
// folder for each test. A test that calls SetScratchFile again redirects the saves that follow,
// Save's included.
class WaveFile : public ::testing::Test {
protected:
    void SetUp() override { WaveBld::SetScratchFile(scratch); }
    // SaveWave only asks for the save; FinishSaving waits for it, so the file can be inspected as
    // soon as this returns.
    static void Save(std::vector<std::int16_t> samples) {
        auto sound = std::make_shared<WaveBld::Clip>();
        sound->samples = std::move(samples);
        WaveBld::Wave().SaveWave(std::move(sound));
        WaveBld::FinishSaving();
    }

    // Must stay declared before scratch, whose initialiser uses it: members are initialised in the
    // order of declaration.
    TempDir dir;
    std::string scratch = dir / "mem.wav";
};

TEST_F(WaveFile, HeaderOfGroupA) {
    WaveBld::Wave().SaveWave(SoundBld::Sound().SoundGen("A", 1, 60.0, 700));
    WaveBld::FinishSaving();
    const Bytes file = ReadBytes(scratch);
    // 44 header bytes and 21168 samples of two bytes: 44 + 42336 = 42380.
    ASSERT_EQ(file.size(), 42380u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 44), kHeaderOfA);
    // MakeHeader takes a number of samples, not of bytes.
    const WaveBld::Wave::WAVHEADER f = WaveBld::MakeHeader(21168, 44100);
    EXPECT_EQ(f.riffSize, 42372u);
    EXPECT_EQ(f.dataSize, 42336u);
    EXPECT_EQ(f.bytesPerSec, 88200u);
    EXPECT_EQ(std::string(f.fmtTag, 4), "fmt ");
}

TEST(WaveEncode, HeaderBytesFromLength) {
    // The header depends only on the number of samples and the rate, so a constant level gives the
    // same 44 bytes as the generated sound above.
    const Bytes image = WaveBld::EncodeWave(std::vector<std::int16_t>(21168, 5), 44100);
    ASSERT_EQ(image.size(), 42380u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 44), kHeaderOfA);
    EXPECT_EQ(WaveBld::DataBytes(21168), 42336u);
    EXPECT_EQ(WaveBld::RiffSize(21168), 42372u);
}

struct SampleBytesCase {
    const char* name;
    int sample;
    std::uint8_t lo, hi;
};

class SampleBytes : public ::testing::TestWithParam<SampleBytesCase> {};

TEST_P(SampleBytes, LowTwoBytesLittleEndian) {
    // The cast is needed: an int that is no constant would be a narrowing conversion inside the
    // braces and would not compile.
    const Bytes image = WaveBld::EncodeWave({static_cast<std::int16_t>(GetParam().sample)}, 44100);
    ASSERT_EQ(image.size(), 46u);
    EXPECT_EQ(image[44], GetParam().lo);
    EXPECT_EQ(image[45], GetParam().hi);
}

// Negative samples are stored in two's complement: -32736 is 65536 - 32736 = 32800, or 0x8020, so
// 0x20 comes first and 0x80 second.
INSTANTIATE_TEST_SUITE_P(Values, SampleBytes,
                         ::testing::Values(SampleBytesCase{"MinusOne", -1, 0xff, 0xff},
                                           SampleBytesCase{"SeventyThree", 73, 0x49, 0x00},
                                           SampleBytesCase{"Peak", 32736, 0xe0, 0x7f},
                                           SampleBytesCase{"NegativePeak", -32736, 0x20, 0x80}),
                         TestCommon::ByName());

TEST_F(WaveFile, EmptyFileIsHeaderOnly) {
    Save({});
    const Bytes file = ReadBytes(scratch);
    ASSERT_EQ(file.size(), 44u);
    // The low byte of the RIFF size: 36 with no data added. The four bytes checked next are the
    // data size.
    EXPECT_EQ(file[4], 36);
    EXPECT_TRUE(std::all_of(file.begin() + 40, file.end(), [](auto b) { return b == 0; }));
}

// A negative count is taken as zero rather than wrapping to a huge unsigned size, so the RIFF size
// stays at 36.
TEST(WaveEncode, NegativeLengthHasNoData) {
    EXPECT_EQ(WaveBld::DataBytes(-3), 0u);
    EXPECT_EQ(WaveBld::RiffSize(-3), 36u);
}

// The first file has 10044 bytes and the second 50. Writing over the old file without cutting it
// would leave 9994 old bytes at the end.
TEST_F(WaveFile, ShortAfterLongLeavesNothingBehind) {
    Save(std::vector<std::int16_t>(5000, 1234));
    Save({7, -7, 1});
    EXPECT_EQ(ReadBytes(scratch), WaveBld::EncodeWave({7, -7, 1}, 44100));
}

// A sound of one level, told apart from any other by it.
WaveBld::ClipRef Level(std::int16_t level, std::size_t n) {
    auto sound = std::make_shared<WaveBld::Clip>();
    sound->samples.assign(n, level);
    return sound;
}

// Saves asked for faster than the disk takes them: the file ends with the last one, whole,
// and no temporary file is left.
TEST_F(WaveFile, TheLastOfQuickSavesWins) {
    // Each save holds a level of its own, so the file read back shows which one it came from, and
    // a mixture of two would not compare equal.
    for (std::int16_t level = 1; level <= 50; ++level) {
        WaveBld::Wave().SaveWave(Level(level, 44100));
    }
    WaveBld::FinishSaving();
    std::vector<std::int16_t> back;
    ASSERT_TRUE(TestCommon::ReadWaveFile(scratch, back));
    EXPECT_EQ(back, std::vector<std::int16_t>(44100, 50));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"mem.wav"});
}

// A save waits a moment for its sound to get on its way, then is written on its own, with
// no one asking for it.
TEST_F(WaveFile, ASaveNoOneWaitsForIsWritten) {
    WaveBld::Wave().SaveWave(Level(3, 441));
    // The deadline turns a save that never happens into a failure instead of a hang. FinishSaving
    // is left out on purpose, since calling it would be asking for the write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<std::int16_t> back;
    while (!TestCommon::ReadWaveFile(scratch, back) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(back, std::vector<std::int16_t>(441, 3)) << "not written within 5 s";
}

// A save asked for before the scratch file moves goes where it was asked to.
TEST_F(WaveFile, ASaveUnderWayKeepsItsPath) {
    WaveBld::Wave().SaveWave(Level(7, 44100));
    // The order matters: the place moves after the save is asked for and before it is waited for.
    // The path therefore has to be taken in SaveWave, not when the file is written, and other.wav
    // must not appear.
    WaveBld::SetScratchFile(dir / "other.wav");
    WaveBld::FinishSaving();
    std::vector<std::int16_t> back;
    ASSERT_TRUE(TestCommon::ReadWaveFile(scratch, back));
    EXPECT_EQ(back, std::vector<std::int16_t>(44100, 7));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"mem.wav"});
}

TEST_F(WaveFile, SymlinkAtScratchNameIsReplacedNotFollowed) {
    const std::string target = dir / "precious.txt";
    WriteBytes(target, {'k', 'e', 'e', 'p'});
    ASSERT_EQ(::symlink(target.c_str(), scratch.c_str()), 0);
    Save({1, 2, 3});
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(ReadBytes(target), (Bytes{'k', 'e', 'e', 'p'}));
    struct stat st {};
    // lstat looks at the name itself. stat would follow a link left in place and report the
    // regular file behind it.
    ASSERT_EQ(::lstat(scratch.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::vector<std::int16_t> back;
    ASSERT_TRUE(TestCommon::ReadWaveFile(scratch, back));
    EXPECT_EQ(back, (std::vector<std::int16_t>{1, 2, 3}));
    auto entries = dir.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"mem.wav", "precious.txt"}));
}

TEST_F(WaveFile, ScratchNameInOtherDirectory) {
    const std::string nested = dir / "sub";
    ASSERT_EQ(::mkdir(nested.c_str(), 0755), 0);
    WaveBld::SetScratchFile(nested + "/smb.wav");
    Save({9});
    EXPECT_EQ(ReadBytes(nested + "/smb.wav").size(), 46u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sub"});
}

// Directories that cannot take the file: SaveWave returns, nothing is created.
struct UnwritableCase {
    const char* name;
    std::function<std::string(const TempDir&)> scratch;
};

// The place is built from dir inside the test body, after SetUp, so a row can first create what it
// needs in the folder.
class Unwritable : public WaveFile, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(Unwritable, SaveReturnsAndLeavesNoFile) {
    const std::string path = GetParam().scratch(dir);
    WaveBld::SetScratchFile(path);
    Save({1, 2, 3});
    struct stat st {};
    EXPECT_NE(::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode), true);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Unwritable,
    ::testing::Values(UnwritableCase{"MissingDirectory",
                                     [](const TempDir& d) { return d / "none/mem.wav"; }},
                      UnwritableCase{"ParentIsAFile",
                                     [](const TempDir& d) {
                                         // A plain file used as a folder makes the path fail for
                                         // root too, which a folder without write permission would
                                         // not.
                                         WriteBytes(d / "plain", {'x'});
                                         return d / "plain/mem.wav";
                                     }},
                      UnwritableCase{"EmptyName", [](const TempDir&) { return std::string(); }}),
    TestCommon::ByName());

TEST_F(WaveFile, FailedRenameRemovesTemporaryFile) {
    // A file cannot be renamed onto a directory, so the save gets as far as its last step and
    // fails there. The one entry left is this directory.
    ASSERT_EQ(::mkdir(scratch.c_str(), 0755), 0); // a directory in the file's place
    Save({1, 2, 3});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"mem.wav"});
}

TEST_F(WaveFile, ReadOnlyDirectoryKeepsOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only directories; covered by the path cases";
    }
    Save({4, 5});
    const Bytes old = ReadBytes(scratch);
    // Only the folder loses write permission, which blocks creating and renaming in it. The file's
    // own mode is unchanged, so a save that fell back to writing into the old file would show in
    // the comparison.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    Save({1, 2, 3});
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadBytes(scratch), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"mem.wav"});
}

// The reader: one valid image, and one mutation per way a planted file can be wrong.
Bytes ValidImage() {
    // 50 bytes: 44 of header and 6 of data, with a RIFF size of 42. The mutations below count on
    // these sizes.
    return WaveBld::EncodeWave({1, -2, 300}, 44100);
}

// Overwrites four bytes, lowest first, and needs at + 4 to lie within b. 22050 is 0x5622 and
// becomes 0x22 0x56 0x00 0x00.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

struct DecodeCase {
    const char* name;
    std::function<void(Bytes&)> mutate;
    bool accepted;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, AcceptsOnlyTheWrittenLayout) {
    Bytes image = ValidImage();
    GetParam().mutate(image);
    // Starts with a sample in it, so a refusal that leaves the output untouched fails the check
    // for empty below.
    std::vector<std::int16_t> samples{42};
    const bool ok = TestCommon::DecodeWave(image.data(), image.size(), samples);
    EXPECT_EQ(ok, GetParam().accepted);
    if (!ok) {
        EXPECT_TRUE(samples.empty());
    }
}

TEST(DecodeValues, ReturnsTheSamples) {
    const Bytes image = ValidImage();
    std::vector<std::int16_t> samples;
    ASSERT_TRUE(TestCommon::DecodeWave(image.data(), image.size(), samples));
    EXPECT_EQ(samples, (std::vector<std::int16_t>{1, -2, 300}));
    EXPECT_FALSE(TestCommon::DecodeWave(nullptr, 0, samples));
}

// Offsets are those of the 44-byte header: format at 20, channels at 22, rate at 24, byte rate at
// 28, block size at 32, bits at 34, data tag at 36, data size at 40. Setting one byte is enough
// where the field's other bytes are zero.
INSTANTIATE_TEST_SUITE_P(
    Images, Decode,
    ::testing::Values(
        DecodeCase{"Valid", [](Bytes&) {}, true},
        DecodeCase{"ValidEmpty", [](Bytes& b) { b = WaveBld::EncodeWave({}, 44100); }, true},
        DecodeCase{"Nothing", [](Bytes& b) { b.clear(); }, false},
        DecodeCase{"HeaderCut", [](Bytes& b) { b.resize(43); }, false},
        DecodeCase{"DataCut", [](Bytes& b) { b.resize(b.size() - 2); }, false},
        DecodeCase{"OddByteCut", [](Bytes& b) { b.pop_back(); }, false},
        DecodeCase{"TrailingByte", [](Bytes& b) { b.push_back(0); }, false},
        DecodeCase{"NotRiff", [](Bytes& b) { b[0] = 'X'; }, false},
        DecodeCase{"NotWave", [](Bytes& b) { b[8] = 'A'; }, false},
        DecodeCase{"NoFmt", [](Bytes& b) { b[15] = 0; }, false},
        DecodeCase{"FmtSize18", [](Bytes& b) { Put32(b, 16, 18); }, false},
        DecodeCase{"FloatFormat", [](Bytes& b) { b[20] = 3; }, false},
        DecodeCase{"Stereo", [](Bytes& b) { b[22] = 2; }, false},
        DecodeCase{"Rate22050", [](Bytes& b) { Put32(b, 24, 22050); }, false},
        DecodeCase{"ByteRateWrong", [](Bytes& b) { Put32(b, 28, 44100); }, false},
        DecodeCase{"BlockAlign4", [](Bytes& b) { b[32] = 4; }, false},
        DecodeCase{"EightBit", [](Bytes& b) { b[34] = 8; }, false},
        DecodeCase{"ListChunk", [](Bytes& b) { std::copy_n("LIST", 4, b.begin() + 36); }, false},
        DecodeCase{"DataSizeOdd",
                   [](Bytes& b) {
                       // The sizes agree with each other and with the file: 5 bytes of data, 36 +
                       // 5 = 41, and 49 bytes in all. Only the half sample is left as a reason to
                       // refuse it.
                       Put32(b, 40, 5);
                       Put32(b, 4, 41);
                       b.pop_back();
                   },
                   false},
        DecodeCase{"DataSizeHuge", [](Bytes& b) { Put32(b, 40, 0xfffffffe); }, false},
        DecodeCase{"DataSizeWraps",
                   [](Bytes& b) {
                       // The RIFF size matches if the sum is made in 32 bits, so the refusal has
                       // to come from comparing the data size with the 6 bytes really there.
                       Put32(b, 40, 0xfffffffe);
                       Put32(b, 4, 34); // 36 + size modulo 2^32
                   },
                   false},
        DecodeCase{"RiffSizeWrong", [](Bytes& b) { Put32(b, 4, 36); }, false}),
    TestCommon::ByName());

TEST(ReadWaveFile, RefusesWhatIsNotAPlainWaveFile) {
    TempDir dir;
    std::vector<std::int16_t> samples;
    EXPECT_FALSE(TestCommon::ReadWaveFile(dir / "missing.wav", samples));
    EXPECT_FALSE(TestCommon::ReadWaveFile(dir.path().string(), samples));
    const std::string fifo = dir / "fifo.wav";
    // Nothing opens the other end, so an ordinary blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(TestCommon::ReadWaveFile(fifo, samples)); // returns instead of blocking
    // A good file read last shows that the refusals above come from what those paths are, not from
    // a reader that refuses everything.
    WriteBytes(dir / "ok.wav", ValidImage());
    EXPECT_TRUE(TestCommon::ReadWaveFile(dir / "ok.wav", samples));
    EXPECT_EQ(samples.size(), 3u);
}

} // namespace
