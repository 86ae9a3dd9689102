#pragma once
// One wave in memory: its format, its sample bytes (as a WAVE file stores them: channels
// interleaved, 8-bit unsigned, 16-bit signed little-endian) and the state of a recording and a
// playback device. Failing members keep a text of the error and return false (or -1).
//
// The members marked "extraction tool" are built into tagAudioDump only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "waveDevice.h"
#include "waveFormat.h"

class audioFile {
 public:
  audioFile(uint16_t channels, int sampleRate, int bitsPerSample);
  ~audioFile();
  audioFile(const audioFile&) = delete;
  audioFile& operator=(const audioFile&) = delete;

  bool closeAll();
  // Source 0: the table of the class; 1 and 2: the recording and playback devices' texts;
  // any other source leaves the text unchanged.
  void setErrorText(uint32_t code, int source);
  bool stopRecording();
  int getRecordPosition();
  bool stopPlaying();
  bool closeWaveOut();

  bool readWavFile(const char* fileName);
  // readWavFile and getData in one pass, block by block, so that the file's bytes are never
  // held whole: the samples of an 8-bit, 16-bit or mu-law file as getData would hand them out
  // (none for other widths, whose data are still read). The format is the file's (16 bits for
  // mu-law) and the object keeps no data. False, with the error text, where readWavFile fails.
  // accept, when given, sees the format and the number of sample values before any is read, and
  // refuses the file by returning false (the error text is then left as it was).
  using wavSizeCheck = std::function<bool(const WAVEFORMATEX& format, int sampleValues)>;
  bool readWavSamples(const char* fileName, std::vector<int>& samples, const wavSizeCheck& accept = nullptr);
  void muLaw2pcm();
  int getData(int* dst, int n);
  int getDataBytes() const { return m_dataBytes; }
  int getSampleRate() const { return static_cast<int>(m_format.nSamplesPerSec); }
  int getBitsPerSample() const { return m_format.wBitsPerSample; }
  // PCM also for a read mu-law file and for an extensible file whose sub-format is PCM.
  uint16_t getFormatTag() const { return m_format.wFormatTag; }
  uint16_t getChannels() const;

  // Extraction tool: format, samples, raw bytes and files, WAVE writing.
  bool setFormat(uint16_t channels, int sampleRate, uint16_t bitsPerSample);
  bool checkFormat(uint16_t channels, int sampleRate, uint16_t bitsPerSample);
  void setData(const int* samples, int n);
  int getSampleCount() const;
  int getRawData(char* dst, int n) const;
  void setRawData(const char* src, int n);
  char* getDataPointer();
  bool readRawFile(const char* fileName);
  bool writeRawFile(const char* fileName);
  bool writeWavFile(const char* fileName, bool muLaw);
  static void pcm2muLaw(unsigned char* dst, const short* src, int n);
  std::string getErrorText() const;
  void clearErrorText();

  // Extraction tool: recording and playback. Progress is seen only by polling.
  bool openWaveIn();
  bool record(double seconds);
  bool resetWaveIn();
  bool pollRecording();
  bool openWaveOut();
  bool play();
  bool pause();
  bool resume();
  bool pollPlaying();
  int getPlayPosition();
  bool isRecording();
  bool isPlaying();
  bool isPaused() const { return m_paused; }

 private:
  // When the recording device is open: resets it, unprepares the record header if the device
  // still holds it prepared, and closes it.
  bool resetOpenWaveIn();
  // Gives a header that failed part way through being queued back to the device's idle state.
  void releaseRecordHeader(bool queued);
  void releasePlayHeader();
  // The byte count of a device's position answer; -1 with the error text (of the source, or
  // of an answer in another time format) when there is none.
  int bytePosition(MMRESULT rc, const MMTIME& time, int source);
  void setPcmFormat(uint16_t channels, int sampleRate, int bitsPerSample);
  void freeData();
  // Replaces the data by n zero bytes (none for n <= 0); false when memory runs out.
  bool allocateData(int n);
  // Opens a WAVE file, reads its format and finds its data chunk, of which it checks the size:
  // the file is left open at the first data byte, their count in dataBytes. False, with the
  // error text and the file closed, when any of that fails.
  bool openWavData(const char* fileName, HMMIO& file, int& dataBytes);
  // The doubled size of so many codes and the 16-bit format fields stay in range.
  bool muLawExpansionFits(int64_t codes) const;
  void setMuLawExpandedFormat();
  // Closes the file and records the code; always false.
  bool failWith(HMMIO file, uint32_t code);

  WAVEFORMATEX m_format;
  WAVEHDR m_recordHeader;
  WAVEHDR m_playHeader;
  HWAVEIN m_waveIn = nullptr;
  HWAVEOUT m_waveOut = nullptr;
  bool m_recording = false;
  bool m_playing = false;
  bool m_paused = false;
  bool m_waveInOpen = false;
  bool m_waveOutOpen = false;
  char* m_data = nullptr;
  int32_t m_dataBytes = 0;
  std::string m_errorText;
};
