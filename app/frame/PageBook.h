#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the load-more footer of a paged list shows: as it was made, "没有更多", or nothing.
enum class ListFooter { Normal, NoMore, Hidden };

// A list's end-of-list rule: how many rows a full page brings, and how few rows on page 1 hide
// the footer altogether.
struct FooterRule {
    int pageSize = 10;
    std::size_t fewestShown = 5;
};

// The footer after page `page` was applied and `rowsHeld` rows are held, or none when the page
// leaves it as it was. Page 1 decides afresh (so a full first page brings the footer back after
// an earlier short one); a later page p only says when fewer than p full pages are held.
std::optional<ListFooter> footerAfterPage(const FooterRule& rule, int page, std::size_t rowsHeld);

// The page bookkeeping every paged list shares; PagedList<Item> adds the rows.
//
// - A pull-down asks for page 1 and empties the rows at once; the screen redraws them when an
//   outcome comes. A load-more asks for the page after the last one applied and is not started
//   while a request for that page or a later one may still be applied, so no page is asked for
//   twice at once.
// - Replies are applied in the order they arrive, each to the page it asked for, except a reply
//   older than a good reply already applied, and a later page asked for before the pull-down
//   that emptied the pages it would follow. So at first show the screen's own page 1 is shown
//   even when the header's newer request then fails.
// - The page moves only when a good reply is applied, so a refused or failed load-more asks for
//   the same page again.
// - A refused page 1 keeps what is held, unless the list's policy is to empty on it.
class PageBook {
  public:
    enum class Policy { KeepOnRefusal, EmptyOnRefusedFirstPage };
    using Footer = ListFooter;

    // One request of the list; its serial orders it among the list's other requests.
    struct Request {
        std::uint64_t serial = 0;
        int page = 1;
        std::string pageText() const { return std::to_string(page); }
    };

    explicit PageBook(Policy policy = Policy::KeepOnRefusal, FooterRule rule = {})
        : policy_(policy), rule_(rule) {}

    // None while that page or a later one is asked for already: the outcome of that request
    // ends the footer's refreshing.
    std::optional<Request> loadMore();

    // The last page applied (0 before the first and after the rows were emptied).
    int page() const { return page_; }
    // The page of the newest request out, or else the last page applied (1 before the first).
    int pageAsked() const;
    int pageSize() const { return rule_.pageSize; }
    Footer footer() const { return footer_; }
    bool isLoading() const { return !out_.empty(); }

  protected:
    // A pull-down: the caller empties the rows.
    Request reload();
    // Ends `request`; whether it was out.
    bool end(const Request& request);
    // Whether a reply of `request` is applied.
    bool mayApply(const Request& request) const;
    // After a good reply of `request` left `rowsHeld` rows.
    void applied(const Request& request, std::size_t rowsHeld);
    // After the server refused `request`: whether the rows go.
    bool refusalEmpties(const Request& request);

  private:
    Policy policy_;
    FooterRule rule_;
    std::uint64_t nextSerial_ = 1;
    std::vector<Request> out_;
    std::uint64_t newestApplied_ = 0;  // serial of the newest good reply applied
    std::uint64_t newestEmptied_ = 0;  // serial of the newest pull-down
    int page_ = 0;
    Footer footer_ = Footer::Normal;
};
