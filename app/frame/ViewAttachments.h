#pragma once

#include <map>
#include <memory>

#include "platform/ui/View.h"

// At most one object of type T attached to each view, kept until another replaces it or the
// view goes away. The view is not kept alive by its attachment.
template <class T>
class ViewAttachment {
  public:
    std::shared_ptr<T> get(const std::shared_ptr<ui::View>& view) {
        forgetGoneViews();
        auto it = attached_.find(view);
        return it == attached_.end() ? nullptr : it->second;
    }
    void set(const std::shared_ptr<ui::View>& view, std::shared_ptr<T> object) {
        forgetGoneViews();
        attached_[view] = std::move(object);
    }

  private:
    void forgetGoneViews() {
        for (auto it = attached_.begin(); it != attached_.end();) {
            it = it->first.expired() ? attached_.erase(it) : std::next(it);
        }
    }

    std::map<std::weak_ptr<ui::View>, std::shared_ptr<T>, std::owner_less<>> attached_;
};
