#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/View.h"

namespace ui {

// Remembers, per view and slot (an image view's image, a button state's image or background),
// which load through `ImageCache::shared()` the slot waits for, so that a newer binding
// supersedes an older one. Main loop only.
//
// A picture is fetched only for a view that can be seen. A view is shown when it is in a
// window and not beneath a full-screen presented page (see Window::isCoveredByPresentation).
// A view that sits in a view tree, or has been shown since it was bound, and is not shown at
// the end of a pass of the main loop (its screen was left, covered by a push or by a
// full-screen page, or its tab not selected any more, or never shown: a list laid out in a tab
// already put away) has its unfinished load set aside, which frees the download's connection
// unless another view waits for it. When the view is shown at the end of a pass, the load
// starts afresh. A view bound while shown loads at once, and so does any view whose load is
// answered at once (a picture in memory, an address that is no web address); one bound while
// not shown (a cell configured before it joins its list) waits for the end of the pass to see
// where it stands. Only a view of no tree at all, never shown (a picture kept to hand to
// another program), loads out of every window.
class WebImageBinding {
  public:
    using Apply = std::function<void(const std::shared_ptr<Image>&)>;

    // Cancels the slot's unfinished load, applies `placeholder` (null clears) and starts loading
    // `url`; `apply` then gets the image when it arrives while the view lives and the binding
    // has not been superseded. `completion` runs after it, also on failure. The load goes when
    // the view goes (see ImageCache::loadImage). Binding the slot again to the address its
    // unfinished load is for keeps that load, with the new callbacks in place of the old; a
    // picture in memory is set at once either way.
    static void bind(const std::shared_ptr<View>& target, int slot, const std::string& url,
                     const std::shared_ptr<Image>& placeholder, Apply apply,
                     ImageCache::Completion completion);
    static void cancel(const View* target, int slot);
    // "" when the slot waits for nothing (a load set aside still counts as waited for).
    static std::string loadingURL(const View* target, int slot);

    // Which load of the image cache each slot waits for. The table goes with the image cache
    // whose loads it names: a cache standing in for the shared one brings a table of its own
    // (see testing/ScopedImageCache.h).
    class Table {
      public:
        Table();
        ~Table();
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;

      private:
        friend class WebImageBinding;
        struct Entry {
            std::weak_ptr<View> target;
            ImageCache::LoadId load = 0;  // 0 while set aside
            uint64_t serial = 0;
            std::string url;
            Apply apply;
            ImageCache::Completion completion;
            bool hasBeenShown = false;
        };
        using Key = std::pair<const View*, int>;
        // After each pass: sets aside the loads of views not shown, resumes those of views
        // shown.
        void followWindows();

        std::map<Key, Entry> entries_;
        uint64_t lastSerial_ = 0;
        uint64_t passObserver_ = 0;
    };

  private:
    static Table& table();
    static void startLoad(Table::Key key, uint64_t serial);
};

}  // namespace ui
