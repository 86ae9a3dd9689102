#pragma once
// libavcodec's Nellymoser decoder, one state for a whole file: 64-byte blocks in, 256 floats
// on a +-1.0 scale out.

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

class nellymoserDecoder {
 public:
  nellymoserDecoder() = default;
  ~nellymoserDecoder();
  nellymoserDecoder(const nellymoserDecoder&) = delete;
  nellymoserDecoder& operator=(const nellymoserDecoder&) = delete;

  // Mono at the given rate. False when there is no Nellymoser decoder or it does not open.
  bool open(int sampleRate);

  enum class blockResult { decoded, refused, unusable };
  // Decodes one 64-byte block into 256 floats at samples(). A block the decoder refuses leaves
  // nothing; a frame that is not 256 mono floats makes the decoder unusable.
  blockResult decode(const unsigned char* block);
  const float* samples() const;

 private:
  AVCodecContext* m_context = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  bool m_frameChecked = false;
};
