/*
 * Decodes Nellymoser audio through libavcodec, whose functions are looked up at run time with
 * dlopen and dlsym instead of being linked. loadLibav fills a table of function pointers once and
 * hands the same table, or null, to every caller. open builds a mono codec context, a packet and a
 * frame from that table. decode copies each 64-byte block into the packet, sends it and takes back
 * one frame, checking the frame's layout on the first block only, and the destructor frees what
 * open allocated.
 */
#include "nellymoserDecoder.h"

#include <cstring>
#include <dlfcn.h>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace {
constexpr int kBlockBytes = 64;
constexpr int kBlockSamples = 256;

// libavcodec and the ninety libraries it pulls in are loaded on the first FLV file, not at the
// start of every run: loading them costs a program that reads WAVE files more than its work.
struct libav {
  decltype(&avcodec_find_decoder) findDecoder = nullptr;
  decltype(&avcodec_alloc_context3) allocContext = nullptr;
  decltype(&avcodec_open2) openCodec = nullptr;
  decltype(&avcodec_send_packet) sendPacket = nullptr;
  decltype(&avcodec_receive_frame) receiveFrame = nullptr;
  decltype(&avcodec_free_context) freeContext = nullptr;
  decltype(&av_packet_alloc) packetAlloc = nullptr;
  decltype(&av_packet_free) packetFree = nullptr;
  decltype(&av_new_packet) newPacket = nullptr;
  decltype(&av_packet_make_writable) packetMakeWritable = nullptr;
  decltype(&av_log_set_level) logSetLevel = nullptr;
  decltype(&av_frame_alloc) frameAlloc = nullptr;
  decltype(&av_frame_free) frameFree = nullptr;
  decltype(&av_channel_layout_default) channelLayoutDefault = nullptr;
  bool loaded = false;
};

template <class F>
bool resolve(void* library, const char* name, F& function) {
  // Casts the looked-up symbol to the pointer type of the field; the result is false when the
  // symbol is absent.
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// The libraries of the major versions the headers describe; null when they cannot be loaded.
const libav* loadLibav() {
  // Initialized once, on the first call; a failed load is remembered too, so later calls do not
  // retry.
  static const libav loaded = [] {
    libav av;
    // Version-numbered names, so the loaded libraries match the major versions of the headers that
    // the table's types come from.
    const std::string codecName = "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR);
    const std::string utilName = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
    void* codec = dlopen(codecName.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* util = dlopen(utilName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (codec == nullptr || util == nullptr) return av;
    // The && chain stops at the first missing symbol, leaving loaded false so the table is never
    // handed out.
    av.loaded = resolve(codec, "avcodec_find_decoder", av.findDecoder) &&
                resolve(codec, "avcodec_alloc_context3", av.allocContext) &&
                resolve(codec, "avcodec_open2", av.openCodec) &&
                resolve(codec, "avcodec_send_packet", av.sendPacket) &&
                resolve(codec, "avcodec_receive_frame", av.receiveFrame) &&
                resolve(codec, "avcodec_free_context", av.freeContext) &&
                resolve(codec, "av_packet_alloc", av.packetAlloc) && resolve(codec, "av_packet_free", av.packetFree) &&
                resolve(codec, "av_new_packet", av.newPacket) &&
                resolve(codec, "av_packet_make_writable", av.packetMakeWritable) &&
                resolve(util, "av_log_set_level", av.logSetLevel) && resolve(util, "av_frame_alloc", av.frameAlloc) &&
                resolve(util, "av_frame_free", av.frameFree) &&
                resolve(util, "av_channel_layout_default", av.channelLayoutDefault);
    return av;
  }();
  return loaded.loaded ? &loaded : nullptr;
}
}  // namespace

nellymoserDecoder::~nellymoserDecoder() {
  // Whatever was allocated came from the loaded libraries.
  if (m_context == nullptr && m_packet == nullptr && m_frame == nullptr) return;
  const libav* av = loadLibav();
  // Each free function takes the address of its pointer and nulls it.
  av->frameFree(&m_frame);
  av->packetFree(&m_packet);
  av->freeContext(&m_context);
}

bool nellymoserDecoder::open(int sampleRate) {
  const libav* av = loadLibav();
  // Returns before allocating anything when the libraries are missing; whatever is allocated
  // before a later failure is freed by the destructor.
  if (av == nullptr) return false;
  av->logSetLevel(AV_LOG_QUIET);
  const AVCodec* codec = av->findDecoder(AV_CODEC_ID_NELLYMOSER);
  if (codec == nullptr) return false;
  m_context = av->allocContext(codec);
  m_packet = av->packetAlloc();
  m_frame = av->frameAlloc();
  if (m_context == nullptr || m_packet == nullptr || m_frame == nullptr) return false;
  m_context->sample_rate = sampleRate;
  // One channel, matching the mono frames that decode accepts.
  av->channelLayoutDefault(&m_context->ch_layout, 1);
  // The packet's own buffer carries the input padding that libavcodec may read past a block.
  return av->openCodec(m_context, codec, nullptr) == 0 && av->newPacket(m_packet, kBlockBytes) == 0;
}

nellymoserDecoder::blockResult nellymoserDecoder::decode(const unsigned char* block) {
  // Only an opened decoder decodes, so the libraries are loaded.
  const libav* av = loadLibav();
  // The decoder may keep a reference to the packet's buffer after a send, so the buffer is made
  // unshared before it is overwritten.
  if (av->packetMakeWritable(m_packet) < 0) return blockResult::refused;
  memcpy(m_packet->data, block, kBlockBytes);
  m_packet->size = kBlockBytes;
  // One frame is expected per block. A send or receive error refuses only this block, and the same
  // context decodes the next one.
  if (av->sendPacket(m_context, m_packet) < 0 || av->receiveFrame(m_context, m_frame) < 0) {
    return blockResult::refused;
  }
  // Checked once, so later frames are taken to have the same float, mono, 256-sample layout.
  if (!m_frameChecked) {
    if (m_frame->format != AV_SAMPLE_FMT_FLT || m_frame->ch_layout.nb_channels != 1 ||
        m_frame->nb_samples != kBlockSamples) {
      return blockResult::unusable;
    }
    m_frameChecked = true;
  }
  return blockResult::decoded;
}

// For mono float samples, the first data plane holds all 256 values.
const float* nellymoserDecoder::samples() const { return reinterpret_cast<const float*>(m_frame->data[0]); }
