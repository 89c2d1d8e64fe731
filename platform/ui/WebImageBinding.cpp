#include "platform/ui/WebImageBinding.h"

#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Whether the user may see the view's place: in a window, and not beneath a full-screen
// presented page (as on a phone, where such a page takes the screen it covers out of the
// window while it is shown).
bool isShown(const View& view) {
    auto window = view.window();
    return window && !window->isCoveredByPresentation(view);
}

}  // namespace

WebImageBinding::Table& WebImageBinding::table() {
    if (auto* standIn = ns::StandIn<Table>::current()) return *standIn;
    static Table bound;
    return bound;
}

WebImageBinding::Table::Table() {
    passObserver_ = ns::RunLoop::main().addPassObserver([this] { followWindows(); });
}

// The loads it names go with their image cache, which is reset or destroyed before it.
WebImageBinding::Table::~Table() {
    ns::RunLoop::main().removePassObserver(passObserver_);
}

void WebImageBinding::Table::followWindows() {
    std::vector<std::pair<Key, uint64_t>> resumed;
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        auto target = entry->second.target.lock();
        if (!target) {
            // The image cache drops the load of a view that is gone.
            entry = entries_.erase(entry);
            continue;
        }
        Entry& binding = entry->second;
        const bool inTree = binding.hasBeenShown || target->superview();
        if (isShown(*target)) {
            binding.hasBeenShown = true;
            if (binding.load == 0) resumed.emplace_back(entry->first, binding.serial);
        } else if (!inTree) {
            // Never set aside, so a load of 0 is one that waited for this pass to start.
            if (binding.load == 0) resumed.emplace_back(entry->first, binding.serial);
        } else if (binding.load != 0) {
            const auto load = binding.load;
            binding.load = 0;
            ImageCache::shared().cancel(load);
        }
        ++entry;
    }
    // Apart from the walk: a picture held in memory answers before startLoad returns.
    for (const auto& [key, serial] : resumed)
        startLoad(key, serial);
}

void WebImageBinding::bind(const std::shared_ptr<View>& target, int slot, const std::string& url,
                           const std::shared_ptr<Image>& placeholder, Apply apply,
                           ImageCache::Completion completion) {
    if (!target) return;
    const Table::Key key{target.get(), slot};
    // A list answered twice binds its rows twice to the same pictures: the load under way (or
    // set aside) is kept, so that no download is dropped only to be asked for again. The newer
    // binding's callbacks take the older's place.
    auto& entries = table().entries_;
    if (auto same = entries.find(key); same != entries.end() && same->second.url == url &&
                                       same->second.target.lock() == target &&
                                       !ImageCache::shared().imageFromMemoryCache(url)) {
        apply(placeholder);
        same->second.apply = std::move(apply);
        same->second.completion = std::move(completion);
        return;
    }
    cancel(key.first, slot);
    apply(placeholder);

    const uint64_t serial = ++table().lastSerial_;
    table().entries_[key] =
        Table::Entry{target, 0, serial, url, std::move(apply), std::move(completion), false};
    // For a view not shown, only what is answered at once (a picture in memory, an address
    // that is none) is taken now; whether it will be shown is known at the end of the pass (a
    // cell is configured before it joins its list). Starting now would let a quick disk miss
    // reach the network before that.
    if (isShown(*target) || !net::isWebAddress(url) ||
        ImageCache::shared().imageFromMemoryCache(url)) {
        startLoad(key, serial);
    } else {
        ns::RunLoop::main().wakeUp();
    }
}

void WebImageBinding::startLoad(Table::Key key, uint64_t serial) {
    auto& entries = table().entries_;
    auto entry = entries.find(key);
    if (entry == entries.end() || entry->second.serial != serial) return;
    const std::string url = entry->second.url;
    std::weak_ptr<View> weakTarget = entry->second.target;
    const auto load = ImageCache::shared().loadImage(
        url,
        [key, serial](const std::shared_ptr<Image>& image, const std::string& error) {
            auto& entries = table().entries_;
            auto entry = entries.find(key);
            if (entry == entries.end() || entry->second.serial != serial) return;
            auto target = entry->second.target.lock();
            Apply apply = std::move(entry->second.apply);
            ImageCache::Completion completion = std::move(entry->second.completion);
            entries.erase(entry);
            if (!target) return;
            if (image) apply(image);
            if (completion) completion(image, error);
        },
        weakTarget);
    // Unless it was answered at once, the slot now waits for that load.
    entry = entries.find(key);
    if (entry != entries.end() && entry->second.serial == serial) entry->second.load = load;
}

void WebImageBinding::cancel(const View* target, int slot) {
    auto& entries = table().entries_;
    auto entry = entries.find({target, slot});
    if (entry == entries.end()) return;
    const auto load = entry->second.load;
    entries.erase(entry);
    if (load != 0) ImageCache::shared().cancel(load);
}

std::string WebImageBinding::loadingURL(const View* target, int slot) {
    const auto& entries = table().entries_;
    auto entry = entries.find({target, slot});
    if (entry == entries.end() || entry->second.target.expired()) return "";
    return entry->second.url;
}

}  // namespace ui
