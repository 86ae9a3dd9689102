// Writing a RIFF WAVE file, as PCM or as G.711 mu-law.
#include <vector>

#include "audioFile.h"
#include "byteOrder.h"

namespace {

// These are the codes passed to setErrorText and failWith; the raw-file functions use the same
// numbers as literals (4, 5, 9).
enum : uint32_t { kFormatMismatch = 1, kOpenError = 4, kCloseError = 5, kChunkWriteError = 8, kDataWriteError = 9 };

// Clips the magnitude to 32635 and adds the bias 132. The exponent is the highest set bit among
// bits 7..14, less 7, and the mantissa is the four bits below it; the sign, exponent and mantissa
// are then inverted together. For example, 1000 becomes 1132, which gives exponent 3 and mantissa
// 1, so the code is ~0x31 = 0xCE.
unsigned char linearToMuLaw(short x) {
  constexpr int kBias = 132;
  constexpr int kClip = 32635;
  int sign = x < 0 ? 0x80 : 0;
  // The sample is widened before negation, so -32768 becomes 32768 and is then clipped.
  int magnitude = x < 0 ? -static_cast<int>(x) : x;
  if (magnitude > kClip) magnitude = kClip;
  magnitude += kBias;
  int exponent = 7;
  while (exponent > 0 && !(magnitude & (0x80 << exponent))) --exponent;
  int mantissa = (magnitude >> (exponent + 3)) & 15;
  return static_cast<unsigned char>(~(sign | (exponent << 4) | mantissa));
}

}  // namespace

// Converts one code per sample, so dst must hold n bytes.
void audioFile::pcm2muLaw(unsigned char* dst, const short* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = linearToMuLaw(src[i]);
}

bool audioFile::writeWavFile(const char* fileName, bool muLaw) {
  // Mu-law output is only made from 16-bit samples.
  if (muLaw && m_format.wBitsPerSample != 16) {
    setErrorText(kFormatMismatch, 0);
    return false;
  }
  WAVEFORMATEX format = m_format;
  std::vector<unsigned char> codes;
  if (muLaw) {
    // nAvgBytesPerSec is computed in 32 bits below, so a rate times channels above UINT32_MAX is
    // rejected first.
    if (uint64_t{m_format.nSamplesPerSec} * m_format.nChannels > UINT32_MAX) {
      setErrorText(kFormatMismatch, 0);
      return false;
    }
    format.wFormatTag = WAVE_FORMAT_MULAW;
    format.wBitsPerSample = 8;
    // Each channel takes one byte per sample, so the block align equals the channel count.
    format.nBlockAlign = m_format.nChannels;
    format.nAvgBytesPerSec = m_format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    // The data is read as little-endian 16-bit values; an odd trailing byte is dropped.
    int count = m_dataBytes / 2;
    std::vector<short> samples(static_cast<size_t>(count));
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_data);
    for (int i = 0; i < count; ++i) samples[i] = static_cast<short>(readLe16(bytes + 2 * i));
    codes.resize(samples.size());
    pcm2muLaw(codes.data(), samples.data(), count);
  }

  HMMIO file = mmioOpenA(fileName, nullptr, MMIO_CREATE | MMIO_WRITE);
  if (file == nullptr) return failWith(nullptr, kOpenError);
  MMCKINFO riff;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  // MMIO_CREATERIFF opens the outer RIFF chunk, and its size is fixed up when it is ascended at
  // the end.
  if (mmioCreateChunk(file, &riff, MMIO_CREATERIFF) != MMSYSERR_NOERROR) return failWith(file, kChunkWriteError);

  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  chunk.cksize = WAVE_FORMAT_IMAGE_BYTES;
  if (mmioCreateChunk(file, &chunk, 0) != MMSYSERR_NOERROR) return failWith(file, kChunkWriteError);
  unsigned char image[WAVE_FORMAT_IMAGE_BYTES];
  waveFormatToImage(format, image);
  if (mmioWrite(file, reinterpret_cast<const char*>(image), WAVE_FORMAT_IMAGE_BYTES) != WAVE_FORMAT_IMAGE_BYTES ||
      mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) {
    return failWith(file, kChunkWriteError);
  }

  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  // The data size starts at 0; mmioAscend writes the real size after the bytes.
  chunk.cksize = 0;
  if (mmioCreateChunk(file, &chunk, 0) != MMSYSERR_NOERROR) return failWith(file, kChunkWriteError);
  const char* data = muLaw ? reinterpret_cast<const char*>(codes.data()) : m_data;
  int64_t size = muLaw ? static_cast<int64_t>(codes.size()) : m_dataBytes;
  if (size > 0 && mmioWrite(file, data, size) != size) return failWith(file, kDataWriteError);
  // The data chunk must be ascended before the RIFF chunk so that both sizes are corrected in
  // nesting order.
  if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR || mmioAscend(file, &riff, 0) != MMSYSERR_NOERROR) {
    return failWith(file, kChunkWriteError);
  }
  if (mmioClose(file, 0) != MMSYSERR_NOERROR) {
    setErrorText(kCloseError, 0);
    return false;
  }
  return true;
}
