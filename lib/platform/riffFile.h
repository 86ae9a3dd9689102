#pragma once
// RIFF chunk walker standing in for the multimedia file functions: open a file, descend into
// a RIFF form or a chunk, read or write its data, ascend out of it, close.
#include <cstdint>

using FOURCC = uint32_t;
using MMRESULT = uint32_t;

// The four characters as a little-endian number, as they lie in the file.
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<unsigned char>(a)) |
         (static_cast<FOURCC>(static_cast<unsigned char>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<unsigned char>(c)) << 16) |
         (static_cast<FOURCC>(static_cast<unsigned char>(d)) << 24);
}

// Open flags.
constexpr uint32_t MMIO_READ = 0x0;
constexpr uint32_t MMIO_WRITE = 0x1;
constexpr uint32_t MMIO_ALLOCBUF = 0x10000;
constexpr uint32_t MMIO_CREATE = 0x1000;
// Descend and create flags.
constexpr uint32_t MMIO_FINDCHUNK = 0x10;
constexpr uint32_t MMIO_FINDRIFF = 0x20;
constexpr uint32_t MMIO_CREATERIFF = 0x20;
// Chunk flag: created by this walker, its size is patched on ascending.
constexpr uint32_t MMIO_DIRTY = 0x10000000;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 266;
constexpr MMRESULT MMIOERR_CANNOTWRITE = 268;
constexpr MMRESULT MMIOERR_CANNOTCLOSE = 261;

struct MMCKINFO {
  FOURCC ckid = 0;
  uint32_t cksize = 0;
  FOURCC fccType = 0;         // form type of a RIFF chunk
  int64_t dwDataOffset = 0;   // file offset of the chunk's data
  uint32_t dwFlags = 0;
};

struct riffStream;
using HMMIO = riffStream*;

// Opens for reading (MMIO_READ) or creates for writing (MMIO_CREATE | MMIO_WRITE); info is
// not used. Only a regular file opens (fileOpen). Null on failure.
HMMIO mmioOpenA(const char* fileName, void* info, uint32_t flags);
MMRESULT mmioClose(HMMIO file, uint32_t flags);

// Reading. MMIO_FINDRIFF finds, from the current position, a "RIFF" chunk whose form type is
// ck->fccType; MMIO_FINDCHUNK finds a chunk whose id is ck->ckid. Other chunks are skipped by
// their size and pad byte; the search ends at the end of the file (size fields of enclosing
// chunks are not trusted). On success the position is the start of the chunk's data (after
// the form type of a RIFF chunk); when nothing is found it stays where it was.
MMRESULT mmioDescend(HMMIO file, MMCKINFO* ck, const MMCKINFO* parent, uint32_t flags);
// Bytes read (fewer at the end of the file), or -1 on error.
int64_t mmioRead(HMMIO file, char* buffer, int64_t count);
// Moves like fseek; the new position, or -1.
int64_t mmioSeek(HMMIO file, int64_t offset, int origin);

// Writing. Creates a chunk (MMIO_CREATERIFF: a RIFF form of type ck->fccType) at the current
// position with the size ck->cksize for now.
MMRESULT mmioCreateChunk(HMMIO file, MMCKINFO* ck, uint32_t flags);
// Bytes written, or -1 on error.
int64_t mmioWrite(HMMIO file, const char* buffer, int64_t count);

// Leaves a chunk: a created one gets its real size patched in and a zero pad byte after an odd
// size; then the position moves to the chunk's data start + size + pad.
MMRESULT mmioAscend(HMMIO file, MMCKINFO* ck, uint32_t flags);
