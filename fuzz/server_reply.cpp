// Hostile server replies: the envelope, every typed reading of "data" and the masked copy that
// goes to the log, without a crash and without a secret left in the clear.
#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

void readEverything(const nlohmann::json& object, int depth) {
    if (!object.is_object() || depth > 8) return;
    for (const auto& [key, value] : object.items()) {
        (void)ns::textValue(object, key);
        (void)ns::integerValue(object, key);
        readEverything(ns::objectValue(object, key), depth + 1);
        for (const auto& element : ns::arrayValue(object, key))
            readEverything(element, depth + 1);
        (void)value;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ns::Reply reply = ns::decodeReply(bytes);
    readEverything(*reply.data, 0);
    // Reading past members of "data" refuses exactly what reading them refuses.
    const std::string_view lists[] = {"consult", "index"};
    const ns::Reply light = ns::decodeReply(bytes, lists);
    if (light.decoded != reply.decoded || light.success != reply.success) __builtin_trap();
    (void)ns::integerValue(std::string(bytes));

    // A token in the reply reaches the log only as "***".
    const std::string logged = ns::redactReply(bytes);
    if (reply.decoded && reply.root->contains("token")) {
        const auto back = ns::parseJson(logged);
        if (!back || back->value("token", std::string()) != "***") __builtin_trap();
    }
    ns::setLogSinkForTesting([](std::string_view line) {
        if (line.size() > ns::kMaxLogLineBytes + 64) __builtin_trap();
    });
    ns::logReply("fuzz", bytes);
    if (reply.decoded) ns::logReply("fuzz", reply);
    ns::setLogSinkForTesting(nullptr);
    return 0;
}
