#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class Attribute { Left, Right, Top, Bottom, CenterX, CenterY, Width, Height };

// One relation "attribute of the view = (reference × multiplier) + offset". The reference is
// an attribute of another view (held weakly: a constraint never keeps a view alive, and one
// whose view is gone is ignored) or a constant. A constant on a position means that far from
// the superview's same edge or centre; on a size it is the size.
struct Constraint {
    Attribute attribute = Attribute::Left;
    std::weak_ptr<View> other;
    bool refersToView = false;
    Attribute otherAttribute = Attribute::Left;
    double constant = 0;
    double multiplier = 1;
    double offset = 0;

    // Same relation to the same view (or constant).
    bool sameAs(const Constraint& other) const;
};

// The constraints made on one view, at most one per attribute: a later one replaces it.
class ConstraintSet {
  public:
    // Whether anything changed.
    bool set(const Constraint& constraint);
    const Constraint* find(Attribute attribute) const;
    std::vector<Constraint> all() const;

  private:
    std::array<std::optional<Constraint>, 8> byAttribute_;
};

class ConstraintMaker;

// What `make.left()` and friends return: completes the constraints of one attribute, or of
// the group (edges, size, centre) it stands for.
class ConstraintBuilder {
  public:
    // The same attribute of `view` (each attribute of a group its own).
    ConstraintBuilder& equalTo(const std::shared_ptr<View>& view);
    ConstraintBuilder& equalTo(const std::shared_ptr<View>& view, Attribute attribute);
    ConstraintBuilder& equalTo(double constant);
    // For `size()`: width and height.
    ConstraintBuilder& equalTo(Size size);
    ConstraintBuilder& offset(double offset);
    ConstraintBuilder& multipliedBy(double multiplier);

  private:
    friend class ConstraintMaker;
    ConstraintBuilder(ConstraintMaker& maker, std::vector<size_t> indices)
        : maker_(maker), indices_(std::move(indices)) {}

    ConstraintMaker& maker_;
    std::vector<size_t> indices_;
};

// The argument of `View::makeConstraints`; what it collects is installed when the block
// returns.
class ConstraintMaker {
  public:
    ConstraintBuilder left() { return begin({Attribute::Left}); }
    ConstraintBuilder right() { return begin({Attribute::Right}); }
    ConstraintBuilder top() { return begin({Attribute::Top}); }
    ConstraintBuilder bottom() { return begin({Attribute::Bottom}); }
    ConstraintBuilder centerX() { return begin({Attribute::CenterX}); }
    ConstraintBuilder centerY() { return begin({Attribute::CenterY}); }
    ConstraintBuilder width() { return begin({Attribute::Width}); }
    ConstraintBuilder height() { return begin({Attribute::Height}); }
    ConstraintBuilder edges() {
        return begin({Attribute::Left, Attribute::Top, Attribute::Right, Attribute::Bottom});
    }
    ConstraintBuilder size() { return begin({Attribute::Width, Attribute::Height}); }
    ConstraintBuilder center() { return begin({Attribute::CenterX, Attribute::CenterY}); }

    const std::vector<Constraint>& made() const { return made_; }

  private:
    friend class ConstraintBuilder;
    ConstraintBuilder begin(std::initializer_list<Attribute> attributes);

    std::vector<Constraint> made_;
};

// Sets the frames of `superview`'s constrained subviews; the base `View::layoutSubviews` calls
// it. Subviews are solved in dependency order (after the views their constraints refer to;
// ties in subview order). Per axis, the frame comes from whichever pair is given: a size with
// one of the edges or the centre (left before right before centre), or two of the edges and
// the centre. A position alone keeps the current size, or the intrinsic size of a view that
// has one (measured at the solved width for the height). Other views are taken in the
// superview's coordinates; the superview itself as its bounds' size at the origin.
void solveConstraints(View& superview);

}  // namespace ui
