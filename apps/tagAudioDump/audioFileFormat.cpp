// The format members of audioFile that only the extraction tool carries.
#include "audioFile.h"

// The format is set only when closeAll succeeds; otherwise false is returned and m_format is left
// unchanged.
bool audioFile::setFormat(uint16_t channels, int sampleRate, uint16_t bitsPerSample) {
  if (!closeAll()) return false;
  setPcmFormat(channels, sampleRate, bitsPerSample);
  return true;
}

bool audioFile::checkFormat(uint16_t channels, int sampleRate, uint16_t bitsPerSample) {
  // Matches only PCM with all three values equal. Casting the rate to int64 keeps the comparison
  // signed, so a negative sampleRate never matches.
  if (m_format.wFormatTag == WAVE_FORMAT_PCM && m_format.nChannels == channels &&
      static_cast<int64_t>(m_format.nSamplesPerSec) == sampleRate && m_format.wBitsPerSample == bitsPerSample) {
    return true;
  }
  setErrorText(1, 0);
  return false;
}

// Divides the data bytes by the bytes per sample, counting every channel; for example, 1000 bytes
// at 16 bits gives 500. Widths below 8 bits give 0.
int audioFile::getSampleCount() const {
  int bytesPerSample = m_format.wBitsPerSample / 8;
  return bytesPerSample == 0 ? 0 : m_dataBytes / bytesPerSample;
}

std::string audioFile::getErrorText() const { return m_errorText; }

void audioFile::clearErrorText() { m_errorText.clear(); }
