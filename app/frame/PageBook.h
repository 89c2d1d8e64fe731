#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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
// - A pull-down asks for page 1 and supersedes every request still out; a load-more asks for
//   the page after the last one applied and is not started while another request is out. Only
//   the newest request's outcome counts: a late reply of a superseded request is dropped.
// - A reply is applied to the page it asked for. The page moves only when a reply is applied,
//   so a refused or failed load-more asks for the same page again.
// - The rows are replaced only by a successful page 1, unless the list's policy is to show an
//   empty list when the server refuses a pull-down.
class PageBook {
  public:
    enum class Policy { EmptyOnlyOnSuccess, EmptyOnRefusedReload };
    using Footer = ListFooter;

    // One request of the list; its serial tells a superseded request's outcome from the newest.
    struct Request {
        std::uint64_t serial = 0;
        int page = 1;
        std::string pageText() const { return std::to_string(page); }
    };

    explicit PageBook(Policy policy = Policy::EmptyOnlyOnSuccess, FooterRule rule = {})
        : policy_(policy), rule_(rule) {}

    Request reload();
    // None while another request is out: its outcome ends the footer's refreshing.
    std::optional<Request> loadMore();

    // The last page applied (0 before the first).
    int page() const { return page_; }
    // The page of the request out, or else the last page applied (1 before the first).
    int pageAsked() const;
    int pageSize() const { return rule_.pageSize; }
    Footer footer() const { return footer_; }
    bool isLoading() const { return pending_.has_value(); }

  protected:
    // Ends `request` if it is the newest; whether it was.
    bool settle(const Request& request);
    // After a reply of `request` left `rowsHeld` rows.
    void applied(const Request& request, std::size_t rowsHeld);
    // After the server refused `request`: whether the rows go.
    bool refusalEmpties(const Request& request);

  private:
    Policy policy_;
    FooterRule rule_;
    std::uint64_t nextSerial_ = 1;
    std::optional<Request> pending_;
    int page_ = 0;
    Footer footer_ = Footer::Normal;
};
