#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

// How a cell lays out its own labels: the default style has a text label only (an image view
// on demand) at the left; value 1 has a text label at the left and a grey detail label at the
// right; subtitle puts a small detail line under the text.
enum class TableViewCellStyle { Default, Value1, Subtitle };

// What a highlighted or selected cell shows: a light grey background, or nothing at all.
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

// What an editing table shows before a row. Delete and Insert combined is the multiple-selection
// circle (see TableView::editingStyleForRowAtIndexPath).
enum class TableViewCellEditingStyle : int { None = 0, Delete = 1, Insert = 2 };

inline TableViewCellEditingStyle operator|(TableViewCellEditingStyle a,
                                           TableViewCellEditingStyle b) {
    return static_cast<TableViewCellEditingStyle>(static_cast<int>(a) | static_cast<int>(b));
}

// One row of a table. Subclasses add their views to `contentView()` (or to the cell itself) in
// their constructor, which takes the style and the reuse identifier:
//
//     class NewsCell : public ui::TableViewCell {
//       public:
//         NewsCell(ui::TableViewCellStyle style, const std::string& identifier)
//             : TableViewCell(style, identifier) { contentView()->addSubview(title_); }
//     };
//
// The table sizes the cell to its row, places it, and tells it about selection, highlighting
// and editing. The content view covers the cell, moved right by 38 points while an editing
// table shows a control before the row.
class TableViewCell : public View {
  public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const std::string& reuseIdentifier = "");
    ~TableViewCell() override;

    static std::shared_ptr<TableViewCell> initWithStyle(TableViewCellStyle style,
                                                        const std::string& reuseIdentifier);

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Set by the table for a cell made from a registered class.
    void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // System font 17, black; in the content view.
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // Null in the default style; grey RGB(142,142,147) at the right in value 1, a 12-point line
    // under the text in subtitle.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    // Made on first use; the text label moves right of it while it has an image.
    std::shared_ptr<ImageView> imageView();

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // The control an editing cell shows before its content (set by the table).
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }

    // Called by the table just before it hands the cell out again from its reuse queue.
    virtual void prepareForReuse();

    void layoutSubviews() override;

  private:
    friend class TableView;

    void setEditingStyle(TableViewCellEditingStyle style);
    // The table's separator under this row, or none.
    void setSeparator(bool shown, const Color& color, double inset);
    void updateSelectionBackground();
    void updateEditingControl();
    void layoutLabels(const Rect& content);

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool separatorShown_ = false;
    double separatorInset_ = 15;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> selectedBackground_;
    std::shared_ptr<View> editingControl_;
    std::shared_ptr<View> separator_;
};

}  // namespace ui
