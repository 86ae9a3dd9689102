/*
 * Walks RIFF chunks in a stdio stream; riffStream pairs the FILE with its size at opening, which
 * bounds every header read during a search. Reading descends by scanning 8-byte chunk headers
 * forward from the current position. Writing creates a header with a provisional size, writes the
 * data, and on ascending seeks back to patch the real size. Nested created chunks are ascended
 * innermost first: each ascend measures its size from the current position and leaves the position
 * just past its chunk.
 */
#include "riffFile.h"

#include <cstdio>

#include "byteOrder.h"
#include "textFile.h"

struct riffStream {
  FILE* file;
  int64_t size;  // bytes in the file when opened for reading
};

namespace {

constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');

int64_t position(HMMIO h) { return ftello(h->file); }
bool seekTo(HMMIO h, int64_t offset) { return fseeko(h->file, offset, SEEK_SET) == 0; }
// Chunk data is padded to an even length: a size of 5 takes 6 bytes.
int64_t padded(uint32_t size) { return static_cast<int64_t>(size) + (size & 1); }

// Reads the count bytes at offset, when the file holds them.
bool readAt(HMMIO h, int64_t offset, unsigned char* out, int64_t count) {
  // Written as size - offset < count so no sum can overflow; a negative count passes this test,
  // and fread then gets it as a huge size_t.
  if (offset < 0 || h->size - offset < count || !seekTo(h, offset)) return false;
  return fread(out, 1, static_cast<size_t>(count), h->file) == static_cast<size_t>(count);
}

bool writeLe32At(HMMIO h, int64_t offset, uint32_t value) {
  unsigned char bytes[4];
  putLe32(bytes, value);
  return seekTo(h, offset) && fwrite(bytes, 1, 4, h->file) == 4;
}

}  // namespace

HMMIO mmioOpenA(const char* fileName, void* /*info*/, uint32_t flags) {
  bool writing = (flags & (MMIO_CREATE | MMIO_WRITE)) != 0;
  int64_t size = 0;
  // A mode with "b" gives a plain stream from fileOpen, so no line-ending translation touches the
  // chunk bytes.
  FILE* f = fileOpen(fileName, writing ? "wb" : "rb", &size);
  if (f == nullptr) return nullptr;
  return new riffStream{f, size};
}

MMRESULT mmioClose(HMMIO h, uint32_t /*flags*/) {
  if (h == nullptr) return MMIOERR_CANNOTCLOSE;
  int rc = fclose(h->file);
  delete h;
  return rc == 0 ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

MMRESULT mmioDescend(HMMIO h, MMCKINFO* ck, const MMCKINFO* /*parent*/, uint32_t flags) {
  bool findRiff = (flags & MMIO_FINDRIFF) != 0;
  int64_t start = position(h);
  // A failed ftello gives -1, which skips the search and reports the chunk not found.
  for (int64_t pos = start; pos >= 0;) {
    unsigned char header[12];
    // Only the 8-byte id and size are read at first; the form type is read only for a "RIFF" id.
    if (!readAt(h, pos, header, 8)) break;
    FOURCC id = readLe32(header);
    uint32_t size = readLe32(header + 4);
    if (findRiff) {
      if (id == kRiff && readAt(h, pos + 8, header + 8, 4) && readLe32(header + 8) == ck->fccType) {
        ck->ckid = id;
        ck->cksize = size;
        // dwDataOffset points at the form type, which a RIFF size counts, so ascending lands after
        // the whole form even though the position is left 4 bytes further on.
        ck->dwDataOffset = pos + 8;
        ck->dwFlags = 0;
        return seekTo(h, pos + 12) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
      }
    } else if (id == ck->ckid) {
      ck->cksize = size;
      ck->dwDataOffset = pos + 8;
      ck->dwFlags = 0;
      return seekTo(h, pos + 8) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
    }
    // A chunk at 12 with size 7 is followed by the next header at 12 + 8 + 8 = 28.
    pos += 8 + padded(size);
  }
  seekTo(h, start);
  return MMIOERR_CHUNKNOTFOUND;
}

int64_t mmioRead(HMMIO h, char* buffer, int64_t count) {
  if (count < 0) return -1;
  // A short count at the end of the file is not an error; ferror tells a real failure apart.
  size_t n = fread(buffer, 1, static_cast<size_t>(count), h->file);
  return ferror(h->file) ? -1 : static_cast<int64_t>(n);
}

int64_t mmioSeek(HMMIO h, int64_t offset, int origin) {
  if (fseeko(h->file, offset, origin) != 0) return -1;
  return position(h);
}

MMRESULT mmioCreateChunk(HMMIO h, MMCKINFO* ck, uint32_t flags) {
  unsigned char header[12];
  int length = 8;
  // A RIFF form puts its form type after the size, making a 12-byte header. dwDataOffset still
  // points just after the size field, so the patched size counts the form type.
  if (flags & MMIO_CREATERIFF) {
    ck->ckid = kRiff;
    putLe32(header + 8, ck->fccType);
    length = 12;
  }
  putLe32(header, ck->ckid);
  putLe32(header + 4, ck->cksize);
  int64_t start = position(h);
  if (start < 0 || fwrite(header, 1, static_cast<size_t>(length), h->file) != static_cast<size_t>(length)) {
    return MMIOERR_CANNOTWRITE;
  }
  ck->dwDataOffset = start + 8;
  ck->dwFlags = MMIO_DIRTY;
  return MMSYSERR_NOERROR;
}

int64_t mmioWrite(HMMIO h, const char* buffer, int64_t count) {
  if (count < 0) return -1;
  size_t n = fwrite(buffer, 1, static_cast<size_t>(count), h->file);
  return ferror(h->file) ? -1 : static_cast<int64_t>(n);
}

MMRESULT mmioAscend(HMMIO h, MMCKINFO* ck, uint32_t /*flags*/) {
  // Only chunks made by mmioCreateChunk are patched; a chunk found by mmioDescend is just skipped
  // past.
  if (ck->dwFlags & MMIO_DIRTY) {
    int64_t end = position(h);
    int64_t size = end - ck->dwDataOffset;
    // The size field is 32 bits, so the data from dwDataOffset up to the current position must fit
    // in it; a position before the data start also fails.
    if (end < 0 || size < 0 || size > UINT32_MAX) return MMIOERR_CANNOTWRITE;
    ck->cksize = static_cast<uint32_t>(size);
    // The pad byte goes at the current position before the seek back and is not counted in cksize.
    if ((size & 1) && fputc(0, h->file) == EOF) return MMIOERR_CANNOTWRITE;
    if (!writeLe32At(h, ck->dwDataOffset - 4, ck->cksize)) return MMIOERR_CANNOTWRITE;
    ck->dwFlags &= ~MMIO_DIRTY;
  }
  // For a created chunk this lands just past the pad byte, where the next chunk can begin.
  return seekTo(h, ck->dwDataOffset + padded(ck->cksize)) ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}
