/*
 * Simulates the wave backend in memory. Each public in/out call forwards to one shared helper for
 * its kind. Each helper first calls enter, which logs the call and applies any scripted failure,
 * and only then checks the handle and arguments. Open devices live in m_devices keyed by handle,
 * and m_prepared records which handle each header was prepared on. Data moves only when a test
 * calls advance, which fills recording buffers from the generator or appends played bytes to
 * m_played and retires buffers in queue order.
 */
#include "fakeWaveDevice.h"

#include <algorithm>
#include <cstdio>

namespace testsupport {

namespace {

// Turns an HWAVEIN or HWAVEOUT back into the integer key that open stored in m_devices.
template <typename Handle>
uintptr_t id(Handle handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

// Block align and byte rate must agree with the other fields. For example, 2 channels of 16 bits
// need nBlockAlign 4, and at 16000 Hz nAvgBytesPerSec 64000. The product is widened to 64 bits
// before the comparison.
bool validFormat(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nChannels >= 1 &&
         f.nSamplesPerSec > 0 && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
         f.nAvgBytesPerSec == static_cast<uint64_t>(f.nSamplesPerSec) * f.nBlockAlign;
}

// Any code is accepted; snprintf truncates the message to textSize and always terminates it.
MMRESULT errorText(MMRESULT code, char* text, uint32_t textSize) {
  if (text == nullptr || textSize == 0) return MMSYSERR_INVALPARAM;
  snprintf(text, textSize, "fake device error %u", code);
  return MMSYSERR_NOERROR;
}

}  // namespace

// Indexed by the enumerator's value, so kNames must keep exactly the order and count (17) of
// WaveCall.
const char* waveCallName(WaveCall call) {
  static const char* const kNames[] = {
      "waveInOpen",  "waveInPrepareHeader",  "waveInUnprepareHeader",  "waveInAddBuffer", "waveInStart",
      "waveInReset", "waveInClose",          "waveInGetPosition",      "waveOutOpen",     "waveOutPrepareHeader",
      "waveOutUnprepareHeader", "waveOutWrite", "waveOutPause", "waveOutRestart", "waveOutReset", "waveOutClose",
      "waveOutGetPosition",
  };
  return kNames[static_cast<int>(call)];
}

// nth is stored as the countdown callsLeft that enter decrements.
void FakeWaveDevice::failCall(WaveCall call, int nth, MMRESULT code, bool persistent) {
  m_failures.push_back({call, nth, code, persistent});
}

std::vector<WaveCall> FakeWaveDevice::calls() const {
  std::vector<WaveCall> result;
  for (const WaveCallRecord& r : m_log) result.push_back(r.call);
  return result;
}

// Handles only grow from m_nextHandle, so scanning the map backwards meets the most recently
// opened handle first.
uintptr_t FakeWaveDevice::openHandle(WaveDirection direction) const {
  for (auto it = m_devices.rbegin(); it != m_devices.rend(); ++it) {
    if (it->second.direction == direction) return it->first;
  }
  return 0;
}

// Map order makes this ascending handle order, then front-to-back queue order.
std::vector<const WAVEHDR*> FakeWaveDevice::queuedBuffers() const {
  std::vector<const WAVEHDR*> headers;
  for (const auto& [handle, device] : m_devices) {
    for (const QueuedBuffer& b : device.queue) headers.push_back(b.header);
  }
  return headers;
}

// The call is logged before any failure is applied, so failed calls appear in the log too. Every
// matching failure with callsLeft above 1 counts down on each call. With nth 3, the first two
// calls go through and the third returns code. A persistent failure stays at 1, so it fires on
// every later call. An nth of 0 or 1 fires on the next call. Erasing invalidates the iterator, but
// the return follows at once.
MMRESULT FakeWaveDevice::enter(WaveCall call, uintptr_t handle) {
  m_log.push_back({call, handle});
  for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
    if (it->call != call) continue;
    if (it->callsLeft > 1) {
      --it->callsLeft;
      continue;
    }
    MMRESULT code = it->code;
    if (!it->persistent) m_failures.erase(it);
    return code;
  }
  return MMSYSERR_NOERROR;
}

FakeWaveDevice::Device* FakeWaveDevice::find(uintptr_t handle, WaveDirection direction) {
  auto it = m_devices.find(handle);
  return it != m_devices.end() && it->second.direction == direction ? &it->second : nullptr;
}

MMRESULT FakeWaveDevice::open(WaveCall call, WaveDirection direction, uintptr_t* handle, uint32_t deviceId,
                              const WAVEFORMATEX* format, uint32_t flags) {
  // The handle is logged as 0 here and replaced only once the open succeeds.
  if (MMRESULT rc = enter(call, 0)) return rc;
  // Checked after enter, so the call is still logged and a scripted per-call failure takes
  // precedence.
  if (m_openFailure != MMSYSERR_NOERROR) return m_openFailure;
  // Only WAVE_MAPPER with CALLBACK_NULL is accepted; callers that ask for callbacks get
  // MMSYSERR_INVALPARAM.
  if (handle == nullptr || format == nullptr || deviceId != WAVE_MAPPER || flags != CALLBACK_NULL) {
    return MMSYSERR_INVALPARAM;
  }
  if (m_oneHandlePerDirection && openHandle(direction) != 0) return MMSYSERR_ALLOCATED;
  if (!validFormat(*format)) return WAVERR_BADFORMAT;
  // Handles start at 0x1000, are never reused and so never collide with the 0 meaning none.
  uintptr_t opened = m_nextHandle++;
  Device& device = m_devices[opened];
  device.direction = direction;
  device.format = *format;
  // back() is the record that enter pushed for this call.
  m_log.back().handle = opened;
  *handle = opened;
  return MMSYSERR_NOERROR;
}

MMRESULT FakeWaveDevice::prepare(WaveCall call, WaveDirection direction, uintptr_t handle, WAVEHDR* header,
                                 uint32_t headerSize) {
  if (MMRESULT rc = enter(call, handle)) return rc;
  if (find(handle, direction) == nullptr) return MMSYSERR_INVALHANDLE;
  if (headerSize != sizeof(WAVEHDR) || header == nullptr || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  auto it = m_prepared.find(header);
  // A header may be prepared again on the same handle, but preparing it on another handle is
  // rejected until it is unprepared.
  if (it != m_prepared.end() && it->second != handle) return MMSYSERR_INVALPARAM;
  m_prepared[header] = handle;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT FakeWaveDevice::unprepare(WaveCall call, WaveDirection direction, uintptr_t handle, WAVEHDR* header,
                                   uint32_t headerSize) {
  if (MMRESULT rc = enter(call, handle)) return rc;
  if (find(handle, direction) == nullptr) return MMSYSERR_INVALHANDLE;
  if (headerSize != sizeof(WAVEHDR) || header == nullptr) return MMSYSERR_INVALPARAM;
  auto it = m_prepared.find(header);
  // Like the real call: a header that is not prepared is left as it is.
  if (it == m_prepared.end()) return MMSYSERR_NOERROR;
  // The preparing handle must match, and a queued header cannot be unprepared until advance or
  // reset marks it done.
  if (it->second != handle) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  m_prepared.erase(it);
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT FakeWaveDevice::enqueue(WaveCall call, WaveDirection direction, uintptr_t handle, WAVEHDR* header,
                                 uint32_t headerSize) {
  if (MMRESULT rc = enter(call, handle)) return rc;
  Device* device = find(handle, direction);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (headerSize != sizeof(WAVEHDR) || header == nullptr) return MMSYSERR_INVALPARAM;
  auto it = m_prepared.find(header);
  if (it == m_prepared.end() || it->second != handle) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Clears DONE, sets INQUEUE and zeroes dwBytesRecorded. The queue entry copies lpData and
  // dwBufferLength now, so later edits to the header do not change what advance touches.
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->dwBytesRecorded = 0;
  device->queue.push_back({header, header->lpData, header->dwBufferLength, 0});
  return MMSYSERR_NOERROR;
}

MMRESULT FakeWaveDevice::reset(WaveCall call, WaveDirection direction, uintptr_t handle) {
  if (MMRESULT rc = enter(call, handle)) return rc;
  Device* device = find(handle, direction);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  // Marks every queued buffer done without moving data. Position returns to 0, so the generator
  // restarts at offset 0. A recording must be started again; a playback's pause flag is left as it
  // was.
  for (QueuedBuffer& b : device->queue) b.header->dwFlags = (b.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  device->queue.clear();
  device->position = 0;
  device->started = false;
  return MMSYSERR_NOERROR;
}

MMRESULT FakeWaveDevice::close(WaveCall call, WaveDirection direction, uintptr_t handle) {
  if (MMRESULT rc = enter(call, handle)) return rc;
  Device* device = find(handle, direction);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  // Closing is refused while any buffer is queued. Headers prepared on the handle stay in
  // m_prepared after a close.
  if (!device->queue.empty()) return WAVERR_STILLPLAYING;
  m_devices.erase(handle);
  return MMSYSERR_NOERROR;
}

MMRESULT FakeWaveDevice::position(WaveCall call, WaveDirection direction, uintptr_t handle, MMTIME* time,
                                  uint32_t timeSize) {
  if (MMRESULT rc = enter(call, handle)) return rc;
  Device* device = find(handle, direction);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (time == nullptr || timeSize != sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  if (m_milliseconds) {
    time->wType = TIME_MS;
    // Integer milliseconds, truncated: for example, 32000 bytes at 64000 bytes per second give
    // 500.
    time->u.ms = static_cast<uint32_t>(device->position * 1000 / device->format.nAvgBytesPerSec);
  } else {
    time->wType = TIME_BYTES;
    time->u.cb = static_cast<uint32_t>(device->position);
  }
  return MMSYSERR_NOERROR;
}

// A pointer to member lets inStart, outPause and outRestart share one helper that sets started or
// paused.
MMRESULT FakeWaveDevice::setFlag(WaveCall call, WaveDirection direction, uintptr_t handle, bool Device::*flag,
                                 bool value) {
  if (MMRESULT rc = enter(call, handle)) return rc;
  Device* device = find(handle, direction);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->*flag = value;
  return MMSYSERR_NOERROR;
}

// Writes or reads from the buffer's current fill point. Recorded bytes come from the generator at
// the device's running position, so the pattern continues across buffers. dwBytesRecorded holds
// the buffer's total so far.
void FakeWaveDevice::transfer(Device& device, QueuedBuffer& buffer, uint32_t bytes) {
  char* data = buffer.data + buffer.done;
  if (device.direction == WaveDirection::in) {
    for (uint32_t i = 0; i < bytes; ++i) data[i] = static_cast<char>(m_generator(device.position + i));
    buffer.header->dwBytesRecorded = buffer.done + bytes;
  } else {
    m_played.append(data, bytes);
  }
  buffer.done += bytes;
  device.position += bytes;
}

bool FakeWaveDevice::advance(uintptr_t handle, uint64_t bytes) {
  auto it = m_devices.find(handle);
  if (it == m_devices.end()) return false;
  Device& device = it->second;
  // A recording before inStart, or a paused playback, is a valid handle that does not move, so it
  // returns true.
  if (device.direction == WaveDirection::in ? !device.started : device.paused) return true;
  const uint32_t frame = device.format.nBlockAlign;
  // Rounds down to whole frames: with nBlockAlign 4, advancing 10 bytes moves 8.
  uint64_t left = bytes / frame * frame;
  while (!device.queue.empty()) {
    QueuedBuffer& buffer = device.queue.front();
    // Room is also whole frames. A buffer is retired as soon as no frame fits, even with left at
    // 0. A buffer filled exactly is retired in the same advance. A remainder shorter than a frame
    // is left unfilled.
    uint32_t room = (buffer.length - buffer.done) / frame * frame;
    if (room == 0) {
      buffer.header->dwFlags = (buffer.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
      device.queue.pop_front();
      continue;
    }
    if (left == 0) break;
    auto step = static_cast<uint32_t>(std::min<uint64_t>(room, left));
    transfer(device, buffer, step);
    left -= step;
  }
  return true;
}

MMRESULT FakeWaveDevice::inOpen(HWAVEIN* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t,
                                uintptr_t, uint32_t flags) {
  uintptr_t handle = 0;
  // A null output pointer is passed on as null, so open rejects it with MMSYSERR_INVALPARAM after
  // logging the call.
  MMRESULT rc = open(WaveCall::inOpen, WaveDirection::in, device != nullptr ? &handle : nullptr, deviceId, format,
                     flags);
  // The caller's handle is written only on success and is left untouched on failure.
  if (rc == MMSYSERR_NOERROR) *device = reinterpret_cast<HWAVEIN>(handle);
  return rc;
}
MMRESULT FakeWaveDevice::inPrepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) {
  return prepare(WaveCall::inPrepare, WaveDirection::in, id(device), header, headerSize);
}
MMRESULT FakeWaveDevice::inUnprepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) {
  return unprepare(WaveCall::inUnprepare, WaveDirection::in, id(device), header, headerSize);
}
MMRESULT FakeWaveDevice::inAddBuffer(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) {
  return enqueue(WaveCall::inAddBuffer, WaveDirection::in, id(device), header, headerSize);
}
MMRESULT FakeWaveDevice::inStart(HWAVEIN device) {
  return setFlag(WaveCall::inStart, WaveDirection::in, id(device), &Device::started, true);
}
MMRESULT FakeWaveDevice::inReset(HWAVEIN device) { return reset(WaveCall::inReset, WaveDirection::in, id(device)); }
MMRESULT FakeWaveDevice::inClose(HWAVEIN device) { return close(WaveCall::inClose, WaveDirection::in, id(device)); }
MMRESULT FakeWaveDevice::inGetPosition(HWAVEIN device, MMTIME* time, uint32_t timeSize) {
  return position(WaveCall::inGetPosition, WaveDirection::in, id(device), time, timeSize);
}
MMRESULT FakeWaveDevice::inGetErrorText(MMRESULT code, char* text, uint32_t textSize) {
  return errorText(code, text, textSize);
}

MMRESULT FakeWaveDevice::outOpen(HWAVEOUT* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t,
                                 uintptr_t, uint32_t flags) {
  uintptr_t handle = 0;
  MMRESULT rc = open(WaveCall::outOpen, WaveDirection::out, device != nullptr ? &handle : nullptr, deviceId, format,
                     flags);
  if (rc == MMSYSERR_NOERROR) *device = reinterpret_cast<HWAVEOUT>(handle);
  return rc;
}
MMRESULT FakeWaveDevice::outPrepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  return prepare(WaveCall::outPrepare, WaveDirection::out, id(device), header, headerSize);
}
MMRESULT FakeWaveDevice::outUnprepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  return unprepare(WaveCall::outUnprepare, WaveDirection::out, id(device), header, headerSize);
}
MMRESULT FakeWaveDevice::outWrite(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) {
  return enqueue(WaveCall::outWrite, WaveDirection::out, id(device), header, headerSize);
}
MMRESULT FakeWaveDevice::outPause(HWAVEOUT device) {
  return setFlag(WaveCall::outPause, WaveDirection::out, id(device), &Device::paused, true);
}
MMRESULT FakeWaveDevice::outRestart(HWAVEOUT device) {
  return setFlag(WaveCall::outRestart, WaveDirection::out, id(device), &Device::paused, false);
}
MMRESULT FakeWaveDevice::outReset(HWAVEOUT device) {
  return reset(WaveCall::outReset, WaveDirection::out, id(device));
}
MMRESULT FakeWaveDevice::outClose(HWAVEOUT device) {
  return close(WaveCall::outClose, WaveDirection::out, id(device));
}
MMRESULT FakeWaveDevice::outGetPosition(HWAVEOUT device, MMTIME* time, uint32_t timeSize) {
  return position(WaveCall::outGetPosition, WaveDirection::out, id(device), time, timeSize);
}
MMRESULT FakeWaveDevice::outGetErrorText(MMRESULT code, char* text, uint32_t textSize) {
  return errorText(code, text, textSize);
}

}  // namespace testsupport
