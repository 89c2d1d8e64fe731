#pragma once

#include <string>

namespace media {

// What the video player controller plays: a title for its title line and a play address.
struct PlayerVideoItem {
    std::string title;
    std::string url;
};

}  // namespace media
