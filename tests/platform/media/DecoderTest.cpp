#include "platform/media/Decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/media/ByteStore.h"

namespace {

// Sound heard from a seek to 3.5 s until the picture at 5.5 s: the same for a file whose
// timestamps start at 10 s as for the one that starts at 0 (same packets), about 2 s of it. The
// seek goes back to the key frame at 3 s, so sound from before the target is read and must be
// left out on either scale.
TEST(DecoderTest, SoundAfterASeekStartsAtTheTargetWhateverTheFileStartsAt) {
    auto heardAfterSeek = [](const std::string& path) {
        media::Decoder decoder(std::make_shared<media::FileByteStore>(path));
        EXPECT_EQ(decoder.open(), media::Decoder::Result::Ok) << path;
        size_t frames = 0;
        decoder.onAudio = [&](const int16_t*, size_t count) { frames += count; };
        EXPECT_EQ(decoder.seek(3.5), media::Decoder::Result::Ok) << path;
        EXPECT_EQ(decoder.decodeTo(5.5), media::Decoder::Result::Ok) << path;
        EXPECT_NEAR(decoder.frame()->seconds, 5.5, 0.05) << path;
        return static_cast<double>(frames) / 44100;
    };
    const double fromZero = heardAfterSeek(VANTORO_TEST_VIDEO);
    const double fromTen = heardAfterSeek(VANTORO_LATE_TEST_VIDEO);
    EXPECT_NEAR(fromZero, 2.0, 0.3);
    // A few packets of 1024 samples either way.
    EXPECT_NEAR(fromTen, fromZero, 0.1);
}

}  // namespace
