/*
 * Builds the engine from the codec module's entry, resolved once, passing onAudio by address so
 * that later assignments reach it.
 */
#include "platform/media/Decoder.h"

#include "platform/media/ByteStore.h"

namespace media {

Decoder::Decoder(std::shared_ptr<ByteStore> bytes) {
    static auto* const create = ns::moduleFunction<DecoderEntry>(kDecoderModule, kDecoderEntry);
    engine_.reset(create(std::move(bytes), &onAudio));
}

Decoder::~Decoder() = default;

}  // namespace media
