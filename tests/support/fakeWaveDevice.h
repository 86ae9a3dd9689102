#pragma once
// A scripted wave-device backend for tests: deterministic (no threads, timers or sleeps), with
// progress only through advance(), failures on request, and a log of the calls it received.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "waveDeviceBackend.h"

namespace testsupport {

enum class WaveCall {
  inOpen, inPrepare, inUnprepare, inAddBuffer, inStart, inReset, inClose, inGetPosition,
  outOpen, outPrepare, outUnprepare, outWrite, outPause, outRestart, outReset, outClose, outGetPosition,
};
const char* waveCallName(WaveCall call);

enum class WaveDirection { in, out };

struct WaveCallRecord {
  WaveCall call;
  uintptr_t handle;  // for an open: the handle handed out, 0 when it failed
};

class FakeWaveDevice : public waveDeviceBackend {
 public:
  // Every open returns code (MMSYSERR_NOERROR: opens work again).
  void failOpens(MMRESULT code) { m_openFailure = code; }
  // A second open handle in the same direction gets MMSYSERR_ALLOCATED.
  void allowOneHandlePerDirection(bool on) { m_oneHandlePerDirection = on; }
  // Positions answer in TIME_MS instead of TIME_BYTES.
  void answerInMilliseconds(bool on) { m_milliseconds = on; }
  // The byte recorded at each offset since the device was opened or reset.
  void setRecordedBytes(std::function<unsigned char(uint64_t)> generator) { m_generator = std::move(generator); }
  // The nth call of `call` from now on (1: the next) returns code and does nothing else;
  // persistent: that call and every later one.
  void failCall(WaveCall call, int nth, MMRESULT code, bool persistent = false);
  void clearFailures() { m_failures.clear(); }

  // Moves the device of handle on by the whole frames in bytes: a recording only once started,
  // a playback only while not paused. Each queued buffer takes frames until no further frame
  // fits; it is then marked done and leaves the queue. False for a handle that is not open.
  bool advance(uintptr_t handle, uint64_t bytes);

  const std::vector<WaveCallRecord>& log() const { return m_log; }
  std::vector<WaveCall> calls() const;
  void clearLog() { m_log.clear(); }
  // The most recently opened handle of the direction that is still open; 0 when none is.
  uintptr_t openHandle(WaveDirection direction) const;
  int openHandles() const { return static_cast<int>(m_devices.size()); }
  int preparedHeaders() const { return static_cast<int>(m_prepared.size()); }
  // The headers queued on any handle, in handle and queue order.
  std::vector<const WAVEHDR*> queuedBuffers() const;
  // Every byte played so far, on any handle.
  const std::string& played() const { return m_played; }

  MMRESULT inOpen(HWAVEIN* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                  uintptr_t instance, uint32_t flags) override;
  MMRESULT inPrepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) override;
  MMRESULT inUnprepareHeader(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) override;
  MMRESULT inAddBuffer(HWAVEIN device, WAVEHDR* header, uint32_t headerSize) override;
  MMRESULT inStart(HWAVEIN device) override;
  MMRESULT inReset(HWAVEIN device) override;
  MMRESULT inClose(HWAVEIN device) override;
  MMRESULT inGetPosition(HWAVEIN device, MMTIME* time, uint32_t timeSize) override;
  MMRESULT inGetErrorText(MMRESULT code, char* text, uint32_t textSize) override;

  MMRESULT outOpen(HWAVEOUT* device, uint32_t deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                   uintptr_t instance, uint32_t flags) override;
  MMRESULT outPrepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) override;
  MMRESULT outUnprepareHeader(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) override;
  MMRESULT outWrite(HWAVEOUT device, WAVEHDR* header, uint32_t headerSize) override;
  MMRESULT outPause(HWAVEOUT device) override;
  MMRESULT outRestart(HWAVEOUT device) override;
  MMRESULT outReset(HWAVEOUT device) override;
  MMRESULT outClose(HWAVEOUT device) override;
  MMRESULT outGetPosition(HWAVEOUT device, MMTIME* time, uint32_t timeSize) override;
  MMRESULT outGetErrorText(MMRESULT code, char* text, uint32_t textSize) override;

 private:
  // The buffer is taken as it was queued, as a device would: one freed while still queued is
  // then read or written after its release, which the sanitizers catch.
  struct QueuedBuffer {
    WAVEHDR* header;
    char* data;
    uint32_t length;
    uint32_t done;  // bytes recorded or played
  };
  struct Device {
    WaveDirection direction = WaveDirection::in;
    WAVEFORMATEX format{};
    bool started = false;
    bool paused = false;
    uint64_t position = 0;
    std::deque<QueuedBuffer> queue;
  };
  struct Failure {
    WaveCall call;
    int callsLeft;
    MMRESULT code;
    bool persistent;
  };

  // Logs the call and gives the failure injected for it, if any.
  MMRESULT enter(WaveCall call, uintptr_t handle);
  Device* find(uintptr_t handle, WaveDirection direction);
  MMRESULT open(WaveCall call, WaveDirection direction, uintptr_t* handle, uint32_t deviceId,
                const WAVEFORMATEX* format, uint32_t flags);
  MMRESULT prepare(WaveCall call, WaveDirection direction, uintptr_t handle, WAVEHDR* header, uint32_t headerSize);
  MMRESULT unprepare(WaveCall call, WaveDirection direction, uintptr_t handle, WAVEHDR* header,
                     uint32_t headerSize);
  MMRESULT enqueue(WaveCall call, WaveDirection direction, uintptr_t handle, WAVEHDR* header, uint32_t headerSize);
  MMRESULT reset(WaveCall call, WaveDirection direction, uintptr_t handle);
  MMRESULT close(WaveCall call, WaveDirection direction, uintptr_t handle);
  MMRESULT position(WaveCall call, WaveDirection direction, uintptr_t handle, MMTIME* time, uint32_t timeSize);
  MMRESULT setFlag(WaveCall call, WaveDirection direction, uintptr_t handle, bool Device::*flag, bool value);
  void transfer(Device& device, QueuedBuffer& buffer, uint32_t bytes);

  std::map<uintptr_t, Device> m_devices;
  std::map<const WAVEHDR*, uintptr_t> m_prepared;  // header -> the handle it was prepared on
  uintptr_t m_nextHandle = 0x1000;
  std::vector<WaveCallRecord> m_log;
  std::vector<Failure> m_failures;
  MMRESULT m_openFailure = MMSYSERR_NOERROR;
  bool m_oneHandlePerDirection = false;
  bool m_milliseconds = false;
  std::function<unsigned char(uint64_t)> m_generator = [](uint64_t i) {
    return static_cast<unsigned char>(i * 37 + 11);
  };
  std::string m_played;
};

// Installs a backend for a scope and puts the previous one back.
class WaveBackendGuard {
 public:
  explicit WaveBackendGuard(waveDeviceBackend& backend) : m_previous(setWaveDeviceBackend(&backend)) {}
  ~WaveBackendGuard() { setWaveDeviceBackend(m_previous); }
  WaveBackendGuard(const WaveBackendGuard&) = delete;
  WaveBackendGuard& operator=(const WaveBackendGuard&) = delete;

 private:
  waveDeviceBackend* m_previous;
};

}  // namespace testsupport
