#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

// The kinds of supplementary view a flow layout places around a section's items.
inline const std::string CollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline const std::string CollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

// A view a grid recycles: its cells and its section headers and footers. Subclasses build their
// subviews in their constructor, which takes a frame (the grid sizes the view afterwards).
class CollectionReusableView : public View {
  public:
    using View::View;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Set by the grid for a view made from a registered class.
    void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }

    // Called by the grid just before it hands the view out again from its reuse queue.
    virtual void prepareForReuse() {}

  private:
    std::string reuseIdentifier_;
};

}  // namespace ui
