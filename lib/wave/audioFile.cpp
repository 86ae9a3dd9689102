/*
 * Keeps one wave in memory and drives the Windows waveform and multimedia-file calls around it.
 * Reading goes through openWavData, which leaves a file positioned at its data chunk. readWavFile
 * then loads the bytes into m_data and expands mu-law codes to 16-bit PCM, while readWavSamples
 * converts them block by block into ints without keeping them. The recording and playback paths
 * share the stop, reset and close helpers, which run in a fixed order and stop at the first device
 * error, whose text setErrorText stores. m_format is the state every reader and converter consults
 * for the width of a sample.
 */
#include "audioFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "byteOrder.h"
#include "fatalError.h"
#include "largeBuffer.h"

namespace {

// Indexed both by the codes of the enum below and by setErrorText source 0, so each code's value
// must stay its text's position here.
const char* const kErrorTexts[] = {
    "No error.",
    "Wave format mismatch.",
    "Device required in use.",
    "MMTIME required time format not supported.",
    "File open error.",
    "File close error.",
    "File chunk read error.",
    "File data read error.",
    "File chunk write error.",
    "File data write error.",
};

enum : uint32_t {
  kFormatMismatch = 1,
  kTimeFormat = 3,
  kOpenError = 4,
  kChunkReadError = 6,
  kDataReadError = 7,
};

// G.711 mu-law expansion of one code.
int16_t muLawToLinear(unsigned char code) {
  unsigned char c = static_cast<unsigned char>(~code);
  int exponent = (c >> 4) & 7;
  int mantissa = c & 15;
  // Traced: code 0xFF inverts to 0, with exponent 0 and mantissa 0, so (0 + 132) - 132 = 0. Code
  // 0x00 inverts to 0xFF, with exponent 7 and mantissa 15, so (120 + 132) * 128 - 132 = 32124,
  // which the sign bit negates to -32124.
  int magnitude = ((mantissa * 8 + 132) << exponent) - 132;
  return static_cast<int16_t>((c & 0x80) ? -magnitude : magnitude);
}

// count sample values of 8 or 16 bits from the bytes as a WAVE file stores them.
void pcmToInt(const unsigned char* bytes, int count, int bits, int* dst) {
  // 8-bit values stay unsigned (0 to 255), while 16-bit values are sign-extended through int16_t,
  // so the bytes 0xFF 0xFF give -1, not 65535.
  if (bits == 8) {
    for (int i = 0; i < count; ++i) dst[i] = bytes[i];
  } else {
    for (int i = 0; i < count; ++i) dst[i] = static_cast<int16_t>(readLe16(bytes + 2 * i));
  }
}

}  // namespace

audioFile::audioFile(uint16_t channels, int sampleRate, int bitsPerSample) {
  closeAll();
  // setPcmFormat ends the process on out-of-range values instead of returning an error.
  setPcmFormat(channels, sampleRate, bitsPerSample);
}

audioFile::~audioFile() { closeAll(); }

void audioFile::setPcmFormat(uint16_t channels, int sampleRate, int bitsPerSample) {
  // Computed in 64 bits so the range checks below see the true product before the narrowing casts.
  // For example, 2 channels of 16 bits give a block align of 4 and, at 16000 Hz, 64000 bytes per
  // second.
  int64_t blockAlign = static_cast<int64_t>(channels) * bitsPerSample / 8;
  int64_t bytesPerSec = static_cast<int64_t>(sampleRate) * blockAlign;
  if (sampleRate < 0 || bitsPerSample < 0 || bitsPerSample > UINT16_MAX || blockAlign > UINT16_MAX ||
      bytesPerSec > UINT32_MAX) {
    fatalErrorf("Wave format out of range: %d channels, %d Hz, %d bits (block align at most %d bytes, "
                "at most %u bytes per second)",
                channels, sampleRate, bitsPerSample, UINT16_MAX, UINT32_MAX);
  }
  m_format.wFormatTag = WAVE_FORMAT_PCM;
  m_format.nChannels = channels;
  m_format.nSamplesPerSec = static_cast<uint32_t>(sampleRate);
  m_format.wBitsPerSample = static_cast<uint16_t>(bitsPerSample);
  m_format.nBlockAlign = static_cast<uint16_t>(blockAlign);
  m_format.nAvgBytesPerSec = static_cast<uint32_t>(bytesPerSec);
  m_format.cbSize = 0;
}

bool audioFile::closeAll() {
  // Stopping a recording copies what was captured into the data, which freeData below then drops.
  // Any failure returns false and leaves every later step undone, so a later call resumes from the
  // step that failed.
  if (m_recording && !stopRecording()) return false;
  if (m_playing && !stopPlaying()) return false;
  if (!resetOpenWaveIn()) return false;
  if (m_waveOutOpen && !closeWaveOut()) return false;
  freeData();
  // Both header buffers are released last, after the devices that may hold them prepared have been
  // reset and closed.
  for (WAVEHDR* header : {&m_recordHeader, &m_playHeader}) {
    delete[] header->lpData;
    header->lpData = nullptr;
    header->dwBufferLength = 0;
    header->dwFlags = 0;
    header->dwLoops = 0;
  }
  return true;
}

void audioFile::setErrorText(uint32_t code, int source) {
  if (source == 0) {
    m_errorText = code < std::size(kErrorTexts) ? kErrorTexts[code] : "Unspecified error.";
  } else if (source == 1 || source == 2) {
    // Starts empty so the text is empty if the device call writes nothing.
    char text[MAXERRORLENGTH] = "";
    if (source == 1) waveInGetErrorTextA(code, text, sizeof text);
    else waveOutGetErrorTextA(code, text, sizeof text);
    m_errorText = text;
  }
}

bool audioFile::resetOpenWaveIn() {
  if (!m_waveInOpen) return true;
  // Each step runs only after the previous one succeeded. The first failing code becomes the error
  // text and m_waveInOpen stays true, so a later call retries the whole sequence.
  MMRESULT rc = waveInReset(m_waveIn);
  if (rc == MMSYSERR_NOERROR && (m_recordHeader.dwFlags & WHDR_PREPARED)) {
    rc = waveInUnprepareHeader(m_waveIn, &m_recordHeader, sizeof(WAVEHDR));
  }
  // Closed as well as reset: otherwise every later open would take a new handle.
  if (rc == MMSYSERR_NOERROR) rc = waveInClose(m_waveIn);
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 1);
    return false;
  }
  m_waveInOpen = false;
  return true;
}

bool audioFile::stopRecording() {
  if (!m_recording) return true;
  int recorded = getRecordPosition();
  // -1 means bytePosition has already set the error text.
  if (recorded == -1) return false;
  // Clamped to the record buffer: a position of 100000 bytes with a 64000-byte buffer keeps 64000,
  // and a negative position keeps none.
  int kept = static_cast<int>(std::min<int64_t>(std::max(recorded, 0), m_recordHeader.dwBufferLength));
  if (!allocateData(kept)) {
    setErrorText(kDataReadError, 0);
    return false;
  }
  if (kept > 0) memcpy(m_data, m_recordHeader.lpData, static_cast<size_t>(kept));
  // Cleared before the device is released, so the copied data stays and recording counts as
  // stopped even when resetOpenWaveIn fails.
  m_recording = false;
  return resetOpenWaveIn();
}

int audioFile::getRecordPosition() {
  // Not recording reads as position 0, not as an error.
  if (!m_recording) return 0;
  MMTIME time;
  time.wType = TIME_BYTES;
  // Asks for bytes; the device may answer in another time format, which bytePosition refuses.
  return bytePosition(waveInGetPosition(m_waveIn, &time, sizeof time), time, 1);
}

int audioFile::bytePosition(MMRESULT rc, const MMTIME& time, int source) {
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, source);
    return -1;
  }
  if (time.wType != TIME_BYTES) {
    setErrorText(kTimeFormat, 0);
    return -1;
  }
  // Clamped so a byte count above INT_MAX does not turn negative in the int result.
  return static_cast<int>(std::min<uint32_t>(time.u.cb, INT_MAX));
}

bool audioFile::stopPlaying() {
  if (!m_playing) return true;
  // The reset returns the queued header before it is unprepared. The flags are cleared only when
  // both calls succeed, and the device is then closed.
  MMRESULT rc = waveOutReset(m_waveOut);
  if (rc == MMSYSERR_NOERROR) rc = waveOutUnprepareHeader(m_waveOut, &m_playHeader, sizeof(WAVEHDR));
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 2);
    return false;
  }
  m_playing = false;
  m_paused = false;
  return closeWaveOut();
}

bool audioFile::closeWaveOut() {
  if (!m_waveOutOpen) return true;
  MMRESULT rc = waveOutClose(m_waveOut);
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 2);
    return false;
  }
  m_waveOutOpen = false;
  return true;
}

void audioFile::freeData() {
  delete[] m_data;
  m_data = nullptr;
  m_dataBytes = 0;
}

bool audioFile::allocateData(int n) {
  // freeData runs first, so the old data is gone on every return; when allocation fails, m_data is
  // null and m_dataBytes is 0.
  freeData();
  if (n <= 0) return true;
  m_data = new (std::nothrow) char[static_cast<size_t>(n)];
  if (m_data == nullptr) return false;
  adviseLargeBuffer(m_data, static_cast<size_t>(n));
  memset(m_data, 0, static_cast<size_t>(n));
  m_dataBytes = n;
  return true;
}

bool audioFile::failWith(HMMIO file, uint32_t code) {
  if (file != nullptr) mmioClose(file, 0);
  setErrorText(code, 0);
  return false;
}

bool audioFile::openWavData(const char* fileName, HMMIO& file, int& dataBytes) {
  file = mmioOpenA(fileName, nullptr, MMIO_READ | MMIO_ALLOCBUF);
  if (file == nullptr) return failWith(nullptr, kOpenError);

  MMCKINFO riff;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  // MMIO_FINDRIFF looks for a RIFF chunk of form type WAVE, and the fmt and data searches below
  // are confined to it by passing riff as the parent.
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return failWith(file, kChunkReadError);

  MMCKINFO chunk;
  chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return failWith(file, kChunkReadError);
  // The chunk's bytes overlay the current image, so fields beyond a short chunk keep their values.
  unsigned char image[WAVE_FORMAT_IMAGE_BYTES];
  waveFormatToImage(m_format, image);
  // Reads no more than the image holds, even when the chunk is longer; an extensible tail is read
  // separately below.
  int64_t wanted = std::min<int64_t>(chunk.cksize, WAVE_FORMAT_IMAGE_BYTES);
  if (mmioRead(file, reinterpret_cast<char*>(image), wanted) != wanted) return failWith(file, kChunkReadError);
  m_format = waveFormatFromImage(image);
  // The extension is read only when the chunk is long enough to hold it; otherwise the tag stays
  // extensible.
  if (m_format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && chunk.cksize >= WAVE_FORMAT_EXTENSIBLE_BYTES) {
    constexpr int64_t kExtensionBytes = WAVE_FORMAT_EXTENSIBLE_BYTES - WAVE_FORMAT_IMAGE_BYTES;
    unsigned char extension[kExtensionBytes];
    if (mmioRead(file, reinterpret_cast<char*>(extension), kExtensionBytes) != kExtensionBytes) {
      return failWith(file, kChunkReadError);
    }
    // Its samples are PCM, which is all that readers of the format need to know.
    if (isPcmSubFormat(extension + (WAVE_FORMAT_SUBFORMAT_OFFSET - WAVE_FORMAT_IMAGE_BYTES))) {
      m_format.wFormatTag = WAVE_FORMAT_PCM;
    }
  }
  // Ascending to the end of the fmt chunk puts the file past it, where the search for the data
  // chunk begins.
  mmioAscend(file, &chunk, 0);

  chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return failWith(file, kChunkReadError);
  int64_t fileEnd = mmioSeek(file, 0, SEEK_END);
  // For example, a data chunk at offset 44 that declares 1000 bytes, in a file ending at 544,
  // holds only 500 and is refused as truncated. The seek back to the data start is needed because
  // measuring the end moved the position there.
  if (chunk.cksize == 0 || chunk.cksize > INT_MAX || fileEnd - chunk.dwDataOffset < chunk.cksize ||
      mmioSeek(file, chunk.dwDataOffset, SEEK_SET) != chunk.dwDataOffset) {
    return failWith(file, kDataReadError);
  }
  dataBytes = static_cast<int>(chunk.cksize);
  return true;
}

bool audioFile::readWavFile(const char* fileName) {
  HMMIO file = nullptr;
  int size = 0;
  if (!openWavData(fileName, file, size)) return false;
  if (!allocateData(size)) return failWith(file, kDataReadError);
  if (mmioRead(file, m_data, size) != size) return failWith(file, kDataReadError);
  mmioClose(file, 0);

  // The codes are expanded in place to 16-bit PCM only after checking that the doubled size and
  // format fields fit; otherwise the result is false and the codes stay as read.
  if (m_format.wFormatTag == WAVE_FORMAT_MULAW) {
    if (!muLawExpansionFits(m_dataBytes)) {
      setErrorText(kDataReadError, 0);
      return false;
    }
    muLaw2pcm();
  }
  return true;
}

bool audioFile::readWavSamples(const char* fileName, std::vector<int>& samples, const wavSizeCheck& accept) {
  // Cleared first, so samples is empty after every false return.
  samples.clear();
  HMMIO file = nullptr;
  int size = 0;
  if (!openWavData(fileName, file, size)) return false;
  // The object drops any data it held; the samples come back only through the vector.
  freeData();
  bool muLaw = m_format.wFormatTag == WAVE_FORMAT_MULAW;
  if (muLaw && !muLawExpansionFits(size)) return failWith(file, kDataReadError);
  // Bytes per sample value; 0 for the widths that give none.
  int width = muLaw ? 1 : m_format.wBitsPerSample == 8 ? 1 : m_format.wBitsPerSample == 16 ? 2 : 0;
  // accept sees the value count, so 32000 bytes of 16-bit data are offered as 16000 values.
  if (accept && !accept(m_format, width > 0 ? size / width : 0)) {
    mmioClose(file, 0);
    return false;
  }
  if (width > 0) {
    samples.reserve(static_cast<size_t>(size / width));
    adviseLargeBuffer(samples.data(), samples.capacity() * sizeof(int));
  }
  // Blocks small enough to stay in cache: the file's bytes are never held whole.
  constexpr int kBlockBytes = 1 << 16;
  // A file smaller than one block allocates only its own size.
  std::vector<unsigned char> block(static_cast<size_t>(std::min(size, kBlockBytes)));
  for (int left = size; left > 0;) {
    int n = std::min(left, kBlockBytes);
    if (mmioRead(file, reinterpret_cast<char*>(block.data()), n) != n) {
      samples.clear();
      return failWith(file, kDataReadError);
    }
    left -= n;
    if (width == 0) continue;
    size_t first = samples.size();
    // n / width drops an odd last byte of 16-bit data. With 65537 bytes, the first block gives
    // 32768 values and the second, of one byte, gives none; blocks are even in size, so only the
    // last one can be odd.
    samples.resize(first + static_cast<size_t>(n / width));
    int* out = samples.data() + first;
    if (muLaw) {
      for (int i = 0; i < n; ++i) out[i] = muLawToLinear(block[static_cast<size_t>(i)]);
    } else {
      pcmToInt(block.data(), n / width, m_format.wBitsPerSample, out);
    }
  }
  mmioClose(file, 0);
  // The format then describes the returned values, which are 16-bit PCM.
  if (muLaw) setMuLawExpandedFormat();
  return true;
}

bool audioFile::muLawExpansionFits(int64_t codes) const {
  // For 1 channel at 8000 Hz, the block align of 2 and 16000 bytes per second fit. Allowing at
  // most INT_MAX / 2 codes keeps their doubled byte count inside an int.
  int64_t blockAlign = int64_t{m_format.nChannels} * 2;
  return codes <= INT_MAX / 2 && blockAlign <= UINT16_MAX && blockAlign * m_format.nSamplesPerSec <= UINT32_MAX;
}

void audioFile::setMuLawExpandedFormat() {
  m_format.wFormatTag = WAVE_FORMAT_PCM;
  m_format.wBitsPerSample = 16;
  // Each code becomes one 16-bit value, so the block align and byte rate are twice those of the
  // 8-bit codes.
  m_format.nBlockAlign = static_cast<uint16_t>(m_format.nChannels * 2);
  m_format.nAvgBytesPerSec = static_cast<uint32_t>(m_format.nBlockAlign) * m_format.nSamplesPerSec;
}

void audioFile::muLaw2pcm() {
  int codes = m_dataBytes;
  if (!muLawExpansionFits(codes)) {
    setErrorText(kDataReadError, 0);
    return;
  }
  // The codes are detached before allocateData, which would otherwise free them; on failure they
  // are put back with their size.
  char* muLaw = m_data;
  m_data = nullptr;
  if (!allocateData(2 * codes)) {
    m_data = muLaw;
    m_dataBytes = codes;
    setErrorText(kDataReadError, 0);
    return;
  }
  auto* out = reinterpret_cast<unsigned char*>(m_data);
  for (int i = 0; i < codes; ++i) {
    // Written little-endian, the order that getData and a WAVE file expect.
    putLe16(out + 2 * i, static_cast<uint16_t>(muLawToLinear(static_cast<unsigned char>(muLaw[i]))));
  }
  delete[] muLaw;
  setMuLawExpandedFormat();
}

int audioFile::getData(int* dst, int n) {
  // bytesPerSample is 0 below 8 bits, and widths other than 8 and 16 give no values.
  int bytesPerSample = m_format.wBitsPerSample / 8;
  if (bytesPerSample == 0 || n <= 0) return 0;
  if (m_format.wBitsPerSample != 8 && m_format.wBitsPerSample != 16) return 0;
  // For example, 10 bytes of 16-bit data with n = 100 give 5 values; the return value is how many
  // were written.
  int count = std::min(m_dataBytes / bytesPerSample, n);
  pcmToInt(reinterpret_cast<const unsigned char*>(m_data), count, m_format.wBitsPerSample, dst);
  return count;
}

uint16_t audioFile::getChannels() const { return m_format.nChannels; }
