#pragma once

#include <plist/plist.h>

#include <cstdlib>
#include <string>

namespace ns {

// Walks a property-list array once, in order: the library finds an item by index by walking
// the list from its start. `next` gives nullptr past the end.
class PlistArrayWalk {
  public:
    explicit PlistArrayWalk(plist_t array) : array_(array) { plist_array_new_iter(array_, &iter_); }
    ~PlistArrayWalk() { std::free(iter_); }
    PlistArrayWalk(const PlistArrayWalk&) = delete;
    PlistArrayWalk& operator=(const PlistArrayWalk&) = delete;

    plist_t next() {
        plist_t item = nullptr;
        plist_array_next_item(array_, iter_, &item);
        return item;
    }

  private:
    plist_t array_;
    plist_array_iter iter_ = nullptr;
};

// Walks a property-list dictionary once. `next` fills in the next key and its value; false
// past the end.
class PlistDictWalk {
  public:
    explicit PlistDictWalk(plist_t dict) : dict_(dict) { plist_dict_new_iter(dict_, &iter_); }
    ~PlistDictWalk() { std::free(iter_); }
    PlistDictWalk(const PlistDictWalk&) = delete;
    PlistDictWalk& operator=(const PlistDictWalk&) = delete;

    bool next(std::string& key, plist_t& value) {
        char* rawKey = nullptr;
        value = nullptr;
        plist_dict_next_item(dict_, iter_, &rawKey, &value);
        if (!rawKey) return false;
        key = rawKey;
        std::free(rawKey);
        return true;
    }

  private:
    plist_t dict_;
    plist_dict_iter iter_ = nullptr;
};

}  // namespace ns
