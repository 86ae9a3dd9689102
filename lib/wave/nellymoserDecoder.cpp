#include "nellymoserDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace {
constexpr int kBlockBytes = 64;
constexpr int kBlockSamples = 256;
}  // namespace

nellymoserDecoder::~nellymoserDecoder() {
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_context);
}

bool nellymoserDecoder::open(int sampleRate) {
  av_log_set_level(AV_LOG_QUIET);
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_NELLYMOSER);
  if (codec == nullptr) return false;
  m_context = avcodec_alloc_context3(codec);
  m_packet = av_packet_alloc();
  m_frame = av_frame_alloc();
  if (m_context == nullptr || m_packet == nullptr || m_frame == nullptr) return false;
  m_context->sample_rate = sampleRate;
  av_channel_layout_default(&m_context->ch_layout, 1);
  // The packet's own buffer carries the input padding that libavcodec may read past a block.
  return avcodec_open2(m_context, codec, nullptr) == 0 && av_new_packet(m_packet, kBlockBytes) == 0;
}

nellymoserDecoder::blockResult nellymoserDecoder::decode(const unsigned char* block) {
  if (av_packet_make_writable(m_packet) < 0) return blockResult::refused;
  memcpy(m_packet->data, block, kBlockBytes);
  m_packet->size = kBlockBytes;
  if (avcodec_send_packet(m_context, m_packet) < 0 || avcodec_receive_frame(m_context, m_frame) < 0) {
    return blockResult::refused;
  }
  if (!m_frameChecked) {
    if (m_frame->format != AV_SAMPLE_FMT_FLT || m_frame->ch_layout.nb_channels != 1 ||
        m_frame->nb_samples != kBlockSamples) {
      return blockResult::unusable;
    }
    m_frameChecked = true;
  }
  return blockResult::decoded;
}

const float* nellymoserDecoder::samples() const { return reinterpret_cast<const float*>(m_frame->data[0]); }
