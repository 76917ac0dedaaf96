/*
 * Stores, copies and decodes interleaved float samples. Offsets arrive in frames and are
 * multiplied by the channel count to index the shared buffer; writes go through WritableData,
 * which swaps in a private copy when someone else holds that buffer. Decode lets libsndfile pull
 * the caller's bytes through the Vio callbacks, checks the header's figures before allocating, and
 * builds the clip only after reading ends, so a failure never yields a half-filled one.
 */
#include "engine/io/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samplesPerChannel, int channels,
                                             int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels_ = std::max(1, channels);
  clip->frequency_ = std::max(1, frequency);
  clip->samples_ = std::max(0, samplesPerChannel);
  clip->data_->assign(static_cast<std::size_t>(clip->samples_) * clip->channels_, 0.0f);
  return clip;
}

std::vector<float>& AudioClip::WritableData() {
  // Another holder (the mixer, or a clip copied from this one) keeps reading the old samples.
  if (data_.use_count() > 1) data_ = std::make_shared<std::vector<float>>(*data_);
  return *data_;
}

// An offset equal to samples_ is accepted and copies nothing. With 10 stereo frames, offset 8 and
// 6 values, start is 16 and n is 4, so the last two values are dropped.
bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  std::vector<float>& samples = WritableData();
  const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  const std::size_t n = std::min(data.size(), samples.size() - start);
  std::copy_n(data.begin(), n, samples.begin() + static_cast<std::ptrdiff_t>(start));
  return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  if (offsetSamples < 0 || offsetSamples > samples_) return false;
  const std::vector<float>& samples = *data_;
  const std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  const std::size_t n = std::min(data.size(), samples.size() - start);
  std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), n, data.begin());
  std::fill(data.begin() + static_cast<std::ptrdiff_t>(n), data.end(), 0.0f);
  return true;
}

namespace {

// A read-only view of the bytes for libsndfile's virtual I/O.
struct MemoryFile {
  const std::uint8_t* data;
  std::size_t size;
  sf_count_t pos = 0;
};

sf_count_t VioLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->size); }

// Seeking past the end stops at the end; a negative target returns -1 and leaves pos alone, so pos
// stays within 0..size for VioRead.
sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(f->size);
  sf_count_t target = 0;
  switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = f->pos + offset; break;
    case SEEK_END: target = size + offset; break;
    default: return -1;
  }
  if (target < 0) return -1;
  f->pos = std::min(target, size);
  return f->pos;
}

sf_count_t VioRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(f->size);
  if (count <= 0 || f->pos >= size) return 0;
  const sf_count_t n = std::min(count, size - f->pos);
  std::memcpy(ptr, f->data + f->pos, static_cast<std::size_t>(n));
  f->pos += n;
  return n;
}

sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t VioTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(const Bytes& data, std::string name, std::string* error) {
  return Decode(data.data(), data.size(), std::move(name), error);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::uint8_t* data, std::size_t size, std::string name,
                                             std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (data == nullptr || size == 0) return fail("sound data is empty");
  SF_VIRTUAL_IO io{VioLength, VioSeek, VioRead, VioWrite, VioTell};
  // The callbacks keep using this object's address, so it must outlive snd. Closer is declared
  // later and therefore destroyed first, closing snd while file still exists.
  MemoryFile file{data, size, 0};
  SF_INFO info{};
  SNDFILE* snd = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (snd == nullptr) return fail(std::string("not a WAV, OGG or FLAC sound (") + sf_strerror(nullptr) + ")");
  struct Closer {
    SNDFILE* s;
    ~Closer() { sf_close(s); }
  } closer{snd};

  if (info.channels <= 0 || info.channels > 64) return fail("sound has an invalid channel count");
  if (info.samplerate <= 0) return fail("sound has an invalid sample rate");
  // Dividing the limit avoids overflow in frames * channels and relies on the channel check above
  // to rule out zero. Stereo allows 67108864 / 2 = 33554432 frames, which also fits the later cast
  // to int.
  if (info.frames < 0 || info.frames > kMaxDecodedSamples / info.channels) {
    return fail("sound is longer than the decoding limit");
  }

  std::vector<float> samples(static_cast<std::size_t>(info.frames) * info.channels);
  sf_count_t got = 0;
  while (got < info.frames) {
    // Counts are in frames, hence the scaled write position: after 1000 stereo frames the next one
    // lands at index 2000.
    const sf_count_t n = sf_readf_float(snd, samples.data() + got * info.channels, info.frames - got);
    if (n <= 0) break;
    got += n;
  }
  // A sound that stops early keeps the frames it yielded, and a header claiming 0 frames gives an
  // empty clip.
  if (got == 0 && info.frames > 0) return fail("sound does not decode");
  samples.resize(static_cast<std::size_t>(got) * info.channels);

  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels_ = info.channels;
  clip->frequency_ = info.samplerate;
  clip->samples_ = static_cast<int>(got);
  clip->data_ = std::make_shared<std::vector<float>>(std::move(samples));
  return clip;
}

}  // namespace engine
