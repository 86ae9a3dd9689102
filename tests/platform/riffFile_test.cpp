/*
 * Checks the RIFF reading and writing calls on files built with riffForm and riffChunk. Finding a
 * WAVE form skips forms of other types. Chunk searches go forward from the current position and
 * compare ids exactly. Ascending skips the rest of a chunk and its pad byte. Writing fills in the
 * chunk sizes afterwards and pads odd chunks.
 */
#include "riffFile.h"

#include <gtest/gtest.h>

#include "riffBuilder.h"
#include "testSupport.h"

using namespace testsupport;

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

// Opens read-only with a buffer and closes only a handle that opened, so tests can check h for
// null themselves.
struct OpenFile {
  explicit OpenFile(const std::string& path) : h(mmioOpenA(path.c_str(), nullptr, MMIO_READ | MMIO_ALLOCBUF)) {}
  ~OpenFile() {
    if (h) mmioClose(h, 0);
  }
  HMMIO h;
};

MMRESULT descendRiff(HMMIO h, MMCKINFO& riff) {
  riff.fccType = kWave;
  return mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
}

MMRESULT descendChunk(HMMIO h, MMCKINFO& ck, FOURCC id, const MMCKINFO& parent) {
  ck.ckid = id;
  return mmioDescend(h, &ck, &parent, MMIO_FINDCHUNK);
}

// Reads up to n bytes and shrinks the string to what came back; a negative count gives an empty
// string.
std::string readAll(HMMIO h, int64_t n) {
  std::string s(static_cast<size_t>(n), '\0');
  int64_t got = mmioRead(h, s.data(), n);
  s.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return s;
}

}  // namespace

TEST(RiffFile, FindsTheWaveFormAndItsChunksSkippingOthers) {
  ScratchDir dir;
  std::string chunks = riffChunk("LIST", "odd") + riffChunk("fmt ", "format") + riffChunk("JUNK", "") +
                       riffChunk("data", "12345");
  // A RIFF form of another type comes first and is skipped by its size.
  writeFile(dir.file("a.wav"), riffForm(riffChunk("xxxx", "ab"), {}, "AVI ") + riffForm(chunks));
  OpenFile f(dir.file("a.wav"));
  ASSERT_NE(f.h, nullptr);
  MMCKINFO riff, ck;
  ASSERT_EQ(descendRiff(f.h, riff), MMSYSERR_NOERROR);
  // The AVI form takes 22 bytes (8 of header, 4 of type, 8 of chunk header, 2 of data). The WAVE
  // form's data, which begins with its type, starts 8 bytes later at 30.
  EXPECT_EQ(riff.dwDataOffset, 22 + 8);
  ASSERT_EQ(descendChunk(f.h, ck, kFmt, riff), MMSYSERR_NOERROR);
  EXPECT_EQ(ck.cksize, 6u);
  // Reading is not bounded by the chunk: after its 6 bytes come the empty JUNK chunk, then the
  // data chunk and the pad byte after its odd 5 bytes, up to the end of the file.
  EXPECT_EQ(readAll(f.h, 100), std::string("format") + "JUNK" + le32(0) + "data" + le32(5) + "12345" + '\0');
  // Ascending seeks to the chunk's end from wherever reading stopped, so the data search starts
  // right after fmt.
  ASSERT_EQ(mmioAscend(f.h, &ck, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(descendChunk(f.h, ck, kData, riff), MMSYSERR_NOERROR);
  EXPECT_EQ(ck.cksize, 5u);
  EXPECT_EQ(readAll(f.h, 5), "12345");
}

TEST(RiffFile, UntrustedRiffSizesStillRead) {
  ScratchDir dir;
  // A form size of 0, one far past the file, or one smaller than the contents must not limit the
  // chunk search.
  for (uint32_t riffSize : {0u, 0xFFFFFFFFu, 3u}) {
    writeFile(dir.file("s.wav"), riffForm(riffChunk("fmt ", "ab") + riffChunk("data", "xyz"), riffSize));
    OpenFile f(dir.file("s.wav"));
    MMCKINFO riff, ck;
    ASSERT_EQ(descendRiff(f.h, riff), MMSYSERR_NOERROR) << riffSize;
    ASSERT_EQ(descendChunk(f.h, ck, kData, riff), MMSYSERR_NOERROR) << riffSize;
    EXPECT_EQ(readAll(f.h, 3), "xyz");
  }
}

TEST(RiffFile, SearchesComparesIdsExactlyAndStopAtTheEnd) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"other case", riffForm(riffChunk("FMT ", "ab") + riffChunk("Data", "xy"))},
      {"data before fmt", riffForm(riffChunk("data", "xy") + riffChunk("fmt ", "ab"))},
      {"header cut", riffForm(riffChunk("fmt ", "ab")) + "dat"},
      {"size past the end", riffForm(riffChunk("JUNK", "", 1000) + riffChunk("data", "xy"))},
  };
  // Ids match only byte for byte. The search never looks back before its start. A 3-byte tail
  // cannot hold a chunk header. A JUNK size of 1000 jumps past the end of the file.
  for (const Case& c : cases) {
    writeFile(dir.file("c.wav"), c.bytes);
    OpenFile f(dir.file("c.wav"));
    MMCKINFO riff, ck;
    ASSERT_EQ(descendRiff(f.h, riff), MMSYSERR_NOERROR) << c.name;
    // After "fmt " (when found) the search for "data" goes on from there.
    if (descendChunk(f.h, ck, kFmt, riff) == MMSYSERR_NOERROR) mmioAscend(f.h, &ck, 0);
    EXPECT_EQ(descendChunk(f.h, ck, kData, riff), MMIOERR_CHUNKNOTFOUND) << c.name;
  }
}

TEST(RiffFile, NotWaveOrNotRiffIsNotFound) {
  ScratchDir dir;
  for (const std::string& bytes : {riffForm("", {}, "AVI "), std::string("RIFX") + le32(4) + "WAVE",
                                   std::string("RIFF") + le32(4) + "WA", std::string()}) {
    writeFile(dir.file("n.wav"), bytes);
    OpenFile f(dir.file("n.wav"));
    // Even an empty file opens; only the form search fails.
    ASSERT_NE(f.h, nullptr);
    MMCKINFO riff;
    EXPECT_EQ(descendRiff(f.h, riff), MMIOERR_CHUNKNOTFOUND);
  }
}

TEST(RiffFile, AscendSkipsTheRestOfTheChunkAndItsPad) {
  ScratchDir dir;
  // The LIST chunk holds 5 bytes and a pad byte. After reading 2, ascending skips the other 3 and
  // the pad, so the next read gives exactly "tail".
  writeFile(dir.file("p.wav"), riffForm(riffChunk("LIST", "12345") + "tail"));
  OpenFile f(dir.file("p.wav"));
  MMCKINFO riff, ck;
  descendRiff(f.h, riff);
  ASSERT_EQ(descendChunk(f.h, ck, mmioFOURCC('L', 'I', 'S', 'T'), riff), MMSYSERR_NOERROR);
  EXPECT_EQ(readAll(f.h, 2), "12");
  ASSERT_EQ(mmioAscend(f.h, &ck, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(readAll(f.h, 10), "tail");
}

TEST(RiffFile, DirectoriesAndMissingFilesDoNotOpen) {
  ScratchDir dir;
  EXPECT_EQ(mmioOpenA(dir.path().c_str(), nullptr, MMIO_READ), nullptr);
  EXPECT_EQ(mmioOpenA(dir.path().c_str(), nullptr, MMIO_CREATE | MMIO_WRITE), nullptr);
  EXPECT_EQ(mmioOpenA(dir.file("missing").c_str(), nullptr, MMIO_READ), nullptr);
  EXPECT_EQ(mmioOpenA(dir.file("no/such.wav").c_str(), nullptr, MMIO_CREATE | MMIO_WRITE), nullptr);
}

TEST(RiffFile, WritingPatchesSizesAndPadsOddChunks) {
  ScratchDir dir;
  // Data of 3, 4 and 0 bytes covers the padded case, the even case and the empty chunk.
  for (const std::string& data : {std::string("abc"), std::string("abcd"), std::string()}) {
    std::string path = dir.file("w.wav");
    HMMIO h = mmioOpenA(path.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff, ck;
    riff.fccType = kWave;
    ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
    ck.ckid = kFmt;
    ck.cksize = 2;
    ASSERT_EQ(mmioCreateChunk(h, &ck, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioWrite(h, "FF", 2), 2);
    ASSERT_EQ(mmioAscend(h, &ck, 0), MMSYSERR_NOERROR);
    ck.ckid = kData;
    ck.cksize = 0;
    // The size is given as 0 and must come out right from the ascend that follows.
    ASSERT_EQ(mmioCreateChunk(h, &ck, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioWrite(h, data.data(), static_cast<int64_t>(data.size())), static_cast<int64_t>(data.size()));
    ASSERT_EQ(mmioAscend(h, &ck, 0), MMSYSERR_NOERROR);
    // Ascending the form writes its final size after both chunks are closed.
    ASSERT_EQ(mmioAscend(h, &riff, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(readFile(path), riffForm(riffChunk("fmt ", "FF") + riffChunk("data", data)));
  }
}
