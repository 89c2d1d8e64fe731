#include "platform/ui/WebImageBinding.h"

#include "platform/core/StandIn.h"

namespace ui {

WebImageBinding::Table& WebImageBinding::table() {
    if (auto* standIn = ns::StandIn<Table>::current()) return *standIn;
    static Table bound;
    return bound;
}

void WebImageBinding::bind(const std::shared_ptr<View>& target, int slot, const std::string& url,
                           const std::shared_ptr<Image>& placeholder, Apply apply,
                           ImageCache::Completion completion) {
    if (!target) return;
    const Table::Key key{target.get(), slot};
    cancel(key.first, slot);
    apply(placeholder);

    const uint64_t serial = ++table().lastSerial_;
    table().entries_[key] = Table::Entry{target, 0, serial, url};
    std::weak_ptr<View> weakTarget = target;
    const auto load = ImageCache::shared().loadImage(
        url,
        [key, serial, weakTarget, apply = std::move(apply), completion = std::move(completion)](
            const std::shared_ptr<Image>& image, const std::string& error) {
            auto& entries = table().entries_;
            auto entry = entries.find(key);
            if (entry == entries.end() || entry->second.serial != serial) return;
            entries.erase(entry);
            if (!weakTarget.lock()) return;
            if (image) apply(image);
            if (completion) completion(image, error);
        },
        weakTarget);
    // Unless it was answered at once, the slot now waits for that load.
    auto& entries = table().entries_;
    auto entry = entries.find(key);
    if (entry != entries.end() && entry->second.serial == serial) entry->second.load = load;
}

void WebImageBinding::cancel(const View* target, int slot) {
    auto& entries = table().entries_;
    auto entry = entries.find({target, slot});
    if (entry == entries.end()) return;
    const auto load = entry->second.load;
    entries.erase(entry);
    ImageCache::shared().cancel(load);
}

std::string WebImageBinding::loadingURL(const View* target, int slot) {
    const auto& entries = table().entries_;
    auto entry = entries.find({target, slot});
    if (entry == entries.end() || entry->second.target.expired()) return "";
    return entry->second.url;
}

}  // namespace ui
