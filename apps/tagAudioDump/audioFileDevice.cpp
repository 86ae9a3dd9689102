// Recording one buffer into the object and playing its data back, through the wave devices.
#include <cstdint>
#include <cstring>

#include "audioFile.h"

namespace {

enum : uint32_t { kDeviceInUse = 2 };

const char kInvalidLength[] = "Invalid recording length.";

// Bytes of a recording of the given length, in whole sample frames; -1 when the length is
// not a number, negative, or beyond a 32-bit buffer, or the format has no frame size.
int64_t recordBytes(const WAVEFORMATEX& format, double seconds) {
  double bytes = static_cast<double>(format.nAvgBytesPerSec) * seconds;
  if (format.nBlockAlign == 0 || !(bytes >= 0) || bytes > INT32_MAX) return -1;
  auto whole = static_cast<int64_t>(bytes);
  return whole - whole % format.nBlockAlign;
}

// Puts a new zero-filled buffer of the given length into the header, freeing the old one.
void renewBuffer(WAVEHDR& header, uint32_t length) {
  delete[] header.lpData;
  header.lpData = new char[length]();
  header.dwBufferLength = length;
  header.dwBytesRecorded = 0;
  header.dwFlags = 0;
  header.dwLoops = 0;
}

}  // namespace

bool audioFile::openWaveIn() {
  if (m_waveInOpen) return true;
  MMRESULT rc = waveInOpen(&m_waveIn, WAVE_MAPPER, &m_format, 0, 0, CALLBACK_NULL);
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 1);
    return false;
  }
  m_waveInOpen = true;
  return true;
}

bool audioFile::openWaveOut() {
  if (m_waveOutOpen) return true;
  MMRESULT rc = waveOutOpen(&m_waveOut, WAVE_MAPPER, &m_format, 0, 0, CALLBACK_NULL);
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 2);
    return false;
  }
  m_waveOutOpen = true;
  return true;
}

// After a failure part way through queueing: the device must not keep a buffer that the next
// record or play frees.
void audioFile::releaseRecordHeader(bool queued) {
  if (queued) waveInReset(m_waveIn);
  waveInUnprepareHeader(m_waveIn, &m_recordHeader, sizeof(WAVEHDR));
}

void audioFile::releasePlayHeader() { waveOutUnprepareHeader(m_waveOut, &m_playHeader, sizeof(WAVEHDR)); }

bool audioFile::record(double seconds) {
  if (!pollRecording()) return false;
  if (m_recording) {
    setErrorText(kDeviceInUse, 0);
    return false;
  }
  // Checked before anything is opened or freed.
  int64_t length = recordBytes(m_format, seconds);
  if (length < 0) {
    m_errorText = kInvalidLength;
    return false;
  }
  if (!openWaveIn()) return false;
  renewBuffer(m_recordHeader, static_cast<uint32_t>(length));

  MMRESULT rc = waveInPrepareHeader(m_waveIn, &m_recordHeader, sizeof(WAVEHDR));
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 1);
    return false;
  }
  rc = waveInAddBuffer(m_waveIn, &m_recordHeader, sizeof(WAVEHDR));
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 1);
    releaseRecordHeader(false);
    return false;
  }
  rc = waveInStart(m_waveIn);
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 1);
    releaseRecordHeader(true);
    return false;
  }
  m_recording = true;
  return true;
}

bool audioFile::resetWaveIn() {
  // A reset device never fills its buffer, so a recording it runs ends here.
  if (m_recording) return stopRecording();
  return resetOpenWaveIn();
}

bool audioFile::pollRecording() {
  if (!m_recording) return true;
  int recorded = getRecordPosition();
  if (recorded == -1) return false;
  if (static_cast<uint32_t>(recorded) >= m_recordHeader.dwBufferLength) stopRecording();
  return true;
}

bool audioFile::play() {
  if (!pollPlaying()) return false;
  if (m_playing) {
    setErrorText(kDeviceInUse, 0);
    return false;
  }
  if (!openWaveOut()) return false;
  uint32_t length = m_dataBytes > 0 ? static_cast<uint32_t>(m_dataBytes) : 0;
  renewBuffer(m_playHeader, length);
  if (length > 0) memcpy(m_playHeader.lpData, m_data, length);

  MMRESULT rc = waveOutPrepareHeader(m_waveOut, &m_playHeader, sizeof(WAVEHDR));
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 2);
    return false;
  }
  rc = waveOutWrite(m_waveOut, &m_playHeader, sizeof(WAVEHDR));
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 2);
    releasePlayHeader();
    return false;
  }
  m_playing = true;
  m_paused = false;
  return true;
}

bool audioFile::pause() {
  if (m_paused) return true;
  MMRESULT rc = waveOutPause(m_waveOut);
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 2);
    return false;
  }
  m_paused = true;
  return true;
}

bool audioFile::resume() {
  if (!m_paused) return true;
  MMRESULT rc = waveOutRestart(m_waveOut);
  if (rc != MMSYSERR_NOERROR) {
    setErrorText(rc, 2);
    return false;
  }
  m_paused = false;
  return true;
}

bool audioFile::pollPlaying() {
  if (!m_playing) return true;
  int played = getPlayPosition();
  if (played == -1) return false;
  if (static_cast<uint32_t>(played) >= m_playHeader.dwBufferLength) stopPlaying();
  return true;
}

int audioFile::getPlayPosition() {
  if (!m_playing) return 0;
  MMTIME time;
  time.wType = TIME_BYTES;
  return bytePosition(waveOutGetPosition(m_waveOut, &time, sizeof time), time, 2);
}

bool audioFile::isRecording() {
  pollRecording();
  return m_recording;
}

bool audioFile::isPlaying() {
  pollPlaying();
  return m_playing;
}
