#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace test {

// A binary property list put together object by object, for shapes no well-behaved writer
// produces: strings with U+0000, references shared or pointing back, any nesting. Each add
// returns the object's reference; `bytes(top)` lays out the file.
class RawPlist {
  public:
    using Ref = uint32_t;

    Ref ascii(const std::string& text) { return add(header(0x5, text.size()) + text); }
    Ref utf16(const std::u16string& text) {
        std::string encoded = header(0x6, text.size());
        for (char16_t unit : text) {
            encoded += static_cast<char>(unit >> 8);
            encoded += static_cast<char>(unit & 0xFF);
        }
        return add(encoded);
    }
    Ref integer(uint8_t value) { return add(std::string{'\x10', static_cast<char>(value)}); }
    // An object given byte by byte, marker first: for kinds and sizes the others do not make.
    Ref raw(std::string encoded) { return add(std::move(encoded)); }
    Ref uid(uint32_t value) { return add(std::string(1, '\x83') + bigEndian(value, 4)); }
    Ref array(const std::vector<Ref>& members) { return container(0xA, members); }
    // Laid out as an array, under the marker of a set.
    Ref unorderedSet(const std::vector<Ref>& members) { return container(0xC, members); }
    Ref dict(const std::vector<std::pair<Ref, Ref>>& entries) {
        std::string encoded = header(0xD, entries.size());
        for (const auto& entry : entries)
            encoded += ref(entry.first);
        for (const auto& entry : entries)
            encoded += ref(entry.second);
        return add(encoded);
    }
    // Reserves a reference to fill in later, so that objects can point forward or back.
    Ref reserve() { return add(std::string()); }
    void set(Ref at, Ref to) { objects_[at] = objects_[to]; }

    std::vector<uint8_t> bytes(Ref top) const {
        std::string file = "bplist00";
        std::vector<uint32_t> offsets;
        for (const auto& object : objects_) {
            offsets.push_back(static_cast<uint32_t>(file.size()));
            file += object;
        }
        const uint64_t tableStart = file.size();
        for (uint32_t offset : offsets)
            file += bigEndian(offset, 4);
        file += std::string(6, '\0');
        file += '\x04';  // offset width
        file += '\x04';  // reference width
        file += bigEndian(objects_.size(), 8);
        file += bigEndian(top, 8);
        file += bigEndian(tableStart, 8);
        return std::vector<uint8_t>(file.begin(), file.end());
    }

  private:
    static std::string bigEndian(uint64_t value, int width) {
        std::string out;
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
        return out;
    }
    static std::string header(uint8_t kind, size_t count) {
        if (count < 15) return std::string(1, static_cast<char>((kind << 4) | count));
        return std::string(1, static_cast<char>((kind << 4) | 0xF)) + '\x12' + bigEndian(count, 4);
    }
    static std::string ref(Ref value) { return bigEndian(value, 4); }
    Ref container(uint8_t kind, const std::vector<Ref>& members) {
        std::string encoded = header(kind, members.size());
        for (Ref member : members)
            encoded += ref(member);
        return add(encoded);
    }
    Ref add(std::string encoded) {
        objects_.push_back(std::move(encoded));
        return static_cast<Ref>(objects_.size() - 1);
    }

    std::vector<std::string> objects_;
};

// A keyed archive of class `className` whose root has one field `key` holding text `value`,
// the key written in UTF-16.
inline std::vector<uint8_t> keyedArchiveWithKey(const std::u16string& key,
                                                const std::string& className = "StartPage") {
    RawPlist plist;
    const auto null = plist.ascii("$null");
    const auto root = plist.reserve();
    const auto classEntry =
        plist.dict({{plist.ascii("$classname"), plist.ascii(className)},
                    {plist.ascii("$classes"),
                     plist.array({plist.ascii(className), plist.ascii("NSObject")})}});
    const auto value = plist.ascii("v");
    const auto objects = plist.array({null, root, classEntry, value});
    plist.set(root, plist.dict(
                        {{plist.ascii("$class"), plist.uid(2)}, {plist.utf16(key), plist.uid(3)}}));
    const auto top =
        plist.dict({{plist.ascii("$archiver"), plist.ascii("NSKeyedArchiver")},
                    {plist.ascii("$version"), plist.integer(1)},
                    {plist.ascii("$top"), plist.dict({{plist.ascii("root"), plist.uid(1)}})},
                    {plist.ascii("$objects"), objects}});
    return plist.bytes(top);
}

// A keyed "StartPage" archive whose "consult" field lists `texts`, laid out without the
// property-list library (whose writer is slow on long lists).
inline std::vector<uint8_t> keyedArchiveWithList(const std::vector<std::string>& texts) {
    RawPlist plist;
    std::vector<RawPlist::Ref> objects{plist.ascii("$null")};
    const auto classEntry = [&](const std::string& name) {
        return plist.dict(
            {{plist.ascii("$classname"), plist.ascii(name)},
             {plist.ascii("$classes"), plist.array({plist.ascii(name), plist.ascii("NSObject")})}});
    };
    const uint32_t rootUid = 1, pageClassUid = 2, listClassUid = 3, listUid = 4, firstText = 5;
    objects.push_back(plist.dict({{plist.ascii("$class"), plist.uid(pageClassUid)},
                                  {plist.ascii("consult"), plist.uid(listUid)}}));
    objects.push_back(classEntry("StartPage"));
    objects.push_back(classEntry("NSArray"));
    std::vector<RawPlist::Ref> members;
    for (uint32_t i = 0; i < texts.size(); ++i)
        members.push_back(plist.uid(firstText + i));
    objects.push_back(plist.dict({{plist.ascii("NS.objects"), plist.array(members)},
                                  {plist.ascii("$class"), plist.uid(listClassUid)}}));
    for (const auto& text : texts)
        objects.push_back(plist.ascii(text));
    const auto top =
        plist.dict({{plist.ascii("$archiver"), plist.ascii("NSKeyedArchiver")},
                    {plist.ascii("$version"), plist.integer(1)},
                    {plist.ascii("$top"), plist.dict({{plist.ascii("root"), plist.uid(rootUid)}})},
                    {plist.ascii("$objects"), plist.array(objects)}});
    return plist.bytes(top);
}

// A property list of `levels` lists each holding the next one twice: a few hundred bytes that
// stand for 2^levels objects once every reference is expanded.
inline std::vector<uint8_t> expandingPlist(int levels) {
    RawPlist plist;
    auto inner = plist.ascii("leaf");
    for (int i = 0; i < levels; ++i)
        inner = plist.array({inner, inner});
    return plist.bytes(inner);
}

}  // namespace test
