/*
 * Computes the frames of a superview's constrained subviews and builds the constraint sets they
 * are solved from. ConstraintMaker::begin appends one default Constraint per attribute and gives
 * the ConstraintBuilder their indices, so each builder call edits those entries of made_ in place.
 * solveConstraints orders the constrained subviews by the subviews their constraints refer to.
 * solveView then reads each attribute through resolve and turns each axis into an origin and size
 * with solveAxis. Views solved earlier already hold their new frames, so later views measure
 * against them.
 */
#include "platform/ui/Constraints.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/ui/View.h"

namespace ui {

namespace {

bool isSize(Attribute attribute) {
    return attribute == Attribute::Width || attribute == Attribute::Height;
}

double valueOf(const Rect& rect, Attribute attribute) {
    switch (attribute) {
        case Attribute::Left:
            return rect.minX();
        case Attribute::Right:
            return rect.maxX();
        case Attribute::Top:
            return rect.minY();
        case Attribute::Bottom:
            return rect.maxY();
        case Attribute::CenterX:
            return rect.midX();
        case Attribute::CenterY:
            return rect.midY();
        case Attribute::Width:
            return rect.width;
        case Attribute::Height:
            return rect.height;
    }
    // Reached only for a value outside the enumerators, since every one is handled above.
    return 0;
}

// A view's rectangle in the coordinates of `superview`'s subviews. The superview itself counts
// as its bounds' size at the origin, so content constrained to it does not follow scrolling.
Rect rectIn(const View& superview, const View& view) {
    if (&view == &superview) return {0, 0, superview.bounds().width, superview.bounds().height};
    return view.convertRectToView(view.bounds(), &superview);
}

// The value a constraint asks for, or nullopt when its view is gone.
std::optional<double> resolve(const Constraint& constraint, const View& superview) {
    double reference = 0;
    if (constraint.refersToView) {
        auto other = constraint.other.lock();
        if (!other) return std::nullopt;
        // With a view reference the constant is ignored; only the multiplier and offset apply to
        // the other view's attribute in the superview's coordinates.
        reference = valueOf(rectIn(superview, *other), constraint.otherAttribute);
    } else if (isSize(constraint.attribute)) {
        reference = constraint.constant;
    } else {
        // A position constant is added to the superview's same attribute, e.g. CenterX with
        // constant 10 in a 300-wide superview gives 160 before the multiplier and offset.
        reference =
            valueOf(rectIn(superview, superview), constraint.attribute) + constraint.constant;
    }
    return reference * constraint.multiplier + constraint.offset;
}

struct Axis {
    double origin;
    double size;
};

// One axis from what is given: a size with a position, or two positions.
Axis solveAxis(std::optional<double> low, std::optional<double> high, std::optional<double> middle,
               std::optional<double> size, double currentOrigin,
               const std::function<double()>& fallbackSize) {
    // Without any position the origin stays where the view already is.
    Axis axis{currentOrigin, 0};
    if (size) {
        axis.size = *size;
    } else if (low && high) {
        axis.size = *high - *low;
    } else if (low && middle) {
        // From one edge and the centre, e.g. low 10 and middle 60 give size 100.
        axis.size = 2 * (*middle - *low);
    } else if (high && middle) {
        axis.size = 2 * (*high - *middle);
    } else {
        axis.size = fallbackSize();
    }
    // A high edge left of the low one yields size 0, not a negative size.
    axis.size = std::max(0.0, axis.size);
    // The low edge wins even when the size came from the high edge, e.g. size 100 with high 200
    // and no low gives origin 100.
    if (low) {
        axis.origin = *low;
    } else if (high) {
        axis.origin = *high - axis.size;
    } else if (middle) {
        axis.origin = *middle - axis.size / 2;
    }
    return axis;
}

void solveView(View& view, const View& superview) {
    // Only called for subviews whose constraint set is non-null; solveConstraints filters the
    // others out.
    const ConstraintSet& set = *view.constraints();
    auto value = [&](Attribute attribute) -> std::optional<double> {
        const Constraint* constraint = set.find(attribute);
        return constraint ? resolve(*constraint, superview) : std::nullopt;
    };
    const Rect current = view.frame();
    const Size intrinsic = view.intrinsicContentSize();

    // Solved first because the vertical fallback measures at horizontal.size.
    const Axis horizontal =
        solveAxis(value(Attribute::Left), value(Attribute::Right), value(Attribute::CenterX),
                  value(Attribute::Width), current.x,
                  [&] { return intrinsic.width >= 0 ? intrinsic.width : current.width; });
    // A wrapping label's height depends on the width it was given.
    const Axis vertical =
        solveAxis(value(Attribute::Top), value(Attribute::Bottom), value(Attribute::CenterY),
                  value(Attribute::Height), current.y, [&] {
                      // A negative intrinsic size means the view has none, so it keeps its current
                      // size.
                      if (intrinsic.height < 0) return current.height;
                      return view.sizeThatFits({horizontal.size, 0}).height;
                  });
    view.setFrame({horizontal.origin, vertical.origin, horizontal.size, vertical.size});
}

// The subview of `superview` that is `view` or contains it; nullptr if none.
const View* childContaining(const View& superview, const View* view) {
    // Walks up the ancestors of view; a reference to the superview itself, or to a view outside
    // it, ends at nullptr.
    while (view) {
        auto parent = view->superview();
        if (parent.get() == &superview) return view;
        view = parent.get();
    }
    return nullptr;
}

}  // namespace

bool Constraint::sameAs(const Constraint& o) const {
    // Neither owner precedes the other only when both refer to the same object, or both are empty,
    // so two constant constraints compare as the same view.
    const bool sameView = !other.owner_before(o.other) && !o.other.owner_before(other);
    return attribute == o.attribute && refersToView == o.refersToView && sameView &&
           otherAttribute == o.otherAttribute && constant == o.constant &&
           multiplier == o.multiplier && offset == o.offset;
}

bool ConstraintSet::set(const Constraint& constraint) {
    auto& slot = byAttribute_[static_cast<size_t>(constraint.attribute)];
    // An identical constraint leaves the slot as it is and reports no change.
    if (slot && slot->sameAs(constraint)) return false;
    slot = constraint;
    return true;
}

const Constraint* ConstraintSet::find(Attribute attribute) const {
    const auto& slot = byAttribute_[static_cast<size_t>(attribute)];
    // The pointer stays valid until this attribute is set again.
    return slot ? &*slot : nullptr;
}

std::vector<Constraint> ConstraintSet::all() const {
    std::vector<Constraint> constraints;
    // Returned in the enumerator order Left to Height, not in the order the constraints were made.
    for (const auto& slot : byAttribute_) {
        if (slot) constraints.push_back(*slot);
    }
    return constraints;
}

ConstraintBuilder ConstraintMaker::begin(std::initializer_list<Attribute> attributes) {
    std::vector<size_t> indices;
    for (Attribute attribute : attributes) {
        // Indices rather than pointers, because made_ may reallocate as later attributes are
        // appended.
        indices.push_back(made_.size());
        Constraint constraint;
        constraint.attribute = attribute;
        made_.push_back(constraint);
    }
    return ConstraintBuilder(*this, std::move(indices));
}

ConstraintBuilder& ConstraintBuilder::equalTo(const std::shared_ptr<View>& view) {
    for (size_t index : indices_) {
        Constraint& constraint = maker_.made_[index];
        constraint.other = view;
        constraint.refersToView = true;
        // For a group each attribute refers to its own counterpart, e.g. edges() ties left to left
        // and bottom to bottom.
        constraint.otherAttribute = constraint.attribute;
    }
    return *this;
}

ConstraintBuilder& ConstraintBuilder::equalTo(const std::shared_ptr<View>& view,
                                              Attribute attribute) {
    equalTo(view);
    for (size_t index : indices_)
        maker_.made_[index].otherAttribute = attribute;
    return *this;
}

ConstraintBuilder& ConstraintBuilder::equalTo(double constant) {
    for (size_t index : indices_) {
        Constraint& constraint = maker_.made_[index];
        // Clearing the view lets a constant replace an earlier view reference on the same builder.
        constraint.other.reset();
        constraint.refersToView = false;
        constraint.constant = constant;
    }
    return *this;
}

ConstraintBuilder& ConstraintBuilder::equalTo(Size size) {
    for (size_t index : indices_) {
        Constraint& constraint = maker_.made_[index];
        constraint.other.reset();
        constraint.refersToView = false;
        // Any attribute other than Height takes the width, including positions.
        constraint.constant = constraint.attribute == Attribute::Height ? size.height : size.width;
    }
    return *this;
}

ConstraintBuilder& ConstraintBuilder::offset(double offset) {
    // Applies to every attribute of the group, e.g. edges().offset(8) adds 8 to all four edges
    // alike.
    for (size_t index : indices_)
        maker_.made_[index].offset = offset;
    return *this;
}

ConstraintBuilder& ConstraintBuilder::multipliedBy(double multiplier) {
    for (size_t index : indices_)
        maker_.made_[index].multiplier = multiplier;
    return *this;
}

void solveConstraints(View& superview) {
    // A copy: solving must not be disturbed by changes to the list.
    const auto subviews = superview.subviews();
    std::vector<size_t> constrained;
    for (size_t i = 0; i < subviews.size(); ++i) {
        // Only subviews that hold a constraint set take part.
        if (subviews[i]->constraints()) constrained.push_back(i);
    }
    if (constrained.empty()) return;

    // Dependencies among the constrained subviews: a view waits for the subviews holding the
    // views its constraints refer to.
    const size_t count = constrained.size();
    std::vector<std::vector<size_t>> waitsFor(count);
    for (size_t a = 0; a < count; ++a) {
        for (const Constraint& constraint : subviews[constrained[a]]->constraints()->all()) {
            auto other = constraint.other.lock();
            // A reference to a view nested inside a sibling makes this view wait for that sibling.
            const View* child = other ? childContaining(superview, other.get()) : nullptr;
            for (size_t b = 0; b < count; ++b) {
                // b != a keeps a reference to a view inside this same subview from making it wait
                // for itself.
                if (b != a && subviews[constrained[b]].get() == child) waitsFor[a].push_back(b);
            }
        }
    }

    // Repeatedly take the first view in subview order whose dependencies are solved; a cycle
    // is broken by taking the first unsolved view.
    std::vector<bool> solved(count, false);
    // Each step solves exactly one view, so count steps solve them all.
    for (size_t step = 0; step < count; ++step) {
        size_t next = count;
        for (size_t a = 0; a < count && next == count; ++a) {
            if (solved[a]) continue;
            if (std::all_of(waitsFor[a].begin(), waitsFor[a].end(),
                            [&](size_t b) { return solved[b]; })) {
                next = a;
            }
        }
        // No unsolved view is ready, so there is a cycle. For example, if A waits for B and B for
        // A, A is solved first against B's current frame.
        if (next == count) {
            next = static_cast<size_t>(std::find(solved.begin(), solved.end(), false) -
                                       solved.begin());
        }
        solved[next] = true;
        solveView(*subviews[constrained[next]], superview);
    }
}

}  // namespace ui
